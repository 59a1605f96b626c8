// Text helpers of the content services: UTF-8 and code points, and the
// letter-case mapping used by the forbidden-word filter and localized labels.
// Case mapping covers Latin (Basic, Latin-1, Extended-A/B pairs), Greek,
// Cyrillic and Armenian; other scripts have no case and stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace MyContentText {

// Bad bytes become U+FFFD.
std::u32string ToUtf32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

char32_t ToLower(char32_t c);
char32_t ToUpper(char32_t c);
std::u32string ToLower(std::u32string_view text);
std::u32string ToUpper(std::u32string_view text);
std::string ToLower(std::string_view utf8);
std::string ToUpper(std::string_view utf8);

// Every occurrence of `from` (non-overlapping, left to right) replaced by `to`.
void ReplaceAll(std::u32string& text, std::u32string_view from, std::u32string_view to);
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace MyContentText
