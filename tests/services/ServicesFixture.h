// A headless engine with every outside service replaced by its local,
// scriptable form, and the static data and profile wired to the services.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "services/ServicesConfig.h"
#include "services/ServicesHooks.h"

inline platform::EngineOptions ServicesEngineOptions() {
    platform::EngineOptions options;
    options.resourceRoot = QM_RESOURCE_ROOT;
    return options;
}

class ServicesFixture : public ::testing::Test {
protected:
    platform::Engine engine{ServicesEngineOptions()};
    platform::LocalAnalyticsService analytics;
    platform::LocalAdsService ads;
    platform::LocalGamesService games;
    platform::LocalCloudKeyValueStore cloud;
    platform::LocalNotificationService notifications;
    // The player agreed to collection unless a test says otherwise.
    platform::LocalConsentService consent;
    platform::Random random{20261227};

    void SetUp() override {
        ServicesConfig::SetCurrent(nullptr);
        MakeData(LevelScreenClass::Tall());
        ProfileManagerContext pc;
        pc.Preferences = &engine.Preferences();
        pc.BackgroundQuantity = [] { return 5; };
        ProfileManager::SetInstance(std::make_unique<ProfileManager>(std::move(pc)));

        AnalyticsManager::Reset();
        AnalyticsManager::SetService(&analytics);
        GameCenterManager::Reset();
        GameCenterManager::SetService(&games);
        GameCenterManager::SetCloud(&cloud);
        GameCenterManager::SetRandom(&random);
        MyAdsManager::SetService(&ads);
        consent.SetChoice(platform::ConsentChoice::Granted);
        GDPR::SetService(&consent);
        LocalNotificationManager::Reset();
        LocalNotificationManager::SetService(&notifications);
        LocalNotificationManager::SetRandom(&random);
        LocalNotificationManager::SetTextSource([](const std::string& key) { return key; });
        ServicesHooks::Install(DataManager::Instance(), ProfileManager::Instance());
    }

    void TearDown() override {
        engine.Workers().JoinAll();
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
        LocalNotificationManager::SetTextSource(nullptr);
        ProfileManager::SetInstance(nullptr);
        DataManager::SetInstance(nullptr);
        ServicesConfig::SetCurrent(nullptr);
    }

    void MakeData(LevelScreenClass screen) {
        DataManagerContext dc;
        dc.Preferences = &engine.Preferences();
        dc.Screen = screen;
        dc.LoadText = [](const std::string&) { return std::optional<std::string>(std::string()); };
        dc.VersionName = "1.0.12";
        DataManager::SetInstance(std::make_unique<DataManager>(std::move(dc)));
        if (ProfileManager::HasInstance()) ServicesHooks::Install(DataManager::Instance(), ProfileManager::Instance());
    }

    // Starts analytics and waits for the readiness answer and the fetch
    // result to reach the main thread.
    void StartAnalytics() {
        AnalyticsManager::Initialize();
        engine.Workers().JoinAll();
        engine.Step();  // fetch completion -> activation
        engine.Step();  // activation -> fetched
    }

    ProfileManager& Profile() { return ProfileManager::Instance(); }
    platform::PreferenceStore& Prefs() { return engine.Preferences(); }

    std::vector<std::string> Events() const { return analytics.Events(); }
    int CountEvent(const std::string& name) const {
        const auto e = analytics.Events();
        return static_cast<int>(std::count(e.begin(), e.end(), name));
    }
};
