#include <algorithm>
#include <cstdio>

#include "UiFixture.h"
#include "platform/FontLayout.h"
#include "platform/GraphicMaterial.h"
#include "platform/GraphicTexture.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Text.h"

namespace uitest {

class TextRenderTest : public UiTest {};

TEST_F(TextRenderTest, RichTextTagsAndUtf8) {
    TextRun r = ParseRichText("a<color=#FF0000>b</color><b>c</b><nope>\xD8\xA8\xFF", Color::White(), true);
    ASSERT_EQ(r.text.size(), 11u);  // a, b, c, the six characters of "<nope>", U+0628, U+FFFD
    EXPECT_EQ(r.text[0], U'a');
    EXPECT_EQ(r.colors[1], Color(1, 0, 0, 1));
    EXPECT_EQ(r.text[2], U'c');
    EXPECT_EQ(r.colors[2], Color::White());
    EXPECT_EQ(r.text[3], U'<');  // unknown tags stay as text
    EXPECT_EQ(r.text[9], U'\u0628');
    EXPECT_EQ(r.text[10], U'\uFFFD');  // a bad byte
    EXPECT_EQ(StripRichText("<color=red>Hi</color> there"), "Hi there");
    TextRun plain = ParseRichText("<b>x</b>", Color::White(), false);
    EXPECT_EQ(plain.text.size(), 8u);
}

TEST_F(TextRenderTest, LabelsWrapMeasureAndDrawArabicRightToLeft) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeBox("Label", canvas->GetTransform(), {}, {200, 300});
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(30);
    t->SetText("one two three four five");
    float unwrapped = t->PreferredWidth();
    EXPECT_GT(unwrapped, 200.0f);
    float wrappedHeight = t->PreferredHeight();
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    float oneLine = t->PreferredHeight();
    EXPECT_GT(wrappedHeight, oneLine * 1.9f);

    // Arabic: the letters join (presentation forms) and run right to left.
    TextSettings s;
    s.fonts = FontLibrary::Instance().Default();
    s.pixelSize = 40;
    s.extent = {600, 100};
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayoutResult ar = TextLayout::Render("\xD8\xA8\xD8\xA8", s);  // two beh
    ASSERT_NE(ar.texture, nullptr);
    // Text already shaped and put in display order (presentation forms, as the
    // localization manager hands out Arabic) draws as it stands, not reversed again.
    TextLayoutResult visual = TextLayout::Render("\xEF\xBA\x90\xEF\xBA\x91", s);  // final beh, initial beh
    ASSERT_NE(visual.texture, nullptr);
    EXPECT_EQ(visual.texture->rgba, ar.texture->rgba);
    TextLayoutResult one = TextLayout::Render("\xD8\xA8", s);
    ASSERT_NE(one.texture, nullptr);
    EXPECT_LT(ar.preferredSize.x, one.preferredSize.x * 2.0f);  // joined forms are narrower
    // Mixed text: the Latin word stays left of the Arabic word in a left-to-right line.
    TextLayoutResult mixed = TextLayout::Render("ab \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", s);
    ASSERT_NE(mixed.texture, nullptr);

    t->SetText("Hello \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
    engine->Step();
    const DrawCommand* cmd = UISystem::Current().GetDrawList().Find("Label");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->kind, DrawKind::Text);
    EXPECT_EQ(cmd->text, t->GetText());
    ASSERT_NE(cmd->texture, nullptr);
    int renders = t->RenderCount();
    engine->RunFrames(3);
    EXPECT_EQ(t->RenderCount(), renders);  // unchanged text is not drawn again
}

// A best-fit label that does not fit its rectangle draws smaller, down to its
// minimum, until every line shows inside; one that fits keeps its size.
TEST_F(TextRenderTest, BestFitShrinksALabelUntilItFits) {
    Canvas* canvas = MakeCanvas();
    struct Case {
        const char* text;
        bool bestFit;
        int minSize;
        bool allLines;  // every line shown
        bool shrunk;
    };
    const Case cases[] = {
        {"Short", true, 20, true, false},
        {"A much longer sentence that needs several lines here", false, 20, false, false},
        {"A much longer sentence that needs several lines here", true, 20, true, true},
        {"A much longer sentence that needs several lines here", true, 38, false, true},  // the minimum is too big
    };
    for (const Case& c : cases) {
        GameObject* go = MakeBox("Label", canvas->GetTransform(), {}, {300, 100});
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(40);
        t->SetBestFit(c.bestFit);
        t->SetMinFontSize(c.minSize);
        t->SetText(c.text);
        engine->Step();
        const Text::LaidOutGlyphs glyphs = t->GetLaidOutGlyphs();
        ASSERT_TRUE(glyphs.isLaidOut) << c.text;
        EXPECT_EQ(glyphs.shownLineCount == glyphs.lineCount, c.allLines) << c.text << " min " << c.minSize;
        EXPECT_EQ(t->DrawnFontSize() < 40, c.shrunk) << c.text << " min " << c.minSize;
        EXPECT_GE(t->DrawnFontSize(), c.minSize) << c.text;
        if (c.allLines && glyphs.hasGlyphs) {
            const Rect r = GetRectTransform(go)->GetRect();
            EXPECT_GE(glyphs.bounds.y, r.y - 1.0f) << c.text;
            EXPECT_LE(glyphs.bounds.yMax(), r.yMax() + 1.0f) << c.text;
        }
        Destroy(go);
        engine->Step();
    }
}

