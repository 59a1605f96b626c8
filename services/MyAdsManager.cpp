/*
 * Loads and shows one interstitial and one rewarded video at a time and brings the SDK's answers
 * back to the main thread. A load or show stores the caller's callbacks in _interstitial or
 * _rewarded and then calls the service; load results and ad events touch only the shared SdkState,
 * where they arm a frame counter. Step counts these down and invokes the stored callback when one
 * reaches zero. Loads, shows and Step belong on the main thread, since the stored callbacks have
 * no lock; the ad pointer is under adMutex, while flags and counters are atomics.
 */
#include "services/MyAdsManager.h"

#include <algorithm>

#include "foundation/MyTime.h"
#include "platform/Json.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/GDPR.h"
#include "services/ServicesConfig.h"

namespace {

// Not owned: whoever sets it keeps it alive while the manager may call it. Null selects the local
// service.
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
    // The cached manager is taken without the lock; one whose object is already queued for
    // destruction does not count as live.
    if (MyAdsManager* live = _instance.Get(); live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
    std::lock_guard<std::mutex> lock(_singletonLock);
    auto& engine = platform::Engine::Current();
    MyAdsManager* found = engine.FindFirst<MyAdsManager>();
    if (found == nullptr) {
        platform::GameObject* go = platform::GameObject::Create("MyAdsManager");
        found = go->AddComponent<MyAdsManager>();
    }
    // Applied to a manager found in a scene as well, so that it outlives that scene.
    platform::DontDestroyOnLoad(found->GetGameObject());
    _instance = found;
    return found;
}

void MyAdsManager::SetService(platform::AdsService* service) { g_service = service; }

platform::AdsService& MyAdsManager::Service() {
    if (g_service != nullptr) return *g_service;
    platform::AdsService& local = LocalService();
    // The cast holds because LocalService() returns a LocalAdsService; a service set from outside
    // never reaches this line.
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
    // The log above shows the raw value, while 0 and -2 both end as 1. _Load copies the field into
    // the shared state, so a new value takes effect with the next load.
    CALLBACK_DELAY_FRAME = std::max(1, delay);
    _isTestMode = platform::json::Field<bool>(fields, "_isTestMode", _isTestMode);
    _androidDefaultInterstitialAdId =
        platform::json::Field<std::string>(fields, "_androidDefaultInterstitialAdId", _androidDefaultInterstitialAdId);
    _androidDefaultRewardedAdId =
        platform::json::Field<std::string>(fields, "_androidDefaultRewardedAdId", _androidDefaultRewardedAdId);
}

// ---- start -------------------------------------------------------------------

void MyAdsManager::Initialize(bool isTestMode, Callback onCompleteCallback) {
    // Set before the other overload runs, because that one reads the flag to choose the unit ids.
    _isTestMode = isTestMode;
    Initialize(std::move(onCompleteCallback));
}

// Call it on the main thread: the calling thread's id is what the completion is compared with. If
// the SDK answers within the call, the callback runs before this method returns.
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
    // The completion holds the dispatcher and the flag by shared pointers and does not capture the
    // manager, so an answer that comes after the manager is destroyed still has valid objects to
    // work on.
    std::shared_ptr<platform::MainThreadDispatcher> dispatcher = platform::Engine::Current().DispatcherShared();
    std::shared_ptr<std::atomic<bool>> isInitialized = _isInitialized;
    service.Initialize([mainThread, dispatcher, isInitialized, onCompleteCallback] {
        auto complete = [isInitialized, onCompleteCallback] {
            // Set before the callback, which may already ask IsInitialized().
            isInitialized->store(true);
            if (onCompleteCallback) onCompleteCallback();
        };
        if (std::this_thread::get_id() == mainThread) {
            complete();
        } else {
            dispatcher->Post(complete);
        }
    });
    service.SetMediationConsent("gdpr.consent", GDPR::HasConsent());
}

// ---- fallback unit ids ---------------------------------------------------------

void MyAdsManager::SetDefaultInterstitialAdId(const std::string& id) {
    // Test mode keeps the test ids that Initialize stored.
    if (_isTestMode) return;
    auto& prefs = platform::Engine::Current().Preferences();
    // An empty id stores the built-in default, so a later load without an id does not pick up an
    // empty one.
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
    // Test mode wins even over an id the caller gave. Otherwise a given id is used as it is, and
    // only a null pointer leads to the stored preference and then to the fallback.
    if (_isTestMode) return fallback;
    if (given != nullptr) return *given;
    return platform::Engine::Current().Preferences().GetString(key, fallback);
}

