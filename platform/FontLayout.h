// Text layout: rich-text colour tags, UTF-8, bidirectional runs (fribidi),
// script runs with font fallback along the chain, shaping of every run with
// HarfBuzz over the font's own tables, line breaking by the Unicode rules
// (libunibreak), alignment, and the rendered pixels of a label.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/GraphicTexture.h"
#include "platform/Math.h"

namespace platform {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    FontChain fonts;
    int pixelSize = 14;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    float lineSpacing = 1.0f;
    Vector2 extent;  // the label's rectangle in pixels
    std::string language;  // BCP 47 tag of the text ("ja"): shaping and line-breaking rules; empty: none
};

struct TextRun {
    std::u32string text;
    std::vector<Color> colors;  // one per character
};

// Decodes UTF-8 (bad bytes become U+FFFD) and, with rich text, strips the
// tags <color=#RRGGBB[AA]>/<color=name>, <b>, <i>, <size=n> with their
// closing forms; colours stack.
TextRun ParseRichText(const std::string& utf8, Color baseColor, bool richText);

// Text without rich-text tags.
std::string StripRichText(const std::string& utf8);

struct TextLayoutResult {
    std::shared_ptr<Texture> texture;  // none when nothing shows
    Rect placement;                      // texture's rectangle relative to the extent's top left (pixels, y down)
    Vector2 preferredSize;               // unwrapped width and the height of the laid-out lines
    int lineCount = 0;
    int shownLineCount = 0;              // lines drawn (a truncating label leaves out those that do not fit)
    // Glyphs drawn as a font's missing glyph (no font of the chain has the character).
    int missingGlyphs = 0;
    // The laid-out lines in reading (logical) order, without their trailing spaces.
    std::vector<std::string> lines;
};

// One glyph of a shaped run, as HarfBuzz gives it: the font's glyph number,
// the character index it belongs to within the run, and its advance and
// offsets in 1/64 pixel.
struct ShapedGlyph {
    unsigned glyph = 0;
    unsigned cluster = 0;
    int xAdvance = 0;
    int xOffset = 0;
    int yOffset = 0;
};

// A run of one direction, one script and one font.
struct ShapedRun {
    std::shared_ptr<Font> font;
    bool rightToLeft = false;
    std::string script;  // ISO 15924 tag ("Arab")
    std::u32string text;
    std::vector<ShapedGlyph> glyphs;  // in visual order, left to right
};

class TextLayout {
public:
    static TextLayoutResult Render(const std::string& text, const TextSettings& settings);
    // Width of the widest unwrapped line and the height of all lines.
    static Vector2 PreferredSize(const std::string& text, const TextSettings& settings);
    // The runs of a one-line text in visual order, left to right, as drawn.
    static std::vector<ShapedRun> ShapeLine(const std::string& text, const TextSettings& settings);
};

}  // namespace platform