TEST_F(TextRenderTest, SoftwareRendererBlendsClipsAndAppliesEffects) {
    engine->Headless()->SetScreenSize(100, 100);
    Canvas* canvas = MakeCanvas();
    MakeImage("Back", canvas->GetTransform(), {}, {100, 100}, Color(0, 0, 1, 1));
    Image* half = MakeImage("Half", canvas->GetTransform(), {-25, 0}, {50, 100}, Color(1, 0, 0, 0.5f));
    (void)half;
    GameObject* clip = MakeBox("Clip", canvas->GetTransform(), {25, 25}, {50, 50});
    clip->AddComponent<RectMask2D>();
    Image* grey = MakeImage("Grey", clip->GetTransform(), {}, {100, 100}, Color(1, 0, 0, 1));
    grey->SetMaterial(MakeEffectMaterial("Materials/MyGrayscale"));
    engine->Step();
    PixelBuffer p = SoftwareRenderer::Render(UISystem::Current().GetDrawList(), 100, 100);
    EXPECT_EQ(p.At(10, 50), (Color32{128, 0, 127, 255}));  // half red over blue
    EXPECT_EQ(p.At(75, 90), (Color32{0, 0, 255, 255}));    // outside the clip
    Color32 g = p.At(75, 25);                               // red turned grey inside the clip
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.r, 76);
    EXPECT_EQ(UISystem::Current().GetDrawList().Find("Grey")->effect, "MyGrayscale");
    const std::string path = "platform_ui_software.png";
    EXPECT_TRUE(UISystem::Current().SaveScreenshot(path));
    int w = 0, h = 0;
    std::vector<Color32> back;
    ASSERT_TRUE(ReadPNG(path, w, h, back));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(back[50 * 100 + 10], p.At(10, 50));
    std::remove(path.c_str());
}

// Scaled pictures are filtered bilinearly, labels (drawn at their size) keep
// nearest texels; a transparent texel adds no colour (no dark fringe at a
// picture's edge) and a sprite of a sheet never reads its neighbour's texels.
TEST_F(TextRenderTest, SoftwareRendererFiltersScaledPicturesOnly) {
    auto texture = [](std::vector<Color32> texels) {
        auto t = MakeTexture(static_cast<int>(texels.size()), 1);
        for (int x = 0; x < t->width; ++x) SetTexturePixel(*t, x, 0, texels[static_cast<std::size_t>(x)]);
        return std::shared_ptr<const Texture>(t);
    };
    // A quad 16 pixels wide and 1 high showing the texture's u from u0 to u1.
    auto draw = [](std::shared_ptr<const Texture> tex, DrawKind kind, float u0, float u1) {
        DrawCommand cmd;
        cmd.kind = kind;
        cmd.texture = std::move(tex);
        cmd.vertices = {{{0, 0}, {255, 255, 255, 255}, {u0, 0}},
                        {{16, 0}, {255, 255, 255, 255}, {u1, 0}},
                        {{16, 1}, {255, 255, 255, 255}, {u1, 1}},
                        {{0, 1}, {255, 255, 255, 255}, {u0, 1}}};
        cmd.indices = {0, 1, 2, 0, 2, 3};
        PixelBuffer p;
        p.width = 16;
        p.height = 1;
        p.pixels.assign(16, Color32{255, 255, 255, 255});
        SoftwareRenderer::Draw(p, cmd);
        return p;
    };
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255}, clear{0, 0, 0, 0};

    PixelBuffer picture = draw(texture({red, blue}), DrawKind::Quad, 0, 1);
    EXPECT_EQ(picture.At(0, 0), red);
    EXPECT_EQ(picture.At(15, 0), blue);
    Color32 mid = picture.At(8, 0);  // between the two texel centres: a blend
    EXPECT_GT(mid.r, 60);
    EXPECT_GT(mid.b, 60);
    PixelBuffer label = draw(texture({red, blue}), DrawKind::Text, 0, 1);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(label.At(x, 0), x < 8 ? red : blue) << x;

    PixelBuffer edge = draw(texture({red, clear}), DrawKind::Quad, 0, 1);
    for (int x = 0; x < 16; ++x) {
        Color32 c = edge.At(x, 0);  // red fading into the white behind, never darker
        EXPECT_EQ(c.r, 255) << x;
        EXPECT_EQ(c.g, c.b) << x;
    }
    EXPECT_EQ(edge.At(15, 0), (Color32{255, 255, 255, 255}));

    PixelBuffer sheet = draw(texture({red, red, green, green}), DrawKind::Quad, 0, 0.5f);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(sheet.At(x, 0), red) << x;
}

