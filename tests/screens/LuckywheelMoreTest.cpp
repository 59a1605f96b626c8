// The lucky wheel's receive-more button: a watched video, or an interstitial
// standing in for a missing one, turns the reward into the larger one; a video
// skipped or failing to open, or no advertisement at all, leaves the reward as
// it was and the two buttons in place.
#include <string>

#include "screens/LuckywheelPopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using platform::AdFormat;

class LuckywheelMoreTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LuckywheelPopup::SetRandom(&wheelRandom);
        ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        ads.SetAutoRespond(false);
    }
    void TearDown() override {
        LuckywheelPopup::SetRandom(nullptr);
        ScreensFixture::TearDown();
    }
    // The wheel opened, spun and stopped, with both reward buttons shown.
    LuckywheelPopup* Spun() {
        Manager()->ShowPopup(EPopupID::LuckywheelPopup);
        if (!RunUntilPopup(EPopupID::LuckywheelPopup)) return nullptr;
        auto* popup = dynamic_cast<LuckywheelPopup*>(Manager()->CurrentPopup());
        popup->_OnClickSpin(click);
        engine->RunFrames(60 * 5 + 5 + 60 * 3);
        return popup->ButtonReceiveMore()->GetGameObject()->ActiveSelf() ? popup : nullptr;
    }
    // Answers the wheel's pending loads so that exactly `format` (or nothing) is ready.
    void MakeReady(bool isVideo, bool isInterstitial) {
        MyAdsManager* manager = MyAdsManager::Instance();
        if (isInterstitial && !manager->IsInterstitialAdLoaded() && !manager->IsInterstitialAdLoading())
            manager->LoadInterstitialAd(nullptr, nullptr, nullptr);
        for (int i = 0; i < 6; ++i) {
            // Both loads are answered every round.
            const bool rewarded = ads.CompleteLoad(AdFormat::Rewarded, isVideo);
            const bool interstitial = ads.CompleteLoad(AdFormat::Interstitial, isInterstitial);
            const bool any = rewarded || interstitial;
            engine->RunFrames(5);
            if (!any) break;
        }
    }
    int CountEventsWith(const std::string& a, const std::string& b) const {
        int n = 0;
        for (const auto& e : analytics.Events()) n += e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        return n;
    }
    platform::Random wheelRandom{1234};
    platform::PointerEventData click;
};

TEST_F(LuckywheelMoreTest, TheLargerRewardNeedsAWatchedAdvertisement) {
    enum class EAd { Video, Interstitial, None };
    enum class EEnd { Reward, Skip, Fail, Close };
    struct Case {
        const char* name;
        EAd ad;
        EEnd end;
        bool isMore;
    };
    // A video once loaded stays ready until it has been shown to its end, so
    // the cases without one come first.
    const Case cases[] = {
        {"no advertisement", EAd::None, EEnd::Close, false},
        {"an interstitial in its place", EAd::Interstitial, EEnd::Close, true},
        {"a watched video", EAd::Video, EEnd::Reward, true},
        {"a skipped video", EAd::Video, EEnd::Skip, false},
        {"a video that fails to open", EAd::Video, EEnd::Fail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LuckywheelPopup* popup = Spun();
        ASSERT_NE(popup, nullptr);
        MakeReady(c.ad == EAd::Video, c.ad == EAd::Interstitial);
        const EGameItemType type = popup->RewardType();
        const int granted = Profile().GetItem(type);  // the base reward is in already
        const int more = popup->RewardQuantityMore() - popup->RewardQuantity();
        popup->_OnClickReceiveMore(click);
        const AdFormat format = c.ad == EAd::Interstitial ? AdFormat::Interstitial : AdFormat::Rewarded;
        if (c.ad != EAd::None) {
            if (c.end == EEnd::Fail) {
                ads.FailToOpen(format);
            } else {
                ads.Open(format);
                if (c.end == EEnd::Reward) ads.Reward();
                if (c.end == EEnd::Skip || c.end == EEnd::Reward || c.end == EEnd::Close) ads.Close(format);
            }
        }
        engine->RunFrames(10);
        EXPECT_EQ(Profile().GetItem(type), granted + (c.isMore ? more : 0));
        EXPECT_EQ(popup->ButtonReceive()->GetGameObject()->ActiveSelf(), !c.isMore);
        EXPECT_EQ(popup->ButtonReceiveMore()->GetGameObject()->ActiveSelf(), !c.isMore);
        if (c.ad == EAd::None) {
            ASSERT_NE(Manager()->CurrentPopup(), nullptr);
            EXPECT_EQ(Manager()->CurrentPopup()->ID(), EPopupID::Dialog1ButtonPopup);
            EXPECT_GT(ads.PendingLoadCount(AdFormat::Rewarded), 0);  // the wheel's preload again
        }
        if (c.isMore) {
            ASSERT_TRUE(engine->RunUntil([popup] { return popup->State() != EBaseState::Update; }, 60 * 6));
        } else {
            engine->RunFrames(60 * 4);
            EXPECT_EQ(Profile().GetItem(type), granted);
        }
        Manager()->HideAllPopups();
        engine->RunFrames(60);
        MakeReady(false, false);
        Profile().SetFreeGiftTimestamp(0);
    }
    EXPECT_EQ(CountEventsWith("free_gift", "finish"), 1);
    EXPECT_EQ(CountEventsWith("free_gift", "skip"), 1);
    EXPECT_EQ(CountEventsWith("free_gift", "fail"), 1);
}

}  // namespace
