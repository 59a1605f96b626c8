// The window's own drawing against the headless renderer: the row blends
// (four pixels at a time) give the pixels of blending one by one, and a
// turned or skewed picture drawn by DrawTexturedQuad covers exactly the
// pixels the headless renderer's triangles cover, in nearly their colours,
// and draws a part of itself as the whole does there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DrawList.h"
#include "platform/GraphicTexture.h"
#include "platform/Random.h"
#include "platform/SoftwareRenderer.h"
#include "platform/TexturedQuad.h"

namespace {

using namespace platform;

// A pick of 0 to 4 takes a listed alpha and a higher one draws it freely, so the edge values 0, 1,
// 254 and 255 come up far more often than one time in 256.
Color32 RandomColor(Random& random) {
    // Alpha from the four kinds a row meets: clear, opaque and in between.
    static constexpr int kAlphas[] = {0, 255, 1, 128, 254};
    const int pick = random.Range(0, 6);
    const int a = pick < 5 ? kAlphas[pick] : random.Range(0, 256);
    // Items in braces are evaluated left to right, so the random draws keep the same order under
    // each compiler.
    return {static_cast<std::uint8_t>(random.Range(0, 256)), static_cast<std::uint8_t>(random.Range(0, 256)),
            static_cast<std::uint8_t>(random.Range(0, 256)), static_cast<std::uint8_t>(a)};
}

std::vector<Color32> RandomRow(Random& random, int count, bool runs) {
    std::vector<Color32> row(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Runs of one alpha, as in pictures, or every pixel its own.
        row[static_cast<std::size_t>(i)] = RandomColor(random);
        // Unless the draw is 0, the pixel takes its left neighbour's alpha but keeps its own
        // colour; i > 0 guards the first pixel, which has no neighbour.
        if (runs && i > 0 && random.Range(0, 4) != 0) row[static_cast<std::size_t>(i)].a = row[static_cast<std::size_t>(i) - 1].a;
    }
    return row;
}

TEST(PixelBlend, RowsBlendAsPixelsOneByOne) {
    Random random(11);
    // Counts below four never fill a group, 4, 8 and 64 fill groups exactly, and the rest leave a
    // remainder: 131 is 32 groups and 3 pixels.
    for (int count : {1, 3, 4, 5, 8, 13, 64, 131})
        for (bool runs : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " pixels" << (runs ? " in runs" : ""));
            const std::vector<Color32> dst = RandomRow(random, count, false), src = RandomRow(random, count, runs);
            std::vector<std::uint8_t> bytes;
            for (Color32 c : src) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
            const Color32 tint = RandomColor(random);
            std::vector<Color32> row = dst, texels = dst, tinted = dst, filled = dst;
            BlendPixels(row.data(), src.data(), count);
            // A white, opaque tint must change nothing, so this result is held against the
            // untinted BlendPixels below.
            BlendTexels(texels.data(), bytes.data(), count, {255, 255, 255, 255});
            BlendTexels(tinted.data(), bytes.data(), count, tint);
            FillPixels(filled.data(), count, src[0]);
            for (int i = 0; i < count; ++i) {
                // Each single-pixel call starts from a fresh copy of dst, since blending over an
                // already blended pixel would give another colour. Only element k is compared.
                std::vector<Color32> one = dst;
                const std::size_t k = static_cast<std::size_t>(i);
                BlendPixels(&one[k], &src[k], 1);
                EXPECT_EQ(row[k], one[k]) << "pixel " << i;
                EXPECT_EQ(texels[k], one[k]) << "pixel " << i;
                std::vector<Color32> alone = dst;
                BlendTexels(&alone[k], &bytes[k * 4], 1, tint);
                EXPECT_EQ(tinted[k], alone[k]) << "pixel " << i;
                alone = dst;
                FillPixels(&alone[k], 1, src[0]);
                EXPECT_EQ(filled[k], alone[k]) << "pixel " << i;
            }
        }
}

