/*
 * Walks the texts of a built draw list and reports those a player would read wrongly. CheckTexts
 * takes each visible Text once, looks for missing glyphs and cut words in any language, and then,
 * outside English, asks TextTable whether the text still reads as English and whether Latin
 * letters remain. The table is parsed from CSV and searched backwards, from shown text to key, by
 * splitting each English text at its placeholders and matching the pieces in order. Two hand-kept
 * lists, names left untranslated and keys spelled alike, hold back findings for texts that are
 * meant to look English.
 */
#include "tools/gallery/TextChecks.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "foundation/MyCSV.h"
#include "platform/CanvasSystem.h"
#include "platform/DrawList.h"
#include "platform/FontLayout.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/Utf8.h"
#include "tools/gallery/GalleryShots.h"

namespace gallery {

namespace {

// Has to equal the header of the English column in the CSV: EnglishKeyOf looks its texts up under
// this name, and without such a column it finds no key.
const std::string kEnglish = "English";

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay intact; an accented
// capital keeps its case and must match exactly.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ASCII letters only: "é" alone does not count, while the "P" in "PIN" does.
bool HasLatinLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string Trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Each line is trimmed, and a text that ends in a newline yields a last empty line. CheckTexts can
// pass such lines on, since EnglishKeyOf returns no key for them.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = s.find('\n', start);
        lines.push_back(Trim(s.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The literal pieces of a text between its {n} placeholders ("Level {0}" ->
// "Level ", ""), lower-cased.
std::vector<std::string> Pieces(const std::string& text) {
    // Starts with one empty piece, so there is always one piece more than there are placeholders:
    // "{0} of {1}" gives "", " of ", "". Matches relies on this to tell where placeholders stand.
    std::vector<std::string> pieces{""};
    for (std::size_t i = 0; i < text.size();) {
        // Takes a single digit between the braces; "{10}" or "{name}" stays in the literal text.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}') {
            pieces.emplace_back();
            i += 3;
        } else {
            pieces.back() += text[i++];
        }
    }
    for (auto& p : pieces) p = Lower(p);
    return pieces;
}

// Whether `shown` (lower-cased) reads as the pieces with at least one
// character in place of each placeholder.
bool Matches(const std::string& shown, const std::vector<std::string>& pieces) {
    // Without a placeholder the whole text has to be equal, so "play" does not match inside "play
    // again".
    if (pieces.size() == 1) return shown == pieces[0];
    // A search backwards from position 0 can only succeed at the start, which makes this a prefix
    // test.
    if (shown.rfind(pieces.front(), 0) != 0) return false;
    // From here on, `at` is the end of what has been matched so far, and a placeholder begins
    // there.
    std::size_t at = pieces.front().size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        // Two placeholders stand side by side; the first one takes a single byte and the search
        // goes on behind it.
        if (pieces[i].empty()) {
            ++at;
            continue;
        }
        // Starting at at + 1 leaves the placeholder at least one byte. For "3 of 10" against "", "
        // of ", "", the search starts at 1, finds " of " there and moves `at` to 5. Taking the
        // leftmost hit leaves the most room for the later pieces.
        const std::size_t found = shown.find(pieces[i], at + 1);
        if (found == std::string::npos) return false;
        at = found + pieces[i].size();
    }
    const std::string& last = pieces.back();
    // The last piece must end the text, with at least one byte before it for the last placeholder:
    // in "3 of 10" the empty last piece begins at 7, and 7 >= 5 + 1. The size test comes first
    // because the subtraction is unsigned and would wrap for a shorter text.
    return shown.size() >= last.size() && shown.size() - last.size() >= at + 1 &&
           shown.compare(shown.size() - last.size(), last.size(), last) == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the names every language shows as they stand and without
// the multiplication sign "x" between numbers ("200 x 100%", "x3").
std::string WithoutNamesAndSigns(std::string text) {
    // Each name becomes a space rather than nothing, so the text on either side of it is not
    // joined. The match is case-sensitive.
    for (const auto& name : UntranslatedNames())
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
            text.replace(at, name.size(), " ");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'x') continue;
        // Looks past the spaces on both sides. In "200 x 100%" the neighbours are "0" and "1", so
        // the sign is blanked; in "x3" nothing stands before it, which also counts. In "max3" the
        // letter "a" comes before, so the "x" stays and is reported as Latin.
        std::size_t before = i, after = i + 1;
        while (before > 0 && text[before - 1] == ' ') --before;
        while (after < text.size() && text[after] == ' ') ++after;
        const bool isNumberBefore = before > 0 && IsDigit(text[before - 1]);
        const bool isStartOfQuantity = before == 0 || !HasLatinLetter(std::string(1, text[before - 1]));
        if (after < text.size() && IsDigit(text[after]) && (isNumberBefore || isStartOfQuantity)) text[i] = ' ';
    }
    return text;
}

// A letter of a script that puts spaces between its words, where no line may
// break between two letters.
bool IsSpacedLetter(char32_t c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
    // letters. Thai, Chinese and Japanese characters are outside these ranges, so BrokenWord
    // accepts a line break between them.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x52F) || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x620 && c <= 0x64A) ||
           (c >= 0x900 && c <= 0x97F) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// The first pair of laid-out lines of `text` that meet inside a word
// ("Einstellung" and "en": no space between them in the text, a letter on
// each side): the word was wider than its label and was cut.
std::string BrokenWord(const std::string& text, const std::vector<std::string>& lines) {
    // Works on code points, so that back() and front() are whole characters and not single UTF-8
    // bytes. Rich-text tags are removed because they would keep the laid-out lines from being
    // found.
    const std::u32string all = platform::DecodeUtf8(platform::StripRichText(text));
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::u32string a = platform::DecodeUtf8(lines[i]), b = platform::DecodeUtf8(lines[i + 1]);
        // Searching from the end of the previous line keeps a repeated word from matching an
        // earlier place. A line that is not found is passed over and leaves `at` where it was.
        const std::size_t found = all.find(a, at);
        if (a.empty() || b.empty() || found == std::u32string::npos) continue;
        at = found + a.size();
        // For "Einstellungen" laid out as "Einstellung" and "en", `at` is 11 and the text goes on
        // with "en" right there, so the word was cut. At an ordinary break a space stands at `at`
        // and the comparison fails.
        if (IsSpacedLetter(a.back()) && IsSpacedLetter(b.front()) && all.compare(at, b.size(), b) == 0)
            return lines[i] + "|" + lines[i + 1];
    }
    return "";
}

std::string Quote(const std::string& s) {
    std::string one = s;
    std::replace(one.begin(), one.end(), '\n', ' ');
    return "\"" + one + "\"";
}

}  // namespace

// ---- the table ----

TextTable TextTable::FromCsv(const std::string& csv) {
    TextTable table;
    const auto rows = MyCSV::DeserializeByRow(csv, false, ',', '"', "\\n");
    if (rows.empty() || rows.front().empty()) return table;
    // The first header cell heads the key column and is dropped, as is the first cell of each row
    // below, so a language's index here is also its index in the row.
    table.languages_.assign(rows.front().begin() + 1, rows.front().end());
    // When a key occurs twice, the later row replaces the earlier one.
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (!rows[r].empty()) table.rows_[rows[r][0]] = std::vector<std::string>(rows[r].begin() + 1, rows[r].end());
    return table;
}

const TextTable& TextTable::Game() {
    // Read once, on the first call, and kept until the process ends; a later change of the
    // environment variable or the file is not seen.
    static const TextTable table = [] {
        const char* env = std::getenv("QM_RESOURCE_ROOT");
        // An unset or empty variable falls back to the path compiled in through the macro of the
        // same name.
        const std::string root = env != nullptr && *env != 0 ? env : QM_RESOURCE_ROOT;
        std::ifstream in(root + "/Configs/localization.csv", std::ios::binary);
        std::ostringstream csv;
        csv << in.rdbuf();
        return FromCsv(csv.str());
    }();
    return table;
}

std::string TextTable::Text(const std::string& key, const std::string& language) const {
    const auto column = std::find(languages_.begin(), languages_.end(), language);
    const auto row = rows_.find(key);
    if (column == languages_.end() || row == rows_.end()) return "";
    const auto index = static_cast<std::size_t>(column - languages_.begin());
    // A row may have fewer cells than the header; the missing ones read as empty.
    return index < row->second.size() ? row->second[index] : "";
}

std::string TextTable::EnglishKeyOf(const std::string& shown) const {
    const std::string lower = Lower(Trim(shown));
    if (lower.empty()) return "";
    // The map is sorted by key, so when several keys share an English text the first in key order
    // is returned. The entries in IsSameAsEnglish have to name that key.
    for (const auto& [key, texts] : rows_) {
        const std::string english = Trim(platform::StripRichText(Text(key, kEnglish)));
        if (english.empty()) continue;
        const std::vector<std::string> pieces = Pieces(english);
        std::string literal;
        for (const auto& p : pieces) literal += p;
        // A text that is all placeholder, digits and signs reads as anything.
        if (!HasLatinLetter(literal)) continue;
        if (Matches(lower, pieces)) return key;
    }
    return "";
}

// ---- the lists ----

std::vector<std::string> GameShotNames() {
    // A table of its own, filled by AddGameShots alone, keeps the framework's samples out of the
    // list.
    ShotTable game;
    AddGameShots(game);
    std::vector<std::string> names;
    for (const auto& shot : game.All()) names.push_back(shot.name);
    return names;
}

const std::vector<std::string>& UntranslatedNames() {
    static const std::vector<std::string> names = {
        // The game and the store it comes from.
        "Quillmere", "Google Play",
        // The other games the in-house banners offer.
        "Tolvary",
        // The music tracks of the settings.
        "Smooth Jazz", "Romantic Jazz", "Catchy Puzzle",
        // The language list of the settings: each language by its own name.
        "Bahasa", "Deutsch", "English", "Español", "Français", "Italiano", "Português", "Pусский", "Tiếng Việt",
        "Türkçe", "Українська",
    };
    return names;
}

bool IsSameAsEnglish(const std::string& language, const std::string& key) {
    // Words these languages write as English does: the international "OK",
    // the SI symbol of the second, the multiplication "x" of a quantity, and
    // words that are spelled alike ("Vibration", German "Level").
    static const std::map<std::string, std::set<std::string>> same = {
        {"French", {"BUTTON_OK", "SETTING_POPUP_VIBRATION", "SECONDS_VALUE"}},
        {"German", {"LEVEL", "BUTTON_OK", "SETTING_POPUP_VIBRATION", "SECONDS_VALUE"}},
        {"Indonesian", {"LEVEL", "BUTTON_OK", "QUANTITY"}},
        {"Italian", {"BUTTON_OK", "SECONDS_VALUE", "QUANTITY"}},
        {"Japanese", {"BUTTON_OK"}},
        {"Portuguese", {"BUTTON_OK", "SECONDS_VALUE", "QUANTITY"}},
        {"Spanish", {"SECONDS_VALUE", "QUANTITY"}},
        {"Thai", {"QUANTITY"}},
        {"Turkish", {"QUANTITY"}},
        {"Vietnamese", {"BUTTON_OK", "QUANTITY"}},
    };
    const auto it = same.find(language);
    return it != same.end() && it->second.count(key) != 0;
}

bool IsLatinScript(const std::string& language) {
    static const std::set<std::string> latin = {"English", "Indonesian", "German",  "Spanish", "French",
                                                "Italian", "Portuguese", "Turkish", "Vietnamese"};
    static const std::set<std::string> other = {"Russian", "Ukrainian", "Arabic", "Hindi", "Thai",
                                                "Korean",  "Japanese",  "ChineseSimplified", "ChineseTraditional"};
    // A language in neither set counts as Latin, so a new column gets no text-latin check until it
    // is added to the second set.
    return latin.count(language) != 0 || other.count(language) == 0;
}

// ---- the checks ----

std::vector<Finding> CheckTexts(platform::UISystem& ui, const std::string& language, const TextTable& table) {
    std::vector<Finding> findings;
    ui.BuildDrawList();
    const platform::DrawList& list = ui.GetDrawList();
    const platform::Rect window{0, 0, static_cast<float>(list.width), static_cast<float>(list.height)};
    // More than half a pixel must be shared in both directions, so rectangles that merely touch or
    // overlap by rounding do not count.
    auto overlaps = [](const platform::Rect& a, const platform::Rect& b) {
        return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > 0.5f &&
               std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > 0.5f;
    };
    // An empty language means the run left the choice to the game; it is treated as English and
    // skips the translation checks.
    const bool isEnglish = language == kEnglish || language.empty();
    std::unordered_set<const platform::Text*> seen;
    for (const platform::DrawCommand& cmd : list.commands()) {
        const auto* text = dynamic_cast<const platform::Text*>(cmd.source);
        // One text can issue several draw commands, and `seen` keeps it from being reported more
        // than once. The opacity test runs first, so a nearly transparent command does not mark
        // its text as seen.
        if (text == nullptr || cmd.color.a < 0.05f || !seen.insert(text).second) continue;
        const platform::Rect bounds = cmd.Bounds();
        if (!overlaps(bounds, window)) continue;
        if (cmd.hasClip && !overlaps(bounds, {static_cast<float>(cmd.clip.x), static_cast<float>(cmd.clip.y),
                                              static_cast<float>(cmd.clip.width), static_cast<float>(cmd.clip.height)}))
            continue;
        const std::string path = PathOf(text->GetGameObject());
        const std::string shown = Trim(platform::StripRichText(text->GetText()));
        if (text->MissingGlyphCount() > 0)
            findings.push_back({"", "", "missing-glyph", path,
                                Quote(shown) + ": " + std::to_string(text->MissingGlyphCount()) +
                                    " character(s) drawn as a missing glyph"});
        const std::string broken = BrokenWord(text->GetText(), text->RenderedLines());
        if (!broken.empty())
            findings.push_back({"", "", "text-word-cut", path,
                                Quote(shown) + ": a word cut across lines (" + broken + ") at size " +
                                    std::to_string(text->DrawnFontSize())});
        if (isEnglish || shown.empty()) continue;
        // The whole text is tried before its lines, so a key whose English text spans several
        // lines is found as one; the lines then catch a label put together from several texts.
        std::vector<std::string> parts{shown};
        if (shown.find('\n') != std::string::npos)
            for (const auto& line : Lines(shown)) parts.push_back(line);
        bool isMeantAlike = false;
        for (const auto& part : parts) {
            const std::string key = table.EnglishKeyOf(part);
            if (key.empty()) continue;
            if (IsSameAsEnglish(language, key)) {
                // Only a match of the whole text lifts the text-latin check below; one line that
                // is meant alike says nothing about the others.
                isMeantAlike = isMeantAlike || part == shown;
                continue;
            }
            findings.push_back({"", "", "text-english", path,
                                Quote(part) + " is the English text of " + key + "; in " + language + " it reads " +
                                    Quote(table.Text(key, language))});
            // One text-english finding per text is enough. The text-latin check still follows, so
            // an English label in a Russian run gets both findings.
            break;
        }
        if (IsLatinScript(language) || isMeantAlike) continue;
        if (HasLatinLetter(WithoutNamesAndSigns(shown)))
            findings.push_back({"", "", "text-latin", path, Quote(shown) + " holds Latin letters in " + language});
    }
    SortAndMerge(findings);
    return findings;
}

}  // namespace gallery
