#include "platform/FontLayout.h"

#include <fribidi.h>
#include <hb.h>
#include <linebreak.h>

#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/GraphicTexture.h"

namespace platform {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(const std::string& v, Color& out) {
    static const std::map<std::string, Color> named = {
        {"white", Color::White()}, {"black", Color::Black()}, {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}}, {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.647f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}};
    std::string s = v;
    if (!s.empty() && (s.front() == '"' || s.front() == '\'')) s = s.substr(1, s.size() >= 2 ? s.size() - 2 : 0);
    if (!s.empty() && s[0] == '#') {
        if (s.size() != 7 && s.size() != 9) return false;
        int b[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
            int h = Hex(s[k + 1]), l = Hex(s[k + 2]);
            if (h < 0 || l < 0) return false;
            b[k / 2] = h * 16 + l;
        }
        out = Color::FromBytes(b[0], b[1], b[2], b[3]);
        return true;
    }
    auto it = named.find(s);
    if (it == named.end()) return false;
    out = it->second;
    return true;
}

}  // namespace

TextRun ParseRichText(const std::string& utf8, Color baseColor, bool richText) {
    std::u32string all = DecodeUtf8(utf8);
    TextRun run;
    std::vector<Color> stack{baseColor};
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (richText && all[i] == U'<') {
            std::size_t close = all.find(U'>', i);
            if (close != std::u32string::npos) {
                std::string tag;
                bool ascii = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (all[k] > 0x7F) { ascii = false; break; }
                    tag.push_back(static_cast<char>(all[k]));
                }
                if (ascii) {
                    bool known = false;
                    if (tag.rfind("color=", 0) == 0) {
                        Color c;
                        if (ParseColor(tag.substr(6), c)) {
                            c.a *= baseColor.a;
                            stack.push_back(c);
                            known = true;
                        }
                    } else if (tag == "/color") {
                        if (stack.size() > 1) stack.pop_back();
                        known = true;
                    } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                               tag.rfind("size=", 0) == 0) {
                        known = true;
                    }
                    if (known) {
                        i = close;
                        continue;
                    }
                }
            }
        }
        run.text.push_back(all[i]);
        run.colors.push_back(stack.back());
    }
    return run;
}

std::string StripRichText(const std::string& utf8) {
    return EncodeUtf8(ParseRichText(utf8, Color::White(), true).text);
}


namespace {

// ---- Arabic already shaped for display ----

bool IsArabicPresentationForm(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC); }

// An Arabic letter as typed: the display shaping replaces every joining one
// with a presentation form. Arabic punctuation ("،", "؟"), digits, marks and
// the letters that never join (the hamza "ء") stay as they are in display
// order, so they tell nothing.
bool IsArabicBaseLetter(char32_t c) {
    if (!((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F))) return false;
    hb_unicode_general_category_t cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    if (cat != HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER && cat != HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER)
        return false;
    return fribidi_get_joining_type(static_cast<FriBidiChar>(c)) != FRIBIDI_JOINING_TYPE_U;
}

// Text holding Arabic presentation forms but no base Arabic letters has been
// shaped and put in display order already (the localization manager hands
// out Arabic that way).
bool IsPreShaped(const std::u32string& text) {
    bool forms = false;
    for (char32_t c : text) {
        if (IsArabicBaseLetter(c)) return false;
        if (IsArabicPresentationForm(c)) forms = true;
    }
    return forms;
}

// Presentation form -> the letters it stands for: the inverse of fribidi's
// Arabic shaping (every joining form of every letter), and the lam-alef ligatures.
const std::map<char32_t, std::u32string>& PresentationForms() {
    static const std::map<char32_t, std::u32string> table = [] {
        std::map<char32_t, std::u32string> t;
        for (char32_t base = 0x0621; base <= 0x06FF; ++base) {
            for (FriBidiArabicProp shape = 0; shape < 4; ++shape) {
                FriBidiChar c = base;
                FriBidiLevel level = 1;
                FriBidiArabicProp prop = FRIBIDI_MASK_ARAB_SHAPES | shape;
                fribidi_shape_arabic(FRIBIDI_FLAG_SHAPE_ARAB_PRES, &level, 1, &prop, &c);
                if (c != base && IsArabicPresentationForm(c)) t.emplace(c, std::u32string(1, base));
            }
        }
        const std::pair<char32_t, char32_t> lamAlef[] = {{0xFEF5, 0x0622}, {0xFEF7, 0x0623}, {0xFEF9, 0x0625}, {0xFEFB, 0x0627}};
        for (auto [form, alef] : lamAlef) {
            t[form] = std::u32string{0x0644, alef};
            t[form + 1] = std::u32string{0x0644, alef};
        }
        return t;
    }();
    return table;
}

