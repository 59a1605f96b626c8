// The analytics and remote-configuration facade.
//
// Remote configuration: two records of tuning values ("android" and
// "common"), built at start from the preference-store cache and the built-in
// defaults, replaced once per run by freshly fetched values when those pass
// their checks, and cached under their field names for the next start. Every
// other part of the game reads them through the getters below.
//
// Analytics: one named operation per fact; each builds bare event names (no
// parameters) or a user property and sends it once the service has answered
// ready and while the player's consent answer grants collection. Otherwise
// everything is dropped, never queued; no operation ever reports failure to
// its caller.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "content/MyLocalizationManagerBase.h"
#include "data/DataHooks.h"
#include "data/GameEnums.h"
#include "data/ProfileReporting.h"
#include "platform/AnalyticsService.h"

class AnalyticsManager {
public:
    using ELanguage = MyLocalizationManagerBase::ELanguage;

    // The records of the remote keys "android" and "common"
    // (data/RemoteConfigRecord.h: members, defaults and the field tables).
    using RemoteConfigPlatform = ::RemoteConfigPlatform;
    using RemoteConfigCommon = ::RemoteConfigCommon;

    AnalyticsManager() = delete;

    // The longest remote or cached text value accepted (unit ids are far shorter).
    static constexpr std::size_t MAX_REMOTE_TEXT_LENGTH = kRemoteTextMaxLength;

    // ---- wiring ----
    // The outside service (none: the process-wide LocalAnalyticsService).
    static void SetService(platform::AnalyticsService* service);
    static platform::AnalyticsService& Service();
    // Forgets every record and flag, as at process start (tests).
    static void Reset();
    // Hooks the static data and the profile hand their reports to.
    static IDataRemoteConfig& RemoteConfigHook();
    static IDebugEventReporter& DebugReporterHook();
    static IUserPropertyReporter& UserPropertyHook();

    // ---- remote configuration ----
    static void LoadDefaultConfig();
    static void Initialize();
    static void CheckAndSaveRemoteConfig();
    static bool IsInitialized() { return _isInitialized.load(); }
    // The player's consent answer: events and user properties are sent, and
    // the service collects, only while it is granted. Initialize reads the
    // stored answer; the consent flow hands over every later one.
    static void SetCollectionConsent(bool isGranted);
    static bool HasCollectionConsent() { return _hasConsent.load(); }
    static bool IsFetched() { return _isFetched; }
    static bool IsSaved() { return _isSaved; }

    // The held records. Each getter first parses values fetched and not yet
    // parsed; a record not yet built raises "configPlatform_null" or
    // "configCommon_null" and both are built from the cache and defaults.
    static const RemoteConfigPlatform& GetRemoteConfigPlatform();
    static const RemoteConfigCommon& GetRemoteConfigCommon();

    static std::int32_t GetRemoteConfigStoreVersionCode() { return GetRemoteConfigPlatform().min_store_ver; }
    static std::string GetRemoteConfigInterstitialMedium() { return GetRemoteConfigPlatform().interstitial_id_medium; }
    static std::string GetRemoteConfigInterstitialHigh() { return GetRemoteConfigPlatform().interstitial_id_high; }
    static std::string GetRemoteConfigInterstitialHigh2() { return GetRemoteConfigPlatform().interstitial_id_high2; }
    static std::string GetRemoteConfigRewardedVideoMedium() { return GetRemoteConfigPlatform().rewarded_id_medium; }
    static std::string GetRemoteConfigRewardedVideoHigh() { return GetRemoteConfigPlatform().rewarded_id_high; }
    static std::string GetRemoteConfigRewardedVideoHigh2() { return GetRemoteConfigPlatform().rewarded_id_high2; }
    static bool GetRemoteConfigInhouseAdFernwick() { return GetRemoteConfigPlatform().inhouse_ad_fernwick; }
    static bool GetRemoteConfigInhouseAdBrambleton() { return GetRemoteConfigPlatform().inhouse_ad_brambleton; }
    static bool GetRemoteConfigInhouseAdPindarow() { return GetRemoteConfigPlatform().inhouse_ad_pindarow; }
    static bool GetRemoteConfigInhouseAdGrisholt() { return GetRemoteConfigPlatform().inhouse_ad_grisholt; }
    static bool GetRemoteConfigInhouseAdTolvary() { return GetRemoteConfigPlatform().inhouse_ad_tolvary; }

