// The services context: what it wires while the game runs, and that every
// static is back to its state at process start once it has gone, after a
// whole start as after a failed one, so that the next start in the same
// process begins clean.
#include <functional>
#include <stdexcept>
#include <vector>

#include "board/GameBoardView.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/Engine.h"
#include "screens/GameBoot.h"
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "services/ServicesStarter.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/ExpectErrors.h"
#include "ui/MyUGUIBooter.h"

namespace {

class GameServicesTest : public ScreensFixture {
protected:
    // One static the context wires: `isEmpty` asks, creating nothing, whether
    // it holds what it holds at process start (the facades' own stand-ins,
    // lowered flags, no instance).
    struct Static {
        const char* name;
        std::function<bool()> isEmpty;
    };

    std::vector<Static> Statics() {
        return {
            {"current engine", [] { return !platform::Engine::HasCurrent(); }},
            {"services context", [] { return GameBoot::GameServices::Current() == nullptr; }},
            {"booter's start flag", [] { return !MyUGUIBooter::IsBooted(); }},
            {"tester's lock switch", [] { return !GameBoardView::CheatDisableLock(); }},
            {"analytics service", [this] { return &AnalyticsManager::Service() != &analytics; }},
            {"analytics flags",
             [] {
                 return !AnalyticsManager::IsInitialized() && !AnalyticsManager::IsFetched() &&
                        !AnalyticsManager::IsSaved() && !AnalyticsManager::HasCollectionConsent();
             }},
            {"games service", [this] { return &GameCenterManager::Service() != &games; }},
            {"cloud store", [this] { return &GameCenterManager::Cloud() != &cloud; }},
            {"games service flags",
             [] { return !GameCenterManager::IsAchievementLoaded() && !GameCenterManager::IsCloudSaveLoaded(); }},
            {"ads service", [this] { return &MyAdsManager::Service() != &ads; }},
            {"consent service", [this] { return &GDPR::Service() != &consent; }},
            {"notification service", [this] { return &LocalNotificationManager::Service() != &notifications; }},
            {"online services core", [this] { return &ServicesStarter::Service() != &onlineCore; }},
            {"static data", [] { return !DataManager::HasInstance(); }},
            {"profile", [] { return !ProfileManager::HasInstance(); }},
        };
    }

    void ExpectAllEmpty(const char* when) {
        for (const Static& s : Statics()) EXPECT_TRUE(s.isEmpty()) << s.name << " " << when;
    }
};

TEST_F(GameServicesTest, EveryStaticIsBackToItsStartAfterTheGameGoesAndTheNextStartWorks) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    GameBoardView::SetCheatDisableLock(true);  // the tester's switch, as the hidden menu sets it
    for (const Static& s : Statics()) EXPECT_FALSE(s.isEmpty()) << s.name << " while the game runs";

    Shutdown();
    ExpectAllEmpty("after the game has gone");

    Boot();
    EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    EXPECT_EQ(&AnalyticsManager::Service(), &analytics);
    EXPECT_EQ(GameBoot::GameServices::Current(), context.get());
}

TEST_F(GameServicesTest, ASecondContextWhileOneIsAliveSaysSoAndWiresNothing) {
    platform::LocalAnalyticsService otherAnalytics;
    GameBoot::GameServicesOptions options = LocalOptions();
    options.engine = MakeEngineOptions();
    options.services.analytics = &otherAnalytics;
    {
        qmtest::ExpectErrors errors("another services context is alive");
        GameBoot::GameServices second(std::move(options));
        EXPECT_FALSE(second.IsActive());
        EXPECT_EQ(&AnalyticsManager::Service(), &analytics);
        EXPECT_EQ(GameBoot::GameServices::Current(), context.get());
    }
    EXPECT_TRUE(context->IsActive());
    EXPECT_EQ(&platform::Engine::Current(), engine);
    EXPECT_EQ(&AnalyticsManager::Service(), &analytics);
    EXPECT_TRUE(DataManager::HasInstance());
    EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
}

// A start that fails half-way (here the profile cannot be made) undoes what
// it had wired.
TEST_F(GameServicesTest, AFailedStartLeavesEveryStaticAsAtProcessStart) {
    Shutdown();
    GameBoot::GameServicesOptions options = LocalOptions();
    options.engine = MakeEngineOptions();
    options.profile = [](ProfileManagerContext&) { throw std::runtime_error("no profile"); };
    EXPECT_THROW(StartServices(std::move(options)), std::runtime_error);
    EXPECT_EQ(context, nullptr);
    ExpectAllEmpty("after a failed start");

    Boot();
    EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
}

}  // namespace