TEST(PixelBlend, StraightAlphaOver) {
    struct Case {
        Color32 dst, src, expected;
    };
    // The source colour is weighted by its alpha and the target's by what remains, without
    // dividing by the resulting alpha. In the last case the colour is 255 * 127 / 255 = 127 and
    // the alpha is 128 + 128 * 127 / 255, about 191.7, rounded to 192.
    const Case cases[] = {
        {{0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
        {{10, 20, 30, 255}, {200, 100, 50, 0}, {10, 20, 30, 255}},
        {{10, 20, 30, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {{0, 0, 0, 0}, {255, 255, 255, 51}, {51, 51, 51, 51}},
        {{255, 255, 255, 128}, {0, 0, 0, 128}, {127, 127, 127, 192}},
    };
    for (const Case& c : cases) {
        // The same four times: the four-pixel path, then one alone.
        std::vector<Color32> row(5, c.dst), src(5, c.src);
        BlendPixels(row.data(), src.data(), 5);
        for (Color32 p : row) EXPECT_EQ(p, c.expected);
    }
}

// A 40x30 picture: a gradient with a clear surround and a soft edge.
std::shared_ptr<Texture> Picture() {
    auto t = MakeTexture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // An ellipse about the picture's centre. At column 0, dx is -19.5 / 18, about -1.08,
            // so r passes 1; the border is clear on all four sides and a quad's edges fade out.
            const float dx = (static_cast<float>(x) - 19.5f) / 18.0f, dy = (static_cast<float>(y) - 14.5f) / 13.0f;
            const float r = dx * dx + dy * dy;
            // Between r = 0.7 and 1 the alpha falls in a straight line: r = 0.85 gives 255 * 0.15
            // / 0.3, about 127.
            const std::uint8_t a = r < 0.7f ? 255 : r < 1.0f ? static_cast<std::uint8_t>(255 * (1.0f - r) / 0.3f) : 0;
            SetTexturePixel(*t, x, y, {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8), 90, a});
        }
    return t;
}

// The picture on a quad turned by `turn` about (cx, cy), `w` by `h`, sheared by `shear`.
DrawCommand Turned(std::shared_ptr<const Texture> texture, float cx, float cy, float w, float h, float turn, float shear,
                   Color32 color = {255, 255, 255, 255}) {
    DrawCommand c;
    c.texture = std::move(texture);
    const float cs = std::cos(turn), sn = std::sin(turn);
    auto at = [&](float x, float y) {
        // The shear comes before the turn, and both coordinates below use the sheared x. With a
        // shear of 0.4 and h = 40, the corners at y = -20 and 20 move by -8 and 8.
        x += shear * y;
        return Vector2{cx + x * cs - y * sn, cy + x * sn + y * cs};
    };
    c.vertices = {{at(-w / 2, -h / 2), color, {0, 0}},
                  {at(w / 2, -h / 2), color, {1, 0}},
                  {at(w / 2, h / 2), color, {1, 1}},
                  {at(-w / 2, h / 2), color, {0, 1}}};
    c.indices = {0, 1, 2, 2, 3, 0};
    return c;
}

// Each pixel has a colour of its own, so a blend over the wrong spot shows. Sizes must stay at 128
// or less, or x * 2 and 255 - y * 2 wrap in a byte; row 109 gives 37.
PixelBuffer Backdrop(int width, int height) {
    PixelBuffer b;
    b.width = width;
    b.height = height;
    b.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.pixels[static_cast<std::size_t>(y) * width + x] = {static_cast<std::uint8_t>(x * 2),
                                                                 static_cast<std::uint8_t>(255 - y * 2), 60, 255};
    return b;
}

TEST(TexturedQuad, CoversTheHeadlessPixelsInNearlyTheirColours) {
    const auto picture = Picture();
    struct Case {
        const char* name;
        float cx, cy, w, h, turn, shear;
        Color32 color;
        bool reversed;  // corners given the other way round
    };
    const Case cases[] = {
        {"turned a little, shrunk", 50.3f, 40.7f, 27, 21, 0.3f, 0, {255, 255, 255, 255}, false},
        {"turned far, magnified", 60, 55, 90, 70, 2.2f, 0, {255, 255, 255, 255}, false},
        {"sheared", 48.5f, 50.25f, 50, 40, 0.0f, 0.4f, {255, 255, 255, 255}, false},
        {"tinted and faded", 52, 47, 44, 33, -0.8f, 0, {255, 180, 90, 150}, false},
        {"corners the other way", 50, 50, 40, 40, 0.9f, 0, {255, 255, 255, 255}, true},
        {"partly off the screen", 8, 95, 50, 40, 0.5f, 0, {255, 255, 255, 255}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawCommand cmd = Turned(picture, c.cx, c.cy, c.w, c.h, c.turn, c.shear, c.color);
        // Walks the corners 0, 3, 2, 1, the opposite winding, over the same positions and texels.
        if (c.reversed) cmd.indices = {0, 3, 2, 2, 1, 0};
        PixelBuffer headless = Backdrop(120, 110), quick = headless;
        const PixelBuffer before = headless;
        SoftwareRenderer::Draw(headless, cmd);
        ASSERT_TRUE(DrawTexturedQuad(quick, cmd, {0, 0, 120, 110}));
        int covered = 0, worst = 0;
        for (std::size_t i = 0; i < headless.pixels.size(); ++i) {
            const Color32 a = headless.pixels[i], b = quick.pixels[i];
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            worst = std::max(worst, d);
            covered += !(a == before.pixels[i]);
        }
        // Without this, two renderers that both drew nothing would agree and pass.
        EXPECT_GT(covered, 100) << "the quad drew";
        EXPECT_LE(worst, 3) << "channels further from the headless renderer's";
    }
}

TEST(TexturedQuad, APartIsDrawnAsTheWholeDrawsIt) {
    const auto picture = Picture();
    const DrawCommand cmd = Turned(picture, 51.5f, 48.2f, 60, 45, 0.7f, 0.1f, {230, 255, 200, 220});
    PixelBuffer whole = Backdrop(110, 100), parts = whole;
    ASSERT_TRUE(DrawTexturedQuad(whole, cmd, {0, 0, 110, 100}));
    // The four parts tile the 110 by 100 area: 37 + 73 and 55 + 55 across, 51 + 49 down. An
    // overlap would blend the faded picture twice and a gap would leave backdrop. The cuts across,
    // 37 and 55, are no multiples of four, so groups of four pixels can fall differently than in
    // the whole.
    for (RectInt part : {RectInt{0, 0, 37, 51}, RectInt{37, 0, 73, 51}, RectInt{0, 51, 55, 49}, RectInt{55, 51, 55, 49}})
        ASSERT_TRUE(DrawTexturedQuad(parts, cmd, part));
    // Equality is exact, so a pixel's colour may not depend on where its row was begun.
    EXPECT_TRUE(whole.pixels == parts.pixels);
    // A clip rectangle limits it like a part.
    DrawCommand clipped = cmd;
    clipped.hasClip = true;
    clipped.clip = {40, 30, 25, 20};
    PixelBuffer inClip = Backdrop(110, 100), inPart = inClip;
    ASSERT_TRUE(DrawTexturedQuad(inClip, clipped, {0, 0, 110, 100}));
    ASSERT_TRUE(DrawTexturedQuad(inPart, cmd, {40, 30, 25, 20}));
    EXPECT_TRUE(inClip.pixels == inPart.pixels);
}

// Corners far beyond any int (a broken transform, a picture flung off the
// screen): both renderers clip before turning coordinates into ints.
TEST(TexturedQuad, QuadsReachingFarOffTheScreenDrawOnlyWhatIsOnIt) {
    const auto picture = Picture();
    struct Case {
        const char* name;
        float cx, cy, size;
        bool covers;  // the screen lies inside the quad
    };
    // Half the first size is 2e18, far past a 32-bit int. Near -3e12 neighbouring floats are
    // 262144 apart, so the 40-pixel quad loses its width in rounding. The third quad reaches less
    // than 1e15 from a centre at 9e15, so it stays off the screen.
    const Case cases[] = {
        {"around the screen, huge", 50, 50, 4e18f, true},
        {"far to the left", -3e12f, 50, 40, false},
        {"far below and huge", 50, 9e15f, 1e15f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawCommand cmd = Turned(picture, c.cx, c.cy, c.size, c.size, 0.3f, 0);
        PixelBuffer headless = Backdrop(100, 100), quick = headless;
        const PixelBuffer before = headless;
        SoftwareRenderer::Draw(headless, cmd);
        DrawTexturedQuad(quick, cmd, {0, 0, 100, 100});
        int changed = 0;
        for (std::size_t i = 0; i < quick.pixels.size(); ++i) changed += !(quick.pixels[i] == before.pixels[i]);
        EXPECT_EQ(changed > 0, c.covers);
    }
}

// Each case spoils one property of an otherwise plain quad. The call must refuse before it writes
// a pixel, or a renderer drawing the command afterwards would blend over a half-drawn quad.
TEST(TexturedQuad, LeavesWhatItCannotDrawAlikeToTheHeadlessRenderer) {
    const auto picture = Picture();
    const DrawCommand plain = Turned(picture, 50, 50, 40, 30, 0.4f, 0);
    struct Case {
        const char* name;
        void (*change)(DrawCommand&);
    };
    const Case cases[] = {
        {"a label", [](DrawCommand& c) { c.kind = DrawKind::Text; }},
        {"no texture", [](DrawCommand& c) { c.texture.reset(); }},
        {"corners of two colours", [](DrawCommand& c) { c.vertices[2].color = {255, 0, 0, 255}; }},
        {"texels not following the corners", [](DrawCommand& c) { c.vertices[2].uv = {0.5f, 0.7f}; }},
        {"not convex", [](DrawCommand& c) { c.vertices[2].position = {50, 50}; }},
        {"one triangle", [](DrawCommand& c) { c.indices.resize(3); }},
        {"a corner twice", [](DrawCommand& c) { c.indices = {0, 1, 2, 2, 1, 0}; }},
        {"an index beyond the corners", [](DrawCommand& c) { c.indices[4] = 7; }},
        {"squeezed to a sliver", [](DrawCommand& c) {
             // Near 50, floats are about 4e-6 apart, so half the height, 5e-7, is lost in rounding
             // and the two long sides fall together.
             c = Turned(c.texture, 50, 50, 40, 1e-6f, 0.4f, 0);
         }},
        {"a texture without its pixels", [](DrawCommand& c) {
             // The picture is shared with the other cases, so the change is made on a copy.
             auto t = std::make_shared<Texture>(*c.texture);
             // Width and height still say 40 by 30, which is 1200 pixels, more than ten entries
             // can hold.
             t->rgba.resize(10);
             c.texture = t;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawCommand cmd = plain;
        c.change(cmd);
        PixelBuffer target = Backdrop(100, 100);
        const PixelBuffer before = target;
        EXPECT_FALSE(DrawTexturedQuad(target, cmd, {0, 0, 100, 100}));
        EXPECT_TRUE(target.pixels == before.pixels) << "drew nothing";
    }
}

}  // namespace
