// The game with the desktop's services as the app chooses them: files in a
// scratch data folder, notifications on a private session bus. What a player
// meets: the consent modal and the event log it gates, the Trophies and Ranks
// lists, the placeholder advertisement.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/DBusNotificationService.h"
#include "platform/Engine.h"
#include "screens/GameBoot.h"
#include "screens/GamesServicePopup.h"
#include "screens/MainMenuScene.h"
#include "screens/PlaceholderAdPopup.h"
#include "services/MyAdsManager.h"
#include "tests/platform/TempDir.h"
#include "tests/screens/LiveUI.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/services/NotificationBus.h"
#include "ui/MyUGUIManager.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied before the change, because the
    // pointer from getenv may no longer hold after setenv.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind as an empty string.
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name.c_str(), _old->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }

private:
    std::string _name;
    std::optional<std::string> _old;
};

// The order of the members matters. The folder and the bus come first because the environment
// variables are built from their paths, and destruction runs backwards: the app goes first, then
// the variables are restored, then the server, the bus and the folder disappear.
class DesktopServices : public ::testing::Test {
protected:
    qmtest::TempDir folder;
    qmtest::PrivateSessionBus bus;
    std::unique_ptr<qmtest::FakeNotificationServer> server;
    ScopedEnv dataDir{"QM_DATA_DIR", folder.Path().c_str()};
    ScopedEnv sessionBus{"DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str()};
    ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", nullptr};  // no systemd timers
    std::unique_ptr<GameBoot::GameServices> context;
    // Points into context and owns nothing; Shutdown clears it together with the context.
    platform::Engine* engine = nullptr;

    void SetUp() override {
        // The notification server is on the bus before the app starts, so the app finds someone to
        // talk to.
        server = std::make_unique<qmtest::FakeNotificationServer>(bus.Address());
        Boot();
    }
    // One start of the app on the data folder's preference file.
    void Boot() {
        // The previous run, if there is one, is destroyed before a new preference store opens on
        // the same folder. That is what makes a second Boot a true restart that reads what the
        // first one saved.
        Shutdown();
        GameBoot::RegisterTypes();
        MyUGUIManager::SceneClasses().Ensure<StandInGameScene>("GameScene");
        GameBoot::GameServicesOptions options;
        options.engine = ScreensEngineOptions();
        // A store on files replaces whatever the shared options bring, so that preferences outlast
        // one run.
        options.engine.preferences = std::make_unique<platform::FilePreferenceStore>(folder.Path());
        options.screenWidth = 1080;
        options.screenHeight = 1920;
        options.wallClockMs = 1'800'000'000'000;
        options.isDesktopServices = true;
        // The options own the preference store through a unique_ptr, so they can only be moved,
        // and must not be used afterwards.
        context = std::make_unique<GameBoot::GameServices>(std::move(options));
        engine = &context->Engine();
        GameBoot::Start(*engine);
    }
    void Shutdown() {
        context.reset();
        engine = nullptr;
    }
    void TearDown() override { Shutdown(); }

    MyUGUIManager* Manager() { return MyUGUIManager::Instance(); }
    MyUGUIPopup* Popup() { return Manager()->CurrentPopup(); }
    bool RunUntilPopup(EPopupID id, int maxFrames = 600) {
        // Waits for the popup to reach its Update state, not merely to exist. The current popup is
        // looked up anew on each check, since it may be null or change on the way. Returns false
        // when the frames run out.
        return engine->RunUntil([this, id] { return Popup() && Popup()->ID() == id && Popup()->State() == EBaseState::Update; },
                                maxFrames);
    }
    bool RunUntilMenu() {
        return engine->RunUntil(
            [this] {
                auto* s = Manager()->CurrentScene();
                return s && s->ID() == ESceneID::MainMenuScene && s->State() == EBaseState::Update;
            },
            900);
    }
    // Presses through the screen position rather than calling a handler, so anything lying over
    // the button would show. A missing path ends only this helper: the failure is recorded and the
    // calling test goes on.
    void Tap(platform::GameObject* root, const char* path) {
        platform::GameObject* go = MyUtilities::FindObject(root, path);
        ASSERT_NE(go, nullptr) << path;
        liveui::Pointer(*engine).Tap(go);
    }
    // Reads the log as one JSON object per line and skips lines without an "event". If the file
    // does not exist the loop does not run and the list is empty, which is why the tests can check
    // for silence before any log is written.
    std::vector<std::string> LoggedEvents() {
        std::vector<std::string> events;
        std::ifstream in(folder.Path() + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j.contains("event")) events.push_back(j["event"]);
        }
        return events;
    }
    // Gets the consent modal out of the way for tests about other things; the 60 frames let it
    // close before the next tap.
    void Agree() {
        ASSERT_TRUE(RunUntilPopup(EPopupID::ConsentPopup));
        Tap(Popup()->GameObject(), "Container/ButtonRight");
        engine->RunFrames(60);
    }
};

