// The game booted headless on the real resources, with in-memory preferences,
// every outside service in its local form and a fixed wall clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/AdsService.h"
#include "platform/AnalyticsService.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/ConsentService.h"
#include "platform/Engine.h"
#include "platform/GamesService.h"
#include "platform/NotificationService.h"
#include "platform/Random.h"
#include "screens/GameBoot.h"
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"
#include "play/PlayTypes.h"

// Stands in for the game screen, which the play library provides.
class StandInGameScene : public MyUGUIScene {
public:
    StandInGameScene(ESceneID id, std::string prefab, bool initWhenLoad, bool hideHUD, float fadeIn, float fadeOut)
        : MyUGUIScene(id, std::move(prefab), initWhenLoad, hideHUD, fadeIn, fadeOut) {}
};

class ResettableBooter : public MyUGUIBooter {
public:
    static void Reset() { _isBooted = false; }
};

inline platform::EngineOptions ScreensEngineOptions() {
    platform::EngineOptions options;
    options.resourceRoot = QM_RESOURCE_ROOT;
    return options;
}

class ScreensFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1'800'000'000'000;  // a fixed wall clock (ms)

    std::unique_ptr<platform::Engine> engine;
    platform::LocalAnalyticsService analytics;
    platform::LocalAdsService ads;
    platform::LocalGamesService games;
    platform::LocalCloudKeyValueStore cloud;
    platform::LocalNotificationService notifications;
    // The player agreed to collection; the consent form is not shown.
    platform::LocalConsentService consent;
    platform::Random random{20261227};

    void SetUp() override { Boot(); }
    void TearDown() override { Shutdown(); }

    // Starts the game: a new engine, the services in their local form, the
    // singletons and the booter (again after Shutdown for a later start).
    void Boot() {
        GameBoot::RegisterTypes();
        MyUGUIManager::SceneClasses().Ensure<StandInGameScene>("GameScene");
        // The stand-in shows the game screen's layout: its components resolve.
        RegisterPlayTypes();
        ResettableBooter::Reset();
        engine = std::make_unique<platform::Engine>(MakeEngineOptions());
        engine->Headless()->SetScreenSize(1080, 1920);
        engine->Headless()->SetWallClock(kNow);
        AnalyticsManager::Reset();
        AnalyticsManager::SetService(&analytics);
        GameCenterManager::Reset();
        GameCenterManager::SetService(&games);
        GameCenterManager::SetCloud(&cloud);
        GameCenterManager::SetRandom(&random);
        MyAdsManager::SetService(&ads);
        consent.SetChoice(platform::ConsentChoice::Granted);
        consent.SetStatus(platform::ConsentStatus::Obtained);
        GDPR::SetService(&consent);
        LocalNotificationManager::Reset();
        LocalNotificationManager::SetService(&notifications);
        LocalNotificationManager::SetRandom(&random);
        GameBoot::InstallSingletons(*engine);
        PrepareProfile();
        GameBoot::Start(*engine);
    }

    // The engine's options (resources, preferences in memory by default).
    virtual platform::EngineOptions MakeEngineOptions() { return ScreensEngineOptions(); }
    // Runs before the booter: values the test wants in place at start.
    virtual void PrepareProfile() {}

    // The game goes: the engine and every service and singleton set by Boot.
    void Shutdown() {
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
        GDPR::SetService(nullptr);
        LocalNotificationManager::SetService(nullptr);
        LocalNotificationManager::SetRandom(nullptr);
        ProfileManager::SetInstance(nullptr);
        DataManager::SetInstance(nullptr);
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

    int CountEvent(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics.Events()) n += e == name ? 1 : 0;
        return n;
    }

    ProfileManager& Profile() { return ProfileManager::Instance(); }
};
