// Text layout: rich-text colour tags, UTF-8, Arabic joining forms and
// right-to-left order (fribidi), word wrap, alignment, and the rendered
// pixels of a label.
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
};

class TextLayout {
public:
    static TextLayoutResult Render(const std::string& text, const TextSettings& settings);
    // Width of the widest unwrapped line and the height of all lines.
    static Vector2 PreferredSize(const std::string& text, const TextSettings& settings);
};

}  // namespace platform