// ---- loads ---------------------------------------------------------------------

void MyAdsManager::LoadInterstitialAd(const std::string* adUnitId, Callback onLoadedCallback,
                                      Callback onFailedToLoadCallback) {
    _Load(platform::AdFormat::Interstitial,
          _UnitId(adUnitId, KEY_INTERSTITIAL_AD_ID, _androidDefaultInterstitialAdId), std::move(onLoadedCallback),
          std::move(onFailedToLoadCallback));
}

void MyAdsManager::LoadRewardedAd(const std::string* adUnitId, Callback onLoadedCallback,
                                  Callback onFailedToLoadCallback) {
    _Load(platform::AdFormat::Rewarded, _UnitId(adUnitId, KEY_REWARDED_AD_ID, _androidDefaultRewardedAdId),
          std::move(onLoadedCallback), std::move(onFailedToLoadCallback));
}

void MyAdsManager::_Load(platform::AdFormat format, const std::string& unitId, Callback onLoaded,
                         Callback onFailedToLoad) {
    // A new load replaces the load callbacks of its format, so the caller of an earlier,
    // unanswered load is no longer told. The other format's callbacks stay untouched.
    Callbacks& callbacks = format == platform::AdFormat::Rewarded ? _rewarded : _interstitial;
    callbacks.loaded = std::move(onLoaded);
    callbacks.failedToLoad = std::move(onFailedToLoad);
    FormatState& state = _sdk->Of(format);
    // Raised before the service is asked, because the answer may come within the call and must
    // find the flag already set.
    state.isLoading = true;
    // The SDK threads read this atomic copy instead of the manager's plain field. Both formats
    // share it.
    _sdk->delay = CALLBACK_DELAY_FRAME;
    std::shared_ptr<platform::FullScreenAd> previous;
    {
        std::lock_guard<std::mutex> lock(_sdk->adMutex);
        // The ad leaves the slot before it is destroyed, so IsCurrent() already rejects whatever
        // it raises from then on.
        previous = std::move(state.ad);
        state.ad.reset();
    }
    if (previous) {
        // A video still on screen is over for this manager: nothing it raises is delivered.
        state.isShowing = false;
        // Called outside the lock: an event raised during Destroy would enter IsCurrent(), which
        // locks the same non-recursive mutex.
        previous->Destroy();
    }
    std::shared_ptr<SdkState> sdk = _sdk;
    // The answer holds the state strongly and goes to a static method, so it can arrive after the
    // manager is gone.
    Service().Load(format, unitId, [sdk, format](std::shared_ptr<platform::FullScreenAd> ad, std::string error) {
        _OnLoadResult(sdk, format, std::move(ad), error);
    });
}

// SDK thread: flags, counters and the ad field only.
void MyAdsManager::_OnLoadResult(const std::shared_ptr<SdkState>& sdk, platform::AdFormat format,
                                 std::shared_ptr<platform::FullScreenAd> ad, const std::string& error) {
    FormatState& state = sdk->Of(format);
    const bool isInterstitial = format == platform::AdFormat::Interstitial;
    // A rewarded video keeps its loading flag until _StepLoad delivers the result; an interstitial
    // drops it here.
    if (isInterstitial) state.isLoading = false;
    // An ad of the wrong format counts as a failure too: IsCurrent() finds the slot by the ad's
    // own format and would look in the other one.
    if (!ad || !error.empty() || ad->Format() != format) {
        state.failedToLoadDelayFrameCallback = sdk->delay.load();
        return;
    }
    // The handlers hold the state weakly and answer only while their ad is current.
    std::weak_ptr<SdkState> weak = sdk;
    // Used to recognise the ad. A shared pointer inside the ad's own handlers would keep the ad
    // alive through itself.
    const platform::FullScreenAd* self = ad.get();
    auto current = [weak, self]() -> std::shared_ptr<SdkState> {
        auto s = weak.lock();
        return s && s->IsCurrent(self) ? s : nullptr;
    };
    platform::FullScreenAd::Handlers handlers;
    handlers.onOpened = [current, format] {
        if (auto s = current(); s && s->Of(format).isShowing) s->Of(format).openedDelayFrameCallback = s->delay.load();
    };
    handlers.onFailedToOpen = [current, format] {
        // The exchange lets only the first end of a showing through. A close after a failed open,
        // or a second close, finds the flag already false and arms nothing.
        if (auto s = current(); s && s->Of(format).isShowing.exchange(false))
            s->Of(format).failedToOpenDelayFrameCallback = s->delay.load();
    };
    handlers.onClosed = [current, format] {
        if (auto s = current(); s && s->Of(format).isShowing.exchange(false))
            s->Of(format).closedDelayFrameCallback = s->delay.load();
    };
    // The handlers are in place before the ad enters the slot, since the main thread may show it
    // from that moment.
    ad->SetHandlers(std::move(handlers));
    std::shared_ptr<platform::FullScreenAd> replaced;
    {
        std::lock_guard<std::mutex> lock(sdk->adMutex);
        replaced = std::move(state.ad);
        state.ad = ad;
    }
    // Two loads answered one after the other: the earlier ad is released.
    if (replaced && replaced != ad) replaced->Destroy();
    // Armed last, so that the ad is already in the slot when the loaded callback runs and wants to
    // show it.
    state.loadedDelayFrameCallback = sdk->delay.load();
}