// Display-ordered presentation forms back to logical Unicode: the same
// right-to-left reordering undoes the first one (brackets mirrored back),
// then each form becomes its letters, so HarfBuzz shapes them with the font's
// own joining forms.
void UnshapeArabic(std::u32string& chars, std::vector<Color>& colors) {
    auto n = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiChar> str(chars.begin(), chars.end());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) return;
    fribidi_shape_mirroring(levels.data(), n, str.data());
    std::vector<FriBidiStrIndex> map(chars.size());
    for (FriBidiStrIndex i = 0; i < n; ++i) map[static_cast<std::size_t>(i)] = i;
    if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), str.data(), map.data()) == 0)
        return;
    const auto& forms = PresentationForms();
    std::u32string outChars;
    std::vector<Color> outColors;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        char32_t c = static_cast<char32_t>(str[k]);
        const Color& color = colors[static_cast<std::size_t>(map[k])];
        auto it = forms.find(c);
        const std::u32string letters = it == forms.end() ? std::u32string(1, c) : it->second;
        for (char32_t l : letters) {
            outChars.push_back(l);
            outColors.push_back(color);
        }
    }
    chars = std::move(outChars);
    colors = std::move(outColors);
}

// ---- characters ----

hb_unicode_funcs_t* Unicode() { return hb_unicode_funcs_get_default(); }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A); }