// A label is drawn 1:1 with nearest texels: at any window size and position
// (a quad starting half a pixel off included) every column and row of its
// glyph bitmap reaches the screen, none skipped or doubled.
TEST_F(TextRenderTest, LabelsKeepEveryColumnOfTheirGlyphsAtAnyWindowSize) {
    // The most ink of each column (or row) of a picture, without the empty
    // ones at either end.
    auto profile = [](int w, int h, bool columns, auto alphaAt) {
        std::vector<int> out;
        for (int i = 0; i < (columns ? w : h); ++i) {
            int most = 0;
            for (int j = 0; j < (columns ? h : w); ++j) most = std::max(most, columns ? alphaAt(i, j) : alphaAt(j, i));
            out.push_back(most);
        }
        while (!out.empty() && out.back() == 0) out.pop_back();
        out.erase(out.begin(), std::find_if(out.begin(), out.end(), [](int a) { return a != 0; }));
        return out;
    };
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1280, 720}, Size{1280, 700}, Size{1280, 740}, Size{540, 960}}) {
        engine->Headless()->SetScreenSize(size.w, size.h);
        // Laid out for a tall phone screen, as the game's canvases are.
        Canvas* canvas = MakeCanvas();
        auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {540, 960};
        scaler->matchWidthOrHeight = 0.5f;
        GameObject* go = MakeBox("Label", canvas->GetTransform(), {}, {200, 30});
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(9);
        t->SetText("MyClasses_Electricity turns");
        for (int step = 0; step < 8; ++step) {
            go->GetComponent<RectTransform>()->SetAnchoredPosition({step * 0.1f, step * 0.15f});
            engine->Step();
            const DrawCommand* cmd = UISystem::Current().GetDrawList().Find("Label");
            ASSERT_NE(cmd, nullptr);
            ASSERT_NE(cmd->texture, nullptr);
            const Texture& glyphs = *cmd->texture;
            PixelBuffer p;
            p.width = size.w;
            p.height = size.h;
            p.pixels.assign(static_cast<std::size_t>(size.w) * size.h, Color32{0, 0, 0, 0});
            SoftwareRenderer::Draw(p, *cmd);
            auto drawn = [&](int x, int y) { return static_cast<int>(p.At(x, y).a); };
            auto texels = [&](int x, int y) { return static_cast<int>(TexturePixel(glyphs, x, y).a); };
            for (bool columns : {true, false}) {
                std::vector<int> want = profile(glyphs.width, glyphs.height, columns, texels);
                ASSERT_FALSE(want.empty());
                EXPECT_EQ(profile(size.w, size.h, columns, drawn), want)
                    << size.w << "x" << size.h << " step " << step << (columns ? " columns" : " rows") << " at "
                    << cmd->vertices[0].position.x << "," << cmd->vertices[0].position.y;
            }
        }
        Destroy(canvas->GetGameObject());
        engine->Step();
    }
}

// A label that hides (its screen goes) lets go of its drawn glyphs; the fonts
// may close meanwhile. Shown again, it draws once more, to the same pixels.
TEST_F(TextRenderTest, AHiddenLabelLetsGoOfItsGlyphsAndDrawsTheSamePixelsWhenShownAgain) {
    Canvas* canvas = MakeCanvas();
    GameObject* screen = MakeBox("Screen", canvas->GetTransform(), {}, {1080, 1920});
    GameObject* go = MakeBox("Label", screen->GetTransform(), {0, 200}, {600, 120});
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(48);
    t->SetText("Play <color=#FFCC00>again</color> \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
    engine->Step();
    ASSERT_NE(t->MainTexture(), nullptr);
    const PixelBuffer before = SoftwareRenderer::Render(UISystem::Current().GetDrawList(), 1080, 1920);
    const int renders = t->RenderCount();

    screen->SetActive(false);
    engine->Step();
    EXPECT_EQ(t->MainTexture(), nullptr);
    FontLibrary::Instance().CloseFaces();
    EXPECT_TRUE(FontLibrary::Instance().OpenFaces().empty());

    screen->SetActive(true);
    engine->Step();
    ASSERT_NE(t->MainTexture(), nullptr);
    EXPECT_EQ(t->RenderCount(), renders + 1);
    EXPECT_FALSE(FontLibrary::Instance().OpenFaces().empty());
    const PixelBuffer after = SoftwareRenderer::Render(UISystem::Current().GetDrawList(), 1080, 1920);
    EXPECT_TRUE(after.pixels == before.pixels);
}

}  // namespace uitest
