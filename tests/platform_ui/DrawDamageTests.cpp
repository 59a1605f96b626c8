// Drawing only what changed: a board-like frame (a scaled background, a
// tinted panel, a grid of tiles with their pictures, a label, a rotated star,
// a clipped picture and a path mesh) and a table of changes to it. Headless:
// ChangedRegions holds every pixel the change alters and leaves the rest of
// the screen alone. In the SDL2 window (software renderer, under Xvfb): a
// frame drawn through the damage path shows the same pixels as the frame
// drawn whole, and as the headless rendering within tolerance; what the
// window system shows after each present (only the drawn parts are sent to
// it) is that frame too.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/GraphicTexture.h"
#include "platform/Random.h"
#include "platform/SoftwareRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "ServerPixels.h"

namespace {

using namespace platform;

constexpr int kColumns = 12, kRows = 20;

// Pictures made from a seeded generator: an opaque backdrop, a tile face with
// transparent rounded corners, an atlas of tile pictures on transparency,
// labels (one per text) and a star.
struct Pictures {
    std::shared_ptr<Texture> backdrop, face, atlas, star, label, otherLabel, button;

    Pictures() {
        Random random(7);
        backdrop = MakeTexture(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                SetTexturePixel(*backdrop, x, y,
                                {static_cast<std::uint8_t>(40 + x), static_cast<std::uint8_t>(60 + y),
                                 static_cast<std::uint8_t>(random.Range(90, 140)), 255});
        face = MakeTexture(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = std::min(x, 31 - x), dy = std::min(y, 31 - y);
                const bool corner = dx < 4 && dy < 4 && (4 - dx) * (4 - dx) + (4 - dy) * (4 - dy) > 16;
                SetTexturePixel(*face, x, y, corner ? Color32{} : Color32{235, 225, 200, 255});
            }
        atlas = MakeTexture(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int cx = x % 32 - 16, cy = y % 32 - 16;
                if (cx * cx + cy * cy > 120) continue;
                SetTexturePixel(*atlas, x, y,
                                {static_cast<std::uint8_t>(random.Range(0, 255)),
                                 static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2),
                                 static_cast<std::uint8_t>(cx * cx + cy * cy > 90 ? 128 : 255)});
            }
        star = MakeTexture(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (std::abs(x - 8) + std::abs(y - 8) < 8) SetTexturePixel(*star, x, y, {255, 210, 40, 255});
        auto text = [&](int width) {
            auto t = MakeTexture(width, 18);
            for (int y = 3; y < 15; ++y)
                for (int x = 0; x < width; ++x)
                    if (random.Range(0, 3) == 0) SetTexturePixel(*t, x, y, {255, 255, 255, 255});
            return t;
        };
        label = text(90);
        otherLabel = text(110);
        button = text(60);
    }
};

DrawCommand Quad(std::shared_ptr<Texture> texture, Rect to, RectInt texels, Color32 color = {255, 255, 255, 255},
                 DrawKind kind = DrawKind::Quad) {
    DrawCommand c;
    c.kind = kind;
    const float tw = texture ? static_cast<float>(texture->width) : 1.0f;
    const float th = texture ? static_cast<float>(texture->height) : 1.0f;
    const float u0 = static_cast<float>(texels.x) / tw, u1 = static_cast<float>(texels.x + texels.width) / tw;
    const float v0 = static_cast<float>(texels.y) / th, v1 = static_cast<float>(texels.y + texels.height) / th;
    c.texture = std::move(texture);
    c.vertices = {{{to.x, to.y}, color, {u0, v0}},
                  {{to.xMax(), to.y}, color, {u1, v0}},
                  {{to.xMax(), to.yMax()}, color, {u1, v1}},
                  {{to.x, to.yMax()}, color, {u0, v1}}};
    c.indices = {0, 1, 2, 2, 3, 0};
    return c;
}

DrawCommand Whole(std::shared_ptr<Texture> texture, Rect to, Color32 color = {255, 255, 255, 255},
                  DrawKind kind = DrawKind::Quad) {
    const RectInt all{0, 0, texture->width, texture->height};
    return Quad(std::move(texture), to, all, color, kind);
}

struct Change {
    const char* name;
    int width = 540, height = 960;
    Vector2 tileMoved{};          // the tile at column 3, row 5 moves by this
    bool tileRemoved = false;     // the tile at column 8, row 12 is gone
    bool textChanged = false;     // the label shows another text
    bool popup = false;           // a dimmed screen with a panel and a button on top
    float starTurn = 0.3f;        // the star's rotation (radians)
};

DrawList Frame(const Pictures& p, const Change& change) {
    DrawList list;
    list.width = change.width;
    list.height = change.height;
    list.clearColor = Color(0.1f, 0.12f, 0.2f);
    const float w = static_cast<float>(change.width), h = static_cast<float>(change.height);
    list.Add(Whole(p.backdrop, {0, 0, w, h}));
    list.Add(Quad(nullptr, {10, 90, w - 20, h - 200}, {}, {0, 0, 0, 71}));
    list.Add(Whole(p.label, {20, 30, 90, 18}, {255, 255, 255, 255}, DrawKind::Text));
    const float tw = (w - 40) / kColumns, th = (h - 240) / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            if (change.tileRemoved && column == 8 && row == 12) continue;
            Rect r{20 + column * tw, 110 + row * th, tw - 2, th - 2};
            if (column == 3 && row == 5) {
                r.x += change.tileMoved.x;
                r.y += change.tileMoved.y;
            }
            // Tiles of the first column are tinted (a hint), the others plain.
            list.Add(Whole(p.face, r, column == 0 ? Color32{200, 255, 200, 255} : Color32{255, 255, 255, 255}));
            const int picture = (row * kColumns + column) % 16;
            list.Add(Quad(p.atlas, {r.x + 4, r.y + 4, r.width - 8, r.height - 8},
                          {(picture % 4) * 32, (picture / 4) * 32, 32, 32}));
        }
    // The label again after the tiles, where a change of text shows.
    list.Add(Whole(change.textChanged ? p.otherLabel : p.label, {300, 40, change.textChanged ? 110.0f : 90.0f, 18},
                   {255, 255, 255, 255}, DrawKind::Text));
    // A picture in a scrolled strip, cut by its mask.
    DrawCommand clipped = Whole(p.star, {440, 20, 64, 64});
    clipped.hasClip = true;
    clipped.clip = {430, 30, 60, 40};
    list.Add(clipped);
    // A rotated star: triangles, not a rectangle copy.
    DrawCommand star = Whole(p.star, {0, 0, 1, 1});
    const Vector2 centre{150, 60};
    for (int i = 0; i < 4; ++i) {
        const float a = change.starTurn + static_cast<float>(i) * 1.5707964f;
        star.vertices[static_cast<std::size_t>(i)].position = {centre.x + 24 * std::cos(a), centre.y + 24 * std::sin(a)};
    }
    list.Add(star);
    // A path line with a turn: a mesh of two bars of several colours.
    DrawCommand path;
    path.kind = DrawKind::Mesh;
    auto bar = [&](Rect r, Color32 from, Color32 to) {
        const std::uint32_t base = static_cast<std::uint32_t>(path.vertices.size());
        path.vertices.push_back({{r.x, r.y}, from, {}});
        path.vertices.push_back({{r.xMax(), r.y}, to, {}});
        path.vertices.push_back({{r.xMax(), r.yMax()}, to, {}});
        path.vertices.push_back({{r.x, r.yMax()}, from, {}});
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) path.indices.push_back(base + i);
    };
    bar({60, 300, 200, 6}, {40, 220, 90, 255}, {90, 240, 140, 255});
    bar({254, 300, 6, 180}, {90, 240, 140, 255}, {40, 200, 255, 255});
    list.Add(path);
    if (change.popup) {
        list.Add(Quad(nullptr, {0, 0, w, h}, {}, {0, 0, 0, 128}));
        list.Add(Whole(p.face, {70, 300, w - 140, 260}));
        list.Add(Whole(p.button, {w / 2 - 30, 480, 60, 18}, {40, 40, 40, 255}, DrawKind::Text));
    }
    return list;
}

