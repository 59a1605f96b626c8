/*
 * Drives the consent flow frame by frame against a scripted consent service and checks what the
 * player's answer switches on or off. Two separate values are at work: the status decides whether
 * the form is shown, and the stored choice decides whether analytics collects and what the ad
 * mediation is told. The tests script the service first and then start the flow, because the
 * component acts as soon as its first frame runs. The last test covers the start of the online
 * services core.
 */
#include <string>

#include "ServicesFixture.h"
#include "platform/ConsentService.h"
#include "platform/Log.h"
#include "platform/OnlineServicesCore.h"
#include "services/GDPR.h"
#include "services/ServicesStarter.h"

namespace {

using platform::ConsentStatus;

class Consent : public ServicesFixture {
protected:
    // The component does its work in Start, which runs on the next engine step and not on
    // AddComponent. Status, form and errors must therefore be set before this is called.
    GDPR* StartFlow() {
        GDPR* g = platform::GameObject::Create("Canvas")->AddComponent<GDPR>();
        engine.Step();  // Start
        return g;
    }
};

// The form is still loaded and kept by the component when consent exists already; only showing it
// depends on the status.
TEST_F(Consent, ConsentAlreadyObtainedLoadsTheFormButShowsNothing) {
    consent.SetStatus(ConsentStatus::Obtained);
    consent.SetFormAvailable(true);
    GDPR* g = StartFlow();
    EXPECT_EQ(consent.UpdateCount(), 1);
    EXPECT_FALSE(consent.LastRequest().isTagForUnderAgeOfConsent);
    EXPECT_EQ(consent.LoadCount(), 1);
    EXPECT_EQ(consent.ShowCount(), 0);
    EXPECT_NE(g->ConsentForm(), nullptr);
}

TEST_F(Consent, NoFormAvailableLoadsNothing) {
    consent.SetStatus(ConsentStatus::NotRequired);
    StartFlow();
    EXPECT_EQ(consent.LoadCount(), 0);
    EXPECT_EQ(consent.ShowCount(), 0);
}

TEST_F(Consent, ADismissedFormIsShownAgainWhileConsentIsRequired) {
    consent.SetStatus(ConsentStatus::Required);
    consent.SetFormAvailable(true);
    // Holding keeps the form up until DismissForm is called, which lets the test look at the state
    // between showing and answering.
    consent.SetHoldShow(true);
    consent.SetStatusAfterDismiss(ConsentStatus::Required);
    StartFlow();
    EXPECT_EQ(consent.ShowCount(), 1);
    consent.DismissForm();
    engine.Step();
    // Each dismissal leads to another load on the next step, and the status then decides about
    // showing. Still Required gives two loads and two shows; once Obtained, the third load follows
    // but the shows stay at two.
    EXPECT_EQ(consent.LoadCount(), 2);
    EXPECT_EQ(consent.ShowCount(), 2);
    consent.SetStatusAfterDismiss(ConsentStatus::Obtained);
    consent.DismissForm();
    engine.Step();
    EXPECT_EQ(consent.LoadCount(), 3);
    EXPECT_EQ(consent.ShowCount(), 2);
    EXPECT_FALSE(consent.IsFormShowing());
}

// Without a hold the form is answered inside the call that shows it. Waiting a frame before asking
// again keeps this from becoming an endless loop within one call.
TEST_F(Consent, AFormThatAnswersAtOnceWhileConsentStaysRequiredIsShownOncePerFrame) {
    consent.SetStatus(ConsentStatus::Required);
    consent.SetFormAvailable(true);
    consent.SetStatusAfterDismiss(ConsentStatus::Required);  // every dismissal leaves it required
    StartFlow();
    EXPECT_EQ(consent.ShowCount(), 1);
    engine.RunFrames(3);
    // One show from the start plus one for each of the three frames.
    EXPECT_EQ(consent.ShowCount(), 4);
    consent.SetStatusAfterDismiss(ConsentStatus::Obtained);
    engine.RunFrames(3);
    // The last dismissal still left the status at Required, so the first of these frames shows the
    // form a fifth time. That dismissal yields Obtained, and the other two frames show nothing.
    EXPECT_EQ(consent.ShowCount(), 5);
}

TEST_F(Consent, TheStoredChoiceGatesAnalyticsAndTheMediationConsent) {
    consent.SetChoice(platform::ConsentChoice::None);
    consent.SetStatus(ConsentStatus::Required);
    consent.SetFormAvailable(true);
    consent.SetHoldShow(true);
    AnalyticsManager::LoadDefaultConfig();
    // Ads and analytics both start while no choice is stored, so the checks below cover the closed
    // state that the answers later change.
    MyAdsManager::Instance()->Initialize(false, nullptr);
    StartAnalytics();
    EXPECT_FALSE(ads.MediationConsent(GDPR::MEDIATION_CONSENT_KEY));
    EXPECT_FALSE(analytics.IsCollectionEnabled());
    EXPECT_TRUE(Events().empty());  // the installer event of the readiness answer is dropped
    StartFlow();
    AnalyticsManager::LogClickFreeGift();
    EXPECT_TRUE(Events().empty());

    struct Answer {
        platform::ConsentChoice choice;
        bool isCollected;
    };
    // Granted comes first and Denied second, so the second round proves that a later refusal
    // switches off what was already on.
    for (const Answer a : {Answer{platform::ConsentChoice::Granted, true}, Answer{platform::ConsentChoice::Denied, false}}) {
        consent.SetChoiceAfterDismiss(a.choice);
        consent.SetStatusAfterDismiss(ConsentStatus::Required);  // asked again next frame
        analytics.ClearRecords();
        // The answer takes effect within this call: the checks below run before the next engine
        // step.
        consent.DismissForm();
        AnalyticsManager::LogClickFreeGift();
        EXPECT_EQ(analytics.IsCollectionEnabled(), a.isCollected);
        EXPECT_EQ(ads.MediationConsent(GDPR::MEDIATION_CONSENT_KEY), a.isCollected);
        EXPECT_EQ(CountEvent("click_free_gift"), a.isCollected ? 1 : 0);
        engine.Step();  // the form is up again
        ASSERT_TRUE(consent.IsFormShowing());
    }
}

// No consent component is created here. The choice already stored is enough to open both gates,
// and the installer event that is dropped without consent now arrives once.
TEST_F(Consent, AStoredGrantIsAppliedWhenAnalyticsStarts) {
    MyAdsManager::Instance()->Initialize(false, nullptr);
    EXPECT_TRUE(ads.MediationConsent(GDPR::MEDIATION_CONSENT_KEY));
    AnalyticsManager::LoadDefaultConfig();
    StartAnalytics();
    EXPECT_TRUE(analytics.IsCollectionEnabled());
    EXPECT_EQ(CountEvent("installer_"), 1);
}

// A form is available, so the load count of zero comes from the failed update alone.
TEST_F(Consent, AnUpdateErrorIsLoggedAndEndsTheFlow) {
    platform::LogCapture capture;
    consent.SetFormAvailable(true);
    consent.SetUpdateError(std::string("Network unreachable."));
    StartFlow();
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "Network unreachable."));
    EXPECT_EQ(consent.LoadCount(), 0);
}

