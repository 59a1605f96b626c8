// The game's services context made for a test: every outside service in its
// local, scriptable form and a seeded generator, the order of the statics
// left to GameBoot::GameServices. The screens' and the services' fixtures
// build on it; a binary that uses it links the screens library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ProfileManager.h"
#include "platform/AdsService.h"
#include "platform/AnalyticsService.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/ConsentService.h"
#include "platform/Engine.h"
#include "platform/GamesService.h"
#include "platform/NotificationService.h"
#include "platform/OnlineServicesCore.h"
#include "platform/Random.h"
#include "screens/GameBoot.h"

namespace qmtest {

class GameTestFixture : public ::testing::Test {
protected:
    platform::LocalAnalyticsService analytics;
    platform::LocalAdsService ads;
    platform::LocalGamesService games;
    platform::LocalCloudKeyValueStore cloud;
    platform::LocalNotificationService notifications;
    // The player agreed to collection unless a test says otherwise.
    platform::LocalConsentService consent;
    platform::LocalOnlineServicesCore onlineCore;
    platform::Random random{20261227};
    // Made by StartServices, gone with StopServices (or with the fixture,
    // before the services above).
    std::unique_ptr<GameBoot::GameServices> context;

    // Preferences in memory, the local services above and the generator (the
    // caller names the resource root).
    GameBoot::GameServicesOptions LocalOptions() {
        GameBoot::GameServicesOptions options;
        options.services = {&analytics, &ads, &games, &cloud, &notifications, &consent, &onlineCore};
        options.random = &random;
        return options;
    }

    // The engine made and every static wired (after the previous run has gone).
    platform::Engine& StartServices(GameBoot::GameServicesOptions options) {
        StopServices();
        consent.SetChoice(platform::ConsentChoice::Granted);
        context = std::make_unique<GameBoot::GameServices>(std::move(options));
        return context->Engine();
    }
    // The engine goes, then every static is reset.
    void StopServices() { context.reset(); }

    ProfileManager& Profile() { return ProfileManager::Instance(); }
    std::vector<std::string> Events() const { return analytics.Events(); }
    int CountEvent(const std::string& name) const {
        const auto events = analytics.Events();
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
};

}  // namespace qmtest
