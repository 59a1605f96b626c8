// UTF-8 and code points, shared by every layer. A byte that cannot start a
// sequence, and a sequence that encodes a surrogate or a value past U+10FFFF,
// decode as U+FFFD byte by byte; a sequence broken off by another character or
// by the end of the text decodes as one U+FFFD and the next character is kept.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
