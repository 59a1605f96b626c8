/*
 * Follows the remote configuration from the scripted server through parsing and range checks to
 * the getters, the preferences cache and the ads manager. A fetch only brings the two JSON records
 * in; CheckAndSaveRemoteConfig or the first getter then parses them, once per run. The platform
 * record is judged first, and its refusal also keeps the common one out. Refused values show up as
 * debug events and error lines, so tests that provoke them hold a log capture. Reset with kept
 * preferences plays the next start, when cached values take the place of the built-in defaults.
 */
#include <map>
#include <string>

#include "ServicesFixture.h"
#include "platform/Log.h"
#include "tests/support/ExpectErrors.h"

namespace {

// The values differ from the built-in defaults the tests compare with, so a getter shows which
// source it read: fernwick is false here and true by default, pindarow the other way round. The
// blank interstitial_id gives the ads manager nothing to store.
const std::string kAndroid = R"({"min_store_ver": 1020, "banner_id_high": "b-h",
    "interstitial_id": "", "interstitial_id_medium": "i-m", "interstitial_id_high": "i-h", "interstitial_id_high2": "i-h2",
    "rewarded_id": "", "rewarded_id_medium": "r-m", "rewarded_id_high": "r-h", "rewarded_id_high2": "r-h2",
    "inhouse_ad_fernwick": false, "inhouse_ad_brambleton": true, "inhouse_ad_pindarow": true,
    "inhouse_ad_grisholt": false, "inhouse_ad_tolvary": true})";

const std::string kCommon = R"({"banner_offset_millisecond": 1000, "interstitial_offset_millisecond": 2000,
    "first_gift_second": 30, "gift_second": 7200, "add_time_second": 90, "item_extra_time_star": 800,
    "defeat_streak_for_extra_second4": 11, "defeat_streak_extra_second4": 75})";

class RemoteConfig : public ServicesFixture {
protected:
    // An empty argument means the server sends no such record at all. On return the values are
    // fetched but not yet parsed, so a test can still set up captures or counters before it
    // triggers the parse.
    void Fetch(const std::string& android, const std::string& common) {
        std::map<std::string, std::string> values;
        if (!android.empty()) values["android"] = android;
        if (!common.empty()) values["common"] = common;
        analytics.SetServerValues(values);
        AnalyticsManager::LoadDefaultConfig();
        StartAnalytics();
    }
};

TEST_F(RemoteConfig, NothingCachedAndNoNetworkGivesTheBuiltInDefaults) {
    analytics.SetServerReachable(false);
    AnalyticsManager::LoadDefaultConfig();
    StartAnalytics();
    EXPECT_TRUE(AnalyticsManager::IsInitialized());
    EXPECT_FALSE(AnalyticsManager::IsFetched());
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigStoreVersionCode(), 1012);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoHigh(), "quillmere-rewarded-high");
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigInterstitialHigh2(), "quillmere-interstitial-high2");
    EXPECT_TRUE(AnalyticsManager::GetRemoteConfigInhouseAdFernwick());
    EXPECT_FALSE(AnalyticsManager::GetRemoteConfigInhouseAdPindarow());
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftFirstSecond(), 600);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 18000);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigItemBombStar(), 600);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigDefeatStreakExtraSecond4(), 60);
    // The fetch always asks the server.
    EXPECT_EQ(analytics.FetchCount(), 1);
    EXPECT_EQ(analytics.LastCacheAgeSeconds(), 0.0);
    EXPECT_TRUE(analytics.IsCollectionEnabled());
}

TEST_F(RemoteConfig, TheReadinessAnswerSendsInstallerAndDeviceKind) {
    analytics.SetInstallerPackageName("com.android.vending");
    AnalyticsManager::LoadDefaultConfig();
    StartAnalytics();
    EXPECT_EQ(CountEvent("installer_com_android_vending"), 1);
    EXPECT_EQ(analytics.UserProperty("DeviceByOS").rfind("Android_", 0), 0u);
}

TEST_F(RemoteConfig, AnUnavailableServiceSendsNothingAndFetchesNothing) {
    // The status has to be scripted before StartAnalytics, which waits for the readiness answer.
    // With a refusal the manager stays uninitialised, later log calls are dropped and getters
    // still answer from the defaults.
    analytics.SetDependencyStatus(platform::AnalyticsDependencyStatus::UnavailableMissing);
    AnalyticsManager::LoadDefaultConfig();
    StartAnalytics();
    AnalyticsManager::LogClickFreeGift();
    EXPECT_FALSE(AnalyticsManager::IsInitialized());
    EXPECT_EQ(analytics.FetchCount(), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 18000);
}