const Change kBase{"the board"};

std::vector<Change> Changes() {
    std::vector<Change> changes;
    auto add = [&](const char* name, auto edit) {
        Change c = kBase;
        c.name = name;
        edit(c);
        changes.push_back(c);
    };
    add("one tile moved", [](Change& c) { c.tileMoved = {7.5f, 0}; });
    add("one tile moved further", [](Change& c) { c.tileMoved = {13, 2}; });
    add("a tile removed", [](Change& c) { c.tileRemoved = true; });
    add("the star turned", [](Change& c) { c.starTurn = 0.9f; });
    add("a text changed", [](Change& c) { c.textChanged = true; });
    add("a popup appeared", [](Change& c) { c.popup = true; });
    add("the popup gone", [](Change&) {});
    return changes;
}

std::int64_t Area(const std::vector<RectInt>& rects) {
    std::int64_t area = 0;
    for (const RectInt& r : rects) area += static_cast<std::int64_t>(r.width) * r.height;
    return area;
}

bool Inside(const std::vector<RectInt>& rects, int x, int y) {
    for (const RectInt& r : rects)
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
    return false;
}

TEST(ChangedRegions, HoldEveryPixelAChangeAltersAndLittleElse) {
    const Pictures pictures;
    DrawList before = Frame(pictures, kBase);
    EXPECT_TRUE(ChangedRegions(before, Frame(pictures, kBase)).empty()) << "the same frame changes nothing";
    PixelBuffer last = SoftwareRenderer::Render(before, kBase.width, kBase.height);
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.name);
        DrawList after = Frame(pictures, change);
        const std::vector<RectInt> regions = ChangedRegions(before, after);
        PixelBuffer now = SoftwareRenderer::Render(after, change.width, change.height);
        int outside = 0;
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x)
                if (!(now.At(x, y) == last.At(x, y)) && !Inside(regions, x, y)) ++outside;
        EXPECT_EQ(outside, 0) << "pixels changed outside the regions";
        EXPECT_FALSE(regions.empty());
        EXPECT_LE(regions.size(), 8u);
        for (std::size_t i = 0; i < regions.size(); ++i)
            for (std::size_t j = i + 1; j < regions.size(); ++j)
                EXPECT_EQ(Area({Intersect(regions[i], regions[j])}), 0) << "regions overlap";
        // A popup dims the whole screen; every other change stays small.
        const std::int64_t screen = static_cast<std::int64_t>(change.width) * change.height;
        if (change.popup || std::string(change.name) == "the popup gone")
            EXPECT_EQ(Area(regions), screen);
        else
            EXPECT_LT(Area(regions), screen / 20);
        before = std::move(after);
        last = std::move(now);
    }
    // Another size or clear colour: the whole screen.
    Change larger = kBase;
    larger.width = 600;
    EXPECT_EQ(ChangedRegions(before, Frame(pictures, larger)), (std::vector<RectInt>{{0, 0, 600, 960}}));
    DrawList darker = Frame(pictures, kBase);
    darker.clearColor = Color::Black();
    EXPECT_EQ(ChangedRegions(Frame(pictures, kBase), darker), (std::vector<RectInt>{{0, 0, 540, 960}}));
    // A command drawn only whole takes its place into the region it reaches.
    const auto meshesWhole = [](const DrawCommand& c) { return c.kind == DrawKind::Mesh; };
    Change moved = kBase;
    moved.tileMoved = {0, -60};  // up into the path line's box
    const std::vector<RectInt> grown = ChangedRegions(Frame(pictures, kBase), Frame(pictures, moved), meshesWhole);
    EXPECT_TRUE(Inside(grown, 60, 300) && Inside(grown, 259, 479)) << "the whole path line";
}

