// Text labels: UTF-8 text in a font chain (the language's fonts with
// fallbacks), with size, colour, alignment, wrap and overflow and rich-text
// colour tags; every script is shaped (HarfBuzz), right-to-left runs are
// ordered by the bidirectional rules and lines break by the Unicode rules.
// A label without fonts of its own draws with the chain of the current
// language (FontLibrary::SetCurrentLanguage) and follows its changes. The
// glyphs are drawn at the label's size on screen, so they stay sharp under
// any canvas scale. A label that is disabled or whose object goes inactive (a
// screen or popup that hides) lets go of its drawn glyphs and draws them
// again, the same pixels, when it shows again. RichText is the label with
// rich text always on.
#pragma once

#include <string>

#include "platform/FontLayout.h"
#include "platform/Graphic.h"
#include "platform/Layout.h"

namespace platform {

class Text : public Graphic, public ILayoutElement {
    QM_COMPONENT(Text)

public:
    Text();

    const std::string& GetText() const { return text_; }
    void SetColor(Color c) override;
    virtual void SetText(std::string text);
    // Fonts tried in order for each run; empty: the current language's chain.
    void SetFonts(FontChain fonts);
    FontChain GetFonts() const;
    // The chain of a language of the font table, with that language's
    // shaping and line-breaking rules.
    void SetFontLanguage(const std::string& language);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode HorizontalOverflow() const { return horizontal_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode VerticalOverflow() const { return vertical_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool v);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v);
    // Best fit: when the text does not fit the rectangle at the font size
    // (lines left out, or glyphs reaching past its edges), it is drawn at the
    // largest smaller size down to the minimum that fits; a text that does
    // not fit even then is drawn at the minimum. Preferred sizes stay those
    // of the font size.
    bool BestFit() const { return bestFit_; }
    void SetBestFit(bool v);
    int MinFontSize() const { return minFontSize_; }
    void SetMinFontSize(int size);
    // The size the last drawing used, in the label's units (the font size unless best fit shrank it).
    int DrawnFontSize() const { return drawnFontSize_; }

    // Preferred sizes in the label's units: the unwrapped width and the
    // height of the text wrapped at the current width.
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return 0.0f; }
    float MinHeight() const override { return 0.0f; }

    DrawKind Kind() const override { return DrawKind::Text; }
    std::shared_ptr<const Texture> MainTexture() const override { return glyphTexture_; }
    void Emit(DrawList& list, const GraphicDrawContext& ctx) override;

    // How many times the glyphs were laid out and drawn (for tests).
    int RenderCount() const { return renderCount_; }
    // Of the last drawing: glyphs drawn as a font's missing glyph, and the
    // lines as laid out (for checks of what the player reads).
    int MissingGlyphCount() const { return missingGlyphs_; }
    const std::vector<std::string>& RenderedLines() const { return renderedLines_; }

    // What the last drawing laid out, for inspection (the gallery's layout
    // checks): the box of the drawn glyph pixels in the rectangle's local
    // units (as GetRect()), and how many of the text's lines were drawn (a
    // truncating label leaves out the lines that do not fit its height).
    // `isLaidOut` is false before the first drawing and after a change that
    // has not been drawn yet; `hasGlyphs` is false when nothing showed.
    struct LaidOutGlyphs {
        bool isLaidOut = false;
        bool hasGlyphs = false;
        Rect bounds{};
        int lineCount = 0;
        int shownLineCount = 0;
    };
    LaidOutGlyphs GetLaidOutGlyphs() const;

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    Text(const Text&) = default;
    void OnDisable() override;
    void OnPopulateMesh(MeshBuilder& mesh) override;
    TextSettings Settings(float scale) const;

    std::string text_;
    FontChain fonts_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_ = VerticalWrapMode::Truncate;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;
    bool bestFit_ = false;
    int minFontSize_ = 10;
    std::string language_;  // table language of the own chain; empty: the current one

private:
    void EnsureGlyphs(float scale);
    std::shared_ptr<Texture> glyphTexture_;
    Rect placement_{};  // pixels, relative to the rectangle's top left
    float renderedScale_ = -1.0f;
    Rect renderedRect_{};
    bool glyphsDirty_ = true;
    int renderCount_ = 0;
    int fontGeneration_ = -1;
    int missingGlyphs_ = 0;
    std::vector<std::string> renderedLines_;
    int lineCount_ = 0;
    int shownLineCount_ = 0;
    int drawnFontSize_ = 0;
};

class RichText : public Text {
    QM_COMPONENT(RichText)

public:
    RichText() { richText_ = true; }
    void SetSupportRichText(bool) {}

protected:
    RichText(const RichText&) = default;
};

}  // namespace platform
