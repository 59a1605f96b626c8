/*
 * Holds two remote configuration records and passes game events and user properties to an
 * analytics service. LoadDefaultConfig() fills the records from built-in values and the local
 * cache. Initialize() then starts a chain of check, fetch and activation, whose end only sets a
 * flag on the main thread; the next reader of a record parses the fetched texts, once. Outgoing
 * calls pass through _LogEvent() or _SetUserProperty(), which drop them until the service is
 * initialized and consent is given. The mutex guards the moment when those two conditions meet.
 */
#include "services/AnalyticsManager.h"

#include <array>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "services/GDPR.h"
#include "services/MyAdsManager.h"
#include "services/ServicesConfig.h"

namespace {

// Not owned. Null selects the local service, and a service set here must outlive its use, because
// Initialize() hands the pointer to a callback on another thread.
platform::AnalyticsService* g_service = nullptr;

// Created on first use and kept to the end of the program, so Service() can always return a valid
// reference.
platform::AnalyticsService& LocalService() {
    static platform::LocalAnalyticsService local;
    return local;
}

// Null when no engine is running; callers then leave out the cache and work with defaults.
platform::PreferenceStore* Prefs() {
    return platform::Engine::HasCurrent() ? &platform::Engine::Current().Preferences() : nullptr;
}

void LogError(const std::string& operation, const std::string& text) {
    platform::Log::Error("[AnalyticsManager] " + operation + "(): " + text);
}

// ---- refusals ---------------------------------------------------------------
// Remote values are data only: a value of the wrong type, a number outside
// its field's range or a text longer than any unit id is refused with an
// error line and a debug event, and the field keeps its built-in default.
RemoteFieldRefusal RemoteRefusal(const char* recordName) {
    // The callback keeps only the pointer to the record's name, so the name must outlive it; the
    // callers pass string literals. A bad field x of configCommon gives an error line beginning
    // with configCommon.x and the event debug_configCommon_invalid_x.
    return [recordName](const char* key, const std::string& why) {
        LogError("_SaveRemoteConfig", std::string(recordName) + "." + key + " " + why + "; the value is refused.");
        AnalyticsManager::LogDebug(std::string(recordName) + "_invalid_" + key);
    };
}

// A damaged cached value: the default serves.
void CacheDamaged(const char* key, const std::string& why) {
    LogError("LoadDefaultConfig", std::string("the cached ") + key + " " + why + "; the default is used.");
}

// The object in a remote text value; none for anything else.
std::optional<nlohmann::json> ParseObject(const std::string& text) {
    // An empty text returns before the parser is called, so it costs no parse message. Anything
    // else is read within the limits for remote data, and a valid array or number at the top level
    // is turned away as well.
    if (text.empty()) return std::nullopt;
    auto j = platform::json::Parse(text, platform::json::kRemoteLimits, "[AnalyticsManager] _SaveRemoteConfig(): a remote value");
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// ---- hooks for the static data and the profile -------------------------------
class RemoteConfigHookImpl final : public IDataRemoteConfig {
public:
    // Returns a copy, which stays valid when the manager later replaces its record. Asking for it
    // can also trigger the pending parse inside the getter.
    RemoteConfigPlatform Platform() const override { return AnalyticsManager::GetRemoteConfigPlatform(); }
    RemoteConfigCommon Common() const override { return AnalyticsManager::GetRemoteConfigCommon(); }
};

class DebugHookImpl final : public IDebugEventReporter {
public:
    void LogDebug(std::string_view text) override { AnalyticsManager::LogDebug(text); }
};

// Lets code that knows only the reporter interface reach the static setters. The calls go through
// the same consent gate as direct ones.
class UserPropertyHookImpl final : public IUserPropertyReporter {
public:
    void SetStar(int v) override { AnalyticsManager::SetStar(v); }
    void SetFreeGiftQuantity(int v) override { AnalyticsManager::SetFreeGiftQuantity(v); }
    void SetAddStarQuantity(int v) override { AnalyticsManager::SetAddStarQuantity(v); }
    void SetRewardSmallLevel(int v) override { AnalyticsManager::SetRewardSmallLevel(v); }
    void SetRewardLargeLevel(int v) override { AnalyticsManager::SetRewardLargeLevel(v); }
    void SetItemShuffleQuantity(int v) override { AnalyticsManager::SetItemShuffleQuantity(v); }
    void SetItemSearchQuantity(int v) override { AnalyticsManager::SetItemSearchQuantity(v); }
    void SetItemExtraTimeQuantity(int v) override { AnalyticsManager::SetItemExtraTimeQuantity(v); }
    void SetItemDestroyBombQuantity(int v) override { AnalyticsManager::SetItemDestroyBombQuantity(v); }
    void SetItemBombQuantity(int v) override { AnalyticsManager::SetItemBombQuantity(v); }
    void SetUseItemShuffle(int v) override { AnalyticsManager::SetUseItemShuffle(v); }
    void SetUseItemSearch(int v) override { AnalyticsManager::SetUseItemSearch(v); }
    void SetUseItemExtraTime(int v) override { AnalyticsManager::SetUseItemExtraTime(v); }
    void SetUseItemDestroyBomb(int v) override { AnalyticsManager::SetUseItemDestroyBomb(v); }
    void SetUseItemBomb(int v) override { AnalyticsManager::SetUseItemBomb(v); }
    void SetChallengeLevel(int v) override { AnalyticsManager::SetChallengeLevel(v); }
    void SetEndlessLevel(int v) override { AnalyticsManager::SetEndlessLevel(v); }
    void SetLimitedTimeLevel(int v) override { AnalyticsManager::SetLimitedTimeLevel(v); }
    void SetTimeBombLevel(int v) override { AnalyticsManager::SetTimeBombLevel(v); }
};

}  // namespace

// ---- wiring ------------------------------------------------------------------

void AnalyticsManager::SetService(platform::AnalyticsService* service) { g_service = service; }

// Resolved anew on each call, so a later SetService() reaches events and properties at once.
// Callbacks that already captured a pointer keep the earlier service.
platform::AnalyticsService& AnalyticsManager::Service() { return g_service != nullptr ? *g_service : LocalService(); }

// Clears the records and flags but leaves the chosen service and the cached preferences alone.
// References returned by the getters are invalid afterwards, and the next getter call loads the
// defaults again.
void AnalyticsManager::Reset() {
    _remoteConfigPlatform.reset();
    _remoteConfigCommon.reset();
    _isFetched = false;
    _isSaved = false;
    _isInitialized = false;
    _hasConsent = false;
}

// The hooks hold no state, so one static object of each kind serves all callers, and the reference
// stays valid for the rest of the run.
IDataRemoteConfig& AnalyticsManager::RemoteConfigHook() {
    static RemoteConfigHookImpl hook;
    return hook;
}

IDebugEventReporter& AnalyticsManager::DebugReporterHook() {
    static DebugHookImpl hook;
    return hook;
}

IUserPropertyReporter& AnalyticsManager::UserPropertyHook() {
    static UserPropertyHookImpl hook;
    return hook;
}

// ---- defaults and the cache ------------------------------------------------------

AnalyticsManager::RemoteConfigPlatform AnalyticsManager::DefaultPlatform() {
    const ServicesConfig& ids = ServicesConfig::Current();
    // Fields not assigned below, such as interstitial_id and rewarded_id, keep the initial values
    // of the record type. The minimum store version starts as the running client's own version.
    RemoteConfigPlatform p;
    p.min_store_ver = DataManager::Instance().GetClientVersion();
    p.banner_id_high = ids.BannerIdHigh;
    p.interstitial_id_medium = ids.InterstitialIdMedium;
    p.interstitial_id_high = ids.InterstitialIdHigh;
    p.interstitial_id_high2 = ids.InterstitialIdHigh2;
    p.rewarded_id_medium = ids.RewardedIdMedium;
    p.rewarded_id_high = ids.RewardedIdHigh;
    p.rewarded_id_high2 = ids.RewardedIdHigh2;
    return p;
}

AnalyticsManager::RemoteConfigCommon AnalyticsManager::DefaultCommon() { return RemoteConfigCommon{}; }

void AnalyticsManager::LoadDefaultConfig() {
    // Both records are completed in locals and moved into the members at the end, so a reader
    // never meets a record with defaults but without its cached values. Replacing them ends the
    // life of references handed out earlier.
    auto platformRecord = std::make_unique<RemoteConfigPlatform>(DefaultPlatform());
    auto commonRecord = std::make_unique<RemoteConfigCommon>(DefaultCommon());
    if (platform::PreferenceStore* prefs = Prefs()) {
        // Fields that are never cached keep their defaults.
        ReadCachedRecord(*prefs, *platformRecord, CacheDamaged);
        ReadCachedRecord(*prefs, *commonRecord, CacheDamaged);
    }
    _remoteConfigPlatform = std::move(platformRecord);
    _remoteConfigCommon = std::move(commonRecord);
}

// ---- start of the service ------------------------------------------------------

void AnalyticsManager::Initialize() {
    if (!platform::Engine::HasCurrent()) {
        LogError("Initialize", "no engine is running; analytics stays off.");
        return;
    }
    // Shared ownership: the callbacks below hold the dispatcher themselves, so it still exists
    // when an answer arrives late.
    std::shared_ptr<platform::MainThreadDispatcher> dispatcher = platform::Engine::Current().DispatcherShared();
    // The screen is read here, on the main thread; the answer only sends it.
    const std::string device = MyUtilities::IsTablet() ? "Android_Tablet" : "Android_Phone";
    // Resolved once, so the check, the collection switch and the fetch all go to the same service
    // even if another is set in the meantime.
    platform::AnalyticsService* service = &Service();
    // The player's stored consent answer decides whether anything is collected.
    SetCollectionConsent(GDPR::HasConsent());
    service->CheckAndFixDependencies([service, dispatcher, device](platform::AnalyticsDependencyStatus status) {
        // Worker thread.
        if (status != platform::AnalyticsDependencyStatus::Available) return;
        {
            // Setting the flag and applying the consent form one step under the lock shared with
            // SetCollectionConsent(). If that call comes first, it only stores the answer and this
            // block applies it. If it comes later, it sees the flag and applies the answer itself.
            // Without the lock, an old answer read here could overwrite a newer one.
            std::lock_guard<std::mutex> lock(_collectionMutex);
            _isInitialized = true;
            service->SetAnalyticsCollectionEnabled(_hasConsent.load());
        }
        // The completion does no work on its own thread. It posts to the main thread, so fetch
        // results and configuration flags are handled there.
        service->FetchAsync(0.0, [dispatcher] { dispatcher->Post([] { _OnFetchRemoteConfigComplete(); }); });
        // The installer and device reports follow the flag, because the gate would drop them
        // before it is set.
        LogInstallerName(service->InstallerPackageName());
        SetDeviceByOS(device);
    });
}

void AnalyticsManager::_OnFetchRemoteConfigComplete() {
    platform::AnalyticsService& service = Service();
    // After a failed fetch the flag stays false, so the default or cached records remain in use.
    if (!service.LastFetchSucceeded()) return;
    std::shared_ptr<platform::MainThreadDispatcher> dispatcher = platform::Engine::Current().DispatcherShared();
    // Activation only marks the values as ready. Parsing is left to the next getter or to
    // CheckAndSaveRemoteConfig(), both through _ParsePending().
    service.ActivateAsync([dispatcher] { dispatcher->Post([] { _isFetched = true; }); });
}

void AnalyticsManager::CheckAndSaveRemoteConfig() { _ParsePending(); }

void AnalyticsManager::_ParsePending() {
    // Called at the head of both getters, so fetched values take effect at the first read after
    // activation. The second flag limits the parse to one attempt.
    if (_isFetched && !_isSaved) _SaveRemoteConfig();
}

void AnalyticsManager::_SaveRemoteConfig() {
    if (!_isFetched) return;
    // Set before any parsing. A getter called from within this method then does not start a second
    // parse, and a refused record is not tried again until Reset().
    _isSaved = true;
    platform::AnalyticsService& service = Service();
    platform::PreferenceStore* prefs = Prefs();

    // "android": accepted only with its five high-tier unit ids.
    std::unique_ptr<RemoteConfigPlatform> platformRecord;
    if (auto obj = ParseObject(service.GetString("android"))) {
        // Starts from the defaults, so a refused field keeps its built-in value while the others
        // are taken over. A false result from the reader discards the whole record.
        auto record = std::make_unique<RemoteConfigPlatform>(DefaultPlatform());
        if (ReadRemoteRecord(*obj, *record, RemoteRefusal("configPlatform"))) platformRecord = std::move(record);
    }
    // The record already in use stays. The method returns here, so the common record is not read
    // either.
    if (!platformRecord) {
        LogDebug("configPlatform_parse");
        platform::Log::Error("AnalyticsManager._SaveRemoteConfig(): remoteConfigPlatform=null");
        return;
    }
    _remoteConfigPlatform = std::move(platformRecord);
    const RemoteConfigPlatform& p = *_remoteConfigPlatform;
    // Written back so that LoadDefaultConfig() can start the next run from these values, even when
    // that run gets no fetch.
    if (prefs != nullptr) WriteCachedRecord(*prefs, p);
    // An empty id leaves the ads manager's own default in place.
    if (!p.interstitial_id.empty()) MyAdsManager::Instance()->SetDefaultInterstitialAdId(p.interstitial_id);
    if (!p.rewarded_id.empty()) MyAdsManager::Instance()->SetDefaultRewardedAdId(p.rewarded_id);

    // "common": accepted only with non-zero offsets and gift wait.
    std::unique_ptr<RemoteConfigCommon> commonRecord;
    if (auto obj = ParseObject(service.GetString("common"))) {
        auto record = std::make_unique<RemoteConfigCommon>(DefaultCommon());
        if (ReadRemoteRecord(*obj, *record, RemoteRefusal("configCommon"))) commonRecord = std::move(record);
    }
    // By now the platform record is already in force and its ids are passed on; only the common
    // record stays as it was.
    if (!commonRecord) {
        LogDebug("configCommon_parse");
        platform::Log::Error("AnalyticsManager._SaveRemoteConfig(): remoteConfigCommon=null");
        return;
    }
    _remoteConfigCommon = std::move(commonRecord);
    if (prefs != nullptr) {
        // The flush comes once, at the end, after the values of both records have been written.
        WriteCachedRecord(*prefs, *_remoteConfigCommon);
        prefs->Flush();
    }
}

// The returned reference lasts only until the record is replaced, which a later getter call can do
// through the pending parse. Copy what has to be kept for longer.
const AnalyticsManager::RemoteConfigPlatform& AnalyticsManager::GetRemoteConfigPlatform() {
    _ParsePending();
    if (!_remoteConfigPlatform) {
        LogDebug("configPlatform_null");
        LoadDefaultConfig();
    }
    return *_remoteConfigPlatform;
}

const AnalyticsManager::RemoteConfigCommon& AnalyticsManager::GetRemoteConfigCommon() {
    _ParsePending();
    if (!_remoteConfigCommon) {
        LogDebug("configCommon_null");
        // Loads both records, not just the missing one, so a platform record obtained before this
        // call is replaced too.
        LoadDefaultConfig();
    }
    return *_remoteConfigCommon;
}

// ---- the two primitives ------------------------------------------------------------

void AnalyticsManager::_LogEvent(const std::string& key) {
    // Calls made too early, or without consent, are dropped and not queued. Both flags are read
    // atomically because Initialize() also sends from its worker thread.
    if (!_isInitialized.load() || !_hasConsent.load()) return;
    Service().LogEvent(key);
}

void AnalyticsManager::_SetUserProperty(const std::string& key, const std::string& value) {
    // A property set before the start is lost, so its setter has to be called again later for the
    // value to arrive.
    if (!_isInitialized.load() || !_hasConsent.load()) return;
    Service().SetUserProperty(key, value);
}

void AnalyticsManager::SetCollectionConsent(bool isGranted) {
    std::lock_guard<std::mutex> lock(_collectionMutex);
    // The answer is stored in any case but passed to the service only once that has started.
    // Before that, Initialize() applies it when the dependency check succeeds.
    _hasConsent = isGranted;
    if (_isInitialized.load()) Service().SetAnalyticsCollectionEnabled(isGranted);
}

// ---- user properties -------------------------------------------------------------------

std::string AnalyticsManager::SystemLanguageName(int language) {
    // The position is the platform's language number: 0 is Afrikaans, 10 English, 41
    // ChineseTraditional. The order must therefore not change. Number 42 is the explicit Unknown
    // entry, and numbers outside the table give the same text.
    static const std::array<const char*, 43> kNames = {
        "Afrikaans", "Arabic",    "Basque",     "Belarusian",    "Bulgarian",         "Catalan",
        "Chinese",   "Czech",     "Danish",     "Dutch",         "English",           "Estonian",
        "Faroese",   "Finnish",   "French",     "German",        "Greek",             "Hebrew",
        "Hungarian", "Icelandic", "Indonesian", "Italian",       "Japanese",          "Korean",
        "Latvian",   "Lithuanian", "Norwegian", "Polish",        "Portuguese",        "Romanian",
        "Russian",   "SerboCroatian", "Slovak", "Slovenian",     "Spanish",           "Swedish",
        "Thai",      "Turkish",   "Ukrainian",  "Vietnamese",    "ChineseSimplified", "ChineseTraditional",
        "Unknown"};
    if (language < 0 || language >= static_cast<int>(kNames.size())) return "Unknown";
    return kNames[static_cast<std::size_t>(language)];
}

void AnalyticsManager::SetLanguage(ELanguage language) {
    // Two separate properties: the device's language under SystemLanguage, the game's own under
    // GameLanguage.
    _SetUserProperty("SystemLanguage", SystemLanguageName(platform::Application::SystemLanguage()));
    // The 18 languages of the settings popup plus the general Chinese value, which makes 19. A
    // language added to the popup has to be added here as well, or it is reported as English.
    static const std::array<ELanguage, 19> kOffered = {
        ELanguage::Arabic,     ELanguage::Chinese,  ELanguage::English,    ELanguage::French,
        ELanguage::German,     ELanguage::Indonesian, ELanguage::Italian,  ELanguage::Japanese,
        ELanguage::Korean,     ELanguage::Portuguese, ELanguage::Russian,  ELanguage::Spanish,
        ELanguage::Thai,       ELanguage::Turkish,  ELanguage::Ukrainian,  ELanguage::Vietnamese,
        ELanguage::ChineseSimplified, ELanguage::ChineseTraditional, ELanguage::Hindi};
    bool isOffered = false;
    for (ELanguage l : kOffered) isOffered = isOffered || l == language;
    _SetUserProperty("GameLanguage", isOffered ? MyLocalizationManagerBase::LanguageName(language) : "English");
}

// Initialize() calls this from the worker thread with a text built beforehand on the main thread,
// where the screen is read.
void AnalyticsManager::SetDeviceByOS(const std::string& device) { _SetUserProperty("DeviceByOS", device); }

// Generates one setter per row; numbers travel as text, so SetStar(12) sends the property Star
// with the value "12". The macro is undefined after its last row.
#define QM_INT_PROPERTY(Operation, Property) \
    void AnalyticsManager::Operation(int value) { _SetUserProperty(Property, std::to_string(value)); }
// The property text need not follow the method name: SetItemShuffleQuantity writes ItemShuffle,
// while SetUseItemShuffle writes UseItemShuffle. Two rows with the same text would overwrite each
// other's value.
QM_INT_PROPERTY(SetStar, "Star")
QM_INT_PROPERTY(SetFreeGiftQuantity, "FreeGiftQuantity")
QM_INT_PROPERTY(SetAddStarQuantity, "AddStarQuantity")
QM_INT_PROPERTY(SetRewardSmallLevel, "RewardSmallLevel")
QM_INT_PROPERTY(SetRewardLargeLevel, "RewardLargeLevel")
QM_INT_PROPERTY(SetItemShuffleQuantity, "ItemShuffle")
QM_INT_PROPERTY(SetItemSearchQuantity, "ItemSearch")
QM_INT_PROPERTY(SetItemExtraTimeQuantity, "ItemExtraTime")
QM_INT_PROPERTY(SetItemDestroyBombQuantity, "ItemDestroyBomb")
QM_INT_PROPERTY(SetItemBombQuantity, "ItemBomb")
QM_INT_PROPERTY(SetUseItemShuffle, "UseItemShuffle")
QM_INT_PROPERTY(SetUseItemSearch, "UseItemSearch")
QM_INT_PROPERTY(SetUseItemExtraTime, "UseItemExtraTime")
QM_INT_PROPERTY(SetUseItemDestroyBomb, "UseItemDestroyBomb")
QM_INT_PROPERTY(SetUseItemBomb, "UseItemBomb")
QM_INT_PROPERTY(SetChallengeLevel, "ChallengeLevel")
QM_INT_PROPERTY(SetEndlessLevel, "EndlessLevel")
QM_INT_PROPERTY(SetLimitedTimeLevel, "LimitedTimeLevel")
QM_INT_PROPERTY(SetTimeBombLevel, "TimeBombLevel")
QM_INT_PROPERTY(SetAddTimeQuantity, "AddTimeQuantity")
#undef QM_INT_PROPERTY

void AnalyticsManager::SetTrackingPermission(const std::string& permission) {
    _SetUserProperty("TrackingPermission", permission);
}

// ---- events with fixed names ---------------------------------------------------------

#define QM_EVENT(Operation, Name) \
    void AnalyticsManager::Operation() { _LogEvent(Name); }
// Each row defines a method without arguments that sends one fixed name through the gate. The text
// is what the service counts, so changing it starts a new series, while renaming the method has no
// such effect. The two can differ, as in LogSuggestSearch, which sends suggest_item_search.
QM_EVENT(LogStoreNewVersion, "store_new_version")
QM_EVENT(LogStoreNewVersionReject, "store_new_version_reject")
QM_EVENT(LogStoreNewVersionAccept, "store_new_version_accept")
QM_EVENT(LogRateOffer, "rate_offer")
QM_EVENT(LogRateOfferReject, "rate_offer_reject")
QM_EVENT(LogRateOfferAccept, "rate_offer_accept")
QM_EVENT(LogClickFreeGift, "click_free_gift")
QM_EVENT(LogClickFreeGiftReceive, "click_free_gift_receive")
QM_EVENT(LogClickFreeGiftReceiveMore, "click_free_gift_receive_more")
QM_EVENT(LogClickGameChallenge, "click_game_challenge")
QM_EVENT(LogClickGameEndless, "click_game_endless")
QM_EVENT(LogClickGameLimitedTime, "click_game_limited_time")
QM_EVENT(LogClickGameTimeBomb, "click_game_time_bomb")
QM_EVENT(LogClickSettingPopupRate, "click_setting_popup_rate")
QM_EVENT(LogClickExtraStarPopupWatch, "click_extra_star_popup_watch")
QM_EVENT(LogClickExtraStarPopupClose, "click_extra_star_popup_close")
QM_EVENT(LogClickExtraTimePopupWatch, "click_extra_time_popup_watch")
QM_EVENT(LogClickExtraTimePopupStar, "click_extra_time_popup_star")
QM_EVENT(LogClickExtraTimePopupClose, "click_extra_time_popup_close")
QM_EVENT(LogClickPausePopupChange, "click_pause_popup_change")
QM_EVENT(LogClickPausePopupQuit, "click_pause_popup_quit")
QM_EVENT(LogClickPausePopupRestart, "click_pause_popup_restart")
QM_EVENT(LogClickPausePopupResume, "click_pause_popup_resume")
QM_EVENT(LogClickResultPopupQuitEarly, "click_result_popup_quit_early")
QM_EVENT(LogClickResultPopupQuit, "click_result_popup_quit")
QM_EVENT(LogClickResultPopupRestartEarly, "click_result_popup_restart_early")
QM_EVENT(LogClickResultPopupRestart, "click_result_popup_restart")
QM_EVENT(LogClickResultPopupNextEarly, "click_result_popup_next_early")
QM_EVENT(LogClickResultPopupNext, "click_result_popup_next")
QM_EVENT(LogSuggestSearch, "suggest_item_search")
QM_EVENT(LogSuggestShuffle, "suggest_item_shuffle")
QM_EVENT(LogSuggestExtraTime, "suggest_item_extra_time")
QM_EVENT(LogSuggestExtraTimePopup, "suggest_extra_time_popup")
QM_EVENT(LogSuggestDestroyBomb, "suggest_item_destroy_bomb")
QM_EVENT(LogInhouseAdsFernwickShow, "inhouse_ad_fernwick_show")
QM_EVENT(LogInhouseAdsFernwickClick, "inhouse_ad_fernwick_click")
QM_EVENT(LogInhouseAdsBrambletonShow, "inhouse_ad_brambleton_show")
QM_EVENT(LogInhouseAdsBrambletonClick, "inhouse_ad_brambleton_click")
QM_EVENT(LogInhouseAdsPindarowShow, "inhouse_ad_pindarow_show")
QM_EVENT(LogInhouseAdsPindarowClick, "inhouse_ad_pindarow_click")
QM_EVENT(LogInhouseAdsGrisholtShow, "inhouse_ad_grisholt_show")
QM_EVENT(LogInhouseAdsGrisholtClick, "inhouse_ad_grisholt_click")
QM_EVENT(LogInhouseAdsTolvaryShow, "inhouse_ad_tolvary_show")
QM_EVENT(LogInhouseAdsTolvaryClick, "inhouse_ad_tolvary_click")
#undef QM_EVENT

// ---- events built from arguments -----------------------------------------------------

namespace {

// These words become part of event names. A value outside the four modes gives null, so callers
// must test the result before building a string from it.
const char* ModeName(EGameMode mode) {
    switch (mode) {
        case EGameMode::Challenge: return "challenge";
        case EGameMode::Endless: return "endless";
        case EGameMode::LimitedTime: return "limited_time";
        case EGameMode::TimeBomb: return "time_bomb";
    }
    return nullptr;
}

// Short forms, used only for the shuffle events; null again means an unknown mode.
const char* ModeShortName(EGameMode mode) {
    switch (mode) {
        case EGameMode::Challenge: return "ch";
        case EGameMode::Endless: return "e";
        case EGameMode::LimitedTime: return "lt";
        case EGameMode::TimeBomb: return "tb";
    }
    return nullptr;
}

}  // namespace

// Based on the screen test of DataManager, not on the IsTablet() test behind the DeviceByOS
// property, so the two are decided separately.
std::string AnalyticsManager::_Shape() { return DataManager::Instance().IsShortScreen() ? "tablet" : "phone"; }

// Pads to three digits so that names line up: 7 becomes 007, 42 becomes 042, 350 stays as it is,
// and longer numbers are not cut. Levels are expected to be zero or higher.
std::string AnalyticsManager::_ConvertLevelString(int level) {
    if (level < 10) return "00" + std::to_string(level);
    if (level < 100) return "0" + std::to_string(level);
    return std::to_string(level);
}

// The prefix keeps diagnostic events apart from the game's own. Like the others, they are dropped
// without consent.
void AnalyticsManager::LogDebug(std::string_view log) { _LogEvent("debug_" + std::string(log)); }

void AnalyticsManager::LogInstallerName(const std::string& name) {
    // Works on a copy. Package names contain dots, which event names do not allow, so a.b.c is
    // sent as installer_a_b_c. Other characters pass unchanged.
    std::string piece = name;
    for (char& c : piece) {
        if (c == '.') c = '_';
    }
    _LogEvent("installer_" + piece);
}

// Counts one start at four levels of detail. Endless on a phone sends game_play, game_play_phone,
// game_endless_play and game_endless_play_phone; an unknown mode sends the first two only.
void AnalyticsManager::LogGamePlay(EGameMode mode) {
    const std::string shape = _Shape();
    _LogEvent("game_play");
    _LogEvent("game_play_" + shape);
    if (const char* m = ModeName(mode)) {
        _LogEvent(std::string("game_") + m + "_play");
        _LogEvent(std::string("game_") + m + "_play_" + shape);
    }
}

void AnalyticsManager::LogChallengeDefeatExtraSecond(int time) {
    _LogEvent("extra_second");
    _LogEvent("extra_second_challenge");
    // The number follows without a separator, so 15 gives extra_second_challenge15. The plain
    // extra_second event is shared with the limited-time variant and totals both modes.
    _LogEvent("extra_second_challenge" + std::to_string(time));
}

void AnalyticsManager::LogLimitedTimeDefeatExtraSecond(int time) {
    _LogEvent("extra_second");
    _LogEvent("extra_second_limited_time");
    _LogEvent("extra_second_limited_time" + std::to_string(time));
}

void AnalyticsManager::_LogLevelEnd(const char* modeName, int level, bool isWin) {
    // Level 7 won in challenge mode on a phone gives game_challenge_007_win, then the same name
    // with _phone added.
    const std::string name = std::string("game_") + modeName + "_" + _ConvertLevelString(level) + (isWin ? "_win" : "_lose");
    _LogEvent(name);
    _LogEvent(name + "_" + _Shape());
}

// Challenge results are sent for every level; the other modes below thin theirs out.
void AnalyticsManager::LogChallengeWin(int level) { _LogLevelEnd("challenge", level, true); }
void AnalyticsManager::LogChallengeLose(int level) { _LogLevelEnd("challenge", level, false); }

void AnalyticsManager::LogEndlessWin(int level) {
    platform::Log::Error(std::to_string(level));
    // Sends levels up to 10 and after that multiples of 50: 10, 50 and 100 are reported, 11 and 99
    // are not. This keeps down the number of distinct event names, since the level is part of the
    // name.
    if (level <= 10 || level % 50 == 0) _LogLevelEnd("endless", level, true);
}

void AnalyticsManager::LogEndlessLose(int level) {
    // The same condition as for a win, so both outcomes cover the same levels and can be compared.
    if (level <= 10 || level % 50 == 0) _LogLevelEnd("endless", level, false);
}

void AnalyticsManager::LogLimitedTimeWin(int level) {
    // Here the first 50 levels are all sent, then 100, 150 and so on; 51 to 99 send nothing.
    if (level <= 50 || level % 50 == 0) _LogLevelEnd("limited_time", level, true);
}

void AnalyticsManager::LogLimitedTimeLose(int level) {
    if (level <= 50 || level % 50 == 0) _LogLevelEnd("limited_time", level, false);
}

void AnalyticsManager::LogTimeBombWin(int level) {
    // Time-bomb results use the limited-time thresholds, and the loss below has to keep the same
    // condition.
    if (level <= 50 || level % 50 == 0) _LogLevelEnd("time_bomb", level, true);
}

void AnalyticsManager::LogTimeBombLose(int level) {
    if (level <= 50 || level % 50 == 0) _LogLevelEnd("time_bomb", level, false);
}

// Sends one event holding all three values, or none for an unknown mode. The level is not padded
// here: challenge, level 7, time 42 gives shuffle_ch_7_42.
void AnalyticsManager::LogShuffleTime(EGameMode mode, int level, int time) {
    const char* m = ModeShortName(mode);
    if (m == nullptr) return;
    _LogEvent(std::string("shuffle_") + m + "_" + std::to_string(level) + "_" + std::to_string(time));
}

void AnalyticsManager::LogUseItem(EGameItemType type) {
    // Stays null for a type without a case. The total item_use is still sent then, and only the
    // specific event is left out. A rocket sends item_use and item_rocket_use.
    const char* name = nullptr;
    switch (type) {
        case EGameItemType::Star: name = "star"; break;
        case EGameItemType::Shuffle: name = "shuffle"; break;
        case EGameItemType::Search: name = "search"; break;
        case EGameItemType::ExtraTime: name = "extratime"; break;
        case EGameItemType::DestroyBomb: name = "destroybomb"; break;
        case EGameItemType::Rocket: name = "rocket"; break;
    }
    _LogEvent("item_use");
    if (name != nullptr) _LogEvent(std::string("item_") + name + "_use");
}

void AnalyticsManager::LogClickSettingPopupMusic(int index) {
    // The index is the position in SettingPopup::MusicNames(), so choosing the second track sends
    // a name ending in _1.
    _LogEvent("click_setting_popup_music_" + std::to_string(index));
}

void AnalyticsManager::LogClickSettingPopupVibration(bool isturnOn) {
    // _LogEvent() takes a name and no parameters, so the new state is written into the name. The
    // shake and notification methods below do the same.
    _LogEvent(isturnOn ? "click_setting_popup_vibration_on" : "click_setting_popup_vibration_off");
}

void AnalyticsManager::LogClickSettingPopupShake(bool isturnOn) {
    _LogEvent(isturnOn ? "click_setting_popup_shake_on" : "click_setting_popup_shake_off");
}

void AnalyticsManager::LogClickSettingPopupNotification(bool isturnOn) {
    _LogEvent(isturnOn ? "click_setting_popup_notification_on" : "click_setting_popup_notification_off");
}

// Written out by hand because its last event carries a theme type and an index. The names follow
// the offer events below, so ad_v_all_start also counts this start. Piece with index 2 adds
// ad_v_change_theme_start_piece_2.
void AnalyticsManager::LogAdsVideoChangeThemeStart(EThemeType type, int index) {
    _LogEvent("ad_v_all_start");
    _LogEvent("ad_v_change_theme_start");
    const char* piece = nullptr;
    switch (type) {
        case EThemeType::Background: piece = "background"; break;
        case EThemeType::Piece: piece = "piece"; break;
        case EThemeType::Line: piece = "line"; break;
        // Other theme types send just the two general events.
        default: break;
    }
    if (piece != nullptr) _LogEvent(std::string("ad_v_change_theme_start_") + piece + "_" + std::to_string(index));
}

// ---- advertising loads ---------------------------------------------------------------

#define QM_LOAD_EVENT(Operation, Summary, Specific) \
    void AnalyticsManager::Operation(int number) {  \
        _LogEvent(Summary);                         \
        _LogEvent(Specific + std::to_string(number)); \
    }
// Each row sends a total and a detailed event. LogAdsVideoHighLoadFailed(3) gives
// ad_v_all_load_fail and ad_v_h_load_fail_3. The four video rows for one outcome share their
// total, as do the four interstitial rows, so the totals add up over the tiers.
QM_LOAD_EVENT(LogAdsVideoHigh2LoadSucceed, "ad_v_all_load_success", "ad_v_h2_load_success_")
QM_LOAD_EVENT(LogAdsVideoHigh2LoadFailed, "ad_v_all_load_fail", "ad_v_h2_load_fail_")
QM_LOAD_EVENT(LogAdsVideoHighLoadSucceed, "ad_v_all_load_success", "ad_v_h_load_success_")
QM_LOAD_EVENT(LogAdsVideoHighLoadFailed, "ad_v_all_load_fail", "ad_v_h_load_fail_")
QM_LOAD_EVENT(LogAdsVideoMediumLoadSucceed, "ad_v_all_load_success", "ad_v_m_load_success_")
QM_LOAD_EVENT(LogAdsVideoMediumLoadFailed, "ad_v_all_load_fail", "ad_v_m_load_fail_")
QM_LOAD_EVENT(LogAdsVideoLoadSucceed, "ad_v_all_load_success", "ad_v_load_success_")
QM_LOAD_EVENT(LogAdsVideoLoadFailed, "ad_v_all_load_fail", "ad_v_load_fail_")
QM_LOAD_EVENT(LogAdsInterstitialHigh2LoadSucceed, "ad_i_all_load_success", "ad_i_h2_load_success_")
QM_LOAD_EVENT(LogAdsInterstitialHigh2LoadFailed, "ad_i_all_load_fail", "ad_i_h2_load_fail_")
QM_LOAD_EVENT(LogAdsInterstitialHighLoadSucceed, "ad_i_all_load_success", "ad_i_h_load_success_")
QM_LOAD_EVENT(LogAdsInterstitialHighLoadFailed, "ad_i_all_load_fail", "ad_i_h_load_fail_")
QM_LOAD_EVENT(LogAdsInterstitialMediumLoadSucceed, "ad_i_all_load_success", "ad_i_m_load_success_")
QM_LOAD_EVENT(LogAdsInterstitialMediumLoadFailed, "ad_i_all_load_fail", "ad_i_m_load_fail_")
QM_LOAD_EVENT(LogAdsInterstitialLoadSucceed, "ad_i_all_load_success", "ad_i_load_success_")
QM_LOAD_EVENT(LogAdsInterstitialLoadFailed, "ad_i_all_load_fail", "ad_i_load_fail_")
#undef QM_LOAD_EVENT

// ---- offers --------------------------------------------------------------------------

#define QM_OFFER_EVENT(Operation, Prefix, Flow, Outcome) \
    void AnalyticsManager::Operation() {                 \
        _LogEvent(Prefix "all_" Outcome);                \
        _LogEvent(Prefix Flow "_" Outcome);              \
    }
QM_OFFER_EVENT(LogAdsVideoFreeGiftUnavailable, "ad_v_", "free_gift", "unavailable")
QM_OFFER_EVENT(LogAdsVideoFreeGiftStart, "ad_v_", "free_gift", "start")
QM_OFFER_EVENT(LogAdsVideoFreeGiftFinish, "ad_v_", "free_gift", "finish")
QM_OFFER_EVENT(LogAdsVideoFreeGiftFail, "ad_v_", "free_gift", "fail")
QM_OFFER_EVENT(LogAdsVideoFreeGiftSkip, "ad_v_", "free_gift", "skip")
QM_OFFER_EVENT(LogAdsVideoChangeThemeUnavailable, "ad_v_", "change_theme", "unavailable")
QM_OFFER_EVENT(LogAdsVideoChangeThemeFinish, "ad_v_", "change_theme", "finish")
QM_OFFER_EVENT(LogAdsVideoChangeThemeFail, "ad_v_", "change_theme", "fail")
QM_OFFER_EVENT(LogAdsVideoChangeThemeSkip, "ad_v_", "change_theme", "skip")
QM_OFFER_EVENT(LogAdsVideoAddStarUnavailable, "ad_v_", "add_star", "unavailable")
QM_OFFER_EVENT(LogAdsVideoAddStarStart, "ad_v_", "add_star", "start")
QM_OFFER_EVENT(LogAdsVideoAddStarFinish, "ad_v_", "add_star", "finish")
QM_OFFER_EVENT(LogAdsVideoAddStarFail, "ad_v_", "add_star", "fail")
QM_OFFER_EVENT(LogAdsVideoAddStarSkip, "ad_v_", "add_star", "skip")
QM_OFFER_EVENT(LogAdsVideoAddTimeUnavailable, "ad_v_", "add_time", "unavailable")
QM_OFFER_EVENT(LogAdsVideoAddTimeStart, "ad_v_", "add_time", "start")
QM_OFFER_EVENT(LogAdsVideoAddTimeFinish, "ad_v_", "add_time", "finish")
QM_OFFER_EVENT(LogAdsVideoAddTimeFail, "ad_v_", "add_time", "fail")
QM_OFFER_EVENT(LogAdsVideoAddTimeSkip, "ad_v_", "add_time", "skip")
QM_OFFER_EVENT(LogAdsInterstitialFreeGiftStart, "ad_i_", "free_gift", "start")
QM_OFFER_EVENT(LogAdsInterstitiallFreeGiftUnavailable, "ad_i_", "free_gift", "unavailable")
QM_OFFER_EVENT(LogAdsInterstitialAddTimeStart, "ad_i_", "add_time", "start")
QM_OFFER_EVENT(LogAdsInterstitialAddTimeUnavailable, "ad_i_", "add_time", "unavailable")
QM_OFFER_EVENT(LogAdsInterstitialAddMoneyStart, "ad_i_", "add_money", "start")
QM_OFFER_EVENT(LogAdsInterstitialAddMoneyUnavailable, "ad_i_", "add_money", "unavailable")
#undef QM_OFFER_EVENT