    static std::int32_t GetRemoteConfigFreeGiftFirstSecond() { return GetRemoteConfigCommon().first_gift_second; }
    static std::int32_t GetRemoteConfigFreeGiftSecond() { return GetRemoteConfigCommon().gift_second; }
    static std::int32_t GetRemoteConfigAddTimeSecond() { return GetRemoteConfigCommon().add_time_second; }
    static std::int32_t GetRemoteConfigAddTimeStarPercent() { return GetRemoteConfigCommon().add_time_star_percent; }
    static std::int32_t GetRemoteConfigBombSecondPercent() { return GetRemoteConfigCommon().bomb_second_percent; }
    static std::int32_t GetRemoteConfigItemIncreaseStarByNumLevel() {
        return GetRemoteConfigCommon().item_increase_star_by_num_level;
    }
    static std::int32_t GetRemoteConfigItemIncreaseStarPercent() {
        return GetRemoteConfigCommon().item_increase_star_percent;
    }
    static std::int32_t GetRemoteConfigItemIncreaseStarMaxPercent() {
        return GetRemoteConfigCommon().item_increase_star_max_percent;
    }
    static std::int32_t GetRemoteConfigItemShuffleStar() { return GetRemoteConfigCommon().item_shuffle_star; }
    static std::int32_t GetRemoteConfigItemSearchStar() { return GetRemoteConfigCommon().item_search_star; }
    static std::int32_t GetRemoteConfigItemExtraTimeStar() { return GetRemoteConfigCommon().item_extra_time_star; }
    static std::int32_t GetRemoteConfigItemExtraTimeSecond() { return GetRemoteConfigCommon().item_extra_time_second; }
    static std::int32_t GetRemoteConfigItemDestroyBombStar() { return GetRemoteConfigCommon().item_destroy_bomb_star; }
    static std::int32_t GetRemoteConfigItemBombStar() { return GetRemoteConfigCommon().item_bomb_star; }
    static std::int32_t GetRemoteConfigPassedSecondToCountDefeatStreak() {
        return GetRemoteConfigCommon().passed_second_to_count_defeat_streak;
    }
    static std::int32_t GetRemoteConfigDefeatStreakForExtraSecond() {
        return GetRemoteConfigCommon().defeat_streak_for_extra_second;
    }
    static std::int32_t GetRemoteConfigDefeatStreakExtraSecond() {
        return GetRemoteConfigCommon().defeat_streak_extra_second;
    }
    static std::int32_t GetRemoteConfigDefeatStreakForExtraSecond2() {
        return GetRemoteConfigCommon().defeat_streak_for_extra_second2;
    }
    static std::int32_t GetRemoteConfigDefeatStreakExtraSecond2() {
        return GetRemoteConfigCommon().defeat_streak_extra_second2;
    }
    static std::int32_t GetRemoteConfigDefeatStreakForExtraSecond3() {
        return GetRemoteConfigCommon().defeat_streak_for_extra_second3;
    }
    static std::int32_t GetRemoteConfigDefeatStreakExtraSecond3() {
        return GetRemoteConfigCommon().defeat_streak_extra_second3;
    }
    static std::int32_t GetRemoteConfigDefeatStreakForExtraSecond4() {
        return GetRemoteConfigCommon().defeat_streak_for_extra_second4;
    }
    static std::int32_t GetRemoteConfigDefeatStreakExtraSecond4() {
        return GetRemoteConfigCommon().defeat_streak_extra_second4;
    }

    // The built-in defaults (the tiered unit ids come from "Configs/services").
    static RemoteConfigPlatform DefaultPlatform();
    static RemoteConfigCommon DefaultCommon();

