// Arabic text shaping for display: joined letter forms (presentation forms),
// right-to-left runs put in display order (left to right as stored), vowel
// marks removed, Western digits kept. Each line is shaped on its own.
#pragma once

#include <string>
#include <string_view>

namespace MyArabicShaper {

std::string Shape(std::string_view utf8);

}  // namespace MyArabicShaper
