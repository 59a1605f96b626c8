// The game booted headless on the real resources, with in-memory preferences,
// every outside service in its local form and a fixed wall clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/Engine.h"
#include "play/PlayTypes.h"
#include "screens/GameBoot.h"
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "tests/support/GameTestFixture.h"
#include "ui/MyUGUIManager.h"

// Stands in for the game screen, which the play library provides.
class StandInGameScene : public MyUGUIScene {
public:
    StandInGameScene(ESceneID id, std::string prefab, bool initWhenLoad, bool hideHUD, float fadeIn, float fadeOut)
        : MyUGUIScene(id, std::move(prefab), initWhenLoad, hideHUD, fadeIn, fadeOut) {}
};

inline platform::EngineOptions ScreensEngineOptions() {
    platform::EngineOptions options;
    options.resourceRoot = QM_RESOURCE_ROOT;
    return options;
}

class ScreensFixture : public qmtest::GameTestFixture {
protected:
    static constexpr std::int64_t kNow = 1'800'000'000'000;  // a fixed wall clock (ms)

    // The running game's engine; none between Shutdown and Boot.
    platform::Engine* engine = nullptr;

    void SetUp() override { Boot(); }
    void TearDown() override { Shutdown(); }

    // Starts the game: the services context (a new engine, the services in
    // their local form, the singletons), then the booter (again after
    // Shutdown for a later start).
    void Boot() {
        GameBoot::RegisterTypes();
        MyUGUIManager::SceneClasses().Ensure<StandInGameScene>("GameScene");
        // The stand-in shows the game screen's layout: its components resolve.
        RegisterPlayTypes();
        GameBoot::GameServicesOptions options = LocalOptions();
        options.engine = MakeEngineOptions();
        options.screenWidth = 1080;
        options.screenHeight = 1920;
        options.wallClockMs = kNow;
        consent.SetStatus(platform::ConsentStatus::Obtained);
        engine = &StartServices(std::move(options));
        PrepareProfile();
        GameBoot::Start(*engine);
    }

    // The engine's options (resources, preferences in memory by default).
    virtual platform::EngineOptions MakeEngineOptions() { return ScreensEngineOptions(); }
    // Runs before the booter: values the test wants in place at start.
    virtual void PrepareProfile() {}

    // The game goes: the engine, then every service and singleton set by Boot.
    void Shutdown() {
        StopServices();
        engine = nullptr;
    }

    MyUGUIManager* Manager() { return MyUGUIManager::Instance(); }

    bool RunUntilScene(ESceneID id, int maxFrames = 600) {
        return engine->RunUntil(
            [id] {
                auto* s = MyUGUIManager::Instance()->CurrentScene();
                return s && s->ID() == id && s->State() == EBaseState::Update;
            },
            maxFrames);
    }

    bool RunUntilPopup(EPopupID id, int maxFrames = 200) {
        return engine->RunUntil(
            [id] {
                auto* p = MyUGUIManager::Instance()->CurrentPopup();
                return p && p->ID() == id && p->State() == EBaseState::Update;
            },
            maxFrames);
    }
};
