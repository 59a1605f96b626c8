/*
 * Checks input against patterns, cleans and shortens UTF-8 text, replaces accented letters,
 * expands macros and prints lists. The Check functions share MatchesNonEmpty, which compiles its
 * pattern on each call and matches under limits, so a pattern that does not compile or a match
 * that hits a limit counts as a refusal. Shortening and accent conversion step through the text
 * with NextCodePoint, so they don't cut a valid multi-byte character in two. The only state kept
 * between calls is the two accent tables, built on first use and constant afterwards.
 */
#include "foundation/MyUtilitiesText.h"

// Has to be defined before the header is included; it maps the generic pcre2 names to their 8-bit
// versions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <unordered_map>

#include "foundation/MyUtilitiesConvert.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace MyUtilities {

namespace {

// Bounds every match: junk input fails fast instead of backtracking for ages.
constexpr std::uint32_t kMatchLimit = 200000;
// Bounds how deeply backtracking may nest, separately from the amount of matching work bounded
// above.
constexpr std::uint32_t kDepthLimit = 10000;

struct CodeDeleter {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* m) const { pcre2_match_context_free(m); }
};

// Returns an empty pointer when the pattern is invalid; error and offset are not passed on, so
// callers must test the result. With PCRE2_UCP, \w, \d and \s go by Unicode properties, so \w also
// takes accented letters. PCRE2_MATCH_INVALID_UTF lets text with malformed bytes be searched
// instead of ending in an error.
std::unique_ptr<pcre2_code, CodeDeleter> Compile(const std::string& pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    return std::unique_ptr<pcre2_code, CodeDeleter>(code);
}

std::unique_ptr<pcre2_match_context, MatchContextDeleter> LimitedContext() {
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> ctx(pcre2_match_context_create(nullptr));
    // A failed allocation yields an empty pointer. Callers give up in that case, because matching
    // with a null context would run without these limits.
    if (ctx) {
        pcre2_set_match_limit(ctx.get(), kMatchLimit);
        pcre2_set_depth_limit(ctx.get(), kDepthLimit);
    }
    return ctx;
}

// True when the pattern finds a match of at least one character.
bool MatchesNonEmpty(const std::string& pattern, std::string_view text) {
    auto code = Compile(pattern);
    if (!code) return false;
    auto ctx = LimitedContext();
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> md(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!md || !ctx) return false;
    PCRE2_SIZE start = 0;
    while (start <= text.size()) {
        const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0,
                                   md.get(), ctx.get());
        if (rc < 0) return false;  // no match, or a limit was hit
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
        // The first two offsets are the start and end of the whole match. A length range that
        // admits 0 therefore still refuses empty input: the match at 0 is empty, start becomes 1
        // and the loop ends.
        if (ov[1] > ov[0]) return true;
        start = ov[1] + 1;  // an empty match: look further on
    }
    return false;
}

std::string Replace(const std::string& pattern, std::string_view text, std::string_view replacement) {
    auto code = Compile(pattern);
    auto ctx = LimitedContext();
    // Without a usable pattern or limits the text is returned unchanged.
    if (!code || !ctx) return std::string(text);
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> md(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::string out(text.size() + 16, '\0');
    // Two attempts are enough: if the buffer is too small, PCRE2_SUBSTITUTE_OVERFLOW_LENGTH makes
    // the first call store the size needed in outLen, and the second runs with exactly that.
    // PCRE2_SUBSTITUTE_LITERAL keeps a "$" in the replacement from being read as a group
    // reference.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE outLen = out.size();
        const int rc = pcre2_substitute(
            code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
            PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_LITERAL, md.get(),
            ctx.get(), reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
            reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLen);
        if (rc >= 0) {
            // On success outLen excludes the closing zero, so this cuts off the spare bytes.
            out.resize(outLen);
            return out;
        }
        if (rc == PCRE2_ERROR_NOMEMORY) {
            out.assign(outLen, '\0');
            continue;
        }
        break;
    }
    platform::Log::Error("[MyUtilities] NormalizeWhitespaces(): the text could not be matched");
    return std::string(text);
}

// UTF-8 helpers: code point boundaries and decoding (invalid bytes count as one).
std::size_t NextCodePoint(std::string_view s, std::size_t i, char32_t& cp) {
    // Needs i below s.size(). The lead byte gives the length and the top bits, and each following
    // byte adds six more: C3 B4 starts as 3 and becomes (3 << 6) | 0x34 = 0xF4, "ô".
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = 1;
    cp = c;
    if (c >= 0xC0 && c < 0xE0) { len = 2; cp = c & 0x1Fu; }
    else if (c >= 0xE0 && c < 0xF0) { len = 3; cp = c & 0x0Fu; }
    else if (c >= 0xF0 && c < 0xF8) { len = 4; cp = c & 0x07u; }
    if (len > 1) {
        // A sequence that is cut off or broken yields U+FFFD but advances by one byte only, so the
        // next call can pick up a valid character right behind it. Either way i grows, which ends
        // the callers' loops.
        if (i + static_cast<std::size_t>(len) > s.size()) { cp = 0xFFFD; return i + 1; }
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0u) != 0x80u) { cp = 0xFFFD; return i + 1; }
            cp = (cp << 6) | (cc & 0x3Fu);
        }
    }
    return i + static_cast<std::size_t>(len);
}

