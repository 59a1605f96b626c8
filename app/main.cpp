// The game's entry: makes the engine, starts the game (the splash screen with
// its start-up steps, then the main menu) and runs the frame loop. The SDL2
// window is used when a display is there (DISPLAY or WAYLAND_DISPLAY set) and
// QM_HEADLESS is not set, at the size QM_WINDOW asks for ("WxH") or else a
// portrait size that fits the display; otherwise the headless backend runs a
// fixed number of frames, prints a summary line and exits. Either way the game
// is stopped at the end (the level in play saved, the preference store flushed).
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/sdl/SdlBackend.h"
#include "screens/GameBoot.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

platform::EngineOptions GameOptions() {
    platform::EngineOptions options;
    options.preferences = std::make_unique<platform::FilePreferenceStore>();
    return options;
}

platform::SdlOptions WindowOptions() {
    platform::SdlOptions options;
    options.width = options.height = 0;  // fit the display
    if (const char* asked = std::getenv("QM_WINDOW"); asked && *asked) {
        if (auto size = platform::ParseWindowSize(asked)) {
            options.width = size->width;
            options.height = size->height;
        } else {
            platform::Log::Error(std::string("[App] main(): QM_WINDOW=\"") + asked +
                                 "\" is not a size like 540x960; fitting the window to the display.");
        }
    }
    return options;
}

int RunWindow() {
    platform::SdlOptions sdlOptions = WindowOptions();
    auto backend = std::make_unique<platform::SdlBackend>(sdlOptions);
    if (!backend->Ok()) {
        platform::Log::Error("[App] main(): the window could not open; running headless.");
        return -1;
    }
    backend->SetTargetFrameRate(60);
    platform::EngineOptions options = GameOptions();
    options.backend = std::move(backend);
    platform::Engine engine(std::move(options));
    engine.GetBackend().Device().systemLanguage = platform::Application::LanguageFromEnvironment();
    GameBoot::InstallDesktopServices(engine);
    GameBoot::InstallSingletons(engine);
    GameBoot::Start(engine);
    while (!engine.GetBackend().QuitRequested()) engine.Step();
    GameBoot::Stop(engine);
    GameBoot::UninstallDesktopServices();
    return 0;
}

int RunHeadless() {
    platform::Engine engine(GameOptions());
    engine.Headless()->SetScreenSize(1080, 1920);
    engine.GetBackend().Device().systemLanguage = platform::Application::LanguageFromEnvironment();
    GameBoot::InstallDesktopServices(engine);
    GameBoot::InstallSingletons(engine);
    GameBoot::Start(engine);
    constexpr int kFrames = 300;
    engine.RunFrames(kFrames);
    GameBoot::Stop(engine);
    GameBoot::UninstallDesktopServices();
    std::printf("Quillmere %s (%d): ran %lld headless frames, %.2f s of game time, screen %s\n",
                platform::Application::VersionName().c_str(), platform::Application::VersionCode(),
                static_cast<long long>(engine.FrameCount()), engine.GameTime(), GameBoot::CurrentSceneName().c_str());
    return 0;
}

}  // namespace

int main() {
    GameBoot::RegisterTypes();
    GameBoot::RegisterGameScreen();
    if (platform::SdlBackend::DisplayAvailable()) {
        int rc = RunWindow();
        if (rc >= 0) return rc;
    }
    return RunHeadless();
}