// Characters that draw nothing: controls and format characters.
bool IsInvisible(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    hb_unicode_general_category_t cat = hb_unicode_general_category(Unicode(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_FORMAT || cat == HB_UNICODE_GENERAL_CATEGORY_CONTROL ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

bool IsMark(char32_t c) {
    hb_unicode_general_category_t cat = hb_unicode_general_category(Unicode(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Scripts per character; common and inherited characters (spaces, digits,
// punctuation, marks) belong to the script before them, or after them at the start.
std::vector<hb_script_t> ResolveScripts(const std::u32string& text) {
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < text.size(); ++i) {
        hb_script_t s = hb_unicode_script(Unicode(), text[i]);
        if (!IsNeutralScript(s)) last = s;
        scripts[i] = IsNeutralScript(s) ? last : s;
    }
    hb_script_t next = HB_SCRIPT_COMMON;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (scripts[i] == HB_SCRIPT_INVALID)
            scripts[i] = next;
        else
            next = scripts[i];
    }
    return scripts;
}

void InitLineBreaking() {
    static const bool ready = [] {
        init_linebreak();
        return true;
    }();
    (void)ready;
}

const char* BreakLanguage(const std::string& tag) { return tag.empty() ? nullptr : tag.c_str(); }

// Small kana and the long vowel mark (line-break class CJ): Japanese keeps
// them off a line's start (the strict rule), other languages do not.
bool IsStrictJapaneseNonStarter(char32_t c, const std::string& language) {
    if (language.rfind("ja", 0) != 0) return false;
    static const std::u32string small = U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶーｧｨｩｪｫｬｭｮｯｰ";
    return small.find(c) != std::u32string::npos || (c >= 0x31F0 && c <= 0x31FF);
}

// Whether a line may not start with the character (closing punctuation, a
// full stop, small kana in Japanese...): the rules forbid a break before it
// even after an ideograph, where they allow one before nearly anything.
bool CannotStartLine(char32_t c, const std::string& language) {
    InitLineBreaking();
    if (IsSpace(c)) return false;
    return IsStrictJapaneseNonStarter(c, language) ||
           is_line_breakable(0x4E00, static_cast<utf32_t>(c), BreakLanguage(language)) == LINEBREAK_NOBREAK;
}

// ---- one paragraph ----

struct Item {
    std::size_t begin = 0, end = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    int font = 0;  // index into the chain
};

struct Paragraph {
    std::u32string chars;  // logical order
    std::vector<Color> colors;
    std::vector<FriBidiLevel> levels;
    std::vector<Item> items;
    std::vector<int> advances;  // per character, 1/64 px; a cluster's advance sits on its first character
    std::vector<bool> clusterStart;
};

// Shapes chars[begin, end) of one item; clusters are paragraph indices.
std::vector<ShapedGlyph> ShapeItem(const Paragraph& p, const Item& item, std::size_t begin, std::size_t end,
                                   const FontChain& fonts, int size, const std::string& language) {
    std::vector<ShapedGlyph> out;
    hb_font_t* font = fonts[static_cast<std::size_t>(item.font)]->ShapingFont(size);
    if (!font || end <= begin) return out;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(p.chars.data() + begin),
                        static_cast<int>(end - begin), 0, static_cast<int>(end - begin));
    hb_buffer_set_direction(buf, (item.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, item.script);
    if (!language.empty()) hb_buffer_set_language(buf, hb_language_from_string(language.c_str(), -1));
    hb_shape(font, buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, static_cast<unsigned>(begin) + info[i].cluster, pos[i].x_advance,
                       pos[i].x_offset, pos[i].y_offset});
    hb_buffer_destroy(buf);
    return out;
}

// The first font of the chain that has every visible character of
// chars[begin, end); -1 when none has them all.
int FontCovering(const FontChain& fonts, const std::u32string& chars, std::size_t begin, std::size_t end) {
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        bool all = true;
        for (std::size_t i = begin; i < end && all; ++i)
            all = IsInvisible(chars[i]) || fonts[f]->HasGlyph(chars[i]);
        if (all) return static_cast<int>(f);
    }
    return -1;
}

// Fonts per character: a script run takes the first font that has all its
// characters; failing that, each character takes the first font that has it
// (marks and invisible characters stay with the character before them).
std::vector<int> ChooseFonts(const FontChain& fonts, const std::u32string& chars, const std::vector<hb_script_t>& scripts) {
    std::vector<int> chosen(chars.size(), 0);
    std::size_t a = 0;
    while (a < chars.size()) {
        std::size_t b = a + 1;
        while (b < chars.size() && scripts[b] == scripts[a]) ++b;
        int whole = FontCovering(fonts, chars, a, b);
        for (std::size_t i = a; i < b; ++i) {
            if (whole >= 0) {
                chosen[i] = whole;
                continue;
            }
            bool follows = i > a && (IsMark(chars[i]) || IsInvisible(chars[i]));
            if (follows && (IsInvisible(chars[i]) || fonts[static_cast<std::size_t>(chosen[i - 1])]->HasGlyph(chars[i]))) {
                chosen[i] = chosen[i - 1];
                continue;
            }
            int own = FontCovering(fonts, chars, i, i + 1);
            chosen[i] = own >= 0 ? own : (i > a ? chosen[i - 1] : 0);
        }
        a = b;
    }
    return chosen;
}

Paragraph Analyze(std::u32string chars, std::vector<Color> colors, const FontChain& fonts, int size,
                  const std::string& language) {
    Paragraph p;
    if (IsPreShaped(chars)) UnshapeArabic(chars, colors);
    p.chars = std::move(chars);
    p.colors = std::move(colors);
    std::size_t n = p.chars.size();
    p.levels.assign(n, 0);
    p.advances.assign(n, 0);
    p.clusterStart.assign(n, false);
    if (n == 0) return p;
    auto len = static_cast<FriBidiStrIndex>(n);
    std::vector<FriBidiChar> str(p.chars.begin(), p.chars.end());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, p.levels.data()))
        std::fill(p.levels.begin(), p.levels.end(), FriBidiLevel{0});
    std::vector<hb_script_t> scripts = ResolveScripts(p.chars);
    std::vector<int> chosen = ChooseFonts(fonts, p.chars, scripts);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || p.levels[i] != p.levels[i - 1] || scripts[i] != scripts[i - 1] || chosen[i] != chosen[i - 1])
            p.items.push_back({i, i + 1, p.levels[i], scripts[i], chosen[i]});
        else
            p.items.back().end = i + 1;
    }
    for (const Item& item : p.items) {
        for (const ShapedGlyph& g : ShapeItem(p, item, item.begin, item.end, fonts, size, language)) {
            p.advances[g.cluster] += g.xAdvance;
            p.clusterStart[g.cluster] = true;
        }
    }
    return p;
}

