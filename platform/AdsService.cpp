/*
 * Turns ad loads and shows into callbacks without a real ad network. The first service queues each
 * load and keeps the ad last shown per format, so a script, or a worker in auto mode, can later
 * answer the load and raise the ad's events. The second fills loads through the engine's next
 * frame and wraps a showing into closures for the installed presenter. In both, events travel
 * through the ad, which hands them to the handlers set on it. State is changed under a mutex in
 * the ad and the first service, and callbacks run after it is released.
 */
#include "platform/AdsService.h"

#include "platform/Engine.h"

namespace platform {

void FullScreenAd::SetHandlers(Handlers handlers) {
    std::lock_guard<std::mutex> lock(_mutex);
    _handlers = std::move(handlers);
}

void FullScreenAd::Destroy() {
    std::lock_guard<std::mutex> lock(_mutex);
    _isDestroyed = true;
    _handlers = Handlers{};
}

// Returns a copy so that the handler runs with the mutex released; a handler may therefore call
// SetHandlers or Destroy on the same ad without deadlock. A raise that took its copy before
// Destroy can still run it afterwards.
FullScreenAd::Handlers FullScreenAd::_CopyHandlers() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_isDestroyed) return {};
    return _handlers;
}

void FullScreenAd::RaiseOpened() {
    if (auto h = _CopyHandlers().onOpened) h();
}

void FullScreenAd::RaiseFailedToOpen() {
    if (auto h = _CopyHandlers().onFailedToOpen) h();
}

void FullScreenAd::RaiseClosed() {
    if (auto h = _CopyHandlers().onClosed) h();
}

namespace {
// Slot in the two-element per-format arrays. Anything but Rewarded maps to 1, so a further format
// would share the interstitial slot.
int Index(AdFormat format) { return format == AdFormat::Rewarded ? 0 : 1; }

// Runs on a worker when an engine is running, else at once.
void OffThread(const char* name, std::function<void()> work) {
    if (Engine::HasCurrent()) {
        Engine::Current().Workers().Start(name, std::move(work));
    } else {
        work();
    }
}
}  // namespace

void LocalAdsService::Initialize(std::function<void()> onComplete) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _isInitializeRequested = true;
        _onInitialized = std::move(onComplete);
    }
    // Runs after the block above has released the mutex, because CompleteInitialize locks it again
    // and std::mutex is not recursive.
    if (_isAutoInitialize) CompleteInitialize();
}

void LocalAdsService::CompleteInitialize() {
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        callback = std::move(_onInitialized);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly; a
        // second CompleteInitialize then finds nothing to call.
        _onInitialized = nullptr;
    }
    if (callback) callback();
}

void LocalAdsService::SetRequestConfiguration(bool isTagForChildDirectedTreatment) {
    std::lock_guard<std::mutex> lock(_mutex);
    _childDirected = isTagForChildDirectedTreatment;
}

void LocalAdsService::SetMediationConsent(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _consents.emplace_back(key, value);
}

bool LocalAdsService::MediationConsent(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Values are appended, never replaced, so the search runs from the newest: after (k, true) and
    // (k, false) the answer is false.
    for (auto it = _consents.rbegin(); it != _consents.rend(); ++it) {
        if (it->first == key) return it->second;
    }
    return false;
}

void LocalAdsService::Load(AdFormat format, const std::string& unitId, AdLoadHandler onResult) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _loadedUnits[Index(format)].push_back(unitId);
        _pending.push_back(PendingLoad{format, unitId, std::move(onResult)});
    }
    if (_isAuto) {
        // The job carries the format, not the unit: it answers whichever load of that format is
        // oldest when it runs. It also captures this, so the service must outlive the worker.
        OffThread("ads-load", [this, format] { CompleteLoad(format, true); });
    }
}

bool LocalAdsService::CompleteLoad(AdFormat format, bool isSuccess) {
    PendingLoad load;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The first match is the oldest. With interstitial a, rewarded b and rewarded c pending, a
        // rewarded answer takes b and leaves a and c in order.
        auto it = _pending.begin();
        while (it != _pending.end() && it->format != format) ++it;
        if (it == _pending.end()) return false;
        load = std::move(*it);
        _pending.erase(it);
    }
    // A load without a handler still counts as answered, but no ad is created or recorded for it.
    if (!load.onResult) return true;
    if (isSuccess) {
        auto ad = std::make_shared<FullScreenAd>(format, load.unitId);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Recorded before the handler runs, so CreatedAds already includes the ad there. The
            // list shares ownership and keeps the ad alive as long as the service.
            _created[Index(format)].push_back(ad);
        }
        load.onResult(std::move(ad), std::string());
    } else {
        load.onResult(nullptr, "No fill.");
    }
    return true;
}

