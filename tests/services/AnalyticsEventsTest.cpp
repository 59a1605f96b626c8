#include <string>
#include <thread>
#include <vector>

#include "ServicesFixture.h"
#include "platform/Application.h"
#include "tests/support/ExpectErrors.h"

namespace {

using Strings = std::vector<std::string>;

class AnalyticsEvents : public ServicesFixture {
protected:
    // The order matters. The server is marked unreachable and the defaults are loaded before
    // analytics starts, and the records are cleared last, because starting logs an event of its
    // own that would otherwise head every list the tests compare.
    void SetUp() override {
        ServicesFixture::SetUp();
        analytics.SetServerReachable(false);
        AnalyticsManager::LoadDefaultConfig();
        StartAnalytics();
        analytics.ClearRecords();
    }
};

// Three digits is a minimum width and not a limit: 7 gains two zeros, 123 is unchanged and 1500
// keeps its four digits instead of being cut.
TEST(AnalyticsNames, LevelTextIsPaddedToThreeDigits) {
    EXPECT_EQ(AnalyticsManager::_ConvertLevelString(7), "007");
    EXPECT_EQ(AnalyticsManager::_ConvertLevelString(42), "042");
    EXPECT_EQ(AnalyticsManager::_ConvertLevelString(123), "123");
    EXPECT_EQ(AnalyticsManager::_ConvertLevelString(1500), "1500");
}

TEST_F(AnalyticsEvents, EventsBeforeReadinessAreDroppedNotQueued) {
    // Takes back the readiness that SetUp established, so the next two calls arrive while
    // analytics is not started.
    AnalyticsManager::Reset();
    analytics.ClearRecords();
    AnalyticsManager::LogClickGameChallenge();
    AnalyticsManager::SetStar(5);
    StartAnalytics();
    analytics.ClearRecords();
    // The one call made after both the start and the clear. The exact comparison below would fail
    // if the earlier challenge click came along with it, and the star must not turn up as a user
    // property either.
    AnalyticsManager::LogClickGameEndless();
    EXPECT_EQ(Events(), Strings{"click_game_endless"});
    EXPECT_TRUE(analytics.UserProperties().empty());
}

// One row of the table. The name becomes the suffix of the test's name, so it must be unique and
// hold only letters, digits or underscores. The call runs inside the test body, after SetUp, and
// the events are listed in sending order; an empty list means that nothing may be sent.
struct NameCase {
    const char* name;
    std::function<void()> call;
    Strings events;
};

class AnalyticsNameTable : public AnalyticsEvents, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AnalyticsNameTable, BuildsTheEventNames) {
    GetParam().call();
    // Compares whole vectors, so an extra, missing or reordered event fails the row just as a
    // misspelt one does.
    EXPECT_EQ(Events(), GetParam().events);
}

