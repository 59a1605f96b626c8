/*
 * Draws a label as one textured quad whose bitmap holds the laid-out, already coloured glyphs.
 * Setters do no layout; they mark the glyphs and the mesh as out of date. Emit first calls
 * EnsureGlyphs, which lays the text out again if the text, style, scale, rectangle or followed
 * fonts changed, and then lets Graphic emit the quad that OnPopulateMesh derives from the stored
 * placement. The preferred sizes run their own layout with the same Settings and leave the stored
 * drawing untouched.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/Json.h"
#include "platform/Template.h"

namespace platform {

Text::Text() { raycastTarget_ = true; }

// Setting the same text again returns early, so callers may do it every frame without a new
// layout.
void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    glyphsDirty_ = true;
    SetVerticesDirty();
}

// The colour is drawn into the glyph bitmap, not carried by the vertices, so a new colour needs
// new glyphs as well as a new mesh.
void Text::SetColor(Color c) {
    if (c == color_) return;
    glyphsDirty_ = true;
    Graphic::SetColor(c);
}

// Chains are not compared, so each call causes a new layout. The language set earlier stays in
// force for shaping and line breaking.
void Text::SetFonts(FontChain fonts) {
    fonts_ = std::move(fonts);
    glyphsDirty_ = true;
    SetVerticesDirty();
}

FontChain Text::GetFonts() const { return fonts_.empty() ? FontLibrary::Instance().Current() : fonts_; }

void Text::SetFontLanguage(const std::string& language) {
    language_ = language;
    SetFonts(FontLibrary::Instance().ForLanguage(language));
}

// Defines a setter that ignores an unchanged value and otherwise marks both the glyphs and the
// mesh.
#define QM_TEXT_SETTER(Name, field, Type)      \
    void Text::Name(Type v) {                  \
        if (field == v) return;                \
        field = v;                             \
        glyphsDirty_ = true;                   \
        SetVerticesDirty();                    \
    }
QM_TEXT_SETTER(SetAlignment, alignment_, TextAnchor)
QM_TEXT_SETTER(SetHorizontalOverflow, horizontal_, HorizontalWrapMode)
QM_TEXT_SETTER(SetVerticalOverflow, vertical_, VerticalWrapMode)
QM_TEXT_SETTER(SetSupportRichText, richText_, bool)
QM_TEXT_SETTER(SetLineSpacing, lineSpacing_, float)
QM_TEXT_SETTER(SetBestFit, bestFit_, bool)
#undef QM_TEXT_SETTER

void Text::SetMinFontSize(int size) {
    // Clamped before the comparison, so asking for 5000 when the size is already 1000 counts as no
    // change.
    size = std::clamp(size, 1, 1000);
    if (size == minFontSize_) return;
    minFontSize_ = size;
    glyphsDirty_ = true;
    SetVerticesDirty();
}

void Text::SetFontSize(int size) {
    size = std::clamp(size, 1, 1000);
    if (size == fontSize_) return;
    fontSize_ = size;
    glyphsDirty_ = true;
    SetVerticesDirty();
}

// Converts the label's units to screen pixels: a font size of 14 at scale 1.5 becomes 21 pixels,
// and the rectangle grows by the same factor. The size never falls below one pixel. Without a
// RectTransform the extent keeps its default.
TextSettings Text::Settings(float scale) const {
    TextSettings s;
    s.fonts = GetFonts();
    s.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale)));
    s.color = color_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontal_;
    s.verticalOverflow = vertical_;
    s.richText = richText_;
    s.lineSpacing = lineSpacing_;
    s.language = FontLibrary::LanguageTag(language_.empty() ? FontLibrary::Instance().CurrentLanguage() : language_);
    if (RectTransform* rt = GetRectTransform()) {
        Rect r = rt->GetRect();
        s.extent = {r.width * scale, r.height * scale};
    }
    return s;
}

// Preferred sizes are measured at the size the glyphs are drawn on screen:
// glyph advances do not scale in proportion with the pixel size, so a width
// measured at another size may be too narrow for the drawn line, which would
// then break. Half a pixel is added against rounding.
float Text::PreferredWidth() const {
    const float scale = ScreenScale();
    TextSettings s = Settings(scale);
    const float width = TextLayout::PreferredSize(text_, s).x;
    // A measured 100 pixels at scale 2 gives 100.5 / 2 = 50.25 units. Empty width stays exactly
    // zero instead of gaining the half pixel.
    return width > 0.0f ? (width + 0.5f) / scale : 0.0f;
}

float Text::PreferredHeight() const {
    const float scale = ScreenScale();
    TextSettings s = Settings(scale);
    // With truncation the current height would drop lines and so limit the height the label asks
    // for.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // Text that does not wrap can be measured directly. Wrapped text needs a real layout, because
    // its height depends on how many lines the current width produces.
    const float height = s.horizontalOverflow == HorizontalWrapMode::Overflow
                             ? TextLayout::PreferredSize(text_, s).y
                             : TextLayout::Render(text_, s).preferredSize.y;
    return height / scale;
}

void Text::EnsureGlyphs(float scale) {
    RectTransform* rt = GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{};
    int generation = FontLibrary::Instance().Generation();
    // Settings takes the chain or the language from the library when the label lacks its own, so
    // either one missing makes a library change matter. A label with both ignores the generation
    // counter.
    bool fontsFollow = fonts_.empty() || language_.empty();
    if (!glyphsDirty_ && std::abs(scale - renderedScale_) < 1e-4f && r == renderedRect_ &&
        (!fontsFollow || generation == fontGeneration_))
        return;
    TextSettings settings = Settings(scale);
    TextLayoutResult res = TextLayout::Render(text_, settings);
    if (bestFit_) {
        // Whether every line shows and no glyph reaches past the rectangle (half a pixel of slack).
        auto fits = [&settings](const TextLayoutResult& r) {
            // Lines cut off by truncation leave the bitmap within bounds, so the placement test
            // alone would miss them.
            if (r.shownLineCount < r.lineCount) return false;
            if (!r.texture) return true;
            return r.placement.x >= -0.5f && r.placement.y >= -0.5f &&
                   r.placement.xMax() <= settings.extent.x + 0.5f && r.placement.yMax() <= settings.extent.y + 0.5f;
        };
        // If the minimum is not below the font size, the loop never runs and the text keeps its
        // font size.
        const int smallest = std::max(1, static_cast<int>(std::lround(static_cast<float>(minFontSize_) * scale)));
        while (!fits(res) && settings.pixelSize > smallest) {
            // Shrinks by a sixteenth but at least one pixel: 64, 60, 57, 54 and so on, and pixel
            // by pixel below 32. Sizes in between are not tried, which limits the number of
            // layouts for large text. The outer max makes the last try land exactly on the
            // minimum.
            settings.pixelSize = std::max(smallest, settings.pixelSize - std::max(1, settings.pixelSize / 16));
            res = TextLayout::Render(text_, settings);
        }
    }
    // Back to the label's units: 57 pixels at scale 1.5 are reported as 38.
    drawnFontSize_ = static_cast<int>(std::lround(static_cast<float>(settings.pixelSize) / scale));
    fontGeneration_ = generation;
    glyphTexture_ = res.texture;
    placement_ = res.placement;
    missingGlyphs_ = res.missingGlyphs;
    renderedLines_ = std::move(res.lines);
    lineCount_ = res.lineCount;
    shownLineCount_ = res.shownLineCount;
    renderedScale_ = scale;
    renderedRect_ = r;
    glyphsDirty_ = false;
    ++renderCount_;
    // The new bitmap usually has another size or place, so the old quad no longer matches it.
    SetVerticesDirty();
}

void Text::OnDisable() {
    Graphic::OnDisable();
    glyphTexture_.reset();
    // Without this mark EnsureGlyphs would find nothing changed when the label shows again and
    // return with no texture.
    glyphsDirty_ = true;
}

void Text::OnPopulateMesh(MeshBuilder& mesh) {
    // Cleared before the early return, so a label with nothing to show leaves no old quad behind.
    mesh.Clear();
    RectTransform* rt = GetRectTransform();
    if (!rt || !glyphTexture_ || renderedScale_ <= 0.0f) return;
    Rect r = rt->GetRect();
    float s = renderedScale_;
    // Placement is in pixels from the top left, y down.
    float x0 = r.x + placement_.x / s;
    float x1 = r.x + placement_.xMax() / s;
    // Layout y runs down and mesh y runs up, hence the subtraction from the top. With the top at
    // 40, scale 2, and a bitmap placed at y 10 with height 20, the quad spans 40 - 5 = 35 down to
    // 40 - 15 = 25.
    float y1 = r.yMax() - placement_.y / s;
    float y0 = r.yMax() - placement_.yMax() / s;
    Color32 white{255, 255, 255, 255};
    mesh.AddQuad({{x0, y0, 0}, white, {0, 0, 0, 0}}, {{x0, y1, 0}, white, {0, 1, 0, 0}},
                 {{x1, y1, 0}, white, {1, 1, 0, 0}}, {{x1, y0, 0}, white, {1, 0, 0, 0}});
}

Text::LaidOutGlyphs Text::GetLaidOutGlyphs() const {
    LaidOutGlyphs out;
    RectTransform* rt = GetRectTransform();
    if (!rt || glyphsDirty_ || renderedScale_ <= 0.0f) return out;
    out.isLaidOut = true;
    out.lineCount = lineCount_;
    out.shownLineCount = shownLineCount_;
    // Text without visible glyphs, such as an empty string, is still laid out: the line counts are
    // filled in while `hasGlyphs` stays false.
    if (!glyphTexture_) return out;
    const Rect r = rt->GetRect();
    const float s = renderedScale_;
    out.hasGlyphs = true;
    out.bounds = {r.x + placement_.x / s, r.yMax() - placement_.yMax() / s, placement_.width / s,
                  placement_.height / s};
    return out;
}

namespace {

// A label drawn at its own size on screen reads nearest texels, one per pixel.
// Its quad starts wherever the layout puts it, often half a pixel off, where
// pixel centres fall on texel edges and rounding skips or doubles columns of
// the glyphs: such a quad is moved to start on a whole pixel, its size exactly
// the bitmap's. Scaled or turned labels are left as they are.
void SnapToWholePixels(DrawCommand& cmd) {
    if (!cmd.texture || cmd.vertices.size() != 4) return;
    float x0 = cmd.vertices[0].position.x, x1 = x0, y0 = cmd.vertices[0].position.y, y1 = y0;
    for (const DrawVertex& v : cmd.vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    const float w = static_cast<float>(cmd.texture->width), h = static_cast<float>(cmd.texture->height);
    constexpr float kSlack = 0.01f;
    // Only a quad as large as its bitmap, to a hundredth of a pixel, is moved.
    if (std::fabs(x1 - x0 - w) > kSlack || std::fabs(y1 - y0 - h) > kSlack) return;
    // Each vertex must sit on a corner of the bounding box; a turned quad fails this. Exact
    // comparison works because the bounds were copied from these same values.
    for (const DrawVertex& v : cmd.vertices)
        if ((v.position.x != x0 && v.position.x != x1) || (v.position.y != y0 && v.position.y != y1)) return;
    // Just the starting edges are rounded and the far ones follow from the bitmap size: a 40 pixel
    // wide quad starting at 10.5 moves to 11 and ends at 51. Rounding both edges separately could
    // change the width.
    const float left = std::round(x0), top = std::round(y0);
    for (DrawVertex& v : cmd.vertices) {
        v.position.x = v.position.x == x0 ? left : left + w;
        v.position.y = v.position.y == y0 ? top : top + h;
    }
}

}  // namespace

void Text::Emit(DrawList& list, const GraphicDrawContext& ctx) {
    EnsureGlyphs(ScreenScale());
    // Graphic may add no command, and the last one in the list would then belong to something
    // else.
    std::size_t before = list.size();
    Graphic::Emit(list, ctx);
    if (list.size() > before) {
        // The glyph colours already carry the label's colour; the tint and group alpha remain.
        DrawCommand& cmd = const_cast<DrawCommand&>(list.commands().back());
        cmd.text = text_;
        SnapToWholePixels(cmd);
    }
}

void Text::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    Graphic::Deserialize(f, ctx);
    if (!f.is_object()) return;
    // The current value serves as the fallback here and below, so absent fields keep what the
    // label already had.
    text_ = json::Field(f, "text", text_);
    fontSize_ = std::clamp(json::Field(f, "fontSize", fontSize_), 1, 1000);
    lineSpacing_ = json::Field(f, "lineSpacing", lineSpacing_);
    bestFit_ = json::Field(f, "bestFit", bestFit_);
    minFontSize_ = std::clamp(json::Field(f, "minFontSize", minFontSize_), 1, 1000);
    richText_ = json::Field(f, "richText", richText_);
    // The position in this list is cast to the TextAnchor value, so the order must match the enum:
    // "MiddleCenter" is 4. An unknown name leaves the alignment as it was.
    static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    std::string a = json::Field(f, "alignment", std::string());
    for (int i = 0; i < 9; ++i)
        if (a == names[i]) alignment_ = static_cast<TextAnchor>(i);
    if (json::Field(f, "horizontalOverflow", std::string()) == "Overflow") horizontal_ = HorizontalWrapMode::Overflow;
    if (json::Field(f, "verticalOverflow", std::string()) == "Overflow") vertical_ = VerticalWrapMode::Overflow;
    std::string language = json::Field(f, "fontLanguage", std::string());
    // Chain and language are set together, so the text is shaped by the rules of the language its
    // fonts were chosen for.
    if (!language.empty()) {
        language_ = language;
        fonts_ = FontLibrary::Instance().ForLanguage(language);
    }
    // The fields above bypass the setters, so one mark covers them all; the next EnsureGlyphs lays
    // the text out and marks the mesh itself.
    glyphsDirty_ = true;
}

}  // namespace platform
