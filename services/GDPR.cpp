/*
 * Asks the consent service for fresh information, loads a form if one is available and shows it
 * while the status is Required; the answers arrive in callbacks that lead to the next step. The
 * stored choice is passed on after the refresh and again after a form closes without error. The
 * service pointer is shared by the whole process, so it has to be set before Start runs for the
 * flow to use it.
 */
#include "services/GDPR.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"

namespace {
platform::ConsentService* g_service = nullptr;
}  // namespace

void GDPR::SetService(platform::ConsentService* service) { g_service = service; }

platform::ConsentService& GDPR::Service() {
    static platform::LocalConsentService local;
    return g_service != nullptr ? *g_service : local;
}

// Any choice other than Granted reads as no consent.
bool GDPR::HasConsent() { return Service().Choice() == platform::ConsentChoice::Granted; }

void GDPR::ApplyChoice() {
    const bool isGranted = HasConsent();
    AnalyticsManager::SetCollectionConsent(isGranted);
    MyAdsManager::Service().SetMediationConsent(MEDIATION_CONSENT_KEY, isGranted);
}

// The SDK's answers may come after this component is gone; they are tied to it by a handle.
void GDPR::Start() {
    platform::ConsentRequestParameters request;
    request.isTagForUnderAgeOfConsent = false;
    platform::Handle<GDPR> self(this);
    Service().RequestConsentInfoUpdate(request, [self](platform::ConsentError error) {
        if (GDPR* g = self.Get()) g->OnConsentInfoUpdated(error);
    });
}

void GDPR::OnConsentInfoUpdated(const platform::ConsentError& error) {
    if (error) {
        platform::Log::Error(*error);
        return;
    }
    // Applied before any form is shown, so a choice stored earlier takes effect even when no form
    // is available.
    ApplyChoice();
    if (Service().IsConsentFormAvailable()) LoadConsentForm();
}

void GDPR::LoadConsentForm() {
    platform::Handle<GDPR> self(this);
    Service().LoadConsentForm([self](std::shared_ptr<platform::ConsentForm> form, platform::ConsentError error) {
        if (GDPR* g = self.Get()) g->OnLoadConsentForm(std::move(form), error);
    });
}

void GDPR::OnLoadConsentForm(std::shared_ptr<platform::ConsentForm> form, const platform::ConsentError& error) {
    if (error) {
        platform::Log::Error(*error);
        return;
    }
    // The member keeps the form alive while it is on screen. A null form that arrives without an
    // error is stored but not shown.
    _consentForm = std::move(form);
    if (Service().Status() == platform::ConsentStatus::Required && _consentForm) {
        platform::Handle<GDPR> self(this);
        _consentForm->Show([self](platform::ConsentError showError) {
            if (GDPR* g = self.Get()) g->OnShowForm(showError);
        });
    }
}

void GDPR::OnShowForm(const platform::ConsentError& error) {
    if (error) {
        platform::Log::Error(*error);
        return;
    }
    ApplyChoice();
    // The next round waits for the next frame: a form that answers at once
    // while consent stays required would otherwise recurse without end.
    platform::Handle<GDPR> self(this);
    platform::Engine::Current().NextFrame(
        [self] {
            // Loading leads back to the status check in OnLoadConsentForm, so the rounds end once
            // the status is no longer Required or a step reports an error.
            if (GDPR* g = self.Get()) g->LoadConsentForm();
        },
        platform::Handle<platform::Object>(this));
}
