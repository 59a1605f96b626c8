/*
 * Turns logical-order text into joined letter forms in display order, one line at a time, going
 * from UTF-8 to UTF-32 and back. Lines are handled separately because reordering across a break
 * would mix their words, so text must be wrapped before it comes here.
 */
#include "content/MyArabicShaper.h"

#include <fribidi.h>

#include <vector>

#include "content/MyContentText.h"

namespace MyArabicShaper {

namespace {

// The code points left out inside the last range are signs and small letters that stand on their
// own, not marks over a letter.
bool IsVowelMark(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED && c != 0x06DD && c != 0x06DE &&
                                                           c != 0x06E5 && c != 0x06E6 && c != 0x06E9);
}

std::u32string ShapeLine(const std::u32string& line) {
    std::u32string text;
    text.reserve(line.size());
    for (char32_t c : line)
        if (!IsVowelMark(c)) text.push_back(c);
    if (text.empty()) return text;
    const FriBidiStrIndex n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiChar> logical(text.begin(), text.end());
    std::vector<FriBidiChar> visual(static_cast<std::size_t>(n) + 1, 0);
    // Neutral base: the line's own first strong letter decides its direction.
    FriBidiParType base = FRIBIDI_PAR_ON;
    // Shapes (joining forms, ligatures, mirrored brackets) and reorders in one go.
    FriBidiLevel ok = fribidi_log2vis(logical.data(), n, &base, visual.data(), nullptr, nullptr, nullptr);
    // On failure the line comes back unshaped, but already without its vowel marks.
    if (ok == 0) return text;
    std::u32string out;
    out.reserve(static_cast<std::size_t>(n));
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        char32_t c = static_cast<char32_t>(visual[static_cast<std::size_t>(i)]);
        // Ligatures leave zero-width fillers behind.
        if (c == 0xFEFF || c == 0x200B) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string Shape(std::string_view utf8) {
    std::u32string text = MyContentText::ToUtf32(utf8);
    std::u32string out;
    std::size_t start = 0;
    // Keeps every break: "a\n" gives the line "a", the break and an empty last line.
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string line = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        out += ShapeLine(line);
        if (end == std::u32string::npos) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return MyContentText::ToUtf8(out);
}

}  // namespace MyArabicShaper
