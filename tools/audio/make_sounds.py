#!/usr/bin/python3
"""Makes the game's sound effects and music into resources/Sounds/.

    make_sounds.py                 every effect and track
    make_sounds.py NAME...         only these (e.g. sfx_click bgm_smooth_jazz)
    make_sounds.py --out DIR       write somewhere else
    make_sounds.py --check         remake a sample in a temporary folder and
                                   compare it byte for byte with the files in
                                   resources/Sounds/ (exit 1 on a difference)
    make_sounds.py --list          print the file names

Runs with Debian's /usr/bin/python3 and python3-numpy, fluidsynth,
fluid-soundfont-gm and vorbis-tools. The output is the same bytes on every
run.
"""

import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import audiolib  # noqa: E402
import effects  # noqa: E402
import music  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
SOUNDS = os.path.join(ROOT, "resources", "Sounds")

# Remade by --check: quick synthesised effects of each kind, two rendered
# with FluidSynth, and the shortest-to-render music track.
CHECK_SAMPLE = ["sfx_click", "sfx_right_pair", "sfx_bomb_explosion",
                "sfx_yayyy", "sfx_win", "sfx_collect_gift", "bgm_smooth_jazz"]


def all_names():
    return (["sfx_" + n for n in effects.EFFECTS] +
            ["bgm_" + n for n in music.TRACKS])


def build(name):
    if name.startswith("sfx_"):
        return effects.make(name[4:])
    if name.startswith("bgm_"):
        return music.make(name[4:])
    raise KeyError(name)


def make(name, out_dir, quiet=False):
    start = time.time()
    samples = build(name)
    path = os.path.join(out_dir, name + ".ogg")
    peak = audiolib.encode(samples, path, name)
    if not quiet:
        print("%-24s %7.3f s  peak %.3f  %7d bytes  (%.1f s)" % (
            name + ".ogg", len(samples) / audiolib.RATE, peak,
            os.path.getsize(path), time.time() - start))
    return path


def check():
    failed = []
    with tempfile.TemporaryDirectory() as tmp:
        for name in CHECK_SAMPLE:
            fresh = make(name, tmp, quiet=True)
            committed = os.path.join(SOUNDS, name + ".ogg")
            if not os.path.exists(committed):
                failed.append(name + ": missing from resources/Sounds")
                continue
            with open(fresh, "rb") as a, open(committed, "rb") as b:
                if a.read() != b.read():
                    failed.append(name + ": remade file differs from the committed one")
                    continue
            print("same bytes: " + name + ".ogg")
    for line in failed:
        print("FAIL " + line)
    print("%d passed, %d failed" % (len(CHECK_SAMPLE) - len(failed), len(failed)))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("names", nargs="*", help="files to make (default: all)")
    parser.add_argument("--out", default=SOUNDS, help="output folder")
    parser.add_argument("--check", action="store_true",
                        help="remake a sample and compare with resources/Sounds")
    parser.add_argument("--list", action="store_true", help="print the names")
    args = parser.parse_args()
    if args.list:
        print("\n".join(all_names()))
        return 0
    if args.check:
        return check()
    names = args.names or all_names()
    unknown = [n for n in names if n not in all_names()]
    if unknown:
        parser.error("unknown: " + ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    for name in names:
        make(name, args.out)
    return 0


if __name__ == "__main__":
    np.seterr(all="raise", under="ignore")
    sys.exit(main())
