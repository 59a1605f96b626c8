// The mobile advertising SDK: rewarded videos and interstitials by unit id.
// A load answers with an ad or an error; a loaded ad raises opened,
// failed-to-open and closed events, and a rewarded show raises the reward.
// In the real SDK every answer and event may come from an SDK thread, so
// handlers must only set flags.
//
// LocalAdsService works offline. By default nothing answers until the owner
// calls CompleteLoad / Open / FailToOpen / Reward / Close (tests drive every
// event by hand); with auto-response on, loads succeed and shown ads open,
// reward and close from a worker thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class AdFormat { Rewarded = 0, Interstitial = 1 };

// One loaded full-screen ad. A real adapter overrides CanShow (an ad the
// network has expired, or one already shown, cannot be shown) and Destroy
// (releases the network's ad); both keep the base's bookkeeping by calling it.
class FullScreenAd {
public:
    struct Handlers {
        std::function<void()> onOpened;
        std::function<void()> onFailedToOpen;
        std::function<void()> onClosed;
    };

    FullScreenAd(AdFormat format, std::string unitId) : _format(format), _unitId(std::move(unitId)) {}
    virtual ~FullScreenAd() = default;

    AdFormat Format() const { return _format; }
    const std::string& UnitId() const { return _unitId; }
    // Whether the SDK would show it now (loaded, not used, not destroyed).
    virtual bool CanShow() const { return !_isUsed && !_isDestroyed; }
    bool IsDestroyed() const { return _isDestroyed; }
    // Drops the handlers: events raised after this reach nobody.
    virtual void Destroy();
    void SetHandlers(Handlers handlers);

    // Raised by the SDK side (any thread); nothing once destroyed.
    void RaiseOpened();
    void RaiseFailedToOpen();
    void RaiseClosed();
    void MarkUsed() { _isUsed = true; }

private:
    Handlers _CopyHandlers();

    AdFormat _format;
    std::string _unitId;
    std::atomic<bool> _isUsed{false};
    std::atomic<bool> _isDestroyed{false};
    std::mutex _mutex;
    Handlers _handlers;
};

// Answer to a load: an ad, or none and an error text.
using AdLoadHandler = std::function<void(std::shared_ptr<FullScreenAd> ad, std::string error)>;

class AdsService {
public:
    virtual ~AdsService() = default;

    // onComplete may run on any thread.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void SetRequestConfiguration(bool isTagForChildDirectedTreatment) = 0;
    // Consent metadata of a mediation adapter ("gdpr.consent").
    virtual void SetMediationConsent(const std::string& key, bool value) = 0;
    virtual void Load(AdFormat format, const std::string& unitId, AdLoadHandler onResult) = 0;
    // Shows a loaded ad; a rewarded one raises onReward when it grants the reward.
    virtual void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void()> onReward) = 0;
};

class LocalAdsService final : public AdsService {
public:
    void Initialize(std::function<void()> onComplete) override;
    void SetRequestConfiguration(bool isTagForChildDirectedTreatment) override;
    void SetMediationConsent(const std::string& key, bool value) override;
    void Load(AdFormat format, const std::string& unitId, AdLoadHandler onResult) override;
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void()> onReward) override;

    // ---- scripting (any thread) ----
    // Auto-response: loads succeed and shown ads open, reward and close, from a worker.
    void SetAutoRespond(bool isAuto) { _isAuto = isAuto; }
    // Initialization completes at once (default) or on CompleteInitialize().
    void SetAutoInitialize(bool isAuto) { _isAutoInitialize = isAuto; }
    void CompleteInitialize();
    // Answers the oldest pending load of the format; false when none is pending.
    bool CompleteLoad(AdFormat format, bool isSuccess);
    int PendingLoadCount(AdFormat format) const;
    // The ad last shown of the format (none before any show).
    std::shared_ptr<FullScreenAd> ShownAd(AdFormat format) const;
    void Open(AdFormat format);
    void FailToOpen(AdFormat format);
    void Reward();
    void Close(AdFormat format);

    // ---- records ----
    std::vector<std::string> LoadedUnitIds(AdFormat format) const;
    // Every ad a successful load handed out, oldest first.
    std::vector<std::shared_ptr<FullScreenAd>> CreatedAds(AdFormat format) const;
    int ShowCount(AdFormat format) const;
    bool IsInitializeRequested() const { return _isInitializeRequested; }
    bool ChildDirectedTag() const { return _childDirected; }
    bool MediationConsent(const std::string& key) const;

private:
    struct PendingLoad {
        AdFormat format;
        std::string unitId;
        AdLoadHandler onResult;
    };

    mutable std::mutex _mutex;
    std::atomic<bool> _isAuto{false};
    std::atomic<bool> _isAutoInitialize{true};
    bool _isInitializeRequested = false;
    std::function<void()> _onInitialized;
    bool _childDirected = true;
    std::vector<std::pair<std::string, bool>> _consents;
    std::vector<PendingLoad> _pending;
    std::vector<std::string> _loadedUnits[2];
    std::vector<std::shared_ptr<FullScreenAd>> _created[2];
    int _showCount[2] = {0, 0};
    std::shared_ptr<FullScreenAd> _shown[2];
    std::function<void()> _onReward;
};

// The desktop's stand-in for an ad network: every load fills on the next
// frame with a placeholder ad, and showing one hands it to the presenter the
// app installs (a full-screen placeholder that the player watches, skips or
// closes). Without a presenter a show fails to open. Main thread only.
class PlaceholderAdsService final : public AdsService {
public:
    // One showing: the presenter calls opened first, then any of the others;
    // the ad ignores whatever comes after closed or failed to open.
    struct Showing {
        AdFormat format = AdFormat::Rewarded;
        std::function<void()> opened;
        std::function<void()> reward;
        std::function<void()> failedToOpen;
        std::function<void()> closed;
    };
    using Presenter = std::function<void(Showing)>;

    void SetPresenter(Presenter presenter) { _presenter = std::move(presenter); }

    void Initialize(std::function<void()> onComplete) override;
    void SetRequestConfiguration(bool isTagForChildDirectedTreatment) override { _childDirected = isTagForChildDirectedTreatment; }
    void SetMediationConsent(const std::string& key, bool value) override;
    void Load(AdFormat format, const std::string& unitId, AdLoadHandler onResult) override;
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void()> onReward) override;

    // The last consent value given for the key (false when none was).
    bool MediationConsent(const std::string& key) const;

private:
    Presenter _presenter;
    bool _childDirected = true;
    std::vector<std::pair<std::string, bool>> _consents;
};

}  // namespace platform
