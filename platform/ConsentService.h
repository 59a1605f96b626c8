// The privacy-consent SDK: an update of the player's consent information,
// whether a consent form is available, the consent status, the player's
// choice, and a form that loads and shows. Every answer carries an error
// text or none.
//
// LocalConsentService works offline and answers at once from its script
// (status, choice, form availability, errors); with SetHoldShow(true) a shown
// form stays open until DismissForm().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Preferences.h"

namespace platform {

enum class ConsentStatus { Unknown = 0, Required = 1, NotRequired = 2, Obtained = 3 };

// What the player chose on the form: None until a choice was made.
enum class ConsentChoice { None = 0, Granted = 1, Denied = 2 };

struct ConsentRequestParameters {
    bool isTagForUnderAgeOfConsent = false;
};

using ConsentError = std::optional<std::string>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // onDismissed runs when the player has dismissed the form, or with an error.
    virtual void Show(std::function<void(ConsentError)> onDismissed) = 0;
};

class ConsentService {
public:
    virtual ~ConsentService() = default;
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& request,
                                          std::function<void(ConsentError)> onUpdated) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual ConsentStatus Status() const = 0;
    virtual ConsentChoice Choice() const = 0;
    virtual void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, ConsentError)> onLoaded) = 0;
};

class LocalConsentService final : public ConsentService {
public:
    void RequestConsentInfoUpdate(const ConsentRequestParameters& request,
                                  std::function<void(ConsentError)> onUpdated) override;
    bool IsConsentFormAvailable() const override { return _isFormAvailable; }
    ConsentStatus Status() const override { return _status; }
    ConsentChoice Choice() const override { return _choice; }
    void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, ConsentError)> onLoaded) override;

    // ---- scripting ----
    void SetStatus(ConsentStatus status) { _status = status; }
    void SetChoice(ConsentChoice choice) { _choice = choice; }
    void SetFormAvailable(bool isAvailable) { _isFormAvailable = isAvailable; }
    void SetUpdateError(ConsentError error) { _updateError = std::move(error); }
    void SetLoadError(ConsentError error) { _loadError = std::move(error); }
    void SetShowError(ConsentError error) { _showError = std::move(error); }
    // Dismissing the form gives this status; default Obtained.
    void SetStatusAfterDismiss(ConsentStatus status) { _statusAfterDismiss = status; }
    // ... and this choice; default: the choice stays as it is.
    void SetChoiceAfterDismiss(ConsentChoice choice) { _choiceAfterDismiss = choice; }
    // A shown form stays open until DismissForm().
    void SetHoldShow(bool isHold) { _isHoldShow = isHold; }
    bool DismissForm();

    // ---- records ----
    int UpdateCount() const { return _updateCount; }
    int LoadCount() const { return _loadCount; }
    int ShowCount() const { return _showCount; }
    bool IsFormShowing() const { return static_cast<bool>(_pendingDismiss); }
    const ConsentRequestParameters& LastRequest() const { return _lastRequest; }

private:
    class Form;
    void _Show(std::function<void(ConsentError)> onDismissed);

    ConsentStatus _status = ConsentStatus::Unknown;
    ConsentStatus _statusAfterDismiss = ConsentStatus::Obtained;
    ConsentChoice _choice = ConsentChoice::None;
    std::optional<ConsentChoice> _choiceAfterDismiss;
    bool _isFormAvailable = false;
    ConsentError _updateError;
    ConsentError _loadError;
    ConsentError _showError;
    bool _isHoldShow = false;
    std::function<void(ConsentError)> _pendingDismiss;
    int _updateCount = 0;
    int _loadCount = 0;
    int _showCount = 0;
    ConsentRequestParameters _lastRequest;
};

// The desktop's consent: the player's answer lives in the preference store
// (key "ConsentChoice": 1 granted, 2 denied; flushed when given), and the
// form is the game's own modal, opened through the presenter the app
// installs. Consent is required until the player has answered once; a form
// closed without an answer leaves it required. Main thread only.
class StoredConsentService final : public ConsentService {
public:
    static inline const char* const KEY_CHOICE = "ConsentChoice";

    // Opens the form and returns whether it could; `onAnswer` then runs once,
    // with true (agreed), false (declined) or none (closed without an answer).
    using Presenter = std::function<bool(std::function<void(std::optional<bool> isGranted)> onAnswer)>;

    explicit StoredConsentService(PreferenceStore& preferences);

    void SetPresenter(Presenter presenter) { _presenter = std::move(presenter); }

    void RequestConsentInfoUpdate(const ConsentRequestParameters& request,
                                  std::function<void(ConsentError)> onUpdated) override;
    bool IsConsentFormAvailable() const override { return static_cast<bool>(_presenter); }
    ConsentStatus Status() const override;
    ConsentChoice Choice() const override { return _choice; }
    void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, ConsentError)> onLoaded) override;

private:
    class Form;
    void _Read();

    PreferenceStore& _preferences;
    Presenter _presenter;
    ConsentChoice _choice = ConsentChoice::None;
};

}  // namespace platform
