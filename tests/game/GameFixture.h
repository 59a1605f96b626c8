// The whole game booted headless as the screens' tests boot it (the real
// resources, every outside service in its local form, a fixed wall clock),
// with the real game screen, and the profile in a preference file in a folder
// of the test's own, so that a test can stop the game (or kill it) and start
// it again on the same file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "foundation/MyUtilitiesLookup.h"
#include "platform/Preferences.h"
#include "play/GameScene.h"
#include "screens/GameBoot.h"
#include "tests/screens/LiveUI.h"
#include "tests/screens/ScreensFixture.h"

namespace gametest {

// The game screen of the play library in place of the screens' stand-in, and
// the profile on a preference file of the test's own folder.
class GameFixture : public ScreensFixture {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("qm_game_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        GameBoot::RegisterGameScreen();
        Boot();
    }
    void TearDown() override {
        Kill();
        std::filesystem::remove_all(dir);
    }
    platform::EngineOptions MakeEngineOptions() override {
        platform::EngineOptions options;
        options.resourceRoot = QM_RESOURCE_ROOT;
        options.preferences = std::make_unique<platform::FilePreferenceStore>(dir.string());
        return options;
    }

    // The process dies: nothing more is written.
    void Kill() { Shutdown(); }
    // The window closes: the game stops as the app does at its end, then the process goes.
    void Quit() {
        GameBoot::Stop(*engine);
        Shutdown();
    }

    ProfileManager& Profile() { return ProfileManager::Instance(); }
    bool RunUntilScene(ESceneID id, int maxFrames = 900) { return ScreensFixture::RunUntilScene(id, maxFrames); }
    bool RunUntilPopup(EPopupID id, int maxFrames = 300) { return ScreensFixture::RunUntilPopup(id, maxFrames); }
    GameScene* Game() { return dynamic_cast<GameScene*>(Manager()->GetScene(ESceneID::GameScene)); }
    // Plays until the level is running (the board's intro, the banner, no rule popup).
    bool RunUntilPlaying(int maxFrames = 900) {
        return engine->RunUntil([this] { return Game() && Game()->IsStarted() && !Game()->IsProcessing(); },
                                maxFrames);
    }
    // Taps, through the engine's input, a button of the current popup's "Container"
    // ("ButtonLeft", "ButtonRight", "ButtonMain", "ButtonClose" of the dialogs).
    bool TapInPopup(const std::string& name) {
        MyUGUIPopup* popup = Manager()->CurrentPopup();
        platform::GameObject* container =
            popup ? MyUtilities::FindObjectInAllLayers(popup->GameObjectCanvas(), "Container") : nullptr;
        platform::GameObject* go = container ? MyUtilities::FindObjectInAllLayers(container, name) : nullptr;
        if (go == nullptr || !go->ActiveInHierarchy()) return false;
        liveui::Pointer(*engine).Tap(go);
        return true;
    }
    // Taps the two tiles of a joinable pair through the engine's input.
    bool TapAPair() {
        GameBoardView* board = Game() ? Game()->BoardView() : nullptr;
        auto pair = board ? board->GetValidPairView() : std::nullopt;
        if (!pair) return false;
        liveui::Pointer pointer(*engine);
        pointer.Tap(pair->first->GetGameObject());
        pointer.Tap(pair->second->GetGameObject());
        return true;
    }

    std::filesystem::path dir;
};

}  // namespace gametest
