// Rewrites Khmer text from Unicode into the glyph codes of the legacy Khmer
// font the labels use (a font without shaping of its own): subscript
// consonants, vowels written before or around their consonant and
// precomposed clusters become the font's private-use glyph codes, in display
// order. The replacement table is ordered: later pairs are written against
// the output of earlier ones.
//
// The font's glyph codes:
//   U+E001..U+E020  subscript form of the consonant U+1780 + i (i = 0..31)
//   U+E021..U+E023  lowered vowels U+17BB, U+17BC, U+17BD (under a subscript or U+17A1)
//   U+E024..U+E043  consonant U+1780 + i joined with the vowel U+17B6 (no-gap ligature)
//   U+E047, U+E048  right parts of U+17C4 and U+17C5
//   U+E069..U+E06B  left parts: "e" (U+17BE..U+17C1, U+17C4, U+17C5), "ae" (U+17C2), "ai" (U+17C3)
//   U+E06C          subscript RO written before its consonant
//   U+E077..U+E079  right parts of U+17BE, U+17BF, U+17C0
//   U+E07C          the vowel U+17B6 alone
//   U+F7B7..U+F7BE, U+F7C6..U+F7D0  single vowel signs and diacritics
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MyFontKhmerConverter {
public:
    MyFontKhmerConverter() = delete;

    // Fills the table once.
    static void Initialize();
    // Every pair applied in table order; unchanged while the table is empty.
    static std::string Convert(const std::string& text);

    static std::size_t MappingCount() { return _dictMapping.size(); }
    // Empties the table (tests of the uninitialised state).
    static void _Reset() { _dictMapping.clear(); }

private:
    static inline std::vector<std::pair<std::u32string, std::u32string>> _dictMapping;
};
