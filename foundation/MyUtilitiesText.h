// Text checks and clean-up: format checks by regular expression, white
// space, quotes, accents, shortening, named macros, and the bracketed text
// form of lists that the log helpers print.
//
// Regular expressions run on PCRE2 in UTF mode with a match limit, so a long
// hostile text is answered at once (a check that hits the limit fails).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace MyUtilities {

bool CheckUsername(std::string_view username, int minLength = 3, int maxLength = 16);
bool CheckPassword(std::string_view password, int minLength = 6, int maxLength = 20);
bool CheckStrongPassword(std::string_view password, int minLength = 6, int maxLength = 20);
bool CheckEmail(std::string_view email);
bool CheckIP(std::string_view ip);
bool CheckURL(std::string_view url);
bool CheckHexColor(std::string_view hex);

// Every run of two or more white-space characters becomes one space.
std::string NormalizeWhitespaces(std::string_view text);
// Removes every U+0020 space; tabs and line breaks stay.
std::string RemoveWhitespaces(std::string_view text);
// The text between a leading and a trailing '"' (both needed), else unchanged.
std::string RemoveQuotationMarks(std::string_view text);
// At most length characters (code points) come back unchanged; a longer text
// keeps its first (length - suffix length) characters, loses white space at
// their end and gets the suffix. A length shorter than the suffix keeps no
// characters of the text (the suffix alone).
std::string LimitStringLength(std::string_view text, int length, std::string_view suffix = "...");
// Digits and A-Z/a-z stay, listed accented letters become their base letter,
// anything else is dropped.
std::string ConvertAccentedStringToAsciiString(std::string_view accentedString, bool isVietnameseOnly = false);

// Replaces "{name}" by macro[name] (or "[name_missing]"), rescanning so that
// values may hold further macros. Expansion stops (error logged, text so far
// returned) after MAX_MACRO_REPLACEMENTS replacements or once the text
// exceeds MAX_MACRO_TEXT_SIZE bytes, so a value that leads back to its own
// macro cannot run away.
inline constexpr int MAX_MACRO_REPLACEMENTS = 1000;
inline constexpr std::size_t MAX_MACRO_TEXT_SIZE = 1u << 20;
std::string ReplaceTextMacros(std::string_view input, const std::map<std::string, std::string>& macro,
                              char charBeginMacro = '{', char charEndMacro = '}');
void TestMacro();

// "[" + elements joined + "]"; "[]" when empty.
std::string ToString(const std::vector<std::string>& list);
std::string ToString(const std::vector<std::uint8_t>& list);
std::string ToString(const std::vector<bool>& list);
std::string ToString(const std::vector<int>& list, std::string_view splitChar = ", ");
std::string ToString(const std::vector<float>& list, std::string_view splitChar = ", ");
std::string ToString(const std::vector<std::vector<bool>>& arrays, std::string_view splitChar = ", ");
std::string ToString(const std::vector<std::vector<int>>& arrays, std::string_view splitChar = ", ");
std::string ToString(const std::vector<std::vector<float>>& arrays, std::string_view splitChar = ", ");

}  // namespace MyUtilities