TEST_F(Consent, LoadAndShowErrorsAreLoggedAndEndTheFlow) {
    platform::LogCapture capture;
    consent.SetStatus(ConsentStatus::Required);
    consent.SetFormAvailable(true);
    consent.SetShowError(std::string("Form failed to show."));
    StartFlow();
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "Form failed to show."));
    // One load means that a failed show is not retried, even though consent is still required.
    EXPECT_EQ(consent.LoadCount(), 1);
    consent.SetLoadError(std::string("Form failed to load."));
    StartFlow();
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "Form failed to load."));
    // The failed show counted as one. The second flow fails at loading and adds none, so the count
    // stays at one.
    EXPECT_EQ(consent.ShowCount(), 1);
}

TEST_F(Consent, TheServicesCoreStartsInProductionAndAFailureIsIgnored) {
    platform::LocalOnlineServicesCore core;
    core.SetResult(false);
    ServicesStarter::SetService(&core);
    platform::LogCapture capture;
    platform::GameObject::Create("Canvas")->AddComponent<ServicesStarter>();
    engine.RunFrames(2);
    // The core is a local of this test, so the starter must let go of it before it is destroyed.
    ServicesStarter::SetService(nullptr);
    ASSERT_EQ(core.Starts().size(), 1u);
    EXPECT_EQ(core.Starts().front().environmentName, "production");
    // The core was told to report failure, and that result must leave no error line behind.
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
}

}  // namespace