// One pair of records with the verdict on each. A case with isPlatformAccepted false must have
// isCommonAccepted false too, even when its common record is good, because the common one is not
// taken after a platform refusal.
struct AcceptanceCase {
    const char* name;
    std::string android;
    std::string common;
    bool isPlatformAccepted;
    bool isCommonAccepted;
    std::vector<std::string> debugEvents;  // in order
};

class RemoteConfigAcceptance : public RemoteConfig, public ::testing::WithParamInterface<AcceptanceCase> {};

TEST_P(RemoteConfigAcceptance, AcceptsOrRefusesEachRecord) {
    const AcceptanceCase& c = GetParam();
    platform::LogCapture capture;
    Fetch(c.android, c.common);
    // FlushCount is reached through the in-memory store, hence the cast. It is read after the
    // fetch so that only flushes of the save are counted.
    const int flushesBefore = static_cast<platform::MemoryPreferenceStore&>(Prefs()).FlushCount();
    AnalyticsManager::CheckAndSaveRemoteConfig();
    // True after a refusal as well: it marks that the parse was tried, not that a record was
    // accepted.
    EXPECT_TRUE(AnalyticsManager::IsSaved());

    // Comparing the two booleans checks both directions: an accepted record must give r-h, and a
    // refused one must not. The key checks do the same for the cache, where a refused record
    // leaves its key absent.
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoHigh() == "r-h", c.isPlatformAccepted);
    EXPECT_EQ(Prefs().HasKey("rewarded_id_high"), c.isPlatformAccepted);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond() == 7200, c.isCommonAccepted);
    EXPECT_EQ(Prefs().HasKey("gift_second"), c.isCommonAccepted);
    // The cache is flushed only when both records were accepted.
    EXPECT_EQ(static_cast<platform::MemoryPreferenceStore&>(Prefs()).FlushCount() - flushesBefore,
              c.isCommonAccepted ? 1 : 0);

    std::vector<std::string> debug;
    for (const auto& e : Events()) {
        if (e.rfind("debug_", 0) == 0) debug.push_back(e);
    }
    EXPECT_EQ(debug, c.debugEvents);
    if (!c.isPlatformAccepted) {
        EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "AnalyticsManager._SaveRemoteConfig(): remoteConfigPlatform=null"));
    } else if (!c.isCommonAccepted) {
        EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "AnalyticsManager._SaveRemoteConfig(): remoteConfigCommon=null"));
    }
}

// Cuts from the opening quote of the name through the next comma. The quotes keep rewarded_id from
// matching rewarded_id_high. The field must be present (erase throws otherwise), hold no comma in
// its value and not come last, or the closing brace goes with it. For example {"a": 1,"b": 2}
// without a becomes {"b": 2}.
std::string Without(std::string json, const std::string& field) {
    const auto at = json.find("\"" + field + "\"");
    const auto end = json.find(',', at);
    return json.erase(at, end - at + 1);
}

// Puts the new field first and drops the old opening brace: {"a": 1} with "b": 2 becomes {"b":
// 2,"a": 1}. A field already there is not replaced, so callers take it out with Without first. The
// record needs at least one field, or a stray comma would be left.
std::string With(std::string json, const std::string& fieldAndValue) { return "{" + fieldAndValue + "," + json.substr(1); }

