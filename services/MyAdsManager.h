// The single gateway to the advertising SDK: one rewarded video and one
// interstitial at a time, loaded by the caller's unit id (or the stored
// fallback), shown with the caller's callbacks. SDK events may arrive on an
// SDK thread; their handlers only set flags and a counter of
// CALLBACK_DELAY_FRAME frames, and the per-frame step invokes the stored
// callback on the main thread when the counter runs out.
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

    void Initialize(Callback onCompleteCallback);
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
    bool IsInterstitialAdLoading() const { return _sdk->isLoadingInterstitial.load(); }
    bool IsRewardedAdLoading() const { return _sdk->isLoadingRewarded.load(); }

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
    // What the SDK threads write: flags, counters and the ad objects. Shared
    // with the handlers so that an event after the manager is gone is harmless.
    struct SdkState {
        std::atomic<bool> isLoadingInterstitial{false};
        std::atomic<bool> isShowingInterstitial{false};
        std::atomic<int> interstitialLoadedDelayFrameCallback{0};
        std::atomic<int> interstitialFailedToLoadDelayFrameCallback{0};
        std::atomic<int> interstitialOpenedDelayFrameCallback{0};
        std::atomic<int> interstitialClosedDelayFrameCallback{0};
        std::atomic<bool> isLoadingRewarded{false};
        std::atomic<bool> isShowingRewarded{false};
        std::atomic<bool> isHasReward{false};
        std::atomic<int> rewardedLoadedDelayFrameCallback{0};
        std::atomic<int> rewardedFailedToLoadDelayFrameCallback{0};
        std::atomic<int> rewardedOpenedDelayFrameCallback{0};
        std::atomic<int> rewardedFailedToOpenDelayFrameCallback{0};
        std::atomic<int> rewardedClosedDelayFrameCallback{0};
        std::atomic<int> delay{3};
        mutable std::mutex adMutex;
        std::shared_ptr<platform::FullScreenAd> interstitialAd;
        std::shared_ptr<platform::FullScreenAd> rewardedAd;
    };

    std::string _UnitId(const std::string* given, const std::string& key, const std::string& fallback) const;
    static bool _Fires(std::atomic<int>& counter);
    // Takes a copy: a callback may start a new load or show, which replaces the stored one.
    static void _Invoke(Callback callback) {
        if (callback) callback();
    }

    std::shared_ptr<std::atomic<bool>> _isInitialized = std::make_shared<std::atomic<bool>>(false);
    bool _isTestMode = true;
    std::string _androidDefaultInterstitialAdId;
    std::string _androidDefaultRewardedAdId;
    std::int64_t _lastRewardedHideTimestamp = 0;
    std::shared_ptr<SdkState> _sdk = std::make_shared<SdkState>();

    Callback _onInterstitialAdLoadedCallback;
    Callback _onInterstitialAdFailedToLoadCallback;
    Callback _onInterstitialAdOpenedCallback;
    Callback _onInterstitialAdClosedCallback;
    Callback _onRewardedAdLoadedCallback;
    Callback _onRewardedAdFailedToLoadCallback;
    Callback _onRewardedAdOpenedCallback;
    Callback _onRewardedAdFailedToOpenCallback;
    Callback _onRewardedAdSkippedCallback;
    Callback _onRewardedAdUserEarnedRewardCallback;
    Callback _onRewardedAdClosedCallback;

    static inline std::mutex _singletonLock;
    static inline platform::Handle<MyAdsManager> _instance;
};