// ---- queries -------------------------------------------------------------------

bool MyAdsManager::IsInterstitialAdLoaded() const {
    // An ad on screen counts as loaded. This keeps callers that check first from starting a load,
    // which would destroy the ad being watched.
    if (_sdk->interstitial.isShowing) return true;
    auto ad = _sdk->Ad(platform::AdFormat::Interstitial);
    return ad && ad->CanShow();
}

bool MyAdsManager::IsRewardedAdLoaded() const {
    if (_sdk->rewarded.isShowing) return true;
    auto ad = _sdk->Ad(platform::AdFormat::Rewarded);
    return ad && ad->CanShow();
}

// ---- shows ---------------------------------------------------------------------

bool MyAdsManager::_CanShow(platform::AdFormat format) const {
    // One showing at a time, of an ad the SDK can still show.
    if (_sdk->Of(format).isShowing) return false;
    std::shared_ptr<platform::FullScreenAd> ad = _sdk->Ad(format);
    return ad && ad->CanShow();
}

void MyAdsManager::_Show(platform::AdFormat format) {
    FormatState& state = _sdk->Of(format);
    std::shared_ptr<platform::FullScreenAd> ad = _sdk->Ad(format);
    if (!ad) return;
    // Raised before the service is called: the handlers ignore events of an ad that is not marked
    // as showing, even those that come within the call.
    state.isShowing = true;
    // A reward left from an earlier showing must not count for this one.
    state.isHasReward = false;
    std::function<void()> onReward;
    if (format == platform::AdFormat::Rewarded) {
        std::weak_ptr<SdkState> weak = _sdk;
        const platform::FullScreenAd* self = ad.get();
        // Only notes the reward; the earned callback waits for the close. The reward has to arrive
        // before the closed event, which lowers isShowing.
        onReward = [weak, self] {
            auto s = weak.lock();
            if (s && s->IsCurrent(self) && s->rewarded.isShowing) s->rewarded.isHasReward = true;
        };
    }
    Service().Show(ad, std::move(onReward));
}

void MyAdsManager::ShowInterstitialAd(Callback onOpeningCallback, Callback onClosedCallback) {
    // Without a showable ad nothing is stored and neither callback runs, so a caller that has to
    // continue needs another trigger as well.
    if (!_CanShow(platform::AdFormat::Interstitial)) return;
    // Stored before the SDK is asked: an SDK may answer within the call.
    _interstitial.loaded = _interstitial.failedToLoad = nullptr;
    // Clears the slots an interstitial does not set, since only opened and closed are assigned
    // below.
    _interstitial.ClearShow();
    _interstitial.opened = std::move(onOpeningCallback);
    _interstitial.closed = std::move(onClosedCallback);
    _Show(platform::AdFormat::Interstitial);
}