// A required field that is absent refuses its record with the parse event alone, and a gift_second
// of 0 is treated alike; a wrong type or a value out of range first sends its own invalid event.
// Prices are optional, so a text or 3000000000, above the 32-bit maximum of 2147483647, costs only
// that field. The long texts separate two limits: 300 << 10 is 307200 characters and breaks the
// whole record, whereas 64 << 10, or 65536, passes as a record but is refused as a unit id.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteConfigAcceptance,
    ::testing::Values(
        AcceptanceCase{"BothValid", kAndroid, kCommon, true, true, {}},
        AcceptanceCase{"AndroidLacksRewardedHigh2", Without(kAndroid, "rewarded_id_high2"), kCommon, false, false,
                       {"debug_configPlatform_parse"}},
        AcceptanceCase{"AndroidLacksBannerHigh", Without(kAndroid, "banner_id_high"), kCommon, false, false,
                       {"debug_configPlatform_parse"}},
        AcceptanceCase{"AndroidAbsent", "", kCommon, false, false, {"debug_configPlatform_parse"}},
        AcceptanceCase{"AndroidNotAnObject", "[1, 2, 3]", kCommon, false, false, {"debug_configPlatform_parse"}},
        AcceptanceCase{"AndroidBrokenText", "{\"banner_id_high\": ", kCommon, false, false,
                       {"debug_configPlatform_parse"}},
        AcceptanceCase{"AndroidPastTheSizeCap", With(kAndroid, "\"padding\": \"" + std::string(300 << 10, 'p') + "\""),
                       kCommon, false, false, {"debug_configPlatform_parse"}},
        AcceptanceCase{"AndroidNestedTooDeep",
                       With(kAndroid, "\"padding\": " + std::string(100000, '[') + std::string(100000, ']')), kCommon,
                       false, false, {"debug_configPlatform_parse"}},
        AcceptanceCase{"AndroidIdOfWrongType", With(Without(kAndroid, "interstitial_id_high"), "\"interstitial_id_high\": 7"),
                       kCommon, false, false, {"debug_configPlatform_invalid_interstitial_id_high", "debug_configPlatform_parse"}},
        AcceptanceCase{"CommonGiftSecondZero", kAndroid, With(Without(kCommon, "gift_second"), "\"gift_second\": 0"), true,
                       false, {"debug_configCommon_parse"}},
        AcceptanceCase{"CommonLacksBannerOffset", kAndroid, Without(kCommon, "banner_offset_millisecond"), true, false,
                       {"debug_configCommon_parse"}},
        AcceptanceCase{"CommonOffsetNegative", kAndroid,
                       With(Without(kCommon, "interstitial_offset_millisecond"), "\"interstitial_offset_millisecond\": -5"),
                       true, false, {"debug_configCommon_invalid_interstitial_offset_millisecond", "debug_configCommon_parse"}},
        AcceptanceCase{"CommonAbsent", kAndroid, "", true, false, {"debug_configCommon_parse"}},
        AcceptanceCase{"CommonPriceOfWrongType", kAndroid, With(kCommon, "\"item_bomb_star\": \"cheap\""), true, true,
                       {"debug_configCommon_invalid_item_bomb_star"}},
        AcceptanceCase{"CommonPriceTooLarge", kAndroid, With(kCommon, "\"item_shuffle_star\": 3000000000"), true, true,
                       {"debug_configCommon_invalid_item_shuffle_star"}},
        // Huge, yet inside the cap of the whole record (AndroidPastTheSizeCap).
        AcceptanceCase{"AndroidHugeRequiredUnitId", With(Without(kAndroid, "interstitial_id_high"),
                                                         "\"interstitial_id_high\": \"" + std::string(64 << 10, 'x') + "\""),
                       kCommon, false, false, {"debug_configPlatform_invalid_interstitial_id_high", "debug_configPlatform_parse"}},
        AcceptanceCase{"CommonGiftSecondBeyondAMonth", kAndroid,
                       With(Without(kCommon, "gift_second"), "\"gift_second\": 2592001"), true, false,
                       {"debug_configCommon_invalid_gift_second", "debug_configCommon_parse"}}),
    [](const ::testing::TestParamInfo<AcceptanceCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteConfig, RefusedFieldsKeepTheirDefaults) {
    Fetch(With(Without(kAndroid, "inhouse_ad_pindarow"), "\"inhouse_ad_pindarow\": \"yes\""),
          With(kCommon, "\"item_bomb_star\": -40"));
    {
        qmtest::ExpectErrors refused("the value is refused");
        AnalyticsManager::CheckAndSaveRemoteConfig();
    }
    EXPECT_EQ(CountEvent("debug_configPlatform_invalid_inhouse_ad_pindarow"), 1);
    // Reading the text as a truthy value would give true, so false shows that the default was
    // kept.
    EXPECT_FALSE(AnalyticsManager::GetRemoteConfigInhouseAdPindarow());
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigItemBombStar(), 600);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigItemExtraTimeStar(), 800);
    // An accepted record missing an ordinary field keeps that field's default.
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigItemSearchStar(), 300);
}

