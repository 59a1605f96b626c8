// The game's entry: makes the engine, starts the game (the splash screen with
// its start-up steps, then the main menu) and runs the frame loop. The SDL2
// window is used when a display is there (DISPLAY or WAYLAND_DISPLAY set) and
// QM_HEADLESS is not set, at the size QM_WINDOW asks for ("WxH") or else a
// portrait size that fits the display; otherwise the headless backend runs a
// fixed number of frames, prints a summary line and exits. Either way the game
// is stopped at the end (the level in play saved, the preference store flushed).
//
// `quillmere --samples` starts on the framework's samples instead (the sample
// screen, HUD and popup, the toolkit's demos); headless it shows each sample
// screen and the popup in turn and prints a line for each.
#include "platform/Application.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/sdl/SdlBackend.h"
#include "screens/GameBoot.h"
#include "toolkit/samples/MyUGUISamples.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool isSamples = false;

// The booter shows the samples engine scene instead of the splash screen.
void Boot(platform::Engine& engine) {
    GameBoot::Start(engine);
    if (!isSamples) return;
    if (auto* booter = engine.FindFirst<MyUGUIBooter>()) {
        booter->_defaultEngineSceneID = MyUGUISamplesConfig::ENGINE_SCENE;
        booter->_defaultSceneID = MyUGUISamplesConfig::SAMPLE_SCENE;
    }
}

// Headless: each sample screen in turn, then the popup.
void TourSamples(platform::Engine& engine) {
    auto shown = [](ESceneID id) {
        const MyUGUIScene* s = MyUGUIManager::Instance()->CurrentScene();
        return s != nullptr && s->ID() == id && s->State() == EBaseState::Update;
    };
    if (!engine.RunUntil([&] { return MyUGUIManager::Instance() && shown(MyUGUISamplesConfig::SAMPLE_SCENE); }, 600)) {
        std::printf("the samples did not start\n");
        return;
    }
    MyUGUIManager* manager = MyUGUIManager::Instance();
    const MyUGUIEngineSceneBase* samples = manager->CurrentEngineSceneBase();
    for (const auto& scene : samples ? samples->ListScene() : std::vector<std::shared_ptr<MyUGUISceneBase>>{}) {
        const auto id = static_cast<ESceneID>(scene->ID());
        manager->ShowScene(id);
        const bool ok = engine.RunUntil([&] { return shown(id); }, 300);
        engine.RunFrames(60);
        std::printf("sample %-28s %s\n", scene->PrefabName().c_str(), ok ? "shown" : "did not show");
    }
    const bool popup = manager->ShowPopup(MyUGUISamplesConfig::SAMPLE_POPUP) != nullptr;
    engine.RunFrames(30);
    std::printf("sample %-28s %s\n", "SamplePopup", popup ? "shown" : "did not show");
}

// The desktop's services, the preference file of the data folder and the
// language of the environment.
GameBoot::GameServicesOptions GameOptions() {
    GameBoot::GameServicesOptions options;
    options.engine.preferences = std::make_unique<platform::FilePreferenceStore>();
    options.isDesktopServices = true;
    options.onEngine = [](platform::Engine& engine) {
        engine.GetBackend().Device().systemLanguage = platform::Application::LanguageFromEnvironment();
    };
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
    platform::SdlBackend* window = backend.get();
    if (!backend->Ok()) {
        platform::Log::Error("[App] main(): the window could not open; running headless.");
        return -1;
    }
    backend->SetTargetFrameRate(60);
    GameBoot::GameServicesOptions options = GameOptions();
    options.engine.backend = std::move(backend);
    options.onEngine = [window, language = std::move(options.onEngine)](platform::Engine& engine) {
        window->Attach(platform::UISystem::Current());
        language(engine);
    };
    GameBoot::GameServices game(std::move(options));
    platform::Engine& engine = game.Engine();
    Boot(engine);
    while (!engine.GetBackend().QuitRequested()) engine.Step();
    GameBoot::Stop(engine);
    return 0;
}

int RunHeadless() {
    GameBoot::GameServicesOptions options = GameOptions();
    options.screenWidth = 1080;
    options.screenHeight = 1920;
    GameBoot::GameServices game(std::move(options));
    platform::Engine& engine = game.Engine();
    Boot(engine);
    constexpr int kFrames = 300;
    if (isSamples) TourSamples(engine);
    else engine.RunFrames(kFrames);
    GameBoot::Stop(engine);
    std::printf("Quillmere %s (%d): ran %lld headless frames, %.2f s of game time, screen %s\n",
                platform::Application::VersionName().c_str(), platform::Application::VersionCode(),
                static_cast<long long>(engine.FrameCount()), engine.GameTime(), GameBoot::CurrentSceneName().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--samples") {
            isSamples = true;
        } else {
            std::fprintf(stderr, "usage: %s [--samples]\n", argv[0]);
            return 2;
        }
    }
    GameBoot::RegisterTypes();
    GameBoot::RegisterGameScreen();
    if (platform::SdlBackend::DisplayAvailable()) {
        int rc = RunWindow();
        if (rc >= 0) return rc;
    }
    return RunHeadless();
}