void MyAdsManager::ShowRewardedAd(Callback onOpenedCallback, Callback onUserEarnedRewardCallback,
                                  Callback onFailedToOpenCallback, Callback onSkippedCallback,
                                  Callback onClosedCallback) {
    if (!_CanShow(platform::AdFormat::Rewarded)) return;
    // An ad can be shown as soon as _OnLoadResult has stored it, some frames before its loaded
    // counter runs out. A show in that window drops the load callbacks, and the counter then ends
    // without a call.
    _rewarded.loaded = _rewarded.failedToLoad = nullptr;
    _rewarded.opened = std::move(onOpenedCallback);
    _rewarded.earned = std::move(onUserEarnedRewardCallback);
    _rewarded.failedToOpen = std::move(onFailedToOpenCallback);
    _rewarded.skipped = std::move(onSkippedCallback);
    _rewarded.closed = std::move(onClosedCallback);
    _Show(platform::AdFormat::Rewarded);
}

// ---- the per-frame step ------------------------------------------------------------

bool MyAdsManager::_Fires(std::atomic<int>& counter) {
    // Takes one frame off a running counter and returns true on the step that reaches zero. Armed
    // with 3, it gives false (2 left), false (1 left), true (0 left), and then false while idle.
    // If an SDK thread arms the counter again between the read and the exchange, the exchange
    // fails and reloads the value, so the new count is not overwritten.
    int value = counter.load();
    while (value > 0) {
        if (counter.compare_exchange_weak(value, value - 1)) return value - 1 == 0;
    }
    return false;
}

// The load result: the loaded counter first; only when it is idle the failed one.
void MyAdsManager::_StepLoad(FormatState& state, Callbacks& callbacks) {
    if (state.loadedDelayFrameCallback.load() > 0) {
        if (_Fires(state.loadedDelayFrameCallback)) {
            // Lowered before the callback, which may start the next load; lowering it afterwards
            // would wipe that load's flag.
            state.isLoading = false;
            _Invoke(callbacks.loaded);
        }
    } else if (_Fires(state.failedToLoadDelayFrameCallback)) {
        state.isLoading = false;
        _Invoke(callbacks.failedToLoad);
    }
}

// The order matters when several counters run out in one frame: a load result comes before the
// showing's events, and opened before closed.
void MyAdsManager::Step() {
    FormatState& interstitial = _sdk->interstitial;
    FormatState& rewarded = _sdk->rewarded;
    // 1. Interstitial load result.
    _StepLoad(interstitial, _interstitial);
    // 2. Interstitial opened.
    if (_Fires(interstitial.openedDelayFrameCallback)) _Invoke(_interstitial.opened);
    // 3. Interstitial closed, or failed to open (which ends the showing the same way).
    const bool isClosed = _Fires(interstitial.closedDelayFrameCallback);
    // Both counters are stepped before the test; joining the calls with || would skip this one in
    // the frame where the close fires.
    const bool isFailed = _Fires(interstitial.failedToOpenDelayFrameCallback);
    if (isClosed || isFailed) {
        interstitial.isLoading = false;
        const Callback closed = _interstitial.closed;
        // Cleared before the call, so that a show started by the callback keeps the callbacks it
        // stores.
        _interstitial.ClearShow();
        _Invoke(closed);
    }
    // 4. Rewarded load result.
    _StepLoad(rewarded, _rewarded);
    // 5. Rewarded opened, or else failed to open; a failed open ends the showing.
    if (rewarded.openedDelayFrameCallback.load() > 0) {
        // While this counter runs the failed open is not stepped, so opened is reported first.
        if (_Fires(rewarded.openedDelayFrameCallback)) _Invoke(_rewarded.opened);
    } else if (_Fires(rewarded.failedToOpenDelayFrameCallback)) {
        // A failed open reports failed to open and then closed, but neither earned nor skipped,
        // and leaves the last hide time as it was.
        const Callbacks show = _rewarded;
        _rewarded.ClearShow();
        rewarded.isHasReward = false;
        _Invoke(show.failedToOpen);
        _Invoke(show.closed);
    }
    // 6. Rewarded closed: earned or skipped, then closed, once per showing.
    if (_Fires(rewarded.closedDelayFrameCallback)) {
        rewarded.isLoading = false;
        // Written before the callbacks, so they already read the new time.
        _lastRewardedHideTimestamp = MyLocalTime::CurrentUnixTime();
        // Both calls below use this copy: if the first one starts another show, the closed
        // callback is still the one of the showing that ended.
        const Callbacks show = _rewarded;
        const bool isEarned = rewarded.isHasReward.exchange(false);
        _rewarded.ClearShow();
        _Invoke(isEarned ? show.earned : show.skipped);
        _Invoke(show.closed);
    }
}