TEST_F(DesktopServices, TheConsentModalAsksOnceAndItsAnswerGatesTheEventLog) {
    ASSERT_TRUE(RunUntilMenu());
    ASSERT_TRUE(RunUntilPopup(EPopupID::ConsentPopup));  // over the main menu, until answered
    engine->RunFrames(120);                             // analytics is up by now
    EXPECT_TRUE(LoggedEvents().empty());
    Agree();
    // The stored answer is 1 for agreeing and 2 for declining; 0 here is only the fallback for a
    // missing key.
    EXPECT_EQ(engine->Preferences().GetInt("ConsentChoice", 0), 1);
    // Right after the answer the current popup may be null or still be the modal on its way out,
    // so both are accepted as long as it is not showing.
    EXPECT_FALSE(Popup() && Popup()->ID() == EPopupID::ConsentPopup && Popup()->IsShowing());
    auto* menu = dynamic_cast<MainMenuScene*>(Manager()->CurrentScene());
    ASSERT_NE(menu, nullptr);
    Tap(menu->GameObject(), "Modes/ButtonChallenge");
    const auto events = LoggedEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "click_game_challenge"), events.end());

    // This destroys the first run, so menu and other pointers taken from it are invalid from here
    // on.
    Boot();  // the next start remembers the answer
    ASSERT_TRUE(RunUntilMenu());
    engine->RunFrames(120);
    EXPECT_FALSE(Popup() && Popup()->ID() == EPopupID::ConsentPopup);
}

TEST_F(DesktopServices, DecliningKeepsTheLogEmpty) {
    ASSERT_TRUE(RunUntilMenu());
    ASSERT_TRUE(RunUntilPopup(EPopupID::ConsentPopup));
    Tap(Popup()->GameObject(), "Container/ButtonLeft");
    engine->RunFrames(60);
    EXPECT_EQ(engine->Preferences().GetInt("ConsentChoice", 0), 2);
    auto* menu = dynamic_cast<MainMenuScene*>(Manager()->CurrentScene());
    // The same tap that logs click_game_challenge after agreeing, so an empty log here comes from
    // the answer and not from a lack of events.
    Tap(menu->GameObject(), "Modes/ButtonChallenge");
    EXPECT_TRUE(LoggedEvents().empty());
}