// Counts code points, not visible characters: a letter followed by a combining accent counts as
// two.
std::size_t CodePointCount(std::string_view s) {
    std::size_t n = 0;
    char32_t cp;
    for (std::size_t i = 0; i < s.size(); i = NextCodePoint(s, i, cp)) ++n;
    return n;
}

void AppendUtf8(std::string& out, char32_t cp) { platform::AppendUtf8(out, cp); }

// Expects a decoded code point, not a byte, so that multi-byte spaces such as U+3000 are
// recognised.
bool IsWhiteSpace(char32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

using AccentTable = std::unordered_map<char32_t, char32_t>;

// The letters must be precomposed; a base letter with a separate combining mark would be entered
// as two keys. If a letter is added twice, the later mapping wins.
void AddAccents(AccentTable& table, std::string_view letters, char32_t to) {
    char32_t cp;
    for (std::size_t i = 0; i < letters.size();) {
        i = NextCodePoint(letters, i, cp);
        if (cp != ' ') table[cp] = to;
    }
}

const AccentTable& VietnameseTable() {
    static const AccentTable table = [] {
        AccentTable t;
        AddAccents(t, "áàảãạâấầẩẫậăắằẳẵặ", 'a');
        AddAccents(t, "ÁÀẢÃẠÂẤẦẨẪẬĂẮẰẲẴẶ", 'A');
        AddAccents(t, "đ", 'd');
        AddAccents(t, "Đ", 'D');
        AddAccents(t, "éèẻẽẹêếềểễệ", 'e');
        AddAccents(t, "ÉÈẺẼẸÊẾỀỂỄỆ", 'E');
        AddAccents(t, "íìỉĩị", 'i');
        AddAccents(t, "ÍÌỈĨỊ", 'I');
        AddAccents(t, "óòỏõọôốồổỗộơớờởỡợ", 'o');
        AddAccents(t, "ÓÒỎÕỌƠỚỜỞỠỢÔỐỒỔỖỘ", 'O');
        AddAccents(t, "úùủũụưứừửữự", 'u');
        AddAccents(t, "ÚÙỦŨỤƯỨỪỬỮỰ", 'U');
        AddAccents(t, "ýỳỷỹỵ", 'y');
        AddAccents(t, "ÝỲỶỸỴ", 'Y');
        // Entered directly because AddAccents skips spaces. Without it
        // ConvertAccentedStringToAsciiString would drop the spaces between words, as it drops
        // whatever no table lists.
        t[' '] = ' ';
        return t;
    }();
    return table;
}

const AccentTable& FurtherTable() {
    static const AccentTable table = [] {
        AccentTable t;
        AddAccents(t, "ÄÅĀ", 'A');
        AddAccents(t, "Ç", 'C');
        AddAccents(t, "ËĒ", 'E');
        AddAccents(t, "ÎÏĪ", 'I');
        AddAccents(t, "Ñ", 'N');
        AddAccents(t, "ÖØ", 'O');
        AddAccents(t, "ÛÜŪ", 'U');
        AddAccents(t, "Þ", 'P');
        AddAccents(t, "ß", 'B');
        AddAccents(t, "äåā", 'a');
        AddAccents(t, "ç", 'c');
        AddAccents(t, "ëē", 'e');
        AddAccents(t, "îïī", 'i');
        // This target lies outside ASCII and is not looked up a second time, so table results have
        // to be appended as UTF-8 and not cast to char.
        AddAccents(t, "ð", U'\u0111');  // đ
        AddAccents(t, "ñ", 'n');
        AddAccents(t, "öø", 'o');
        AddAccents(t, "ûüū", 'u');
        AddAccents(t, "þ", 'p');
        AddAccents(t, "ÿ", 'y');
        return t;
    }();
    return table;
}

// Separators go only between items, so an empty list prints as "[]" and a single item without a
// separator.
template <class T, class Text>
std::string Bracketed(const std::vector<T>& items, std::string_view sep, Text text) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += sep;
        out += text(items[i]);
    }
    out += "]";
    return out;
}

}  // namespace

// Matching is case-sensitive: with limits 3 and 16, "user_1" passes and "User_1" does not. If
// minLength exceeds maxLength the pattern does not compile and every name is refused.
bool CheckUsername(std::string_view username, int minLength, int maxLength) {
    return MatchesNonEmpty("^[a-z0-9_-]{" + std::to_string(minLength) + "," + std::to_string(maxLength) + "}$",
                           username);
}

