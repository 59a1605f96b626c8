// The single gateway to the advertising SDK: one rewarded video and one
// interstitial at a time, loaded by the caller's unit id (or the stored
// fallback), shown with the caller's callbacks. SDK events may arrive on an
// SDK thread; their handlers only set flags and a counter of
// CALLBACK_DELAY_FRAME frames, and the per-frame step invokes the stored
// callback on the main thread when the counter runs out.
//
// Every event is tied to the ad that raised it: events of a destroyed or
// replaced ad, and a second close of the same showing, reach nobody. A show
// ends once: with closed (a video first reports earned or skipped), or with a
// failed open (a video first reports failed to open), and its callbacks are
// dropped when it has been delivered.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AdsService.h"
#include "platform/Component.h"
#include "platform/Template.h"

class MyAdsManager : public platform::Component {
    QM_COMPONENT(MyAdsManager)

public:
    using Callback = std::function<void()>;

    static inline const std::string KEY_INTERSTITIAL_AD_ID = "MyAdsManager_InterstitialAdId";
    static inline const std::string KEY_REWARDED_AD_ID = "MyAdsManager_RewardedAdId";

    MyAdsManager();
    MyAdsManager(const MyAdsManager& other);

    // The process-wide manager: found in the loaded scenes, else made on a
    // persistent object named "MyAdsManager".
    static MyAdsManager* Instance();
    // The SDK (none: a process-wide LocalAdsService that answers from a worker).
    static void SetService(platform::AdsService* service);
    static platform::AdsService& Service();

    // Starts the SDK. The mediation consent ("gdpr.consent") follows the
    // player's stored consent answer (GDPR::HasConsent).
    void Initialize(Callback onCompleteCallback);
    // Test mode (the network's test units) only when asked for; it is off by default.
    void Initialize(bool isTestMode, Callback onCompleteCallback);
    bool IsInitialized() const { return _isInitialized->load(); }
    bool IsTestMode() const { return _isTestMode; }

    void SetDefaultInterstitialAdId(const std::string& id);
    void SetDefaultRewardedAdId(const std::string& id);

    // adUnitId may be null (the stored fallback); an empty id is passed on.
    void LoadInterstitialAd(const std::string* adUnitId, Callback onLoadedCallback, Callback onFailedToLoadCallback);
    void LoadInterstitialAd(const std::string& adUnitId, Callback onLoadedCallback, Callback onFailedToLoadCallback) {
        LoadInterstitialAd(&adUnitId, std::move(onLoadedCallback), std::move(onFailedToLoadCallback));
    }
    void LoadRewardedAd(const std::string* adUnitId, Callback onLoadedCallback, Callback onFailedToLoadCallback);
    void LoadRewardedAd(const std::string& adUnitId, Callback onLoadedCallback, Callback onFailedToLoadCallback) {
        LoadRewardedAd(&adUnitId, std::move(onLoadedCallback), std::move(onFailedToLoadCallback));
    }

    bool IsInterstitialAdLoaded() const;
    bool IsRewardedAdLoaded() const;
    bool IsInterstitialAdLoading() const { return _sdk->interstitial.isLoading.load(); }
    bool IsRewardedAdLoading() const { return _sdk->rewarded.isLoading.load(); }

    void ShowInterstitialAd(Callback onOpeningCallback, Callback onClosedCallback);
    void ShowRewardedAd(Callback onOpenedCallback, Callback onUserEarnedRewardCallback, Callback onFailedToOpenCallback,
                        Callback onSkippedCallback, Callback onClosedCallback);

    std::int64_t LastRewardedHideTimestamp() const { return _lastRewardedHideTimestamp; }
    void SetLastRewardedHideTimestamp(std::int64_t timestamp) { _lastRewardedHideTimestamp = timestamp; }

    const std::string& DefaultInterstitialAdId() const { return _androidDefaultInterstitialAdId; }
    const std::string& DefaultRewardedAdId() const { return _androidDefaultRewardedAdId; }

    // The per-frame step (also run by Update).
    void Step();

    std::int32_t CALLBACK_DELAY_FRAME = 3;

    // Scene-set values: "CALLBACK_DELAY_FRAME" (at least 1), "_isTestMode",
    // "_androidDefaultInterstitialAdId", "_androidDefaultRewardedAdId".
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    void Update() override { Step(); }

private:
    // What the SDK threads write for one format: flags, counters and the ad.
    // Shared with the handlers so that an event after the manager is gone is harmless.
    struct FormatState {
        std::atomic<bool> isLoading{false};
        std::atomic<bool> isShowing{false};
        std::atomic<bool> isHasReward{false};
        std::atomic<int> loadedDelayFrameCallback{0};
        std::atomic<int> failedToLoadDelayFrameCallback{0};
        std::atomic<int> openedDelayFrameCallback{0};
        std::atomic<int> failedToOpenDelayFrameCallback{0};
        std::atomic<int> closedDelayFrameCallback{0};
        std::shared_ptr<platform::FullScreenAd> ad;  // guarded by SdkState::adMutex
    };
    struct SdkState {
        FormatState interstitial;
        FormatState rewarded;
        std::atomic<int> delay{3};
        mutable std::mutex adMutex;

        FormatState& Of(platform::AdFormat format) {
            return format == platform::AdFormat::Rewarded ? rewarded : interstitial;
        }
        std::shared_ptr<platform::FullScreenAd> Ad(platform::AdFormat format) {
            std::lock_guard<std::mutex> lock(adMutex);
            return Of(format).ad;
        }
        // Whether `ad` is the format's current ad (neither replaced nor destroyed).
        bool IsCurrent(const platform::FullScreenAd* ad) {
            std::lock_guard<std::mutex> lock(adMutex);
            return Of(ad->Format()).ad.get() == ad && !ad->IsDestroyed();
        }
    };

    // The callbacks of one format's latest load and show calls (main thread).
    struct Callbacks {
        Callback loaded, failedToLoad;
        Callback opened, failedToOpen, earned, skipped, closed;
        void ClearShow() { opened = failedToOpen = earned = skipped = closed = nullptr; }
    };

    std::string _UnitId(const std::string* given, const std::string& key, const std::string& fallback) const;
    void _Load(platform::AdFormat format, const std::string& unitId, Callback onLoaded, Callback onFailedToLoad);
    bool _CanShow(platform::AdFormat format) const;
    void _Show(platform::AdFormat format);
    static void _OnLoadResult(const std::shared_ptr<SdkState>& sdk, platform::AdFormat format,
                              std::shared_ptr<platform::FullScreenAd> ad, const std::string& error);
    void _StepLoad(FormatState& state, Callbacks& callbacks);
    static bool _Fires(std::atomic<int>& counter);
    // Takes a copy: a callback may start a new load or show, which replaces the stored one.
    static void _Invoke(Callback callback) {
        if (callback) callback();
    }

    std::shared_ptr<std::atomic<bool>> _isInitialized = std::make_shared<std::atomic<bool>>(false);
    bool _isTestMode = false;
    std::string _androidDefaultInterstitialAdId;
    std::string _androidDefaultRewardedAdId;
    std::int64_t _lastRewardedHideTimestamp = 0;
    std::shared_ptr<SdkState> _sdk = std::make_shared<SdkState>();
    Callbacks _interstitial;
    Callbacks _rewarded;

    static inline std::mutex _singletonLock;
    static inline platform::Handle<MyAdsManager> _instance;
};
