// The camera image effects in the SDL2 window (software renderer, under Xvfb):
// the same draw list, with each effect's pass at two moments, drawn by the
// window backend and by the headless software renderer, must show the same
// picture within a pixel's placement; and the window's own frames carry the
// pass. Runs under xvfb-run (see CMakeLists.txt); skips without QM_SDL_TEST
// or a display, and fails when the display is there but no window opens.
#include "tests/toolkit/CameraPassScene.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Mesh.h"
#include "platform/sdl/SdlBackend.h"

namespace {

using namespace camerapass;


std::unique_ptr<SdlBackend> OpenWindow() {
    const char* enabled = std::getenv("QM_SDL_TEST");
    const char* display = std::getenv("DISPLAY");
    if (!enabled || !display || !*display) return nullptr;
    SdlOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.softwareRenderer = true;
    o.audio = false;
    auto backend = std::make_unique<SdlBackend>(o);
    // Under xvfb-run a display is there: a window that does not open is a
    // fault of the backend, not a machine without X.
    if (!backend->Ok()) {
        ADD_FAILURE() << "the SDL window did not open on display " << display;
        return nullptr;
    }
    return backend;
}

// Edges may land a pixel apart (SDL's software geometry maps texture
// coordinates slightly short of the far edge); the vertigo's grid follows its
// curves in straight pieces, so it may be two apart.
void ExpectSamePicture(const PixelBuffer& window, const PixelBuffer& headless, const std::string& what,
                       int radius = 1) {
    const float far = PixelDifference(window, headless, 48);
    const float unmatched = NeighbourhoodDifference(window, headless, 24, radius);
    std::printf("%s: %.3f%% of pixels differ by more than 48, %.3f%% unmatched within %d pixel(s)\n", what.c_str(),
                100.0 * far, 100.0 * unmatched, radius);
    EXPECT_LT(far, 0.03f) << what;
    EXPECT_LT(unmatched, 0.005f) << what;
}

TEST(SdlCameraPass, EachEffectLooksInTheWindowAsItDoesHeadless) {
    auto window = OpenWindow();
    if (!window) GTEST_SKIP() << "no X display (runs under xvfb-run, see CMakeLists.txt)";
    SdlRenderer* renderer = window->FrameRendererOf();
    ASSERT_NE(renderer, nullptr);
    for (const EffectKind& kind : EffectKinds()) {
        for (int frames : {30, 45}) {
            const std::string what = std::string(kind.name) + " after " + std::to_string(frames) + " frames";
            Engine engine;  // headless: the clocks and so the list are the same on every run
            engine.Headless()->SetScreenSize(kWidth, kHeight);
            BuildCard(&kind);
            engine.RunFrames(frames);
            const DrawList& list = UISystem::Current().GetDrawList();
            ASSERT_EQ(list.cameraPasses.size(), 1u) << what;
            const PixelBuffer headless = SoftwareRenderer::Render(list, kWidth, kHeight);
            int w = 0, h = 0;
            std::vector<std::uint8_t> rgba;
            ASSERT_TRUE(renderer->RenderToPixels(list, w, h, rgba)) << what;
            ASSERT_EQ(w, kWidth);
            ASSERT_EQ(h, kHeight);
            const PixelBuffer shown = PixelBuffer::FromRgba(w, h, rgba);
            ExpectSamePicture(shown, headless, what, kind.shader == std::string("vertigo") ? 2 : 1);
            // And the effect is there in the window: it is not the plain card.
            DrawList plain = list;
            plain.cameraPasses.clear();
            EXPECT_GT(PixelDifference(shown, SoftwareRenderer::Render(plain, kWidth, kHeight), 24), 0.01f) << what;
            if (frames == 30) shown.SavePNG(std::string("sdl_camera_") + kind.name + ".png");
        }
    }
}

// The window backend attached to an engine: every presented frame of a camera
// with an effect goes through the pass, and matches the software rendering of
// the same frame's list.
TEST(SdlCameraPass, TheWindowsOwnFramesCarryThePass) {
    auto window = OpenWindow();
    if (!window) GTEST_SKIP() << "no X display (runs under xvfb-run, see CMakeLists.txt)";
    SdlBackend* sdl = window.get();
    EngineOptions options;
    options.backend = std::move(window);
    Engine engine(std::move(options));
    sdl->Attach(UISystem::Current());
    sdl->FrameRendererOf()->captureFrames = true;
    BuildCard(&EffectKinds()[2]);  // the scan-line glitch
    engine.RunFrames(20);
    const DrawList& list = UISystem::Current().GetDrawList();
    ASSERT_EQ(list.cameraPasses.size(), 1u);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(sdl->CaptureLastFrame(w, h, rgba));
    ExpectSamePicture(PixelBuffer::FromRgba(w, h, rgba), SoftwareRenderer::Render(list, w, h), "the window's last frame");
}

// World meshes in the window: lit, dissolving and liquid shapes on a ground,
// seen from above through a turned camera, drawn by both backends alike.
TEST(SdlWorldMeshes, LookInTheWindowAsTheyDoHeadless) {
    auto window = OpenWindow();
    if (!window) GTEST_SKIP() << "no X display (runs under xvfb-run, see CMakeLists.txt)";
    Engine engine;
    engine.Headless()->SetScreenSize(kWidth, kHeight);
    GameObject* cameraObject = GameObject::Create("TopDown");
    cameraObject->GetTransform()->SetPosition({0, 10, 0});
    cameraObject->GetTransform()->SetLocalEulerAngles({90, 0, 0});
    cameraObject->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.12f, 1};
    auto add = [](const char* name, const char* shape, const char* shader, Color color, Vector3 at, Vector3 scale,
                  Vector3 turn = {}) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->GetTransform()->SetLocalScale(scale);
        go->GetTransform()->SetLocalEulerAngles(turn);
        go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(shape);
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>();
        m->shader = shader;
        m->SetColor("_Color", color);
        r->sharedMaterial = m;
        return r->GetMaterial();
    };
    add("Ground", "Plane", "unlit", {0.2f, 0.35f, 0.2f, 1}, {}, {9, 1, 9});
    add("Cube", "Cube", "lit", {0.9f, 0.8f, 0.6f, 1}, {-1.5f, 1, 2}, {2, 2, 2}, {20, 30, 0});
    add("Sphere", "Sphere", "dissolve", {0.3f, 0.6f, 1, 1}, {1.5f, 1, 2}, {2.5f, 2.5f, 2.5f})
        ->SetFloat("_Alpha_Clip_Threshold", 0.45f);
    auto liquid = add("Liquid", "Cylinder", "liquid", {0.2f, 0.8f, 0.4f, 1}, {0, 1, -2.5f}, {3, 2, 3});
    liquid->SetFloat("_Fill", 0.2f);
    liquid->SetFloat("_Wobble_Z", 1.0f);
    engine.RunFrames(1);
    const DrawList& list = UISystem::Current().GetDrawList();
    ASSERT_EQ(list.Count(DrawKind::Mesh), 4);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(window->FrameRendererOf()->RenderToPixels(list, w, h, rgba));
    const PixelBuffer shown = PixelBuffer::FromRgba(w, h, rgba);
    shown.SavePNG("sdl_world_meshes.png");
    ExpectSamePicture(shown, SoftwareRenderer::Render(list, kWidth, kHeight), "world meshes");
}

}  // namespace
