#include "services/MyAdsManager.h"

#include <algorithm>

#include "foundation/MyTime.h"
#include "platform/Json.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/ServicesConfig.h"

namespace {

platform::AdsService* g_service = nullptr;

platform::AdsService& LocalService() {
    static platform::LocalAdsService local;
    return local;
}

}  // namespace

MyAdsManager::MyAdsManager() = default;

// A copy starts idle: the SDK state is never shared between two managers.
MyAdsManager::MyAdsManager(const MyAdsManager& other)
    : platform::Component(other),
      CALLBACK_DELAY_FRAME(other.CALLBACK_DELAY_FRAME),
      _isTestMode(other._isTestMode),
      _androidDefaultInterstitialAdId(other._androidDefaultInterstitialAdId),
      _androidDefaultRewardedAdId(other._androidDefaultRewardedAdId),
      _lastRewardedHideTimestamp(other._lastRewardedHideTimestamp) {}

MyAdsManager* MyAdsManager::Instance() {
    if (MyAdsManager* live = _instance.Get(); live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
    std::lock_guard<std::mutex> lock(_singletonLock);
    auto& engine = platform::Engine::Current();
    MyAdsManager* found = engine.FindFirst<MyAdsManager>();
    if (found == nullptr) {
        platform::GameObject* go = platform::GameObject::Create("MyAdsManager");
        found = go->AddComponent<MyAdsManager>();
    }
    platform::DontDestroyOnLoad(found->GetGameObject());
    _instance = found;
    return found;
}

void MyAdsManager::SetService(platform::AdsService* service) { g_service = service; }

platform::AdsService& MyAdsManager::Service() {
    if (g_service != nullptr) return *g_service;
    platform::AdsService& local = LocalService();
    static_cast<platform::LocalAdsService&>(local).SetAutoRespond(true);
    return local;
}

void MyAdsManager::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(fields, ctx);
    const int delay = platform::json::Field<int>(fields, "CALLBACK_DELAY_FRAME", CALLBACK_DELAY_FRAME);
    if (delay < 1) {
        // A delay of 0 would never count down: the callbacks would never run.
        platform::Log::Error("[MyAdsManager] Deserialize(): CALLBACK_DELAY_FRAME " + std::to_string(delay) +
                             " is below 1; 1 is used.");
    }
    CALLBACK_DELAY_FRAME = std::max(1, delay);
    _isTestMode = platform::json::Field<bool>(fields, "_isTestMode", _isTestMode);
    _androidDefaultInterstitialAdId =
        platform::json::Field<std::string>(fields, "_androidDefaultInterstitialAdId", _androidDefaultInterstitialAdId);
    _androidDefaultRewardedAdId =
        platform::json::Field<std::string>(fields, "_androidDefaultRewardedAdId", _androidDefaultRewardedAdId);
}

// ---- start -------------------------------------------------------------------

void MyAdsManager::Initialize(bool isTestMode, Callback onCompleteCallback) {
    _isTestMode = isTestMode;
    Initialize(std::move(onCompleteCallback));
}

void MyAdsManager::Initialize(Callback onCompleteCallback) {
    platform::AdsService& service = Service();
    if (_isTestMode) {
        const ServicesConfig& ids = ServicesConfig::Current();
        _androidDefaultInterstitialAdId = ids.TestInterstitialId;
        _androidDefaultRewardedAdId = ids.TestRewardedId;
        auto& prefs = platform::Engine::Current().Preferences();
        prefs.SetString(KEY_INTERSTITIAL_AD_ID, _androidDefaultInterstitialAdId);
        prefs.SetString(KEY_REWARDED_AD_ID, _androidDefaultRewardedAdId);
        service.SetRequestConfiguration(false);
    }
    // The completion is handed to the main thread when the SDK answers on another one.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::shared_ptr<platform::MainThreadDispatcher> dispatcher = platform::Engine::Current().DispatcherShared();
    std::shared_ptr<std::atomic<bool>> isInitialized = _isInitialized;
    service.Initialize([mainThread, dispatcher, isInitialized, onCompleteCallback] {
        auto complete = [isInitialized, onCompleteCallback] {
            isInitialized->store(true);
            if (onCompleteCallback) onCompleteCallback();
        };
        if (std::this_thread::get_id() == mainThread) {
            complete();
        } else {
            dispatcher->Post(complete);
        }
    });
    service.SetMediationConsent("gdpr.consent", true);
}

// ---- fallback unit ids ---------------------------------------------------------

void MyAdsManager::SetDefaultInterstitialAdId(const std::string& id) {
    if (_isTestMode) return;
    auto& prefs = platform::Engine::Current().Preferences();
    prefs.SetString(KEY_INTERSTITIAL_AD_ID, id.empty() ? _androidDefaultInterstitialAdId : id);
    prefs.Flush();
}

void MyAdsManager::SetDefaultRewardedAdId(const std::string& id) {
    if (_isTestMode) return;
    auto& prefs = platform::Engine::Current().Preferences();
    prefs.SetString(KEY_REWARDED_AD_ID, id.empty() ? _androidDefaultRewardedAdId : id);
    prefs.Flush();
}