int LocalAdsService::PendingLoadCount(AdFormat format) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    for (const auto& p : _pending) n += p.format == format ? 1 : 0;
    return n;
}

void LocalAdsService::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void()> onReward) {
    if (!ad) return;
    const AdFormat format = ad->Format();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_showCount[Index(format)];
        _shown[Index(format)] = ad;
        // An interstitial show leaves the reward callback of the last rewarded show in place.
        if (format == AdFormat::Rewarded) _onReward = std::move(onReward);
    }
    // Marked before any event is raised, so the base CanShow is already false when the opened
    // handler runs.
    ad->MarkUsed();
    if (_isAuto) {
        // One job raises all the events, which keeps them in order: opened, reward, closed.
        OffThread("ads-show", [this, format] {
            Open(format);
            if (format == AdFormat::Rewarded) Reward();
            Close(format);
        });
    }
}

std::shared_ptr<FullScreenAd> LocalAdsService::ShownAd(AdFormat format) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _shown[Index(format)];
}

void LocalAdsService::Open(AdFormat format) {
    if (auto ad = ShownAd(format)) ad->RaiseOpened();
}

void LocalAdsService::FailToOpen(AdFormat format) {
    if (auto ad = ShownAd(format)) ad->RaiseFailedToOpen();
}

void LocalAdsService::Reward() {
    std::function<void()> reward;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Copied rather than moved, so each call to Reward runs the callback again until another
        // rewarded show replaces it.
        reward = _onReward;
    }
    if (reward) reward();
}

void LocalAdsService::Close(AdFormat format) {
    if (auto ad = ShownAd(format)) ad->RaiseClosed();
}

std::vector<std::string> LocalAdsService::LoadedUnitIds(AdFormat format) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _loadedUnits[Index(format)];
}

std::vector<std::shared_ptr<FullScreenAd>> LocalAdsService::CreatedAds(AdFormat format) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _created[Index(format)];
}

int LocalAdsService::ShowCount(AdFormat format) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _showCount[Index(format)];
}

// ---- PlaceholderAdsService ----------------------------------------------------------

void PlaceholderAdsService::Initialize(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

void PlaceholderAdsService::SetMediationConsent(const std::string& key, bool value) { _consents.emplace_back(key, value); }

bool PlaceholderAdsService::MediationConsent(const std::string& key) const {
    for (auto it = _consents.rbegin(); it != _consents.rend(); ++it) {
        if (it->first == key) return it->second;
    }
    return false;
}

void PlaceholderAdsService::Load(AdFormat format, const std::string& unitId, AdLoadHandler onResult) {
    if (!onResult) return;
    // The closure owns the unit id and the handler and does not capture the service, so it can
    // wait for the next frame on its own.
    auto fill = [format, unitId, onResult = std::move(onResult)] {
        onResult(std::make_shared<FullScreenAd>(format, unitId), std::string());
    };
    if (Engine::HasCurrent()) {
        Engine::Current().NextFrame(std::move(fill));
    } else {
        fill();
    }
}

void PlaceholderAdsService::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void()> onReward) {
    if (!ad) return;
    ad->MarkUsed();
    // Each event reaches the ad once, and nothing after the showing ended.
    auto isOver = std::make_shared<bool>(false);
    // The presenter may keep the closures for long; a weak pointer stops them from keeping the ad
    // alive, and an event for an ad already gone is dropped.
    std::weak_ptr<FullScreenAd> weak = ad;
    auto raise = [weak, isOver](void (FullScreenAd::*event)(), bool isEnd) {
        return [weak, isOver, event, isEnd] {
            if (*isOver) return;
            // Set before the event is raised, so an ending triggered from inside the handler is
            // ignored too. After closed, for example, a late failedToOpen returns at the check
            // above.
            if (isEnd) *isOver = true;
            if (auto a = weak.lock()) ((*a).*event)();
        };
    };
    Showing showing;
    showing.format = ad->Format();
    showing.opened = raise(&FullScreenAd::RaiseOpened, false);
    showing.failedToOpen = raise(&FullScreenAd::RaiseFailedToOpen, true);
    showing.closed = raise(&FullScreenAd::RaiseClosed, true);
    showing.reward = [isOver, onReward = std::move(onReward)] {
        // Shares the end flag with the ad events: a reward reported after closed or failedToOpen
        // is not granted.
        if (!*isOver && onReward) onReward();
    };
    if (!_presenter) {
        showing.failedToOpen();
        return;
    }
    _presenter(std::move(showing));
}

}  // namespace platform
