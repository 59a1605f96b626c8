/*
 * Converts between UTF-8 bytes and code points. Decoding never fails: it puts U+FFFD where the
 * bytes are malformed and goes on. Encoding appends code point by code point through AppendUtf8,
 * which makes the same replacement for values that are not characters.
 */
#include "platform/Utf8.h"

namespace platform {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Each pass consumes at least one byte and adds one code point, so the byte count is an upper
    // bound.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int len = 0;
        if ((c & 0xE0) == 0xC0) len = 2;
        else if ((c & 0xF0) == 0xE0) len = 3;
        else if ((c & 0xF8) == 0xF0) len = 4;
        if (len == 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x0F for three bytes. E2 82 AC gives 0x2, then
        // 0x82, then 0x20AC.
        char32_t cp = c & (0x7Fu >> len);
        int taken = 1;
        while (taken < len && i + static_cast<std::size_t>(taken) < s.size()) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(taken)]);
            if ((cc & 0xC0) != 0x80) break;
            cp = (cp << 6) | (cc & 0x3Fu);
            ++taken;
        }
        if (taken < len) {
            // A sequence broken off (by another character or the end): one
            // replacement for the bytes read, and what follows is read again.
            out.push_back(0xFFFD);
            i += static_cast<std::size_t>(taken);
            continue;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Steps one byte only, so the continuation bytes are then replaced one by one: ED A0
            // 80 gives three U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so a bad value is written as the three bytes of
    // U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

}  // namespace platform