std::string MyAdsManager::_UnitId(const std::string* given, const std::string& key,
                                  const std::string& fallback) const {
    if (_isTestMode) return fallback;
    if (given != nullptr) return *given;
    return platform::Engine::Current().Preferences().GetString(key, fallback);
}

// ---- loads ---------------------------------------------------------------------

void MyAdsManager::LoadInterstitialAd(const std::string* adUnitId, Callback onLoadedCallback,
                                      Callback onFailedToLoadCallback) {
    const std::string unitId = _UnitId(adUnitId, KEY_INTERSTITIAL_AD_ID, _androidDefaultInterstitialAdId);
    _onInterstitialAdLoadedCallback = std::move(onLoadedCallback);
    _onInterstitialAdFailedToLoadCallback = std::move(onFailedToLoadCallback);
    _sdk->isLoadingInterstitial = true;
    _sdk->delay = CALLBACK_DELAY_FRAME;
    {
        std::lock_guard<std::mutex> lock(_sdk->adMutex);
        if (_sdk->interstitialAd) {
            _sdk->interstitialAd->Destroy();
            _sdk->interstitialAd.reset();
        }
    }
    std::shared_ptr<SdkState> sdk = _sdk;
    Service().Load(platform::AdFormat::Interstitial, unitId,
                   [sdk](std::shared_ptr<platform::FullScreenAd> ad, std::string error) {
                       // SDK thread: flags and counters only.
                       sdk->isLoadingInterstitial = false;
                       if (!ad || !error.empty()) {
                           sdk->interstitialFailedToLoadDelayFrameCallback = sdk->delay.load();
                           return;
                       }
                       // The ad is held by the state: its handlers hold the state weakly.
                       std::weak_ptr<SdkState> weak = sdk;
                       platform::FullScreenAd::Handlers handlers;
                       handlers.onOpened = [weak] {
                           if (auto s = weak.lock()) s->interstitialOpenedDelayFrameCallback = s->delay.load();
                       };
                       handlers.onClosed = [weak] {
                           if (auto s = weak.lock()) {
                               s->isShowingInterstitial = false;
                               s->interstitialClosedDelayFrameCallback = s->delay.load();
                           }
                       };
                       ad->SetHandlers(std::move(handlers));
                       {
                           std::lock_guard<std::mutex> lock(sdk->adMutex);
                           sdk->interstitialAd = std::move(ad);
                       }
                       sdk->interstitialLoadedDelayFrameCallback = sdk->delay.load();
                   });
}

void MyAdsManager::LoadRewardedAd(const std::string* adUnitId, Callback onLoadedCallback,
                                  Callback onFailedToLoadCallback) {
    const std::string unitId = _UnitId(adUnitId, KEY_REWARDED_AD_ID, _androidDefaultRewardedAdId);
    _onRewardedAdLoadedCallback = std::move(onLoadedCallback);
    _onRewardedAdFailedToLoadCallback = std::move(onFailedToLoadCallback);
    _sdk->isLoadingRewarded = true;
    _sdk->delay = CALLBACK_DELAY_FRAME;
    {
        std::lock_guard<std::mutex> lock(_sdk->adMutex);
        if (_sdk->rewardedAd) {
            _sdk->rewardedAd->Destroy();
            _sdk->rewardedAd.reset();
        }
    }
    std::shared_ptr<SdkState> sdk = _sdk;
    Service().Load(platform::AdFormat::Rewarded, unitId,
                   [sdk](std::shared_ptr<platform::FullScreenAd> ad, std::string error) {
                       if (!ad || !error.empty()) {
                           sdk->rewardedFailedToLoadDelayFrameCallback = sdk->delay.load();
                           return;
                       }
                       std::weak_ptr<SdkState> weak = sdk;
                       platform::FullScreenAd::Handlers handlers;
                       handlers.onOpened = [weak] {
                           if (auto s = weak.lock()) s->rewardedOpenedDelayFrameCallback = s->delay.load();
                       };
                       handlers.onFailedToOpen = [weak] {
                           if (auto s = weak.lock()) s->rewardedFailedToOpenDelayFrameCallback = s->delay.load();
                       };
                       handlers.onClosed = [weak] {
                           if (auto s = weak.lock()) {
                               s->isShowingRewarded = false;
                               s->rewardedClosedDelayFrameCallback = s->delay.load();
                           }
                       };
                       ad->SetHandlers(std::move(handlers));
                       {
                           std::lock_guard<std::mutex> lock(sdk->adMutex);
                           sdk->rewardedAd = std::move(ad);
                       }
                       sdk->rewardedLoadedDelayFrameCallback = sdk->delay.load();
                   });
}

// ---- queries -------------------------------------------------------------------

bool MyAdsManager::IsInterstitialAdLoaded() const {
    if (_sdk->isShowingInterstitial) return true;
    std::lock_guard<std::mutex> lock(_sdk->adMutex);
    return _sdk->interstitialAd && _sdk->interstitialAd->CanShow();
}