    // ---- user properties ----
    static void SetLanguage(ELanguage language);
    static void SetDeviceByOS(const std::string& device);
    static void SetStar(int money);
    static void SetFreeGiftQuantity(int quantity);
    static void SetAddStarQuantity(int quantity);
    static void SetRewardSmallLevel(int level);
    static void SetRewardLargeLevel(int level);
    static void SetItemShuffleQuantity(int quantity);
    static void SetItemSearchQuantity(int quantity);
    static void SetItemExtraTimeQuantity(int quantity);
    static void SetItemDestroyBombQuantity(int quantity);
    static void SetItemBombQuantity(int quantity);
    static void SetUseItemShuffle(int quantity);
    static void SetUseItemSearch(int quantity);
    static void SetUseItemExtraTime(int quantity);
    static void SetUseItemDestroyBomb(int quantity);
    static void SetUseItemBomb(int quantity);
    static void SetChallengeLevel(int level);
    static void SetEndlessLevel(int level);
    static void SetLimitedTimeLevel(int level);
    static void SetTimeBombLevel(int level);
    static void SetTrackingPermission(const std::string& permission);
    static void SetAddTimeQuantity(int quantity);

    // ---- events with fixed names ----
    static void LogStoreNewVersion();
    static void LogStoreNewVersionReject();
    static void LogStoreNewVersionAccept();
    static void LogRateOffer();
    static void LogRateOfferReject();
    static void LogRateOfferAccept();
    static void LogClickFreeGift();
    static void LogClickFreeGiftReceive();
    static void LogClickFreeGiftReceiveMore();
    static void LogClickGameChallenge();
    static void LogClickGameEndless();
    static void LogClickGameLimitedTime();
    static void LogClickGameTimeBomb();
    static void LogClickSettingPopupRate();
    static void LogClickExtraStarPopupWatch();
    static void LogClickExtraStarPopupClose();
    static void LogClickExtraTimePopupWatch();
    static void LogClickExtraTimePopupStar();
    static void LogClickExtraTimePopupClose();
    static void LogClickPausePopupChange();
    static void LogClickPausePopupQuit();
    static void LogClickPausePopupRestart();
    static void LogClickPausePopupResume();
    static void LogClickResultPopupQuitEarly();
    static void LogClickResultPopupQuit();
    static void LogClickResultPopupRestartEarly();
    static void LogClickResultPopupRestart();
    static void LogClickResultPopupNextEarly();
    static void LogClickResultPopupNext();
    static void LogSuggestSearch();
    static void LogSuggestShuffle();
    static void LogSuggestExtraTime();
    static void LogSuggestExtraTimePopup();
    static void LogSuggestDestroyBomb();
    static void LogInhouseAdsFernwickShow();
    static void LogInhouseAdsFernwickClick();
    static void LogInhouseAdsBrambletonShow();
    static void LogInhouseAdsBrambletonClick();
    static void LogInhouseAdsPindarowShow();
    static void LogInhouseAdsPindarowClick();
    static void LogInhouseAdsGrisholtShow();
    static void LogInhouseAdsGrisholtClick();
    static void LogInhouseAdsTolvaryShow();
    static void LogInhouseAdsTolvaryClick();

    // ---- events built from arguments ----
    static void LogDebug(std::string_view log);
    static void LogInstallerName(const std::string& name);
    static void LogGamePlay(EGameMode mode);
    static void LogChallengeDefeatExtraSecond(int time);
    static void LogLimitedTimeDefeatExtraSecond(int time);
    static void LogChallengeWin(int level);
    static void LogChallengeLose(int level);
    static void LogEndlessWin(int level);
    static void LogEndlessLose(int level);
    static void LogLimitedTimeWin(int level);
    static void LogLimitedTimeLose(int level);
    static void LogTimeBombWin(int level);
    static void LogTimeBombLose(int level);
    static void LogShuffleTime(EGameMode mode, int level, int time);
    static void LogUseItem(EGameItemType type);
    static void LogClickSettingPopupMusic(int index);
    static void LogClickSettingPopupVibration(bool isturnOn);
    static void LogClickSettingPopupShake(bool isturnOn);
    static void LogClickSettingPopupNotification(bool isturnOn);
    static void LogAdsVideoChangeThemeStart(EThemeType type, int index);