bool CheckPassword(std::string_view password, int minLength, int maxLength) {
    return MatchesNonEmpty("^[\\w\\-!@#$%^&*]{" + std::to_string(minLength) + "," + std::to_string(maxLength) + "}$",
                           password);
}

bool CheckStrongPassword(std::string_view password, int minLength, int maxLength) {
    // Each lookahead scans ahead from the same place without consuming text, so the capital, small
    // letter, digit and sign may come in any order. The closing dot also takes characters that
    // CheckPassword refuses, such as a space.
    return MatchesNonEmpty("(?=.*[A-Z])(?=.*[a-z])(?=.*\\d)(?=.*[\\-!@#$%^&*]).{" + std::to_string(minLength) + "," +
                               std::to_string(maxLength) + "}$",
                           password);
}

bool CheckEmail(std::string_view email) {
    // Letters are matched in lower case only, so callers that want to accept capitals must convert
    // the text first.
    return MatchesNonEmpty("^([a-z0-9_\\.-]+)@([\\da-z\\.-]+)\\.([a-z\\.]{2,6})$", email);
}

// The alternatives spell out 0 to 255 without leading zeros, so a part such as 256 or 01 is
// refused.
bool CheckIP(std::string_view ip) {
    return MatchesNonEmpty(
        "^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$",
        ip);
}

bool CheckURL(std::string_view url) {
    // The path part "([\/\w \.-]*)*" matches the same texts as "([\/\w \.-]*)"; the
    // single star avoids exponential backtracking, the match limit bounds the rest.
    return MatchesNonEmpty("^(https?:\\/\\/)?([\\da-z\\.-]+)\\.([a-z\\.]{2,6})([\\/\\w \\.-]*)\\/?$", url);
}

// Takes exactly three or six digits: "#fff" and "a0b1c2" pass, four digits do not.
bool CheckHexColor(std::string_view hex) { return MatchesNonEmpty("^#?([A-Fa-f0-9]{6}|[A-Fa-f0-9]{3})$", hex); }

// Only runs of two or more are replaced: a space, a newline and a space become one space, while a
// single tab stays a tab.
std::string NormalizeWhitespaces(std::string_view text) { return Replace("\\s{2,}", text, " "); }

std::string RemoveWhitespaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

std::string RemoveQuotationMarks(std::string_view text) {
    // The size test keeps a lone quotation mark from being taken as both ends. One pair is removed
    // at most, so two nested pairs leave the inner one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string LimitStringLength(std::string_view text, int length, std::string_view suffix) {
    const std::size_t count = CodePointCount(text);
    if (length >= 0 && count <= static_cast<std::size_t>(length)) return std::string(text);
    // The suffix counts towards the length: "Hello world" limited to 8 with "..." keeps 5 and
    // gives "Hello...". The signed type matters because a suffix longer than the limit makes keep
    // negative; the loop then keeps nothing and the suffix alone is returned.
    const long long keep = static_cast<long long>(length) - static_cast<long long>(CodePointCount(suffix));
    std::size_t end = 0;
    char32_t cp;
    for (long long n = 0; n < keep && end < text.size(); ++n) end = NextCodePoint(text, end, cp);
    std::string head(text.substr(0, end));
    // Remove white space at the end of the kept part.
    while (!head.empty()) {
        // Goes back over continuation bytes to the start of the last code point, since white space
        // may take several bytes. With a limit of 9 in the example above, "Hello " is kept first
        // and then loses its space before the suffix is added.
        std::size_t start = head.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(head[start]) & 0xC0u) == 0x80u) --start;
        NextCodePoint(head, start, cp);
        if (!IsWhiteSpace(cp)) break;
        head.resize(start);
    }
    return head + std::string(suffix);
}