bool MyAdsManager::IsRewardedAdLoaded() const {
    if (_sdk->isShowingRewarded) return true;
    std::lock_guard<std::mutex> lock(_sdk->adMutex);
    return _sdk->rewardedAd && _sdk->rewardedAd->CanShow();
}

// ---- shows ---------------------------------------------------------------------

void MyAdsManager::ShowInterstitialAd(Callback onOpeningCallback, Callback onClosedCallback) {
    std::shared_ptr<platform::FullScreenAd> ad;
    {
        std::lock_guard<std::mutex> lock(_sdk->adMutex);
        ad = _sdk->interstitialAd;
    }
    if (!_sdk->isShowingInterstitial && (!ad || !ad->CanShow())) return;
    _onInterstitialAdLoadedCallback = nullptr;
    _onInterstitialAdFailedToLoadCallback = nullptr;
    _onInterstitialAdOpenedCallback = std::move(onOpeningCallback);
    _onInterstitialAdClosedCallback = std::move(onClosedCallback);
    _sdk->isShowingInterstitial = true;
    if (ad) Service().Show(ad, nullptr);
}

void MyAdsManager::ShowRewardedAd(Callback onOpenedCallback, Callback onUserEarnedRewardCallback,
                                  Callback onFailedToOpenCallback, Callback onSkippedCallback,
                                  Callback onClosedCallback) {
    std::shared_ptr<platform::FullScreenAd> ad;
    {
        std::lock_guard<std::mutex> lock(_sdk->adMutex);
        ad = _sdk->rewardedAd;
    }
    if (!_sdk->isShowingRewarded && (!ad || !ad->CanShow())) return;
    _onRewardedAdLoadedCallback = nullptr;
    _onRewardedAdFailedToLoadCallback = nullptr;
    _onRewardedAdOpenedCallback = std::move(onOpenedCallback);
    _onRewardedAdUserEarnedRewardCallback = std::move(onUserEarnedRewardCallback);
    _onRewardedAdFailedToOpenCallback = std::move(onFailedToOpenCallback);
    _onRewardedAdSkippedCallback = std::move(onSkippedCallback);
    _onRewardedAdClosedCallback = std::move(onClosedCallback);
    _sdk->isShowingRewarded = true;
    _sdk->isHasReward = false;
    std::weak_ptr<SdkState> weak = _sdk;
    if (ad) Service().Show(ad, [weak] {
        if (auto s = weak.lock()) s->isHasReward = true;
    });
}

// ---- the per-frame step ------------------------------------------------------------

bool MyAdsManager::_Fires(std::atomic<int>& counter) {
    int value = counter.load();
    while (value > 0) {
        if (counter.compare_exchange_weak(value, value - 1)) return value - 1 == 0;
    }
    return false;
}

void MyAdsManager::Step() {
    SdkState& s = *_sdk;
    // 1. Interstitial load result.
    if (s.interstitialLoadedDelayFrameCallback.load() > 0) {
        if (_Fires(s.interstitialLoadedDelayFrameCallback)) {
            s.isLoadingInterstitial = false;
            _Invoke(_onInterstitialAdLoadedCallback);
        }
    } else if (_Fires(s.interstitialFailedToLoadDelayFrameCallback)) {
        s.isLoadingInterstitial = false;
        _Invoke(_onInterstitialAdFailedToLoadCallback);
    }
    // 2. Interstitial opened.
    if (_Fires(s.interstitialOpenedDelayFrameCallback)) _Invoke(_onInterstitialAdOpenedCallback);
    // 3. Interstitial closed.
    if (_Fires(s.interstitialClosedDelayFrameCallback)) {
        s.isLoadingInterstitial = false;
        _Invoke(_onInterstitialAdClosedCallback);
    }
    // 4. Rewarded load result.
    if (s.rewardedLoadedDelayFrameCallback.load() > 0) {
        if (_Fires(s.rewardedLoadedDelayFrameCallback)) {
            s.isLoadingRewarded = false;
            _Invoke(_onRewardedAdLoadedCallback);
        }
    } else if (_Fires(s.rewardedFailedToLoadDelayFrameCallback)) {
        s.isLoadingRewarded = false;
        _Invoke(_onRewardedAdFailedToLoadCallback);
    }
    // 5. Rewarded opened, or else failed to open.
    if (s.rewardedOpenedDelayFrameCallback.load() > 0) {
        if (_Fires(s.rewardedOpenedDelayFrameCallback)) _Invoke(_onRewardedAdOpenedCallback);
    } else if (_Fires(s.rewardedFailedToOpenDelayFrameCallback)) {
        _Invoke(_onRewardedAdFailedToOpenCallback);
    }
    // 6. Rewarded closed.
    if (_Fires(s.rewardedClosedDelayFrameCallback)) {
        s.isLoadingRewarded = false;
        _lastRewardedHideTimestamp = MyLocalTime::CurrentUnixTime();
        // Read together: the earned or skipped callback may start the next show.
        const Callback earned = _onRewardedAdUserEarnedRewardCallback;
        const Callback skipped = _onRewardedAdSkippedCallback;
        const Callback closed = _onRewardedAdClosedCallback;
        _Invoke(s.isHasReward.load() ? earned : skipped);
        _Invoke(closed);
    }
}