    // ---- advertising loads (number: the caller's attempt or tier counter) ----
    static void LogAdsVideoHigh2LoadSucceed(int number);
    static void LogAdsVideoHigh2LoadFailed(int number);
    static void LogAdsVideoHighLoadSucceed(int number);
    static void LogAdsVideoHighLoadFailed(int number);
    static void LogAdsVideoMediumLoadSucceed(int number);
    static void LogAdsVideoMediumLoadFailed(int number);
    static void LogAdsVideoLoadSucceed(int number);
    static void LogAdsVideoLoadFailed(int number);
    static void LogAdsInterstitialHigh2LoadSucceed(int number);
    static void LogAdsInterstitialHigh2LoadFailed(int number);
    static void LogAdsInterstitialHighLoadSucceed(int number);
    static void LogAdsInterstitialHighLoadFailed(int number);
    static void LogAdsInterstitialMediumLoadSucceed(int number);
    static void LogAdsInterstitialMediumLoadFailed(int number);
    static void LogAdsInterstitialLoadSucceed(int number);
    static void LogAdsInterstitialLoadFailed(int number);

    // ---- rewarded-video offers ----
    static void LogAdsVideoFreeGiftUnavailable();
    static void LogAdsVideoFreeGiftStart();
    static void LogAdsVideoFreeGiftFinish();
    static void LogAdsVideoFreeGiftFail();
    static void LogAdsVideoFreeGiftSkip();
    static void LogAdsVideoChangeThemeUnavailable();
    static void LogAdsVideoChangeThemeFinish();
    static void LogAdsVideoChangeThemeFail();
    static void LogAdsVideoChangeThemeSkip();
    static void LogAdsVideoAddStarUnavailable();
    static void LogAdsVideoAddStarStart();
    static void LogAdsVideoAddStarFinish();
    static void LogAdsVideoAddStarFail();
    static void LogAdsVideoAddStarSkip();
    static void LogAdsVideoAddTimeUnavailable();
    static void LogAdsVideoAddTimeStart();
    static void LogAdsVideoAddTimeFinish();
    static void LogAdsVideoAddTimeFail();
    static void LogAdsVideoAddTimeSkip();

    // ---- interstitials standing in for a missing video ----
    static void LogAdsInterstitialFreeGiftStart();
    static void LogAdsInterstitiallFreeGiftUnavailable();
    static void LogAdsInterstitialAddTimeStart();
    static void LogAdsInterstitialAddTimeUnavailable();
    static void LogAdsInterstitialAddMoneyStart();
    static void LogAdsInterstitialAddMoneyUnavailable();

    // "007", "042", "123".
    static std::string _ConvertLevelString(int level);
    // The platform's spelling of a system-language number ("English", "Unknown").
    static std::string SystemLanguageName(int language);

    static void _LogEvent(const std::string& key);
    static void _SetUserProperty(const std::string& key, const std::string& value);

private:
    static void _OnFetchRemoteConfigComplete();
    static void _SaveRemoteConfig();
    static void _ParsePending();
    static std::string _Shape();
    static void _LogLevelEnd(const char* modeName, int level, bool isWin);

    static inline std::unique_ptr<RemoteConfigPlatform> _remoteConfigPlatform;
    static inline std::unique_ptr<RemoteConfigCommon> _remoteConfigCommon;
    static inline bool _isFetched = false;
    static inline bool _isSaved = false;
    static inline std::atomic<bool> _isInitialized{false};
    static inline std::atomic<bool> _hasConsent{false};
    // Orders the readiness answer (worker) and consent changes (main thread).
    static inline std::mutex _collectionMutex;
};
