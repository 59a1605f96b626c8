// The countdown bar, the star counter and the banner icons on a headless engine.
#include <gtest/gtest.h>

#include "PlayTestUtil.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "play/StartIconView.h"
#include "ui/widgets/MyUGUIButton.h"

using namespace playtest;

namespace {

// Builds a time bar from a template and counts the calls of its end callback. SetTime only loads
// the countdown; it runs once SetActive(true) has been called, so tests can look at the bar before
// any time passes.
class TimeBarTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        root = Build(BarTemplate("TimeBar", "GameTimeBarView", true));
        bar = root->GetComponent<GameTimeBarView>();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->TextTime(), nullptr);
        bar->OnEnd = [this] { ++numEnd; };
    }
    std::string Shown() const { return bar->TextTime()->GetText(); }
    // Judges the rush state by the colour of the label, the same thing the player sees.
    bool IsRush() const { return bar->TextTime()->GetColor() == GameTimeBarView::COLOR_RUSH; }

    platform::GameObject* root = nullptr;
    GameTimeBarView* bar = nullptr;
    int numEnd = 0;
};

TEST_F(TimeBarTest, ThresholdsFollowTheStartingTime) {
    struct Case {
        int second;
        float rush2, rush;
    };
    // The values sit on both sides of the limits: from 180 s up the thresholds are 45 and 15, from
    // 121 to 179 both are 0, and at 120 or less they are 30 and 15.
    for (const Case& c : {Case{180, 45, 15}, Case{600, 45, 15}, Case{179, 0, 0}, Case{121, 0, 0},
                          Case{120, 30, 15}, Case{60, 30, 15}}) {
        bar->SetTime(c.second);
        EXPECT_EQ(bar->RushSecond2(), c.rush2) << c.second;
        EXPECT_EQ(bar->RushSecond(), c.rush) << c.second;
        EXPECT_FALSE(IsRush()) << c.second;
    }
    bar->SetTime(10);  // a restored game with little time left starts red
    EXPECT_TRUE(IsRush());
    EXPECT_EQ(Shown(), "00:10");
}

TEST_F(TimeBarTest, NoTimeHidesTheBarAndNeverEnds) {
    bar->SetTime(0);
    // Activating a bar without time must leave its object hidden, and the zero must not be taken
    // for a countdown that has just run out.
    bar->SetActive(true);
    EXPECT_FALSE(root->ActiveSelf());
    RunSeconds(1);
    EXPECT_EQ(numEnd, 0);
}

TEST_F(TimeBarTest, CountsDownRoundingUpAndEndsOnce) {
    bar->SetTime(61);
    EXPECT_EQ(Shown(), "01:01");
    RunSeconds(0.5f);
    EXPECT_EQ(Shown(), "01:01");  // inactive: nothing runs
    bar->SetActive(true);
    // One frame is 1/60 s. About 60.98 s remain, which round up to 01:01, and the passed time also
    // rounds up, from 0.02 to 1.
    engine->RunFrames(1);
    EXPECT_EQ(Shown(), "01:01");
    EXPECT_EQ(bar->PassedSecond(), 1);
    RunSeconds(1.0f);
    EXPECT_EQ(Shown(), "01:00");
    // Leaves out the single frame run above, so the total is exactly 1 + 19.5 = 20.5 s, which
    // rounds up to 21 passed seconds.
    RunSeconds(19.5f - 1.0f / 60.0f);  // 20.5 s of play
    EXPECT_EQ(bar->PassedSecond(), 21);
    // 65.5 s of play in all is more than the 61 s set, so the end falls inside this run; the two
    // further seconds show that it is not reported again.
    RunSeconds(45);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_EQ(numEnd, 1);
    RunSeconds(2);
    EXPECT_EQ(numEnd, 1);
}

TEST_F(TimeBarTest, LastSecondsTurnRedAndTickThenTock) {
    bar->SetTime(16);
    bar->SetActive(true);
    engine->RunFrames(1);  // 00:16, still normal
    EXPECT_FALSE(IsRush());
    // Sounds are compared with a count taken just before, so any played earlier do not matter.
    const int ticks = CountSound("sfx_tick");
    // About 14.98 s remain afterwards. That is under the threshold of 15, so the label turns red
    // on the same change that ticks.
    RunSeconds(1);  // the change to 00:15 ticks
    EXPECT_EQ(Shown(), "00:15");
    EXPECT_TRUE(IsRush());
    EXPECT_EQ(CountSound("sfx_tick"), ticks + 1);
    const int tocks = CountSound("sfx_tock");
    RunSeconds(1);  // 00:14 tocks
    EXPECT_EQ(CountSound("sfx_tock"), tocks + 1);
}

