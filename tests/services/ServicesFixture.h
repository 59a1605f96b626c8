// A headless engine with every outside service replaced by its local,
// scriptable form, and the static data and profile wired to the services
// (the services context of the game, without its screens).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/Engine.h"
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "services/ServicesConfig.h"
#include "services/ServicesHooks.h"
#include "tests/support/GameTestFixture.h"

// The static data as the services' tests read it: no level table, the given
// screen class and a fixed version name.
inline void ServicesData(DataManagerContext& data, LevelScreenClass screen) {
    data.Screen = screen;
    data.LoadText = [](const std::string&) { return std::optional<std::string>(std::string()); };
    data.VersionName = "1.0.12";
}

// The services alone (no screens) on the shared context, made with the
// fixture and gone with TearDown.
class ServicesFixture : public qmtest::GameTestFixture {
protected:
    platform::Engine& engine;

    ServicesFixture() : engine(StartServices(ServicesOptions())) {}

    void SetUp() override {}
    void TearDown() override { StopServices(); }

    GameBoot::GameServicesOptions ServicesOptions() {
        GameBoot::GameServicesOptions options = LocalOptions();
        options.engine.resourceRoot = QM_RESOURCE_ROOT;
        options.isScreens = false;
        options.notificationTexts = [](const std::string& key) { return key; };
        options.data = [](DataManagerContext& data) { ServicesData(data, LevelScreenClass::Tall()); };
        options.profile = [](ProfileManagerContext& profile) { profile.BackgroundQuantity = [] { return 5; }; };
        return options;
    }

    void MakeData(LevelScreenClass screen) {
        DataManagerContext dc;
        dc.Preferences = &engine.Preferences();
        ServicesData(dc, screen);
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

    platform::PreferenceStore& Prefs() { return engine.Preferences(); }
};