// A break inside a word wider than the line: between clusters, not after a
// virama (the consonants around it form one syllable), not before a
// character that may not start a line.
bool EmergencyBreakAllowed(const Paragraph& p, std::size_t at, const std::string& language) {
    return p.clusterStart[at] && !CannotStartLine(p.chars[at], language) &&
           hb_unicode_combining_class(Unicode(), p.chars[at - 1]) != HB_UNICODE_COMBINING_CLASS_VIRAMA &&
           p.chars[at - 1] != 0x200D;
}

bool IsHangul(char32_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F); }

// Korean words stay whole: between two Hangul letters the line breaks only
// when a word is wider than the line.
bool KeepsWordsWhole(const Paragraph& p, std::size_t at, const std::string& language) {
    return language.rfind("ko", 0) == 0 && IsHangul(p.chars[at - 1]) && IsHangul(p.chars[at]);
}

// Line ranges [begin, end) of a paragraph: breaks where the Unicode rules
// allow one, the last that fits; a word wider than the line breaks between
// clusters, never before a character that may not start a line.
std::vector<std::pair<std::size_t, std::size_t>> BreakLines(const Paragraph& p, bool wrap, float maxWidth,
                                                            const std::string& language) {
    std::size_t n = p.chars.size();
    if (n == 0) return {{0, 0}};
    InitLineBreaking();
    std::vector<char> brks(n);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(p.chars.data()), n, BreakLanguage(language), brks.data());
    const long limit = std::lround(maxWidth * 64.0f);
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t s = 0;
    while (s < n) {
        long width = 0;
        std::size_t lastBreak = 0, end = n;
        for (std::size_t i = s; i < n; ++i) {
            if (wrap && i > s && !IsSpace(p.chars[i]) && p.clusterStart[i] && width + p.advances[i] > limit) {
                if (lastBreak > s) {
                    end = lastBreak;
                } else {
                    end = i;
                    while (end > s && !EmergencyBreakAllowed(p, end, language)) --end;
                    if (end <= s) {
                        // Not even one syllable and what must follow it fit: they
                        // overhang the line rather than start the next one.
                        end = s + 1;
                        while (end < n && !EmergencyBreakAllowed(p, end, language)) ++end;
                    }
                }
                break;
            }
            width += p.advances[i];
            if (i + 1 < n && brks[i] == LINEBREAK_MUSTBREAK) {
                end = i + 1;
                break;
            }
            if (i + 1 < n && brks[i] == LINEBREAK_ALLOWBREAK && p.clusterStart[i + 1] &&
                !IsStrictJapaneseNonStarter(p.chars[i + 1], language) && !KeepsWordsWhole(p, i + 1, language))
                lastBreak = i + 1;
        }
        lines.push_back({s, end});
        s = end;
    }
    return lines;
}

struct PlacedGlyph {
    const GlyphBitmap* glyph;
    float x;  // pen position within the line, pixels
    float y;  // offset up from the baseline, pixels
    Color color;
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0f;
    std::u32string text;
};

struct LineRun {
    const Item* item;
    std::size_t begin, end;
};

// The runs of chars[begin, end) in visual order: the items cut to the line,
// sequences of runs at each level from the highest down reversed.
std::vector<LineRun> VisualRuns(const Paragraph& p, std::size_t begin, std::size_t end) {
    std::vector<LineRun> runs;
    for (const Item& item : p.items) {
        std::size_t a = std::max(begin, item.begin), b = std::min(end, item.end);
        if (a < b) runs.push_back({&item, a, b});
    }
    if (runs.empty()) return runs;
    int highest = 0, lowestOdd = 1 << 10;
    for (const LineRun& r : runs) {
        highest = std::max(highest, static_cast<int>(r.item->level));
        if (r.item->level & 1) lowestOdd = std::min(lowestOdd, static_cast<int>(r.item->level));
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].item->level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].item->level >= level) ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return runs;
}