TEST_F(RemoteConfig, AcceptedValuesComeBackFromTheCacheNextStartExceptTheNeverCachedOnes) {
    Fetch(kAndroid, kCommon);
    AnalyticsManager::CheckAndSaveRemoteConfig();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftFirstSecond(), 30);

    // Next start: no fetch yet.
    AnalyticsManager::Reset();
    // Reset drops what is held in memory but the preferences stay, so the values read from here on
    // come from the cache or from the defaults.
    AnalyticsManager::LoadDefaultConfig();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigStoreVersionCode(), 1020);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigInterstitialMedium(), "i-m");
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoHigh2(), "r-h2");
    EXPECT_FALSE(AnalyticsManager::GetRemoteConfigInhouseAdFernwick());
    EXPECT_TRUE(AnalyticsManager::GetRemoteConfigInhouseAdPindarow());
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 7200);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigAddTimeSecond(), 90);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigDefeatStreakForExtraSecond4(), 11);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigDefeatStreakExtraSecond4(), 75);
    EXPECT_EQ(Prefs().GetInt("defeat_streak_extra_second4", 0), 75);
    // Never cached.
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftFirstSecond(), 600);
    EXPECT_FALSE(Prefs().HasKey("first_gift_second"));
    EXPECT_FALSE(Prefs().HasKey("banner_offset_millisecond"));
    EXPECT_FALSE(Prefs().HasKey("interstitial_id"));
    EXPECT_FALSE(Prefs().HasKey("rewarded_id"));
    EXPECT_TRUE(Prefs().HasKey("interstitial_offset_millisecond"));
}

TEST_F(RemoteConfig, TheStaticDataPricesWithTheRemoteValues) {
    Fetch(kAndroid, kCommon);
    AnalyticsManager::CheckAndSaveRemoteConfig();
    EXPECT_EQ(DataManager::Instance().GetItemUnlockStar(EGameItemType::ExtraTime), 800);
}

TEST_F(RemoteConfig, CachedFlagsAreTrueOnlyForOne) {
    // Flags are cached as integers and just 1 reads as true, so 2 counts as false. Grisholt has no
    // stored key and keeps its default of true.
    Prefs().SetInt("inhouse_ad_fernwick", 0);
    Prefs().SetInt("inhouse_ad_pindarow", 1);
    Prefs().SetInt("inhouse_ad_tolvary", 2);
    AnalyticsManager::LoadDefaultConfig();
    EXPECT_FALSE(AnalyticsManager::GetRemoteConfigInhouseAdFernwick());
    EXPECT_TRUE(AnalyticsManager::GetRemoteConfigInhouseAdPindarow());
    EXPECT_FALSE(AnalyticsManager::GetRemoteConfigInhouseAdTolvary());
    EXPECT_TRUE(AnalyticsManager::GetRemoteConfigInhouseAdGrisholt());
}

TEST_F(RemoteConfig, ADamagedCachedNumberFallsBackToItsDefault) {
    platform::LogCapture capture;
    Prefs().SetInt("gift_second", -100);
    AnalyticsManager::LoadDefaultConfig();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 18000);
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "gift_second"));
}

TEST_F(RemoteConfig, TheParseIsTriedOncePerRunEvenWhenItFailed) {
    Fetch(Without(kAndroid, "rewarded_id_high2"), kCommon);
    // Lives to the end of the test, over both save calls and the getter. All three could start a
    // parse, yet the failed first try is final and sends a single event.
    qmtest::ExpectErrors incomplete("remoteConfigPlatform=null");
    AnalyticsManager::CheckAndSaveRemoteConfig();
    AnalyticsManager::CheckAndSaveRemoteConfig();
    (void)AnalyticsManager::GetRemoteConfigRewardedVideoHigh();
    EXPECT_EQ(CountEvent("debug_configPlatform_parse"), 1);
}

TEST_F(RemoteConfig, TheFirstGetterAfterTheFetchParses) {
    Fetch(kAndroid, kCommon);
    EXPECT_TRUE(AnalyticsManager::IsFetched());
    EXPECT_FALSE(AnalyticsManager::IsSaved());
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigAddTimeSecond(), 90);
    EXPECT_TRUE(AnalyticsManager::IsSaved());
}

TEST_F(RemoteConfig, AGetterBeforeTheRecordsExistReportsAndBuildsThem) {
    analytics.SetServerReachable(false);
    // LoadDefaultConfig is not called here, so there are no records yet. The first getter reports
    // the missing common record and builds both, which is why the platform getter finds its own
    // and sends nothing.
    StartAnalytics();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigItemSearchStar(), 300);
    EXPECT_EQ(CountEvent("debug_configCommon_null"), 1);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoHigh(), "quillmere-rewarded-high");
    EXPECT_EQ(CountEvent("debug_configPlatform_null"), 0);  // built together with the common record
}

