#include "platform/FontLayout.h"

#include <fribidi.h>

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

struct PlacedGlyph {
    const GlyphBitmap* glyph;
    float x;  // pen position within the line
    Color color;
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0f;
};

struct Shaped {
    std::u32string chars;        // logical order, shaped forms
    std::vector<Color> colors;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    FriBidiParType baseDir = FRIBIDI_PAR_ON;
};

// Text holding Arabic presentation forms but no base Arabic letters has been
// shaped and ordered for display already.
bool IsPreShaped(const std::u32string& text) {
    bool forms = false;
    for (char32_t c : text) {
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F)) return false;
        if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC)) forms = true;
    }
    return forms;
}

// Arabic joining forms and embedding levels of one paragraph.
Shaped ShapeParagraph(const std::u32string& text, const std::vector<Color>& colors) {
    Shaped s;
    s.chars = text;
    s.colors = colors;
    auto n = static_cast<FriBidiStrIndex>(text.size());
    if (n == 0) return s;
    if (IsPreShaped(text)) {
        // Already in presentation forms and display order (the localization
        // manager prepares Arabic this way): drawn left to right as it stands.
        s.types.assign(text.size(), FRIBIDI_TYPE_LTR);
        s.levels.assign(text.size(), FriBidiLevel{0});
        s.baseDir = FRIBIDI_PAR_LTR;
        return s;
    }
    std::vector<FriBidiChar> str(text.begin(), text.end());
    s.types.resize(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    s.levels.resize(text.size());
    std::vector<FriBidiJoiningType> joins(text.size());
    fribidi_get_bidi_types(str.data(), n, s.types.data());
    fribidi_get_bracket_types(str.data(), n, s.types.data(), brackets.data());
    if (!fribidi_get_par_embedding_levels_ex(s.types.data(), brackets.data(), n, &s.baseDir, s.levels.data())) {
        std::fill(s.levels.begin(), s.levels.end(), FriBidiLevel{0});
        s.baseDir = FRIBIDI_PAR_LTR;
    }
    fribidi_get_joining_types(str.data(), n, joins.data());
    std::vector<FriBidiArabicProp> props(joins.begin(), joins.end());
    fribidi_join_arabic(s.types.data(), n, s.levels.data(), props.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, s.levels.data(), n, props.data(), str.data());
    s.chars.assign(str.begin(), str.end());
    return s;
}

const GlyphBitmap* FindGlyph(const FontChain& fonts, char32_t c, int size) {
    for (const auto& f : fonts)
        if (f && f->HasGlyph(c)) return &f->Glyph(c, size);
    return nullptr;
}

bool ZeroWidth(char32_t c) { return c == 0xFEFF || c == 0x200B || c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F; }

struct Layout {
    std::vector<Line> lines;
    float lineHeight = 0.0f;
    float ascender = 0.0f;
    float maxWidth = 0.0f;
};

Layout DoLayout(const std::string& text, const TextSettings& st, bool wrap) {
    Layout out;
    if (st.fonts.empty() || !st.fonts.front()) return out;
    int size = std::clamp(st.pixelSize, 1, 1024);
    out.lineHeight = st.fonts.front()->LineHeight(size) * st.lineSpacing;
    out.ascender = st.fonts.front()->Ascender(size);
    TextRun run = ParseRichText(text, st.color, st.richText);
    // Split paragraphs at line feeds.
    std::size_t start = 0;
    while (start <= run.text.size()) {
        std::size_t end = run.text.find(U'\n', start);
        if (end == std::u32string::npos) end = run.text.size();
        std::u32string para = run.text.substr(start, end - start);
        std::vector<Color> pcol(run.colors.begin() + static_cast<std::ptrdiff_t>(start),
                                run.colors.begin() + static_cast<std::ptrdiff_t>(end));
        if (!para.empty() && para.back() == U'\r') { para.pop_back(); pcol.pop_back(); }
        Shaped sh = ShapeParagraph(para, pcol);
        std::size_t n = sh.chars.size();
        std::vector<const GlyphBitmap*> glyphs(n, nullptr);
        std::vector<float> adv(n, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            if (ZeroWidth(sh.chars[i])) continue;
            glyphs[i] = FindGlyph(st.fonts, sh.chars[i], size);
            if (!glyphs[i]) glyphs[i] = FindGlyph(st.fonts, 0xFFFD, size);
            adv[i] = glyphs[i] ? glyphs[i]->advance : 0.0f;
        }
        // Break into lines (logical order), at spaces when wrapping.
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        std::size_t ls = 0;
        while (ls < n || (ls == 0 && n == 0)) {
            if (n == 0) { ranges.push_back({0, 0}); break; }
            float w = 0.0f;
            std::size_t i = ls, lastSpace = std::string::npos;
            while (i < n) {
                if (sh.chars[i] == U' ') lastSpace = i;
                if (wrap && w + adv[i] > st.extent.x && i > ls && sh.chars[i] != U' ') break;
                w += adv[i];
                ++i;
            }
            std::size_t le = i;
            if (i < n && lastSpace != std::string::npos && lastSpace > ls) le = lastSpace + 1;
            ranges.push_back({ls, le});
            ls = le;
        }
        for (auto [a, b] : ranges) {
            Line line;
            std::size_t len = b - a;
            std::vector<FriBidiStrIndex> map(n);
            for (std::size_t k = 0; k < n; ++k) map[k] = static_cast<FriBidiStrIndex>(k);
            if (len > 0) {
                std::vector<FriBidiChar> vis(sh.chars.begin(), sh.chars.end());
                std::vector<FriBidiLevel> lev = sh.levels;
                FriBidiLevel maxLevel = fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, sh.types.data(),
                                     static_cast<FriBidiStrIndex>(len), static_cast<FriBidiStrIndex>(a), sh.baseDir,
                                     lev.data(), vis.data(), map.data());
                if (maxLevel == 0)
                    for (std::size_t k = 0; k < n; ++k) map[k] = static_cast<FriBidiStrIndex>(k);
            }
            // Trailing spaces of a wrapped line take no width.
            std::size_t trimmedEnd = b;
            if (wrap) while (trimmedEnd > a && sh.chars[trimmedEnd - 1] == U' ') --trimmedEnd;
            float pen = 0.0f;
            for (std::size_t k = a; k < b; ++k) {
                std::size_t logical = static_cast<std::size_t>(map[k]);
                if (logical >= trimmedEnd) continue;
                if (glyphs[logical]) line.glyphs.push_back({glyphs[logical], pen, sh.colors[logical]});
                pen += adv[logical];
            }
            line.width = pen;
            out.maxWidth = std::max(out.maxWidth, pen);
            out.lines.push_back(std::move(line));
        }
        if (end >= run.text.size()) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

Vector2 TextLayout::PreferredSize(const std::string& text, const TextSettings& settings) {
    Layout l = DoLayout(text, settings, false);
    return {std::ceil(l.maxWidth), std::ceil(l.lineHeight * static_cast<float>(l.lines.size()))};
}

TextLayoutResult TextLayout::Render(const std::string& text, const TextSettings& st) {
    TextLayoutResult res;
    bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    Layout l = DoLayout(text, st, wrap);
    Layout pref = wrap ? DoLayout(text, st, false) : l;
    res.preferredSize = {std::ceil(pref.maxWidth), std::ceil(l.lineHeight * static_cast<float>(l.lines.size()))};
    res.lineCount = static_cast<int>(l.lines.size());
    if (l.lines.empty()) return res;
    std::size_t shown = l.lines.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate && l.lineHeight > 0.0f) {
        // Lines that do not fit whole are left out (the first always shows partly).
        auto fit = static_cast<std::size_t>(std::floor(st.extent.y / l.lineHeight + 1e-3f));
        shown = std::min(shown, std::max<std::size_t>(fit, 0));
    }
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
            int gy = static_cast<int>(std::lround(baseline)) - pg.glyph->top;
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
