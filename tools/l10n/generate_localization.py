#!/usr/bin/python3
"""Builds resources/Configs/localization.csv from the texts in tools/l10n/.

keys.json names the header cell, the language columns in order and the keys in
row order (with a note for translators); texts/<Language>.json holds one
language's texts by key. The table is UTF-8 without a byte-order mark, lines
end with a line feed, the first row holds the language names and the first
column the keys. A cell holding a comma or a double quote is quoted, with
inner quotes doubled; a line break inside a text is written as the two
characters backslash and n, which the game's reader turns back into a line
break (the reader never lets a quoted cell run over a line end).

Usage:
  generate_localization.py                 write the committed table
  generate_localization.py --output FILE   write the table to FILE instead
  generate_localization.py --check         exit 1 when the committed table
                                           differs from a fresh build
"""

import argparse
import json
import os
import re
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUTPUT = os.path.join(ROOT, "resources", "Configs", "localization.csv")
PLACEHOLDER = re.compile(r"\{(\d+)\}")


class TextError(Exception):
    pass


def load_json(path):
    with open(path, "r", encoding="utf-8") as f:
        return json.load(f)


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)), key=int)


def check_text(language, key, text):
    where = f"{language}/{key}"
    if not isinstance(text, str) or text == "":
        raise TextError(f"{where}: empty or not a text")
    if "\r" in text:
        raise TextError(f"{where}: carriage return in text")
    if "\\n" in text:
        raise TextError(f"{where}: backslash + n would be read as a line break; write a real line break")
    # A brace outside a {n} placeholder breaks the composite formatting.
    if "{" in PLACEHOLDER.sub("", text) or "}" in PLACEHOLDER.sub("", text):
        raise TextError(f"{where}: brace outside a {{n}} placeholder")
    for ch in text:
        if unicodedata.category(ch) == "Cc" and ch != "\n":
            raise TextError(f"{where}: control character U+{ord(ch):04X}")
    # The table stores composed letters (NFC): the fonts map composed code
    # points, and the same word must always be the same bytes.
    if unicodedata.normalize("NFC", text) != text:
        raise TextError(f"{where}: not in composed form (NFC)")


def encode_cell(text):
    text = text.replace("\n", "\\n")
    if "," in text or '"' in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def build_table():
    table = load_json(os.path.join(HERE, "keys.json"))
    header = table["header"]
    languages = table["languages"]
    keys = [entry["key"] for entry in table["keys"]]
    if len(set(languages)) != len(languages):
        raise TextError("keys.json: a language is listed twice")
    if len(set(keys)) != len(keys):
        raise TextError("keys.json: a key is listed twice")
    if header in keys:
        raise TextError("keys.json: the header cell is also a key")

    texts = {}
    for language in languages:
        table = load_json(os.path.join(HERE, "texts", language + ".json"))
        missing = [k for k in keys if k not in table]
        extra = [k for k in table if k not in keys]
        if missing:
            raise TextError(f"{language}: missing keys: {', '.join(missing)}")
        if extra:
            raise TextError(f"{language}: keys not in keys.json: {', '.join(extra)}")
        for key in keys:
            check_text(language, key, table[key])
        texts[language] = table

    reference = texts[languages[0]]
    for language in languages[1:]:
        for key in keys:
            if placeholders(texts[language][key]) != placeholders(reference[key]):
                raise TextError(
                    f"{language}/{key}: placeholders {placeholders(texts[language][key])} "
                    f"differ from {languages[0]} {placeholders(reference[key])}")

    lines = [",".join([encode_cell(header)] + [encode_cell(l) for l in languages])]
    for key in keys:
        lines.append(",".join([encode_cell(key)] + [encode_cell(texts[l][key]) for l in languages]))
    return ("\n".join(lines) + "\n").encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--output", help="write the table to this file")
    group.add_argument("--check", action="store_true", help="compare the committed table with a fresh build")
    args = parser.parse_args()
    try:
        data = build_table()
    except (TextError, OSError, json.JSONDecodeError, KeyError) as error:
        print(f"generate_localization: {error}", file=sys.stderr)
        return 2

    if args.check:
        try:
            with open(DEFAULT_OUTPUT, "rb") as f:
                committed = f.read()
        except OSError as error:
            print(f"generate_localization: {error}", file=sys.stderr)
            return 1
        if committed != data:
            print(f"generate_localization: {DEFAULT_OUTPUT} is not the generator's output; "
                  "run tools/l10n/generate_localization.py", file=sys.stderr)
            return 1
        return 0

    output = args.output or DEFAULT_OUTPUT
    directory = os.path.dirname(os.path.abspath(output))
    os.makedirs(directory, exist_ok=True)
    # Write beside the target and rename, so a failed run leaves the old table.
    fd, temp = tempfile.mkstemp(prefix=".localization.", dir=directory)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(temp, 0o644)
        os.replace(temp, output)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main())
