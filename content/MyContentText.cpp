/*
 * Converts between UTF-8 and code points, maps letter case and replaces substrings. The case
 * functions for strings all rest on the two single-character mappings, which use ranges and fixed
 * offsets instead of a locale. The UTF-8 versions decode, map and encode again.
 */
#include "content/MyContentText.h"

#include "platform/Utf8.h"

namespace MyContentText {

std::u32string ToUtf32(std::string_view s) { return platform::DecodeUtf8(s); }

std::string ToUtf8(std::u32string_view text) { return platform::EncodeUtf8(text); }

namespace {
// Ranges where upper and lower letters alternate (upper even, lower odd).
bool InPairedRange(char32_t c) {
    // The gaps are deliberate: U+0130 and U+0131, for example, are not an even and odd pair, so
    // they stay out. Inside a range U+0100 pairs with U+0101.
    return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177) ||
           (c >= 0x0182 && c <= 0x0185) || (c >= 0x01A0 && c <= 0x01A5) || (c >= 0x01DE && c <= 0x01EF) ||
           (c >= 0x01F8 && c <= 0x021F) || (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
           (c >= 0x04D0 && c <= 0x052F) || (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF);
}
// Ranges where upper letters are odd and lower letters even.
bool InOddPairedRange(char32_t c) {
    // Here the parity flips: U+0139 is the upper letter and U+013A its lower one.
    return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) || (c >= 0x01CD && c <= 0x01DC) ||
           (c >= 0x04C1 && c <= 0x04CE);
}
}  // namespace

// One code point always gives one code point, so a mapped string keeps its length and positions.
// ReplaceWords in the forbidden-word filter relies on this.
char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0x80) return c;
    // U+00D7 is the multiplication sign, which sits among the letters but has no case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x0178) return 0x00FF;
    if (InPairedRange(c)) return (c % 2 == 0) ? c + 1 : c;
    if (InOddPairedRange(c)) return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 32;
    if (c == 0x0386) return 0x03AC;
    // Accented Greek letters do not share the offset of 32: U+0388 + 37 gives U+03AD.
    if (c >= 0x0388 && c <= 0x038A) return c + 37;
    if (c == 0x038C) return 0x03CC;
    if (c == 0x038E || c == 0x038F) return c + 63;
    if (c >= 0x0410 && c <= 0x042F) return c + 32;
    if (c >= 0x0400 && c <= 0x040F) return c + 80;
    if (c >= 0x0531 && c <= 0x0556) return c + 48;
    return c;
}

char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c < 0x80) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0x00FF) return 0x0178;
    if (InPairedRange(c)) return (c % 2 == 1) ? c - 1 : c;
    if (InOddPairedRange(c)) return (c % 2 == 0) ? c - 1 : c;
    if (c >= 0x03B1 && c <= 0x03CB && c != 0x03C2) return c - 32;
    // Final sigma shares its capital with the ordinary one. Lowering U+03A3 gives U+03C3, so upper
    // then lower does not bring U+03C2 back.
    if (c == 0x03C2) return 0x03A3;
    if (c == 0x03AC) return 0x0386;
    if (c >= 0x03AD && c <= 0x03AF) return c - 37;
    if (c == 0x03CC) return 0x038C;
    if (c == 0x03CD || c == 0x03CE) return c - 63;
    if (c >= 0x0430 && c <= 0x044F) return c - 32;
    if (c >= 0x0450 && c <= 0x045F) return c - 80;
    if (c >= 0x0561 && c <= 0x0586) return c - 48;
    return c;
}

std::u32string ToLower(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out) c = ToLower(c);
    return out;
}
std::u32string ToUpper(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out) c = ToUpper(c);
    return out;
}
std::string ToLower(std::string_view utf8) { return ToUtf8(ToLower(ToUtf32(utf8))); }
std::string ToUpper(std::string_view utf8) { return ToUtf8(ToUpper(ToUtf32(utf8))); }

void ReplaceAll(std::u32string& text, std::u32string_view from, std::u32string_view to) {
    // An empty pattern matches without advancing, so the loop below would not end.
    if (from.empty()) return;
    std::size_t pos = text.find(from);
    if (pos == std::u32string::npos) return;
    std::u32string out;
    out.reserve(text.size());
    std::size_t last = 0;
    while (pos != std::u32string::npos) {
        out.append(text, last, pos - last);
        out.append(to);
        last = pos + from.size();
        // The search stays in the original text, so inserted replacements are not scanned again.
        // Replacing "aa" by "b" in "aaaaa" gives "bba".
        pos = text.find(from, last);
    }
    out.append(text, last, std::u32string::npos);
    text.swap(out);
}

// Works on bytes; with valid UTF-8 on both sides a match cannot begin inside a character.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::size_t pos = text.find(from);
    if (pos == std::string::npos) return;
    std::string out;
    std::size_t last = 0;
    while (pos != std::string::npos) {
        out.append(text, last, pos - last);
        out.append(to);
        last = pos + from.size();
        pos = text.find(from, last);
    }
    out.append(text, last, std::string::npos);
    text.swap(out);
}

}  // namespace MyContentText