TEST_F(RemoteConfig, UntieredUnitIdsArePushedToTheAdsManagerOutsideTestMode) {
    MyAdsManager* adsManager = MyAdsManager::Instance();
    // Initialised before the fetch because the ids are pushed during the parse, and the manager's
    // mode then decides whether they are stored.
    adsManager->Initialize(false, nullptr);
    std::string android = With(Without(kAndroid, "rewarded_id"), "\"rewarded_id\": \"r-pushed\"");
    Fetch(android, kCommon);
    AnalyticsManager::CheckAndSaveRemoteConfig();
    EXPECT_EQ(Prefs().GetString(MyAdsManager::KEY_REWARDED_AD_ID, "none"), "r-pushed");
    // An empty interstitial_id leaves the manager's stored id untouched.
    EXPECT_FALSE(Prefs().HasKey(MyAdsManager::KEY_INTERSTITIAL_AD_ID));
}

TEST_F(RemoteConfig, InTestModeThePushedIdsAreNotStored) {
    MyAdsManager::Instance()->Initialize(true, nullptr);
    Fetch(With(Without(kAndroid, "rewarded_id"), "\"rewarded_id\": \"r-pushed\""), kCommon);
    AnalyticsManager::CheckAndSaveRemoteConfig();
    EXPECT_EQ(Prefs().GetString(MyAdsManager::KEY_REWARDED_AD_ID), ServicesConfig::Current().TestRewardedId);
}

// Each number has its own range; a refused one keeps its default, a text
// longer than any unit id is neither used nor cached.
TEST_F(RemoteConfig, NumbersOutsideTheirRangeAndOverlongTextsAreRefused) {
    struct Case {
        const char* field;
        const char* value;
        std::int32_t (*getter)();
        std::int32_t kept;
    };
    const Case cases[] = {
        {"add_time_second", "3601", &AnalyticsManager::GetRemoteConfigAddTimeSecond, 120},
        {"item_search_star", "100000", &AnalyticsManager::GetRemoteConfigItemSearchStar, 300},
        {"bomb_second_percent", "1001", &AnalyticsManager::GetRemoteConfigBombSecondPercent, 120},
        {"item_increase_star_max_percent", "5000", &AnalyticsManager::GetRemoteConfigItemIncreaseStarMaxPercent, 100},
        {"defeat_streak_extra_second2", "-1", &AnalyticsManager::GetRemoteConfigDefeatStreakExtraSecond2, 30},
        {"first_gift_second", "4000000", &AnalyticsManager::GetRemoteConfigFreeGiftFirstSecond, 600},
    };
    // Each turn acts as a new run: Reset allows another parse, and ClearRecords empties the events
    // so that a count of 1 belongs to this turn alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        AnalyticsManager::Reset();
        analytics.ClearRecords();
        // The 257-character id is refused without costing the record, since this tier is not
        // required. Without needs its field to be there, so a number kCommon lacks, such as
        // item_search_star, is just added, while add_time_second is taken out first.
        Fetch(With(Without(kAndroid, "rewarded_id_medium"), "\"rewarded_id_medium\": \"" + std::string(257, 'm') + "\""),
              With(kCommon.find(c.field) != std::string::npos ? Without(kCommon, c.field) : kCommon,
                   std::string("\"") + c.field + "\": " + c.value));
        {
            qmtest::ExpectErrors refused("the value is refused");
            AnalyticsManager::CheckAndSaveRemoteConfig();
        }
        EXPECT_EQ(c.getter(), c.kept);
        EXPECT_EQ(CountEvent(std::string("debug_configCommon_invalid_") + c.field), 1);
        EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 7200);  // the record is accepted
        EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoMedium(), "quillmere-rewarded-medium");
        EXPECT_EQ(Prefs().GetString("rewarded_id_medium"), "quillmere-rewarded-medium");
    }
}

TEST_F(RemoteConfig, TheLongestGiftWaitIsAccepted) {
    // 2592000 is 30 * 24 * 3600, the upper edge of the range; 2592001 is refused in the acceptance
    // cases.
    Fetch(kAndroid, With(Without(kCommon, "gift_second"), "\"gift_second\": 2592000"));
    AnalyticsManager::CheckAndSaveRemoteConfig();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 2592000);
}

TEST_F(RemoteConfig, ADamagedCachedTextFallsBackToItsDefault) {
    platform::LogCapture capture;
    // Both entries are beyond their limits, a text of 300 characters and 99999 seconds, and each
    // accounts for one of the two error lines counted at the end.
    Prefs().SetString("rewarded_id_high", std::string(300, 'r'));
    Prefs().SetInt("add_time_second", 99999);
    AnalyticsManager::LoadDefaultConfig();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoHigh(), "quillmere-rewarded-high");
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigAddTimeSecond(), 120);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 2);
}

}  // namespace