// Some rows come in pairs to show where reporting stops: endless level 100 is sent but 11 is not,
// and time bomb 150 is sent but 51 is not. The casts to 9 and 7 make modes without a name: the
// shuffle event is then dropped whole, while game play still sends its two general events and
// leaves out the pair for the mode. A theme type of None likewise loses just the last, most
// detailed event.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsNameTable,
    ::testing::Values(
        NameCase{"EndlessLose11", [] { AnalyticsManager::LogEndlessLose(11); }, {}},
        NameCase{"EndlessLose100", [] { AnalyticsManager::LogEndlessLose(100); },
                 {"game_endless_100_lose", "game_endless_100_lose_phone"}},
        NameCase{"EndlessWin10",
                 [] {
                     // An endless win also writes its level number as an error line.
                     qmtest::ExpectErrors levelLine("10");
                     // The guard is a local of this lambda, so it is in place before the call and
                     // gone when the lambda returns, which limits the expected error to this row.
                     AnalyticsManager::LogEndlessWin(10);
                 },
                 {"game_endless_010_win", "game_endless_010_win_phone"}},
        NameCase{"LimitedTimeWin50", [] { AnalyticsManager::LogLimitedTimeWin(50); },
                 {"game_limited_time_050_win", "game_limited_time_050_win_phone"}},
        NameCase{"TimeBombWin150", [] { AnalyticsManager::LogTimeBombWin(150); },
                 {"game_time_bomb_150_win", "game_time_bomb_150_win_phone"}},
        NameCase{"TimeBombWin51", [] { AnalyticsManager::LogTimeBombWin(51); }, {}},
        NameCase{"ChallengeLose1234", [] { AnalyticsManager::LogChallengeLose(1234); },
                 {"game_challenge_1234_lose", "game_challenge_1234_lose_phone"}},
        NameCase{"ShuffleTime", [] { AnalyticsManager::LogShuffleTime(EGameMode::LimitedTime, 12, 50); },
                 {"shuffle_lt_12_50"}},
        NameCase{"ShuffleTimeUnknownMode", [] { AnalyticsManager::LogShuffleTime(static_cast<EGameMode>(9), 1, 5); }, {}},
        NameCase{"DefeatExtraSecond", [] { AnalyticsManager::LogChallengeDefeatExtraSecond(3); },
                 {"extra_second", "extra_second_challenge", "extra_second_challenge3"}},
        NameCase{"LimitedDefeatExtraSecond", [] { AnalyticsManager::LogLimitedTimeDefeatExtraSecond(1); },
                 {"extra_second", "extra_second_limited_time", "extra_second_limited_time1"}},
        NameCase{"GamePlay", [] { AnalyticsManager::LogGamePlay(EGameMode::TimeBomb); },
                 {"game_play", "game_play_phone", "game_time_bomb_play", "game_time_bomb_play_phone"}},
        NameCase{"GamePlayUnknownMode", [] { AnalyticsManager::LogGamePlay(static_cast<EGameMode>(7)); },
                 {"game_play", "game_play_phone"}},
        NameCase{"UseItemExtraTime", [] { AnalyticsManager::LogUseItem(EGameItemType::ExtraTime); },
                 {"item_use", "item_extratime_use"}},
        NameCase{"UseItemRocket", [] { AnalyticsManager::LogUseItem(EGameItemType::Rocket); },
                 {"item_use", "item_rocket_use"}},
        NameCase{"InstallerNone", [] { AnalyticsManager::LogInstallerName(""); }, {"installer_"}},
        NameCase{"Debug", [] { AnalyticsManager::LogDebug("lv7_addBlock_error"); }, {"debug_lv7_addBlock_error"}},
        NameCase{"VideoLoadHigh2", [] { AnalyticsManager::LogAdsVideoHigh2LoadFailed(2); },
                 {"ad_v_all_load_fail", "ad_v_h2_load_fail_2"}},
        NameCase{"InterstitialLoadLow", [] { AnalyticsManager::LogAdsInterstitialLoadSucceed(4); },
                 {"ad_i_all_load_success", "ad_i_load_success_4"}},
        NameCase{"VideoOffer", [] { AnalyticsManager::LogAdsVideoAddTimeSkip(); }, {"ad_v_all_skip", "ad_v_add_time_skip"}},
        NameCase{"ChangeThemeStart", [] { AnalyticsManager::LogAdsVideoChangeThemeStart(EThemeType::Piece, 2); },
                 {"ad_v_all_start", "ad_v_change_theme_start", "ad_v_change_theme_start_piece_2"}},
        NameCase{"ChangeThemeStartNone", [] { AnalyticsManager::LogAdsVideoChangeThemeStart(EThemeType::None, 2); },
                 {"ad_v_all_start", "ad_v_change_theme_start"}},
        NameCase{"InterstitialStandIn", [] { AnalyticsManager::LogAdsInterstitiallFreeGiftUnavailable(); },
                 {"ad_i_all_unavailable", "ad_i_free_gift_unavailable"}},
        NameCase{"SettingToggle", [] { AnalyticsManager::LogClickSettingPopupShake(false); },
                 {"click_setting_popup_shake_off"}},
        NameCase{"Music", [] { AnalyticsManager::LogClickSettingPopupMusic(3); }, {"click_setting_popup_music_3"}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The static data is replaced after analytics has started, and the suffix still changes from phone
// to tablet. The shape is therefore looked up when the event is built, not remembered from
// start-up.
TEST_F(AnalyticsEvents, TheScreenShapePieceFollowsTheStaticData) {
    MakeData(LevelScreenClass::ShortTablet());
    AnalyticsManager::LogChallengeWin(7);
    EXPECT_EQ(Events(), (Strings{"game_challenge_007_win", "game_challenge_007_win_tablet"}));
}

// Dutch is a valid enum value but is reported as English, while the other two languages go out
// under their own names. SystemLanguage is a separate property that follows the machine and not
// the player's choice, so its expected value is computed from the platform to let the test pass on
// any machine.
TEST_F(AnalyticsEvents, GameLanguageIsEnglishOutsideTheOfferedList) {
    using L = AnalyticsManager::ELanguage;
    AnalyticsManager::SetLanguage(L::Dutch);
    EXPECT_EQ(analytics.UserProperty("GameLanguage"), "English");
    AnalyticsManager::SetLanguage(L::ChineseSimplified);
    EXPECT_EQ(analytics.UserProperty("GameLanguage"), "ChineseSimplified");
    AnalyticsManager::SetLanguage(L::Hindi);
    EXPECT_EQ(analytics.UserProperty("GameLanguage"), "Hindi");
    EXPECT_EQ(analytics.UserProperty("SystemLanguage"),
              AnalyticsManager::SystemLanguageName(platform::Application::SystemLanguage()));
    // SystemLanguage is recorded ahead of GameLanguage, although SetLanguage was called with the
    // game's language.
    EXPECT_EQ(analytics.UserProperties().front().first, "SystemLanguage");
}

// A number far past the named ones, such as 99, gives the same text as 42, so the lookup has an
// answer for values outside its list.
TEST(AnalyticsNames, SystemLanguageNamesFollowThePlatformList) {
    EXPECT_EQ(AnalyticsManager::SystemLanguageName(10), "English");
    EXPECT_EQ(AnalyticsManager::SystemLanguageName(24), "Latvian");
    EXPECT_EQ(AnalyticsManager::SystemLanguageName(40), "ChineseSimplified");
    EXPECT_EQ(AnalyticsManager::SystemLanguageName(42), "Unknown");
    EXPECT_EQ(AnalyticsManager::SystemLanguageName(99), "Unknown");
}

// Goes through the profile and not AnalyticsManager, because the bounding happens on that path.
// The property must carry the value after bounding: 1234567 stars become 999999 and 150 searches
// become 99.
TEST_F(AnalyticsEvents, ProfileSettersReportTheBoundedValue) {
    Profile().SetStar(1234567);
    Profile().SetItemSearch(150);
    EXPECT_EQ(analytics.UserProperty("Star"), "999999");
    EXPECT_EQ(analytics.UserProperty("ItemSearch"), "99");
}

TEST_F(AnalyticsEvents, EventsMayComeFromAnotherThread) {
    std::thread worker([] { AnalyticsManager::LogClickFreeGift(); });
    // The join has to come before the records are read: it guarantees that the worker's call has
    // finished and that its effects are visible to this thread.
    worker.join();
    EXPECT_EQ(Events(), Strings{"click_free_gift"});
}

}  // namespace