struct Layout {
    std::vector<Line> lines;
    float lineHeight = 0.0f;
    float ascender = 0.0f;
    float maxWidth = 0.0f;
    int missing = 0;
};

template <class Visit>
void ForEachParagraph(const std::string& text, const TextSettings& st, Visit visit) {
    TextRun run = ParseRichText(text, st.color, st.richText);
    std::size_t start = 0;
    while (start <= run.text.size()) {
        std::size_t end = run.text.find(U'\n', start);
        if (end == std::u32string::npos) end = run.text.size();
        std::u32string para = run.text.substr(start, end - start);
        std::vector<Color> pcol(run.colors.begin() + static_cast<std::ptrdiff_t>(start),
                                run.colors.begin() + static_cast<std::ptrdiff_t>(end));
        if (!para.empty() && para.back() == U'\r') {
            para.pop_back();
            pcol.pop_back();
        }
        visit(std::move(para), std::move(pcol));
        if (end >= run.text.size()) break;
        start = end + 1;
    }
}

Layout DoLayout(const std::string& text, const TextSettings& st, bool wrap) {
    Layout out;
    if (st.fonts.empty() || !st.fonts.front()) return out;
    int size = std::clamp(st.pixelSize, 1, 1024);
    // Lines are spaced by the chain's Latin face (labels are sized for it):
    // Arabic faces carry much taller line metrics, and their glyphs fit
    // within the Latin line; the drawn box takes any that reach beyond.
    Font* metrics = st.fonts.front().get();
    for (const auto& f : st.fonts)
        if (f && f->HasGlyph(U'H')) {
            metrics = f.get();
            break;
        }
    out.lineHeight = metrics->LineHeight(size) * st.lineSpacing;
    out.ascender = metrics->Ascender(size);
    ForEachParagraph(text, st, [&](std::u32string chars, std::vector<Color> colors) {
        Paragraph p = Analyze(std::move(chars), std::move(colors), st.fonts, size, st.language);
        for (auto [a, b] : BreakLines(p, wrap, st.extent.x, st.language)) {
            // Trailing spaces of a wrapped line take no width.
            std::size_t e = b;
            if (wrap)
                while (e > a && IsSpace(p.chars[e - 1])) --e;
            Line line;
            line.text = p.chars.substr(a, e - a);
            float pen = 0.0f;
            for (const LineRun& r : VisualRuns(p, a, e)) {
                Font& font = *st.fonts[static_cast<std::size_t>(r.item->font)];
                for (const ShapedGlyph& g : ShapeItem(p, *r.item, r.begin, r.end, st.fonts, size, st.language)) {
                    char32_t c = p.chars[g.cluster];
                    if (g.glyph == 0 && !IsInvisible(c) && !IsSpace(c)) ++out.missing;
                    line.glyphs.push_back({&font.GlyphById(g.glyph, size), pen + static_cast<float>(g.xOffset) / 64.0f,
                                           static_cast<float>(g.yOffset) / 64.0f, p.colors[g.cluster]});
                    pen += static_cast<float>(g.xAdvance) / 64.0f;
                }
            }
            line.width = pen;
            out.maxWidth = std::max(out.maxWidth, pen);
            out.lines.push_back(std::move(line));
        }
    });
    return out;
}

}  // namespace

std::vector<ShapedRun> TextLayout::ShapeLine(const std::string& text, const TextSettings& st) {
    std::vector<ShapedRun> runs;
    if (st.fonts.empty() || !st.fonts.front()) return runs;
    int size = std::clamp(st.pixelSize, 1, 1024);
    ForEachParagraph(text, st, [&](std::u32string chars, std::vector<Color> colors) {
        Paragraph p = Analyze(std::move(chars), std::move(colors), st.fonts, size, st.language);
        for (const LineRun& r : VisualRuns(p, 0, p.chars.size())) {
            ShapedRun run;
            run.font = st.fonts[static_cast<std::size_t>(r.item->font)];
            run.rightToLeft = (r.item->level & 1) != 0;
            char tag[5] = {};
            hb_tag_to_string(hb_script_to_iso15924_tag(r.item->script), tag);
            run.script = tag;
            run.text = p.chars.substr(r.begin, r.end - r.begin);
            run.glyphs = ShapeItem(p, *r.item, r.begin, r.end, st.fonts, size, st.language);
            for (ShapedGlyph& g : run.glyphs) g.cluster -= static_cast<unsigned>(r.begin);
            runs.push_back(std::move(run));
        }
    });
    return runs;
}