TEST_F(TimeBarTest, AddedTimeShowsWithoutTheRoundUpAndFlies) {
    bar->SetTime(60);
    bar->SetActive(true);
    RunSeconds(49.5f);  // 10.5 s left, red
    EXPECT_TRUE(IsRush());
    const int passed = bar->PassedSecond();
    // 10.5 + 30 leaves 40.5 s. Rounding up would show 00:41, but the label shows 00:40, and 0.6 s
    // later the usual rounding gives 00:40 again, so the number does not step up and back. The
    // passed time stays as it was, because the seconds go onto the remainder.
    bar->AddTime(30);
    EXPECT_EQ(Shown(), "00:40");
    EXPECT_FALSE(IsRush());
    EXPECT_EQ(bar->PassedSecond(), passed);
    EXPECT_NEAR(bar->RemainingSecond(), 40.5f, 0.05f);
    ASSERT_NE(bar->Flyers().TextAt(0), nullptr);
    EXPECT_TRUE(bar->Flyers().TextAt(0)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(bar->Flyers().TextAt(0)->GetText(), "+30");
    RunSeconds(0.6f);
    EXPECT_EQ(Shown(), "00:40");  // 39 rounded up
    RunSeconds(1.0f);
    EXPECT_FALSE(bar->Flyers().TextAt(0)->GetGameObject()->ActiveSelf());  // a flyer lasts 1.1 s
}

TEST_F(TimeBarTest, ChargesEnableOrGreyThePlusButton) {
    ASSERT_NE(bar->ButtonPlus(), nullptr);
    // The charges drive both the enabled state and the grey look, and one charge is enough to
    // bring both back.
    bar->SetRemainingPlus(0);
    EXPECT_FALSE(bar->ButtonPlus()->IsEnable());
    EXPECT_TRUE(bar->ButtonPlus()->IsGray());
    bar->SetRemainingPlus(1);
    EXPECT_TRUE(bar->ButtonPlus()->IsEnable());
    EXPECT_FALSE(bar->ButtonPlus()->IsGray());
    bar->SetHighlight(true);
    EXPECT_TRUE(root->GetComponent<platform::Canvas>()->overrideSorting);
}

// Starts with a balance of 100 already loaded into the bar. Tests then change the balance through
// the profile and call Refresh, which works out the difference to show.
class StarBarTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The time of the last sound belongs to the class, not to one bar, so it would carry over
        // from an earlier test and could mute the first sound here.
        GameStarBarView::ResetLastPlaySfxTime();
        root = Build(BarTemplate("StarBar", "GameStarBarView", false));
        bar = root->GetComponent<GameStarBarView>();
        ASSERT_NE(bar, nullptr);
        ProfileManager::Instance().SetStar(100);
        bar->Load();
    }
    void SetStar(int star) { ProfileManager::Instance().SetStar(star); }
    std::string Shown() const { return bar->TextStar()->GetText(); }

    platform::GameObject* root = nullptr;
    GameStarBarView* bar = nullptr;
};

TEST_F(StarBarTest, OneMoreStarShowsAtOnceWithoutAFlyer) {
    EXPECT_EQ(Shown(), "100");
    SetStar(101);
    bar->Refresh();
    EXPECT_EQ(Shown(), "101");
    EXPECT_FALSE(bar->IsCounting());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(bar->Flyers().TextAt(i)->GetGameObject()->ActiveSelf());
}

TEST_F(StarBarTest, LargerChangesCountOverBoundedTimesWithSignedFlyers) {
    struct Case {
        int diff;
        float duration;
        const char* flyer;
    };
    // The count time is bounded: 2 and -1 take 0.1 s, 60 takes 0.5 s and 500 takes 1 s. A loss of
    // one star is counted with a flyer, unlike a gain of one.
    for (const Case& c : {Case{2, 0.1f, "+2"}, Case{60, 0.5f, "+60"}, Case{500, 1.0f, "+500"}, Case{-1, 0.1f, "-1"}}) {
        bar->Load();
        const int from = ProfileManager::Instance().Star();
        SetStar(from + c.diff);
        // Read before Refresh, because launching a flyer moves the index on to the next slot.
        const auto slot = static_cast<std::size_t>(bar->Flyers().CurrentIndex());
        bar->Refresh();
        EXPECT_TRUE(bar->IsCounting()) << c.diff;
        EXPECT_NEAR(bar->CountDuration(), c.duration, 1e-5f) << c.diff;
        EXPECT_EQ(bar->Flyers().TextAt(slot)->GetText(), c.flyer);
        RunSeconds(c.duration + 0.05f);
        EXPECT_EQ(Shown(), std::to_string(from + c.diff));
        EXPECT_EQ(bar->CurrentStar(), from + c.diff);
    }
}

