// Rewrites Khmer text from Unicode into the glyph codes of the legacy Khmer
// font the labels use (a font without shaping of its own): subscript
// consonants, vowels written before or around their consonant and
// precomposed clusters become the font's private-use glyph codes, in display
// order. The replacement table is ordered: later pairs are written against
// the output of earlier ones.
//
// The font's glyph codes:
//   U+E001..U+E020  subscript consonants (U+1780..U+1799, U+17A2, U+179A..U+179C, U+179F, U+17A0)
//   U+E022..U+E024  lowered vowels U+17BB, U+17BC, U+17BD
//   U+E046..U+E048  right parts of AA, O and AU
//   U+E04C..U+E05F  consonants joined to the AA stroke
//   U+E060..U+E063  raised tall subscripts (PHA, TA, SA, MO) under a split vowel
//   U+E069..U+E06B, U+E06D  left vowel parts: "e" of OE/YA/IE/O/AU, "ae", "ai", "e" alone
//   U+E06C          subscript RO written before its consonant
//   U+E077..U+E079  right parts of U+17BE, U+17BF, U+17C0; U+E07D right part of AU in a cluster
//   U+E07C          the vowel AA alone
//   U+F7B7..U+F7BE, U+F7C5..U+F7CF  single vowel signs and diacritics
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
