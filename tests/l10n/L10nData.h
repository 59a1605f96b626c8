// Shared loading for the localization table and font checks: the committed
// table, read with the game's own CSV reader, and the font configuration.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace l10n_test {

// The 18 languages the settings offer, by their column names.
const std::vector<std::string>& OfferedLanguages();

// Every key the game and the framework look up.
const std::vector<std::string>& RequiredKeys();

// The language names as the settings dropdown shows them (each in its own
// script); every language's fonts must draw all of them.
const std::vector<std::string>& DropdownLanguageNames();

std::optional<std::string> ReadFile(const std::string& path);

std::string TablePath();
std::string FontsConfigPath();
std::string TextsDirectory();

// The table as rows of cells (header first), read once.
const std::vector<std::vector<std::string>>& TableRows();

// Decodes UTF-8; nullopt when the bytes are not well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(const std::string& text);

// The {n} placeholders of a text, as numbers, sorted and unique; sets
// `strayBrace` when a brace stands outside a placeholder.
std::vector<int> Placeholders(const std::string& text, bool& strayBrace);

std::string CodePointName(char32_t c);

}  // namespace l10n_test
