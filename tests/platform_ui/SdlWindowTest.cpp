// The demo scene in the SDL2 window (software renderer, under Xvfb) and in
// the headless backend: the window's pixels show the scene, and the headless
// software rendering of the same scene matches them within tolerance.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Canvas.h"
#include "platform/InputState.h"
#include "platform/RectTransform.h"
#include "platform/SoftwareRenderer.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlWindowSystem.h"

namespace {

using namespace platform;

bool Near(Color32 a, Color32 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

int BrightPixels(const PixelBuffer& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color32 c = p.At(x, y);
            if (c.r > 200 && c.g > 180) ++n;
        }
    return n;
}

// Engine options with a 540x960 window drawn by SDL's software renderer (the
// same pixels on every machine) and no sound; `sdl` is the backend.
EngineOptions SoftwareWindow(SdlBackend*& sdl) {
    SdlOptions o;
    o.softwareRenderer = true;
    o.audio = false;
    auto backend = std::make_unique<SdlBackend>(o);
    sdl = backend.get();
    EngineOptions eo;
    eo.backend = std::move(backend);
    return eo;
}

bool UnderXvfb() {
    const char* enabled = std::getenv("QM_SDL_TEST");
    const char* display = std::getenv("DISPLAY");
    return enabled && display && *display;
}

TEST(SdlWindowSize, SizesAskedForAndFittedToTheDisplay) {
    struct Parse {
        const char* text;
        std::optional<WindowSize> size;
    } parses[] = {{"540x960", WindowSize{540, 960}}, {"1600X900", WindowSize{1600, 900}},
                  {"720x1600", WindowSize{720, 1600}}, {"540", std::nullopt}, {"x960", std::nullopt},
                  {"540x", std::nullopt}, {"-540x960", std::nullopt}, {"540x960 ", std::nullopt},
                  {"63x960", std::nullopt}, {"540x99999", std::nullopt}, {"5.4x960", std::nullopt}};
    for (const Parse& p : parses) EXPECT_EQ(ParseWindowSize(p.text), p.size) << p.text;

    struct Fit {
        int usableWidth, usableHeight;
        WindowSize size;
    } fits[] = {{1920, 1080, {540, 960}},  // a full-HD display: the design size
                {2560, 1400, {540, 960}},  // never larger than the design size
                {1600, 860, {432, 768}},   // 90 % of the usable height, 9:16
                {1280, 700, {351, 624}},   {300, 1000, {297, 528}},  // a narrow display
                {0, 0, {540, 960}}};       // no bounds known
    for (const Fit& f : fits) {
        WindowSize s = FitPortraitWindow(f.usableWidth, f.usableHeight);
        EXPECT_EQ(s, f.size) << f.usableWidth << "x" << f.usableHeight;
        EXPECT_EQ(s.width * 16, s.height * 9);
    }
}

// Resizing the window reaches the engine's screen, and the screen's canvas
// lays out again at the new size; back at the first size all is as before.
TEST(SdlWindow, ResizedWindowLaysOutAgain) {
    if (!UnderXvfb()) GTEST_SKIP() << "runs under xvfb-run (see CMakeLists.txt)";
    SdlBackend* sdl = nullptr;
    Engine engine(SoftwareWindow(sdl));
    ASSERT_TRUE(sdl->Ok());
    sdl->Attach(UISystem::Current());
    engine.Step();
    DemoScene* demo = BuildDemoScene();
    ASSERT_NE(demo, nullptr);
    GameObject* canvasObject = demo->canvas->GetGameObject();
    auto* rt = GetRectTransform(canvasObject);
    ASSERT_NE(rt, nullptr);
    engine.RunFrames(2);
    Rect before = rt->GetRect();
    struct Step {
        int width, height;
    } steps[] = {{1280, 720}, {720, 1600}, {540, 960}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        SDL_SetWindowSize(sdl->Window(), s.width, s.height);
        for (int i = 0; i < 10 && UISystem::Current().ScreenSize() != Vector2(s.width, s.height); ++i) {
            SDL_Delay(20);
            engine.Step();
        }
        engine.Step();
        EXPECT_EQ(UISystem::Current().ScreenSize(), Vector2(s.width, s.height));
        EXPECT_EQ(UISystem::Current().GetDrawList().width, s.width);
        Rect r = rt->GetRect();
        float scale = canvasObject->GetComponent<Canvas>()->ScaleFactor();
        EXPECT_NEAR(r.width * scale, static_cast<float>(s.width), 0.5f);
        EXPECT_NEAR(r.height * scale, static_cast<float>(s.height), 0.5f);
    }
    Rect after = rt->GetRect();
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}

TEST(SdlWindow, DemoSceneShowsAndMatchesTheHeadlessRendering) {
    if (!UnderXvfb()) GTEST_SKIP() << "runs under xvfb-run (see CMakeLists.txt)";

    PixelBuffer window;
    {
        SdlBackend* sdl = nullptr;
        Engine engine(SoftwareWindow(sdl));
        ASSERT_TRUE(sdl->Ok());
        sdl->Attach(UISystem::Current());
        sdl->FrameRendererOf()->captureFrames = true;
        DemoScene* demo = BuildDemoScene();
        engine.RunFrames(2);
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(sdl->CaptureLastFrame(w, h, rgba));
        EXPECT_EQ(w, 540);
        EXPECT_EQ(h, 960);
        window = PixelBuffer::FromRgba(w, h, rgba);
        EXPECT_TRUE(sdl->SaveScreenshot("sdl_demo.png"));

        // A click in the window's coordinates reaches the button.
        UISystem::Current().Input().PointerDown({270, 480 - 200 * 0.5f});
        UISystem::Current().Input().PointerUp({270, 480 - 200 * 0.5f});
        engine.Step();
        EXPECT_EQ(demo->clicks, 1);
    }
    // The scene's parts in the window: background, button, picture, text, line.
    EXPECT_TRUE(Near(window.At(20, 20), {24, 34, 64, 255}, 3));
    EXPECT_TRUE(Near(window.At(270, 580), {46, 170, 110, 255}, 3));  // button, beside its caption
    EXPECT_GT(BrightPixels(window, 70, 300, 470, 480), 300);        // label glyphs
    // The picture (the apple piece, 240 px square centred 280 px above the middle):
    // its body is orange-red, its transparent corner shows the background.
    Color32 apple = window.At(270, 480 - 280 + 10);
    EXPECT_TRUE(apple.r > 200 && apple.g < 140 && apple.b < 80)
        << int(apple.r) << "," << int(apple.g) << "," << int(apple.b);
    EXPECT_TRUE(Near(window.At(270 - 115, 480 - 280 - 115), {24, 34, 64, 255}, 3));
    // The line's middle segment, halfway along the line: the gradient's green.
    Color32 line = window.At(262, 785);
    EXPECT_TRUE(line.g > 180 && line.r < 80) << int(line.r) << "," << int(line.g) << "," << int(line.b);

    PixelBuffer headless;
    {
        Engine engine;
        engine.Headless()->SetScreenSize(540, 960);
        BuildDemoScene();
        engine.RunFrames(2);
        headless = SoftwareRenderer::Render(UISystem::Current().GetDrawList(), 540, 960);
        EXPECT_TRUE(headless.SavePNG("headless_demo.png"));
    }
    // The two rasterisers may place an edge or a texel boundary a pixel or two
    // apart (SDL's software geometry path maps texture coordinates slightly
    // short of the edge): NeighbourhoodDifference allows for that.
    std::printf("window and headless: %.3f%% of pixels differ by more than 8, %.3f%% by more than 48, "
                "%.3f%% by more than 24 from every pixel within one pixel\n",
                100.0 * PixelDifference(window, headless, 8), 100.0 * PixelDifference(window, headless, 48),
                100.0 * NeighbourhoodDifference(window, headless, 24));
    EXPECT_LT(PixelDifference(window, headless, 48), 0.02f) << "share of pixels that differ";
    EXPECT_LT(NeighbourhoodDifference(window, headless, 24), 0.005f) << "share of pixels unmatched nearby";
}

}  // namespace

// The idle frame's wait on the window system's connection, on a pipe: data,
// the time running out, and a connection that is closed or broken (which a
// wait would answer at once, every frame, so the backend stops waiting on it).
TEST(SdlWindowSystem, AWaitAnswersDataTheTimeOrABrokenConnection) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(WaitForWindowSystem(fds[0], 1), 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(WaitForWindowSystem(fds[0], 1000), 1);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    close(fds[1]);  // the other end gone
    EXPECT_EQ(WaitForWindowSystem(fds[0], 1000), -1);
    close(fds[0]);
    EXPECT_EQ(WaitForWindowSystem(fds[0], 1000), -1);  // no longer open
}
