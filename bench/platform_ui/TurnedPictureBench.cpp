// A picture turned on the screen (a flying star: a 128 px picture drawn
// about 37 px wide at a new angle each frame): the window's quad filler
// (platform/TexturedQuad.h) against the headless renderer's triangles, and
// the row blend of a translucent panel against blending pixel by pixel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DrawList.h"
#include "platform/GraphicTexture.h"
#include "platform/SoftwareRenderer.h"
#include "platform/TexturedQuad.h"

namespace {

using namespace platform;

// A five-pointed star with a soft edge on a clear surround.
std::shared_ptr<Texture> Star() {
    auto t = MakeTexture(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 63.5f;
            const float r = std::sqrt(dx * dx + dy * dy), angle = std::atan2(dy, dx);
            const float edge = 38.0f + 22.0f * std::cos(5.0f * angle);
            const float a = std::clamp((edge - r) / 2.0f, 0.0f, 1.0f);
            SetTexturePixel(*t, x, y, {255, static_cast<std::uint8_t>(170 + y / 3), 40, static_cast<std::uint8_t>(a * 255)});
        }
    return t;
}

DrawCommand Turned(const std::shared_ptr<Texture>& texture, float cx, float cy, float size, float turn) {
    DrawCommand c;
    c.texture = texture;
    const float cs = std::cos(turn) * size / 2, sn = std::sin(turn) * size / 2;
    c.vertices = {{{cx - cs + sn, cy - sn - cs}, {255, 255, 255, 255}, {0, 0}},
                  {{cx + cs + sn, cy + sn - cs}, {255, 255, 255, 255}, {1, 0}},
                  {{cx + cs - sn, cy + sn + cs}, {255, 255, 255, 255}, {1, 1}},
                  {{cx - cs - sn, cy - sn + cs}, {255, 255, 255, 255}, {0, 1}}};
    c.indices = {0, 1, 2, 2, 3, 0};
    return c;
}

PixelBuffer Screen() {
    PixelBuffer b;
    b.width = 540;
    b.height = 960;
    b.pixels.assign(static_cast<std::size_t>(b.width) * b.height, Color32{120, 160, 200, 255});
    return b;
}

enum class Filler { HeadlessTriangles, Quad };

// Thirty stars per frame, each at its own place and angle.
void TurnedStars(benchmark::State& state, Filler filler) {
    const auto star = Star();
    PixelBuffer screen = Screen();
    float turn = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            const DrawCommand c = Turned(star, 40.0f + 15.3f * i, 60.0f + 28.7f * i, 37.0f, turn + 0.37f * i);
            const RectInt all{0, 0, screen.width, screen.height};
            if (filler == Filler::HeadlessTriangles) SoftwareRenderer::Draw(screen, c);
            else DrawTexturedQuad(screen, c, all);
        }
        turn += 0.05f;
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
void BM_TurnedStarsHeadlessTriangles(benchmark::State& state) { TurnedStars(state, Filler::HeadlessTriangles); }
BENCHMARK(BM_TurnedStarsHeadlessTriangles)->Unit(benchmark::kMicrosecond);
void BM_TurnedStarsQuadFiller(benchmark::State& state) { TurnedStars(state, Filler::Quad); }
BENCHMARK(BM_TurnedStarsQuadFiller)->Unit(benchmark::kMicrosecond);

// A translucent panel of 420x700 pixels over the screen, row by row.
void PanelBlend(benchmark::State& state, bool rows) {
    PixelBuffer screen = Screen();
    const std::vector<Color32> panel(420, Color32{40, 50, 70, 110});
    for (auto _ : state) {
        for (int y = 100; y < 800; ++y) {
            Color32* row = &screen.pixels[static_cast<std::size_t>(y) * screen.width + 60];
            if (rows) BlendPixels(row, panel.data(), 420);
            else
                for (int x = 0; x < 420; ++x) BlendPixel(row[x], panel[static_cast<std::size_t>(x)]);
        }
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
void BM_PanelBlendPixelByPixel(benchmark::State& state) { PanelBlend(state, false); }
BENCHMARK(BM_PanelBlendPixelByPixel)->Unit(benchmark::kMicrosecond);
void BM_PanelBlendRows(benchmark::State& state) { PanelBlend(state, true); }
BENCHMARK(BM_PanelBlendRows)->Unit(benchmark::kMicrosecond);

}  // namespace