Vector2 TextLayout::PreferredSize(const std::string& text, const TextSettings& settings) {
    Layout l = DoLayout(text, settings, false);
    return {std::ceil(l.maxWidth), std::ceil(l.lineHeight * static_cast<float>(l.lines.size()))};
}

TextLayoutResult TextLayout::Render(const std::string& text, const TextSettings& st) {
    TextLayoutResult res;
    bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    Layout l = DoLayout(text, st, wrap);
    float unwrappedWidth = wrap ? DoLayout(text, st, false).maxWidth : l.maxWidth;
    res.preferredSize = {std::ceil(unwrappedWidth), std::ceil(l.lineHeight * static_cast<float>(l.lines.size()))};
    res.lineCount = static_cast<int>(l.lines.size());
    for (const Line& line : l.lines) res.lines.push_back(EncodeUtf8(line.text));
    if (l.lines.empty()) return res;
    std::size_t shown = l.lines.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate && l.lineHeight > 0.0f) {
        // Lines that do not fit whole are left out (the first always shows partly).
        // Counted as a float: a rect of negative or huge height fits no line or all of them.
        const float fit = std::floor(st.extent.y / l.lineHeight + 1e-3f);
        if (!(fit >= 1.0f)) shown = 0;
        else if (fit < static_cast<float>(shown)) shown = static_cast<std::size_t>(fit);
    }
    res.missingGlyphs = l.missing;
    res.shownLineCount = static_cast<int>(shown);
    if (shown == 0) return res;
    float blockH = l.lineHeight * static_cast<float>(shown);
    int col = static_cast<int>(st.alignment) % 3;
    int row = static_cast<int>(st.alignment) / 3;
    float top = row == 0 ? 0.0f : row == 1 ? (st.extent.y - blockH) * 0.5f : st.extent.y - blockH;
    // Bounding box of all glyph pixels.
    struct Blit { const PlacedGlyph* g; int x, y; };
    std::vector<Blit> blits;
    int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
    for (std::size_t li = 0; li < shown; ++li) {
        const Line& line = l.lines[li];
        float left = col == 0 ? 0.0f : col == 1 ? (st.extent.x - line.width) * 0.5f : st.extent.x - line.width;
        float baseline = top + l.lineHeight * static_cast<float>(li) + l.ascender;
        for (const auto& pg : line.glyphs) {
            if (pg.glyph->width == 0 || pg.glyph->height == 0) continue;
            int gx = static_cast<int>(std::lround(left + pg.x)) + pg.glyph->left;
            int gy = static_cast<int>(std::lround(baseline - pg.y)) - pg.glyph->top;
            blits.push_back({&pg, gx, gy});
            minX = std::min(minX, gx);
            minY = std::min(minY, gy);
            maxX = std::max(maxX, gx + pg.glyph->width);
            maxY = std::max(maxY, gy + pg.glyph->height);
        }
    }
    if (blits.empty()) return res;
    int w = maxX - minX, h = maxY - minY;
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 64LL * 1024 * 1024) return res;
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    for (const auto& b : blits) {
        const GlyphBitmap& g = *b.g->glyph;
        Color32 c = b.g->color.ToColor32();
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                std::uint8_t cov = g.coverage[static_cast<std::size_t>(y) * g.width + x];
                if (cov == 0) continue;
                Color32& d = px[static_cast<std::size_t>(b.y - minY + y) * w + (b.x - minX + x)];
                std::uint8_t a = static_cast<std::uint8_t>((cov * c.a + 127) / 255);
                if (a >= d.a) d = {c.r, c.g, c.b, a};  // overlapping glyphs keep the stronger coverage
            }
        }
    }
    auto tex = MakeTexture(w, h);
    std::memcpy(tex->rgba.data(), px.data(), px.size() * 4);
    res.texture = tex;
    res.placement = {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(w), static_cast<float>(h)};
    return res;
}

}  // namespace platform
