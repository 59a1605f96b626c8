#include "platform/ConsentService.h"

namespace platform {

class LocalConsentService::Form final : public ConsentForm {
public:
    explicit Form(LocalConsentService* owner) : _owner(owner) {}
    void Show(std::function<void(ConsentError)> onDismissed) override { _owner->_Show(std::move(onDismissed)); }

private:
    LocalConsentService* _owner;
};

void LocalConsentService::RequestConsentInfoUpdate(const ConsentRequestParameters& request,
                                                   std::function<void(ConsentError)> onUpdated) {
    ++_updateCount;
    _lastRequest = request;
    if (onUpdated) onUpdated(_updateError);
}

void LocalConsentService::LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, ConsentError)> onLoaded) {
    ++_loadCount;
    if (!onLoaded) return;
    if (_loadError) {
        onLoaded(nullptr, _loadError);
    } else {
        onLoaded(std::make_shared<Form>(this), std::nullopt);
    }
}

void LocalConsentService::_Show(std::function<void(ConsentError)> onDismissed) {
    ++_showCount;
    if (_showError) {
        if (onDismissed) onDismissed(_showError);
        return;
    }
    _pendingDismiss = onDismissed ? std::move(onDismissed) : [](ConsentError) {};
    if (!_isHoldShow) DismissForm();
}

bool LocalConsentService::DismissForm() {
    if (!_pendingDismiss) return false;
    auto callback = std::move(_pendingDismiss);
    _pendingDismiss = nullptr;
    _status = _statusAfterDismiss;
    if (_choiceAfterDismiss) _choice = *_choiceAfterDismiss;
    callback(std::nullopt);
    return true;
}

}  // namespace platform