TEST_F(DesktopServices, TrophiesAndRanksListTheLocalAccount) {
    ASSERT_TRUE(RunUntilMenu());
    Agree();
    // Being on level 6 means five levels are completed, which is the figure the Ranks list shows
    // further down.
    ProfileManager::Instance().SetChallengeLevel(6);  // completes the first two Challenge achievements
    auto* menu = dynamic_cast<MainMenuScene*>(Manager()->CurrentScene());
    ASSERT_NE(menu, nullptr);
    // The menu's invisible tester corners lie over the left part of Trophies
    // and Settings (a finding of the menu's layout): tap their free part.
    auto tapRightPart = [this, menu](const char* path) {
        platform::GameObject* go = MyUtilities::FindObject(menu->GameObject(), path);
        ASSERT_NE(go, nullptr) << path;
        const liveui::Rect r = liveui::ScreenRect(go);
        // Taps 15% of the width in from the right edge, at mid height: a button from x 100 to 300
        // is pressed at 270.
        liveui::Pointer(*engine).Tap({r.xMax() - r.width * 0.15f, r.center().y});
    };
    tapRightPart("BotBar/Achievement/ButtonAchievement");
    ASSERT_TRUE(RunUntilPopup(EPopupID::GamesServicePopup));
    auto* list = dynamic_cast<GamesServicePopup*>(Popup());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Title(), "Trophies");
    ASSERT_EQ(list->RowCount(), 97u);
    EXPECT_EQ(list->RowTitle(0), "Challenge: complete 2 levels");
    EXPECT_EQ(list->RowState(1), "Unlocked");
    EXPECT_EQ(list->RowState(2), "Locked");
    // The list scrolls under a drag: the rows further down come up.
    platform::GameObject* content = MyUtilities::FindObject(list->GameObject(), "Container/List/Viewport/Content");
    platform::GameObject* listArea = MyUtilities::FindObject(list->GameObject(), "Container/List");
    ASSERT_NE(content, nullptr);
    const float top = liveui::ScreenRect(content).yMax();
    const liveui::Rect area = liveui::ScreenRect(listArea);
    // Drags upwards by 40% of the list's height and asks for more than 30% of movement, leaving
    // room for the part of a drag that does not scroll. On a list 1000 high that is a drag of 400
    // and a rise of over 300.
    liveui::Pointer(*engine).Drag(area.center(), {area.center().x, area.center().y + area.height * 0.4f});
    engine->RunFrames(30);
    EXPECT_GT(liveui::ScreenRect(content).yMax(), top + area.height * 0.3f);
    Tap(list->GameObject(), "Container/ButtonClose");
    engine->RunFrames(60);
    EXPECT_FALSE(list->IsShowing());

    tapRightPart("BotBar/Leaderboard/ButtonLeaderboard");
    ASSERT_TRUE(RunUntilPopup(EPopupID::GamesServicePopup));
    // Read through the pointer from the first opening: the closed popup is shown again as the same
    // object with new rows.
    EXPECT_EQ(list->Title(), "Ranks");
    ASSERT_EQ(list->RowCount(), 4u);
    EXPECT_EQ(list->RowTitle(0), "Challenge: levels completed");
    EXPECT_EQ(list->RowState(0), "5");
    // The two files are looked for only after the app has been destroyed, when it has had its last
    // chance to save. The list and menu pointers are gone with it.
    Shutdown();
    EXPECT_TRUE(folder.Exists("games_account.json"));
    EXPECT_TRUE(folder.Exists("cloud.json"));
}

// One way an advertisement can end: its format, what the player does, and the callbacks expected
// in exactly that order.
struct AdCase {
    const char* name;
    platform::AdFormat format;
    const char* action;  // "watch", "skip", "fail"
    std::vector<std::string> calls;
};

// GoogleTest finds this function by its name and prints the case with it, instead of dumping the
// bytes of the struct.
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

class DesktopAds : public DesktopServices, public ::testing::WithParamInterface<AdCase> {};

