// The extra-star and extra-time offers of the game screen with a scripted
// advertising service: the video, the interstitial standing in for it, the
// no-video dialog, the reward and the frozen level behind the offer.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "PlayTestUtil.h"
#include "platform/AdsService.h"
#include "play/GameScene.h"
#include "play/GameTimeBarView.h"
#include "services/MyAdsManager.h"

using namespace playtest;
using platform::AdFormat;

namespace {

// Starts a small level and plays both the player and the advertising service. A test opens an
// offer, calls the callbacks the screen gave to the fake popup, and then steps the ad through
// opening, reward and closing by hand. The balance, charges, countdown and frozen state show what
// the offer did.
class ExtraOfferTest : public GameSceneFixture {
protected:
    void SetUp() override {
        // Must come before the base set-up, so that loads begun there stay pending until a test
        // answers them.
        ads.SetAutoRespond(false);
        GameSceneFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the code below would go on with a scene that may not exist.
        if (HasFatalFailure()) return;
        LevelModel level;
        level.Level = 1;
        level.Rule = ELevelRule::None;
        level.NumRow = 4;
        level.NumCol = 4;
        level.NumType = 4;
        level.Second = 100;
        scene->_CreateBoard(level, std::nullopt);
        scene->_ShowBoard(true, false);
        // The limit of 600 frames makes a board that never starts fail the assertion below instead
        // of hanging the run.
        for (int i = 0; i < 600 && !scene->IsStarted(); ++i) Frames(1);
        ASSERT_TRUE(scene->IsStarted());
        // Two charges, so that a spent one shows as 1 and the button is not used up.
        scene->TimeBarView()->SetRemainingPlus(2);
    }
    void BeforeScene() override { ProfileManager::Instance().SetStar(5); }
    // Answers every pending load of the format; the manager reports a few frames later.
    void Answer(AdFormat format, bool isSuccess) {
        // The call does the work and returns false once no load of the format is pending, so the
        // body stays empty.
        while (ads.CompleteLoad(format, isSuccess)) {
        }
        Frames(6);
    }
    void MakeInterstitialReady() {
        // Answering reaches only loads already pending, so the wait has to come first.
        Seconds(1.2f);  // the interstitial chain's first attempt waits a second
        Answer(AdFormat::Interstitial, true);
        ASSERT_TRUE(MyAdsManager::Instance()->IsInterstitialAdLoaded());
    }
    FakePopup* Open(bool isStar) {
        isStar ? scene->_OnClickAddStar() : scene->_OnClickAddTime();
        return Last(isStar ? EPopupID::ExtraStarPopup : EPopupID::ExtraTimePopup);
    }
    // True only while the countdown is stopped and the board is hidden, so it turns false as soon
    // as either of them comes back.
    bool IsFrozen() const {
        return !scene->TimeBarView()->IsActive() && !scene->BoardView()->GetGameObject()->ActiveSelf();
    }

};

TEST_F(ExtraOfferTest, AWatchedVideoGrantsTheStarsOnceAndTheOfferStaysUntilClosed) {
    Answer(AdFormat::Rewarded, true);
    ASSERT_TRUE(MyAdsManager::Instance()->IsRewardedAdLoaded());
    ProfileManager& profile = ProfileManager::Instance();
    const int watched = profile.WatchExtraMoneyQuantity();
    FakePopup* popup = Open(true);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->onWatch);
    EXPECT_TRUE(IsFrozen());
    popup->onWatch(30);
    EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), 1);
    ads.Open(AdFormat::Rewarded);
    ads.Reward();
    ads.Close(AdFormat::Rewarded);
    Frames(10);
    // 5 stars at the start plus the 30 passed to onWatch.
    EXPECT_EQ(profile.Star(), 35);
    EXPECT_EQ(profile.WatchExtraMoneyQuantity(), watched + 1);
    EXPECT_TRUE(IsFrozen());  // the star offer stays open
    EXPECT_EQ(popup->numUpdatePrize, 0);
    // The popup's prize is refreshed about a second after the reward, not with it. The four
    // seconds that follow leave room for a late second grant, which must not come.
    Seconds(1.1f);
    EXPECT_EQ(popup->numUpdatePrize, 1);
    Seconds(4);
    EXPECT_EQ(profile.Star(), 35);
    popup->onClose();
    EXPECT_FALSE(IsFrozen());
    EXPECT_EQ(Count(EPopupID::Dialog1ButtonPopup), 0);
}

TEST_F(ExtraOfferTest, AWatchedVideoAddsTheSecondsOnceAndClosesTheTimeOffer) {
    Answer(AdFormat::Rewarded, true);
    GameTimeBarView* bar = scene->TimeBarView();
    FakePopup* popup = Open(false);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->onWatch);
    const float before = bar->RemainingSecond();
    popup->onWatch(60);
    ads.Open(AdFormat::Rewarded);
    ads.Reward();
    ads.Close(AdFormat::Rewarded);
    Frames(10);
    EXPECT_FALSE(IsFrozen());
    // The offer closed by itself and the countdown has been running again during the ten frames,
    // hence the wide tolerance.
    EXPECT_NEAR(bar->RemainingSecond(), before + 60, 1.0f);
    EXPECT_EQ(bar->RemainingPlus(), 1);
    EXPECT_EQ(ProfileManager::Instance().Star(), 5);
}

