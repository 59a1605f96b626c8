// Checks of what the player reads, over the visible texts of the current
// frame (drawn, at least faintly opaque, inside the window and their clip):
//
//   missing-glyph   a character drawn as a font's missing glyph (no face of
//                   the label's chain has it): a box in place of a letter
//   text-word-cut   a word of a script that spaces its words laid out
//                   across two lines: it was wider than its label
//   text-english    in a language other than English, a text (or one of its
//                   lines) that reads as the English text of a key of the
//                   text table: its translation was never put on the label
//   text-latin      in a language not written in Latin letters, a text that
//                   holds Latin letters outside the names that every
//                   language shows as they stand (the game's title, the
//                   music tracks, the language names of the settings)
//
// Texts that are meant to read alike in English and in a language ("OK",
// "Vibration" in French) are listed per language and key in TextChecks.cpp.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/gallery/LayoutChecks.h"

namespace platform {
class UISystem;
}

namespace gallery {

// The game's text table: each key's text per language column.
class TextTable {
public:
    // The table the game reads (Configs/localization.csv of the resource folder).
    static const TextTable& Game();
    // A table from the CSV text (the header row names the languages).
    static TextTable FromCsv(const std::string& csv);

    const std::vector<std::string>& Languages() const { return languages_; }
    // The text of a key in a language; empty when either is unknown.
    std::string Text(const std::string& key, const std::string& language) const;
    // The key whose English text `shown` reads as (placeholders stand for
    // any text, letter case aside); empty when none does.
    std::string EnglishKeyOf(const std::string& shown) const;

private:
    std::vector<std::string> languages_;
    std::map<std::string, std::vector<std::string>> rows_;
};

// The shots of what a player sees (the game's own, not the framework's
// samples, which are written for developers in English): what a run in a
// language takes.
std::vector<std::string> GameShotNames();

// The language columns of the game's table, in order.
inline const std::vector<std::string>& TableLanguages() { return TextTable::Game().Languages(); }

// Names shown as they stand in every language.
const std::vector<std::string>& UntranslatedNames();
// Whether the language's text of the key is meant to read as the English one.
bool IsSameAsEnglish(const std::string& language, const std::string& key);
// Whether the language is written in Latin letters.
bool IsLatinScript(const std::string& language);

// The checks above over the current frame (the draw list is built anew), for
// a run in `language` (a column name of the table).
std::vector<Finding> CheckTexts(platform::UISystem& ui, const std::string& language,
                                const TextTable& table = TextTable::Game());

}  // namespace gallery