TEST_F(StarBarTest, ASecondRefreshJumpsToTheFirstTarget) {
    SetStar(400);
    bar->Refresh();
    engine->RunFrames(2);
    SetStar(410);
    // The flyer reads +10, the distance from the first target of 400. Measured from the number
    // shown in mid-count it would be larger.
    bar->Refresh();  // completes the count to 400, then counts +10
    EXPECT_EQ(bar->Flyers().TextAt(1)->GetText(), "+10");
    RunSeconds(0.2f);
    EXPECT_EQ(Shown(), "410");
}

TEST_F(StarBarTest, AFourthFlyerReusesTheFirstSlot) {
    // Six frames, a tenth of a second, pass between changes. The flyers take slots 0, 1, 2 and 0
    // again, which leaves 1 as the next index.
    for (int i = 1; i <= 4; ++i) {
        SetStar(100 + 10 * i);
        bar->Refresh();
        engine->RunFrames(6);
    }
    EXPECT_EQ(bar->Flyers().TextAt(0)->GetText(), "+10");  // the fourth change
    EXPECT_TRUE(bar->Flyers().IsSlotAnimating(0));
    EXPECT_EQ(bar->Flyers().CurrentIndex(), 1);
}

TEST_F(StarBarTest, LandingsCloseTogetherPlayOneSoundButEachPops) {
    engine->RunFrames(10);
    const int before = CountSound("sfx_collect_star");
    // Ten landings in the same frame give one sound, yet the star still grows, so muting the sound
    // does not skip the pop. Afterwards the scale is back at 1, so repeated pops do not add up.
    for (int i = 0; i < 10; ++i) bar->PlayAnimationEat();
    engine->RunFrames(1);
    EXPECT_EQ(CountSound("sfx_collect_star"), before + 1);
    EXPECT_GT(bar->ImageStar()->GetTransform()->LocalScale().x, 1.0f);
    RunSeconds(0.3f);
    EXPECT_NEAR(bar->ImageStar()->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
    bar->PlayAnimationEat();
    engine->RunFrames(1);
    EXPECT_EQ(CountSound("sfx_collect_star"), before + 2);
}

class StartIconTest : public PlayFixture {};

TEST_F(StartIconTest, IconsPopForTheirDurationAndRestartWhenShownAgain) {
    json plain = Node("Plain", json::array({{{"type", "Image"}}, {{"type", "StartIconView"}}}));
    // The references give the path from below the root, then the component after a colon; the
    // mouth has none, as it is a plain transform. Renaming a node means changing these paths too.
    json holiday = Node("Holiday", json::array({{{"type", "Image"}},
                                                {{"type", "ValentineStartIconView"},
                                                 {"_imgBlushLeft", "Holiday/Left:Image"},
                                                 {"_imgBlushRight", "Holiday/Right:Image"},
                                                 {"_trfMouth", "Holiday/Mouth"}}}),
                        json::array({Node("Left", json::array({{{"type", "Image"}}})),
                                     Node("Right", json::array({{{"type", "Image"}}})),
                                     Node("Mouth", json::array())}));
    for (const auto& [node, duration] : {std::make_pair(plain, 1.05f), std::make_pair(holiday, 1.35f)}) {
        json tpl = Node("Root", json::array(), json::array({node}));
        tpl["kind"] = "template";
        platform::GameObject* root = Build(tpl);
        platform::GameObject* icon = root->GetTransform()->Children()[0]->GetGameObject();
        // Finds the holiday view as well, since that type derives from StartIconView.
        auto* view = icon->GetComponent<StartIconView>();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(icon->ActiveSelf());  // hidden until the banner shows it
        EXPECT_FLOAT_EQ(view->Duration(), duration);
        icon->SetActive(true);
        EXPECT_FLOAT_EQ(icon->GetTransform()->LocalPosition().y, StartIconView::HIDDEN_Y);
        RunSeconds(0.4f);
        EXPECT_NEAR(icon->GetTransform()->LocalPosition().y, 0.0f, 1e-3f);
        icon->SetActive(false);
        icon->SetActive(true);  // shown again: starts from below
        EXPECT_FLOAT_EQ(icon->GetTransform()->LocalPosition().y, StartIconView::HIDDEN_Y);
        // Counted from the second showing. For the plain icon this is 0.95 s, still above the
        // hidden height, and 1.15 s after the next run, back down. Had the animation not
        // restarted, it would be at 1.35 s here and already hidden.
        RunSeconds(duration - 0.1f);
        EXPECT_GT(icon->GetTransform()->LocalPosition().y, StartIconView::HIDDEN_Y);
        RunSeconds(0.2f);
        EXPECT_NEAR(icon->GetTransform()->LocalPosition().y, StartIconView::HIDDEN_Y, 1e-3f);
    }
}

}  // namespace
