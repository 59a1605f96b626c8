// The whole game booted headless on the real resources, with the real game
// screen and popups, every outside service in its local form and a fixed wall
// clock. The profile lives in a preference file in a folder of the test's own,
// so that a test can stop the game (or kill it) and start it again on the
// same file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/AdsService.h"
#include "platform/AnalyticsService.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/Engine.h"
#include "platform/GamesService.h"
#include "platform/NotificationService.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "play/GameScene.h"
#include "screens/GameBoot.h"
#include "services/AnalyticsManager.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "tests/screens/LiveUI.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"

namespace gametest {

class ResettableBooter : public MyUGUIBooter {
public:
    static void Reset() { _isBooted = false; }
};

class GameFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1'800'000'000'000;  // a fixed wall clock (ms)

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("qm_game_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        Boot();
    }

    void TearDown() override {
        Kill();
        std::filesystem::remove_all(dir);
    }

    // Starts the game on the test's preference file.
    void Boot() {
        GameBoot::RegisterTypes();
        GameBoot::RegisterGameScreen();
        ResettableBooter::Reset();
        platform::EngineOptions options;
        options.resourceRoot = QM_RESOURCE_ROOT;
        options.preferences = std::make_unique<platform::FilePreferenceStore>(dir.string());
        engine = std::make_unique<platform::Engine>(std::move(options));
        engine->Headless()->SetScreenSize(1080, 1920);
        engine->Headless()->SetWallClock(kNow);
        AnalyticsManager::Reset();
        AnalyticsManager::SetService(&analytics);
        GameCenterManager::Reset();
        GameCenterManager::SetService(&games);
        GameCenterManager::SetCloud(&cloud);
        GameCenterManager::SetRandom(&random);
        MyAdsManager::SetService(&ads);
        LocalNotificationManager::Reset();
        LocalNotificationManager::SetService(&notifications);
        LocalNotificationManager::SetRandom(&random);
        GameBoot::InstallSingletons(*engine);
        GameBoot::Start(*engine);
    }

    // The process dies: nothing more is written.
    void Kill() {
        if (!engine) return;
        engine->Workers().JoinAll();
        engine.reset();
        GameCenterManager::Reset();
        AnalyticsManager::Reset();
        AnalyticsManager::SetService(nullptr);
        GameCenterManager::SetService(nullptr);
        GameCenterManager::SetCloud(nullptr);
        GameCenterManager::SetRandom(nullptr);
        MyAdsManager::SetService(nullptr);
        LocalNotificationManager::SetService(nullptr);
        LocalNotificationManager::SetRandom(nullptr);
        ProfileManager::SetInstance(nullptr);
        DataManager::SetInstance(nullptr);
    }

    // The window closes: the game stops as the app does at its end, then the process goes.
    void Quit() {
        GameBoot::Stop(*engine);
        Kill();
    }

    MyUGUIManager* Manager() { return MyUGUIManager::Instance(); }
    ProfileManager& Profile() { return ProfileManager::Instance(); }

    bool RunUntilScene(ESceneID id, int maxFrames = 900) {
        return engine->RunUntil(
            [id] {
                auto* s = MyUGUIManager::Instance()->CurrentScene();
                return s && s->ID() == id && s->State() == EBaseState::Update;
            },
            maxFrames);
    }
    bool RunUntilPopup(EPopupID id, int maxFrames = 300) {
        return engine->RunUntil(
            [id] {
                auto* p = MyUGUIManager::Instance()->CurrentPopup();
                return p && p->ID() == id && p->State() == EBaseState::Update;
            },
            maxFrames);
    }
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
    std::unique_ptr<platform::Engine> engine;
    platform::LocalAnalyticsService analytics;
    platform::LocalAdsService ads;
    platform::LocalGamesService games;
    platform::LocalCloudKeyValueStore cloud;
    platform::LocalNotificationService notifications;
    platform::Random random{20261227};
};

}  // namespace gametest