TEST_P(DesktopAds, ThePlaceholderReachesEveryEnd) {
    const AdCase& c = GetParam();
    ASSERT_TRUE(RunUntilMenu());
    Agree();
    MyAdsManager* ads = MyAdsManager::Instance();
    const bool isRewarded = c.format == platform::AdFormat::Rewarded;
    if (isRewarded)
        ads->LoadRewardedAd("unit", nullptr, nullptr);
    else
        ads->LoadInterstitialAd("unit", nullptr, nullptr);
    // Loading does not finish within the call, so a few frames pass before the ad is asked whether
    // it is ready.
    engine->RunFrames(5);
    ASSERT_TRUE(isRewarded ? ads->IsRewardedAdLoaded() : ads->IsInterstitialAdLoaded());
    std::vector<std::string> calls;
    // Makes a callback that appends its own name to calls. The name is captured by value because
    // record's parameter is gone by the time the callback runs; calls is captured by reference so
    // that all of them write to one list.
    auto record = [&calls](const char* name) { return [&calls, name] { calls.emplace_back(name); }; };
    if (isRewarded)
        ads->ShowRewardedAd(record("opened"), record("earned"), record("failed"), record("skipped"), record("closed"));
    else
        ads->ShowInterstitialAd(record("opened"), record("closed"));
    ASSERT_TRUE(RunUntilPopup(EPopupID::PlaceholderAdPopup));
    auto* ad = dynamic_cast<PlaceholderAdPopup*>(Popup());
    ASSERT_NE(ad, nullptr);
    engine->RunFrames(5);
    // While the countdown runs the ad can be skipped but not closed; after it the two buttons
    // change places.
    EXPECT_TRUE(ad->ButtonSkip()->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(ad->ButtonClose()->GetGameObject()->ActiveInHierarchy());
    const std::string action = c.action;
    if (action == "watch") {
        // Six seconds at 60 frames each, past both the 5 second countdown of a rewarded ad and the
        // 3 seconds of an interstitial.
        engine->RunFrames(60 * 6);
        EXPECT_EQ(ad->CountdownText(), isRewarded ? "Reward earned!" : "Thanks for watching!");
        EXPECT_FALSE(ad->ButtonSkip()->GetGameObject()->ActiveInHierarchy());
        liveui::Pointer(*engine).Tap(ad->ButtonClose()->GetGameObject());
    } else if (action == "skip") {
        EXPECT_EQ(ad->CountdownText(), isRewarded ? "Reward in 5 s" : "You can close it in 3 s");
        liveui::Pointer(*engine).Tap(ad->ButtonSkip()->GetGameObject());
    } else {
        liveui::Pointer(*engine).Tap(ad->ButtonFail()->GetGameObject());
    }
    engine->RunFrames(60);
    EXPECT_EQ(calls, c.calls);
    // A loaded ad is used up by being shown, whichever way it ended, so another has to be loaded
    // before the next showing.
    EXPECT_FALSE(isRewarded ? ads->IsRewardedAdLoaded() : ads->IsInterstitialAdLoaded());
}

// Each sequence ends with "closed", even after a failure. An interstitial takes no callback for
// failing, so its failed and watched cases report the same two calls. The function at the end
// names each test after its case, and GoogleTest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopAds,
    ::testing::Values(AdCase{"RewardedWatched", platform::AdFormat::Rewarded, "watch", {"opened", "earned", "closed"}},
                      AdCase{"RewardedSkipped", platform::AdFormat::Rewarded, "skip", {"opened", "skipped", "closed"}},
                      AdCase{"RewardedFailed", platform::AdFormat::Rewarded, "fail", {"opened", "failed", "closed"}},
                      AdCase{"InterstitialWatched", platform::AdFormat::Interstitial, "watch", {"opened", "closed"}},
                      AdCase{"InterstitialFailed", platform::AdFormat::Interstitial, "fail", {"opened", "closed"}}),
    [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopServices, RemindersGoToTheDesktopsNotificationService) {
    ASSERT_TRUE(RunUntilMenu());
    Agree();
    auto* desktop = dynamic_cast<platform::DBusNotificationService*>(&LocalNotificationManager::Service());
    ASSERT_NE(desktop, nullptr);
    engine->SendApplicationPause(true);
    // The service does its work apart from this thread, so each count is read only after it has
    // gone idle.
    desktop->WaitIdle();
    EXPECT_EQ(desktop->PendingCount(), 6u);  // the free gift, then a day and more ahead
    // Coming back to the app withdraws the reminders that leaving it had scheduled.
    engine->SendApplicationPause(false);
    desktop->WaitIdle();
    EXPECT_EQ(desktop->PendingCount(), 0u);
    platform::LocalNotification now;
    now.title = "Your free gift is ready!";
    // The fire time is in local milliseconds, so the offset is added to the Unix time: 120 minutes
    // ahead adds 7,200,000. The reminder is due at once and goes out instead of staying pending.
    now.fireTimeLocalMs = MyLocalTime::CurrentUnixTime() + engine->LocalUtcOffsetMinutes() * 60000LL;
    desktop->Schedule(now, LocalNotificationManager::CHANNEL_ID);
    desktop->WaitIdle();
    // Exactly one: none of the six withdrawn reminders may have reached the server.
    ASSERT_EQ(server->Notifications().size(), 1u);
    EXPECT_EQ(server->Notifications()[0].appName, "Quillmere");
    EXPECT_EQ(server->Notifications()[0].summary, "Your free gift is ready!");
}

}  // namespace
