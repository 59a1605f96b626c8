// The pause popup's change of look, paid with a rewarded video: a loaded video
// plays at once; one that is loading is waited for three seconds; with none, a
// load starts; whatever happens the wait ends, with the video or with the
// no-video dialog, and the look changes only for a watched video.
#include <string>

#include "screens/PausePopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using platform::AdFormat;

class PauseChangeLookTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        ads.SetAutoRespond(false);
        Profile().SetThemeBackgroundQuantity(3);
        Profile().SetThemeBackgroundIndex(0);
    }
    PausePopup* Show() {
        auto* popup = dynamic_cast<PausePopup*>(Manager()->ShowPopup(EPopupID::PausePopup));
        if (popup == nullptr) return nullptr;
        popup->SetCallbacks(nullptr, nullptr, nullptr, [this] { ++changes; });
        EXPECT_TRUE(RunUntilPopup(EPopupID::PausePopup));
        return popup;
    }
    // Answers every rewarded load still pending with a failure, so none is loading.
    void FailPendingLoads() {
        for (int i = 0; i < 4 && ads.PendingLoadCount(AdFormat::Rewarded) > 0; ++i) {
            ads.CompleteLoad(AdFormat::Rewarded, false);
            engine->RunFrames(5);
        }
    }
    void Seconds(float s) { engine->RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    bool IsIndicatorShowing() { return Manager()->IsShowingLoadingIndicator(); }
    bool IsNoVideoDialog() {
        MyUGUIPopup* p = Manager()->CurrentPopup();
        return p != nullptr && p->ID() == EPopupID::Dialog1ButtonPopup;
    }

    int changes = 0;
    platform::PointerEventData click;
};

TEST_F(PauseChangeLookTest, ALoadedVideoPlaysAndItsRewardChangesTheLook) {
    PausePopup* popup = Show();
    ASSERT_NE(popup, nullptr);
    ads.CompleteLoad(AdFormat::Rewarded, true);
    engine->RunFrames(5);
    const EThemeType type = popup->NewThemeType();
    const int index = popup->NewThemeIndex();
    ASSERT_EQ(type, EThemeType::Background);
    popup->_OnClickChange(click);
    ASSERT_EQ(ads.ShowCount(AdFormat::Rewarded), 1);
    EXPECT_TRUE(IsIndicatorShowing());
    ads.Open(AdFormat::Rewarded);
    Seconds(0.5f);
    EXPECT_FALSE(IsIndicatorShowing());
    ads.Reward();
    ads.Close(AdFormat::Rewarded);
    Seconds(0.5f);
    EXPECT_EQ(Profile().ThemeBackgroundIndex(), index);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(popup->NewThemeIndex(), index);  // a new proposal, never the look in use
    EXPECT_EQ(Manager()->CurrentPopup(), popup);
}

TEST_F(PauseChangeLookTest, AVideoStillLoadingIsWaitedForThreeSeconds) {
    struct Case {
        const char* name;
        float loadedAfter;  // seconds after the tap; < 0: never
        bool isVideo;
    };
    for (const Case& c : {Case{"loads after a second", 1.0f, true}, Case{"never loads", -1.0f, false}}) {
        SCOPED_TRACE(c.name);
        PausePopup* popup = Show();
        ASSERT_NE(popup, nullptr);
        ASSERT_GT(ads.PendingLoadCount(AdFormat::Rewarded), 0);  // the popup's preload
        const int shows = ads.ShowCount(AdFormat::Rewarded);
        popup->_OnClickChange(click);
        EXPECT_TRUE(IsIndicatorShowing());
        if (c.loadedAfter >= 0) {
            Seconds(c.loadedAfter);
            ads.CompleteLoad(AdFormat::Rewarded, true);
        }
        Seconds(2.8f - std::max(c.loadedAfter, 0.0f));
        EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), shows);  // the whole wait, even once loaded
        Seconds(0.4f);
        EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), shows + (c.isVideo ? 1 : 0));
        EXPECT_EQ(IsNoVideoDialog(), !c.isVideo);
        if (c.isVideo) ads.Close(AdFormat::Rewarded);
        Seconds(0.5f);
        EXPECT_FALSE(IsIndicatorShowing());
        EXPECT_EQ(changes, 0);
        Manager()->HideAllPopups();
        FailPendingLoads();
        Seconds(1);
    }
}

// With no video loaded or loading a load starts behind the indicator; a video
// that arrives plays; failures, and a load that never answers, end after at
// most three seconds in the no-video dialog, and a late answer plays nothing.
TEST_F(PauseChangeLookTest, WithoutAVideoALoadStartsAndTheWaitAlwaysEnds) {
    struct Case {
        const char* name;
        int numFailure;   // loads answered with a failure before the last answer
        bool isSuccess;   // the last answer (when it comes)
        bool isAnswered;  // false: the last load never answers
        bool isVideo;
    };
    const Case cases[] = {
        {"the high unit loads", 0, true, true, true},
        {"the stored unit loads", 1, true, true, true},
        {"both fail", 1, false, true, false},
        {"no answer", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PausePopup* popup = Show();
        ASSERT_NE(popup, nullptr);
        FailPendingLoads();
        ASSERT_EQ(ads.PendingLoadCount(AdFormat::Rewarded), 0);
        const int shows = ads.ShowCount(AdFormat::Rewarded);
        popup->_OnClickChange(click);
        EXPECT_TRUE(IsIndicatorShowing());
        ASSERT_EQ(ads.PendingLoadCount(AdFormat::Rewarded), 1);
        for (int i = 0; i < c.numFailure; ++i) {
            ads.CompleteLoad(AdFormat::Rewarded, false);
            engine->RunFrames(5);
        }
        if (c.isAnswered) {
            ads.CompleteLoad(AdFormat::Rewarded, c.isSuccess);
            engine->RunFrames(5);
        } else {
            Seconds(3.2f);
            EXPECT_FALSE(IsIndicatorShowing());
            ads.CompleteLoad(AdFormat::Rewarded, true);  // too late
            engine->RunFrames(5);
        }
        EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), shows + (c.isVideo ? 1 : 0));
        EXPECT_EQ(IsNoVideoDialog(), !c.isVideo);
        if (c.isVideo) ads.Close(AdFormat::Rewarded);
        Seconds(0.5f);
        EXPECT_FALSE(IsIndicatorShowing());
        Manager()->HideAllPopups();
        FailPendingLoads();
        Seconds(1);
    }
    EXPECT_EQ(changes, 0);
}

}  // namespace