// ASCII letters and digits are copied, then the Vietnamese table is tried, then the further one if
// allowed; anything else is dropped, punctuation included. "Phở 24!" gives "Pho 24". "Straße"
// gives "StraBe", or "Strae" with isVietnameseOnly.
std::string ConvertAccentedStringToAsciiString(std::string_view accentedString, bool isVietnameseOnly) {
    std::string out;
    const AccentTable& vn = VietnameseTable();
    const AccentTable& more = FurtherTable();
    char32_t cp;
    for (std::size_t i = 0; i < accentedString.size();) {
        i = NextCodePoint(accentedString, i, cp);
        if ((cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        auto hit = vn.find(cp);
        if (hit != vn.end()) {
            AppendUtf8(out, hit->second);
            continue;
        }
        if (!isVietnameseOnly) {
            hit = more.find(cp);
            if (hit != more.end()) AppendUtf8(out, hit->second);
        }
    }
    return out;
}

// Scans for a name between the two marker characters, replaces that macro everywhere and scans
// again, so macros inside inserted values can be expanded too. With braces and n = "Bo", "Hi {n}!"
// collects "n", enters Complete at "}" and is replaced when the scan reaches "!", giving "Hi Bo!".
std::string ReplaceTextMacros(std::string_view input, const std::map<std::string, std::string>& macro,
                              char charBeginMacro, char charEndMacro) {
    std::string buffer(input);
    std::string name;
    enum class State { Outside, Inside, Complete } state = State::Outside;
    int replacements = 0;

    // Replaces every occurrence of the named macro; false once a bound is hit.
    auto replaceAll = [&](const std::string& key) {
        // A macro whose value contains itself would otherwise be expanded without end. The count
        // covers the whole call, not a single name.
        if (++replacements > MAX_MACRO_REPLACEMENTS) {
            platform::Log::Error("[MyUtilities] ReplaceTextMacros(): too many nested macros, expansion stopped");
            return false;
        }
        const std::string pattern = std::string(1, charBeginMacro) + key + charEndMacro;
        auto it = macro.find(key);
        // An unknown name leaves a visible mark such as "[n_missing]" in the text instead of
        // failing.
        const std::string value = it != macro.end() ? it->second : "[" + key + "_missing]";
        std::string out;
        std::size_t pos = 0;
        while (true) {
            std::size_t hit = buffer.find(pattern, pos);
            if (hit == std::string::npos) break;
            out.append(buffer, pos, hit - pos);
            out += value;
            // Goes on behind the match, so the inserted value is not searched again within this
            // pass.
            pos = hit + pattern.size();
            // Tested after every insertion, so the text passes the limit by one value at most
            // before the work stops.
            if (out.size() > MAX_MACRO_TEXT_SIZE) {
                platform::Log::Error("[MyUtilities] ReplaceTextMacros(): expanded text too large, expansion stopped");
                return false;
            }
        }
        out.append(buffer, pos, std::string::npos);
        if (out.size() > MAX_MACRO_TEXT_SIZE) {
            platform::Log::Error("[MyUtilities] ReplaceTextMacros(): expanded text too large, expansion stopped");
            return false;
        }
        // The buffer is replaced only after a complete pass. When a bound is hit it still holds
        // the text from the previous pass, and that is what the caller gets.
        buffer = std::move(out);
        return true;
    };

    // The size is read again in each round because replaceAll can change the buffer's length.
    for (std::size_t pos = 0; pos < buffer.size(); ++pos) {
        const char c = buffer[pos];
        if (state == State::Outside) {
            if (c == charBeginMacro) state = State::Inside;
        } else if (state == State::Inside) {
            if (c == charEndMacro)
                state = State::Complete;
            else
                name.push_back(c);
        } else {
            if (!replaceAll(name)) return buffer;
            name.clear();
            state = State::Outside;
            pos = 0;  // the scan goes on from position 1 of the changed text
        }
    }
    // Handles a macro that ends the text, where no further character triggered the replacement. An
    // unclosed name also gets here, but its pattern with the end marker is not found, so the text
    // stays as it is.
    if (!name.empty()) replaceAll(name);
    return buffer;
}

void TestMacro() {}

std::string ToString(const std::vector<std::string>& list) {
    return Bracketed(list, ",", [](const std::string& s) { return s; });
}
std::string ToString(const std::vector<std::uint8_t>& list) {
    return Bracketed(list, ",", [](std::uint8_t v) { return std::to_string(v); });
}
std::string ToString(const std::vector<bool>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ",";
        out += BoolToString(list[i]);
    }
    return out + "]";
}
std::string ToString(const std::vector<int>& list, std::string_view splitChar) {
    return Bracketed(list, splitChar, [](int v) { return std::to_string(v); });
}
std::string ToString(const std::vector<float>& list, std::string_view splitChar) {
    return Bracketed(list, splitChar, [](float v) { return FloatToString(v); });
}
std::string ToString(const std::vector<std::vector<bool>>& arrays, std::string_view splitChar) {
    return Bracketed(arrays, splitChar, [](const std::vector<bool>& a) { return ToString(a); });
}
// splitChar separates only the outer lists: {{1, 2}, {3}} with ";" prints as "[[1, 2];[3]]".
std::string ToString(const std::vector<std::vector<int>>& arrays, std::string_view splitChar) {
    return Bracketed(arrays, splitChar, [](const std::vector<int>& a) { return ToString(a, ", "); });
}
std::string ToString(const std::vector<std::vector<float>>& arrays, std::string_view splitChar) {
    return Bracketed(arrays, splitChar, [](const std::vector<float>& a) { return ToString(a, ", "); });
}

}  // namespace MyUtilities
