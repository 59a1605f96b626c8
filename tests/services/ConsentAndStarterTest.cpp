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
    platform::LocalConsentService consent;
    void SetUp() override {
        ServicesFixture::SetUp();
        GDPR::SetService(&consent);
    }
    void TearDown() override {
        GDPR::SetService(nullptr);
        ServicesFixture::TearDown();
    }
    GDPR* StartFlow() {
        GDPR* g = platform::GameObject::Create("Canvas")->AddComponent<GDPR>();
        engine.Step();  // Start
        return g;
    }
};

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
    consent.SetHoldShow(true);
    consent.SetStatusAfterDismiss(ConsentStatus::Required);
    StartFlow();
    EXPECT_EQ(consent.ShowCount(), 1);
    consent.DismissForm();
    EXPECT_EQ(consent.LoadCount(), 2);
    EXPECT_EQ(consent.ShowCount(), 2);
    consent.SetStatusAfterDismiss(ConsentStatus::Obtained);
    consent.DismissForm();
    EXPECT_EQ(consent.LoadCount(), 3);
    EXPECT_EQ(consent.ShowCount(), 2);
    EXPECT_FALSE(consent.IsFormShowing());
}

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
    EXPECT_EQ(consent.LoadCount(), 1);
    consent.SetLoadError(std::string("Form failed to load."));
    StartFlow();
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "Form failed to load."));
    EXPECT_EQ(consent.ShowCount(), 1);
}

TEST_F(Consent, TheServicesCoreStartsInProductionAndAFailureIsIgnored) {
    platform::LocalOnlineServicesCore core;
    core.SetResult(false);
    ServicesStarter::SetService(&core);
    platform::LogCapture capture;
    platform::GameObject::Create("Canvas")->AddComponent<ServicesStarter>();
    engine.RunFrames(2);
    ServicesStarter::SetService(nullptr);
    ASSERT_EQ(core.Starts().size(), 1u);
    EXPECT_EQ(core.Starts().front().environmentName, "production");
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
}

}  // namespace
