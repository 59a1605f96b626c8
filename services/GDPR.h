// The privacy-consent flow, run once when the component starts: refresh the
// player's consent information, then load and show the consent form for as
// long as consent is required. Errors are logged and end the flow.
//
// The player's stored choice gates the analytics collection and the
// advertising mediation's consent ("gdpr.consent"): both follow it after
// every answer of the consent SDK. A form dismissed while consent is still
// required is loaded and shown again on the next frame, never from inside
// the SDK's answer.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/ConsentService.h"

class GDPR : public platform::Component {
    QM_COMPONENT(GDPR)

public:
    static inline const char* const MEDIATION_CONSENT_KEY = "gdpr.consent";

    GDPR() = default;

    // The consent SDK (none: a process-wide LocalConsentService).
    static void SetService(platform::ConsentService* service);
    static platform::ConsentService& Service();

    // Whether the player's stored choice grants consent (main thread).
    static bool HasConsent();
    // Hands the stored choice to analytics and to the advertising mediation.
    static void ApplyChoice();

    void OnConsentInfoUpdated(const platform::ConsentError& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<platform::ConsentForm> form, const platform::ConsentError& error);
    void OnShowForm(const platform::ConsentError& error);

    const std::shared_ptr<platform::ConsentForm>& ConsentForm() const { return _consentForm; }

protected:
    GDPR(const GDPR& other) : platform::Component(other) {}
    void Start() override;

private:
    std::shared_ptr<platform::ConsentForm> _consentForm;
};