// Two 540x960 windows drawn by SDL's software renderer: one draws only what
// changed, the other every frame whole.
struct Windows {
    std::unique_ptr<SdlBackend> inPart, whole;

    static std::unique_ptr<SdlBackend> Open() {
        SdlOptions o;
        o.softwareRenderer = true;
        o.audio = false;
        return std::make_unique<SdlBackend>(o);
    }
    Windows() : inPart(Open()), whole(Open()) {
        if (whole->Ok()) whole->FrameRendererOf()->drawChangedOnly = false;
        // Side by side, so the window system keeps every pixel of each.
        if (Ok()) {
            SDL_SetWindowPosition(inPart->Window(), 0, 0);
            SDL_SetWindowPosition(whole->Window(), 640, 0);
            SDL_PumpEvents();
        }
    }
    bool Ok() const { return inPart->Ok() && whole->Ok(); }
    // Resizes both windows and waits until their renderers draw at the size.
    bool Resize(int width, int height) {
        for (SdlBackend* b : {inPart.get(), whole.get()}) SDL_SetWindowSize(b->Window(), width, height);
        for (int i = 0; i < 50; ++i) {
            SDL_PumpEvents();
            bool done = true;
            for (SdlBackend* b : {inPart.get(), whole.get()}) {
                int w = 0, h = 0;
                SDL_GetRendererOutputSize(b->Renderer(), &w, &h);
                done = done && w == width && h == height;
            }
            if (done) return true;
            SDL_Delay(20);
        }
        return false;
    }
};

