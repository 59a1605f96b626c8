/*
 * Answers consent questions through callbacks, in one service from scripted values and in the
 * other from a stored choice. In both, LoadConsentForm hands out a form holding a plain pointer to
 * its service, so the service must outlive the form. Showing the form leads back into the service,
 * which updates its status or choice first and then runs the dismissal callback. Update and load
 * callbacks run before the call returns; a dismissal may come later.
 */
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
    // An empty callback is replaced by one that does nothing, because a non-empty _pendingDismiss
    // is what marks the form as open for DismissForm and IsFormShowing.
    _pendingDismiss = onDismissed ? std::move(onDismissed) : [](ConsentError) {};
    if (!_isHoldShow) DismissForm();
}

bool LocalConsentService::DismissForm() {
    if (!_pendingDismiss) return false;
    // The callback is taken out and the member cleared before it runs, so a callback that shows
    // another form does not have its new pending dismissal wiped. Status and choice change first,
    // so the callback reads the new values.
    auto callback = std::move(_pendingDismiss);
    _pendingDismiss = nullptr;
    _status = _statusAfterDismiss;
    if (_choiceAfterDismiss) _choice = *_choiceAfterDismiss;
    callback(std::nullopt);
    return true;
}

// ---- StoredConsentService ----------------------------------------------------------

class StoredConsentService::Form final : public ConsentForm {
public:
    explicit Form(StoredConsentService* owner) : _owner(owner) {}
    void Show(std::function<void(ConsentError)> onDismissed) override {
        StoredConsentService* owner = _owner;
        // The answer handler captures the service rather than this form, so it still works if the
        // form is released while the presenter's modal is open. onDismissed is copied, since it is
        // needed again below when the presenter returns false.
        const bool isShown = owner->_presenter && owner->_presenter([owner, onDismissed](std::optional<bool> isGranted) {
            if (isGranted) {
                owner->_choice = *isGranted ? ConsentChoice::Granted : ConsentChoice::Denied;
                owner->_preferences.SetInt(KEY_CHOICE, static_cast<int>(owner->_choice));
                owner->_preferences.Flush();
            }
            if (onDismissed) onDismissed(std::nullopt);
        });
        if (!isShown && onDismissed) onDismissed(std::string("The consent form could not be shown."));
    }

private:
    StoredConsentService* _owner;
};

StoredConsentService::StoredConsentService(PreferenceStore& preferences) : _preferences(preferences) { _Read(); }

void StoredConsentService::_Read() {
    // Numbers other than the two known choices read as None: a stored 7 gives None, and Status()
    // then reports Required.
    const int stored = _preferences.GetInt(KEY_CHOICE, 0);
    _choice = stored == static_cast<int>(ConsentChoice::Granted)  ? ConsentChoice::Granted
              : stored == static_cast<int>(ConsentChoice::Denied) ? ConsentChoice::Denied
                                                                  : ConsentChoice::None;
}

void StoredConsentService::RequestConsentInfoUpdate(const ConsentRequestParameters&,
                                                    std::function<void(ConsentError)> onUpdated) {
    _Read();
    if (onUpdated) onUpdated(std::nullopt);
}

ConsentStatus StoredConsentService::Status() const {
    return _choice == ConsentChoice::None ? ConsentStatus::Required : ConsentStatus::Obtained;
}

void StoredConsentService::LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, ConsentError)> onLoaded) {
    if (!onLoaded) return;
    if (!_presenter) {
        onLoaded(nullptr, std::string("No consent form is available."));
        return;
    }
    onLoaded(std::make_shared<Form>(this), std::nullopt);
}

}  // namespace platform
