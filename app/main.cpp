// The game's entry: makes the engine and runs its frame loop. The SDL2 window
// is used when a display is there (DISPLAY or WAYLAND_DISPLAY set) and
// QM_HEADLESS is not set; otherwise the headless backend runs a fixed number
// of frames. Until the game is wired in, the demo scene shows.
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/SdlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

int RunWindow() {
    platform::SdlOptions sdlOptions;
    auto backend = std::make_unique<platform::SdlBackend>(sdlOptions);
    if (!backend->Ok()) {
        platform::Log::Error("[App] main(): the window could not open; running headless.");
        return -1;
    }
    backend->SetTargetFrameRate(60);
    platform::EngineOptions options;
    options.preferences = std::make_unique<platform::FilePreferenceStore>();
    options.backend = std::move(backend);
    platform::Engine engine(std::move(options));
    platform::BuildDemoScene();
    while (!engine.GetBackend().QuitRequested()) engine.Step();
    return 0;
}

int RunHeadless() {
    platform::EngineOptions options;
    options.preferences = std::make_unique<platform::FilePreferenceStore>();
    platform::Engine engine(std::move(options));
    platform::BuildDemoScene();
    constexpr int kFrames = 300;
    engine.RunFrames(kFrames);
    std::printf("Quillmere %s (%d): ran %lld headless frames, %.2f s of game time\n",
                platform::Application::VersionName().c_str(), platform::Application::VersionCode(),
                static_cast<long long>(engine.FrameCount()), engine.GameTime());
    return 0;
}

}  // namespace

int main() {
    platform::RegisterUIComponents();
    if (platform::SdlBackend::DisplayAvailable()) {
        int rc = RunWindow();
        if (rc >= 0) return rc;
    }
    return RunHeadless();
}