PixelBuffer Pixels(SdlBackend& window, const DrawList& list) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(window.FrameRendererOf()->RenderToPixels(list, w, h, rgba));
    return PixelBuffer::FromRgba(w, h, rgba);
}

// What the X server shows of the window (its own pixels, not SDL's copy).
PixelBuffer ServerPixels(SDL_Window* window) {
    PixelBuffer out;
    std::vector<std::uint8_t> rgb;
    if (!ReadServerPixels(window, out.width, out.height, rgb)) return {};
    out.pixels.resize(rgb.size() / 3);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255};
    return out;
}

int DifferentPixels(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (!(a.pixels[i].r == b.pixels[i].r && a.pixels[i].g == b.pixels[i].g && a.pixels[i].b == b.pixels[i].b))
            ++differ;
    return differ;
}

TEST(SdlWindowDamage, FramesDrawnWhereTheyChangedEqualFramesDrawnWhole) {
    const char* enabled = std::getenv("QM_SDL_TEST");
    const char* display = std::getenv("DISPLAY");
    if (!enabled || !display || !*display) GTEST_SKIP() << "runs under xvfb-run (see CMakeLists.txt)";
    Windows windows;
    ASSERT_TRUE(windows.Ok()) << "the SDL windows did not open on display " << display;
    SdlRenderer& inPart = *windows.inPart->FrameRendererOf();
    ASSERT_TRUE(inPart.IsSoftware());
    const Pictures pictures;

    std::vector<Change> steps = Changes();
    Change resized = kBase;
    resized.name = "a resize";
    resized.width = 600;
    resized.height = 900;
    steps.push_back(resized);
    Change afterResize = resized;
    afterResize.name = "one tile moved after the resize";
    afterResize.tileMoved = {-5, 3};
    steps.push_back(afterResize);
    Change uncovered = afterResize;
    uncovered.name = "the window uncovered";
    steps.push_back(uncovered);
    steps.insert(steps.begin(), kBase);

    for (const Change& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.width != 540) {
            ASSERT_TRUE(windows.Resize(step.width, step.height));
        }
        if (&step == &steps.back()) inPart.RedrawAll();
        const DrawList list = Frame(pictures, step);
        const PixelBuffer part = Pixels(*windows.inPart, list);
        const PixelBuffer whole = Pixels(*windows.whole, list);
        ASSERT_EQ(part.width, step.width);
        ASSERT_EQ(part.height, step.height);
        int differ = 0;
        for (std::size_t i = 0; i < part.pixels.size() && i < whole.pixels.size(); ++i)
            if (!(part.pixels[i].r == whole.pixels[i].r && part.pixels[i].g == whole.pixels[i].g &&
                  part.pixels[i].b == whole.pixels[i].b))
                ++differ;
        EXPECT_EQ(differ, 0) << "pixels unlike the frame drawn whole";
        // The damage path drew only a part, except where it must draw all.
        const std::int64_t screen = static_cast<std::int64_t>(step.width) * step.height;
        const std::string name = step.name;
        if (&step == &steps.front() || step.popup || name == "the popup gone" || name == "a resize" ||
            name == "the window uncovered")
            EXPECT_EQ(Area(inPart.LastDrawnRegions()), screen);
        else
            EXPECT_LT(Area(inPart.LastDrawnRegions()), screen / 10);
        // Presented: the window system shows the whole frame, though only
        // its drawn parts were sent.
        inPart.Present(list);
        EXPECT_EQ(DifferentPixels(ServerPixels(windows.inPart->Window()), part), 0)
            << "pixels the window system shows unlike the frame";
        // And the picture is the headless one, within a pixel's placement
        // (the star's hard edges, magnified four times and turned, leave
        // more edge pixels unmatched than the demo scene's pictures do; SDL
        // scaling every copy itself leaves as many).
        const PixelBuffer headless = SoftwareRenderer::Render(list, step.width, step.height);
        EXPECT_LT(PixelDifference(part, headless, 48), 0.02f) << "share of pixels that differ";
        EXPECT_LT(NeighbourhoodDifference(part, headless, 24), 0.01f) << "share of pixels unmatched nearby";
    }
    EXPECT_GT(inPart.ScaledPictureCount(), 0u) << "scaled pictures are kept";
}

}  // namespace
