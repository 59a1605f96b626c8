// UTF-8 and code points, shared by every layer. A byte that does not start a
// well-formed sequence (or a surrogate or out-of-range value) decodes as U+FFFD;
// a sequence cut short at the end decodes as one U+FFFD and ends the text.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