TEST_F(ExtraOfferTest, WithoutAVideoTheInterstitialStandsInAndItsRewardComesOnceAfterTheTimeOut) {
    // Both offers run on the same scene, one after the other. The balance, charges and show counts
    // are therefore read afresh in each round: the star round leaves 35 stars and one interstitial
    // already shown.
    for (const bool isStar : {true, false}) {
        SCOPED_TRACE(isStar ? "star offer" : "time offer");
        MakeInterstitialReady();
        MyAdsManager* manager = MyAdsManager::Instance();
        ASSERT_FALSE(manager->IsRewardedAdLoaded());
        ProfileManager& profile = ProfileManager::Instance();
        const int star = profile.Star();
        const int plus = scene->TimeBarView()->RemainingPlus();
        const int shown = ads.ShowCount(AdFormat::Interstitial);
        FakePopup* popup = Open(isStar);
        ASSERT_NE(popup, nullptr);
        popup->onWatch(isStar ? 30 : 60);
        ASSERT_EQ(ads.ShowCount(AdFormat::Interstitial), shown + 1);
        EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), 0);
        ads.Open(AdFormat::Interstitial);
        Frames(6);
        // An interstitial sends no reward event, so its closing is what releases the reward.
        EXPECT_EQ(profile.Star(), star);  // nothing before the ad closes
        ads.Close(AdFormat::Interstitial);
        Frames(6);
        Seconds(3.5f);  // the loading indicator's time-out passes too
        if (isStar) {
            EXPECT_EQ(profile.Star(), star + 30);
            EXPECT_EQ(popup->numUpdatePrize, 1);
            EXPECT_TRUE(IsFrozen());
            popup->onClose();
        } else {
            // Time offers cost a charge and leave the balance alone; this one closes without
            // onClose, unlike the star offer above.
            EXPECT_EQ(scene->TimeBarView()->RemainingPlus(), plus - 1);
            EXPECT_EQ(profile.Star(), star);
        }
        EXPECT_FALSE(IsFrozen());
        // Keeps a rewarded video from being ready in the next round, which asserts that there is
        // none.
        Answer(AdFormat::Rewarded, false);  // the new chains' first attempts fail
    }
}

TEST_F(ExtraOfferTest, WithNeitherAdTheDialogShowsAndAVideoLoadStarts) {
    Answer(AdFormat::Rewarded, false);
    Answer(AdFormat::Interstitial, false);
    MyAdsManager* manager = MyAdsManager::Instance();
    // With no video loaded or loading, the one extra load counted below can only come from the
    // tap.
    ASSERT_FALSE(manager->IsRewardedAdLoaded() || manager->IsRewardedAdLoading());
    const std::size_t loads = ads.LoadedUnitIds(AdFormat::Rewarded).size();
    FakePopup* popup = Open(true);
    ASSERT_NE(popup, nullptr);
    popup->onWatch(30);
    EXPECT_EQ(Count(EPopupID::Dialog1ButtonPopup), 1);
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Rewarded).size(), loads + 1);  // the reload (test mode: default unit)
    EXPECT_TRUE(manager->IsRewardedAdLoading());
    EXPECT_EQ(ProfileManager::Instance().Star(), 5);
    EXPECT_TRUE(IsFrozen());  // the offer stays open behind the dialog
    // Once that load has finished, a second tap plays the video.
    Answer(AdFormat::Rewarded, true);
    // The same popup is used again, because the dialog did not close the offer.
    popup->onWatch(30);
    EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), 1);
}

TEST_F(ExtraOfferTest, PayingWithStarsClosesTheTimeOfferAndTheOfferOpensOnlyDuringPlay) {
    // The starting 5 stars would not cover the price of 20; 50 leaves 30.
    ProfileManager::Instance().SetStar(50);
    GameTimeBarView* bar = scene->TimeBarView();
    FakePopup* popup = Open(false);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->onPay);
    EXPECT_TRUE(IsFrozen());
    const float before = bar->RemainingSecond();
    Seconds(2);
    EXPECT_FLOAT_EQ(bar->RemainingSecond(), before);  // the countdown stands still
    popup->onPay(20, 60);
    EXPECT_FALSE(IsFrozen());
    EXPECT_EQ(ProfileManager::Instance().Star(), 30);
    // No frame runs between paying and reading, so the tolerance can be far tighter than after a
    // video.
    EXPECT_NEAR(bar->RemainingSecond(), before + 60, 0.01f);
    EXPECT_EQ(bar->RemainingPlus(), 1);
    EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded) + ads.ShowCount(AdFormat::Interstitial), 0);
    // The popup's own close path after the hide step changes nothing.
    closes[static_cast<int>(EPopupID::ExtraTimePopup)](popup);
    EXPECT_FALSE(IsFrozen());
}

}  // namespace
