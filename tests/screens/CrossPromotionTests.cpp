// The sibling-game banners: the cumulative draw over the remaining showings of
// the siblings switched on, what a showing and a tap cost, the store page a tap
// opens, and when the result and pause popups draw at all.
#include <string>

#include "platform/Application.h"
#include "platform/Transform.h"
#include "screens/CrossPromotionBanner.h"
#include "screens/PausePopup.h"
#include "screens/ResultPopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using Sibling = CrossPromotionBanner::ESibling;
using Weights = CrossPromotionBanner::Weights;

// Listed in the order of the enum's values, which index kNames, Weights and the counts array
// below. A sibling added to the enum needs an entry here and in kNames at the same position.
constexpr Sibling kAll[] = {Sibling::Fernwick, Sibling::Brambleton, Sibling::Pindarow, Sibling::Grisholt,
                            Sibling::Tolvary};
// Each name is the middle part of a preference key and of two event names: "inhouse_ad_fernwick",
// "inhouse_ad_fernwick_show" and "inhouse_ad_fernwick_click".
const char* const kNames[] = {"fernwick", "brambleton", "pindarow", "grisholt", "tolvary"};

std::string Name(Sibling s) { return kNames[static_cast<int>(s)]; }

// Pick walks the weights in enum order, adding them up, and returns the first sibling whose
// running total exceeds h. A sibling with weight 0 or less therefore has no range of its own, and
// a negative one shortens the range of whoever follows it.
TEST(CrossPromotionDraw, PicksTheSiblingWhoseRangeHoldsTheDraw) {
    struct Case {
        Weights weights;
        int h;
        Sibling expected;
    };
    // Running totals 120, 210, 210, 300, 420: Pindarow's range is empty, so 210 goes straight to
    // Grisholt.
    const Weights defaults = {120, 90, 0, 90, 120};
    // Fernwick at 100 - 4 - 120 = -24: never drawn, the others lose 24 from the front.
    const Weights tapped = {-24, 90, 0, 90, 120};
    // The draws sit on both edges of each range. With the tapped weights the totals run -24, 66,
    // 66, 156, 276, so 65 is the last draw for Brambleton and 66 the first for Grisholt.
    const Case cases[] = {
        {defaults, 0, Sibling::Fernwick},     {defaults, 119, Sibling::Fernwick}, {defaults, 120, Sibling::Brambleton},
        {defaults, 209, Sibling::Brambleton}, {defaults, 210, Sibling::Grisholt}, {defaults, 299, Sibling::Grisholt},
        {defaults, 300, Sibling::Tolvary},    {defaults, 419, Sibling::Tolvary},  {tapped, 0, Sibling::Brambleton},
        {tapped, 65, Sibling::Brambleton},    {tapped, 66, Sibling::Grisholt},    {tapped, 155, Sibling::Grisholt},
        {tapped, 156, Sibling::Tolvary},      {tapped, 275, Sibling::Tolvary},
        {{0, 0, 5, 0, 0}, 4, Sibling::Pindarow},
        {{50, -80, 40, 0, 0}, 9, Sibling::Fernwick},  // total 10: Fernwick covers it all
    };
    for (const Case& c : cases) EXPECT_EQ(CrossPromotionBanner::Pick(c.weights, c.h), c.expected) << "h=" << c.h;
}

TEST(CrossPromotionDraw, NothingWhenTheWeightsAddUpToZeroOrLess) {
    // The sums are 0, -1, -10 and 0. The last two hold positive weights, yet nothing may be drawn:
    // it is the total that decides, not whether some sibling still has showings left.
    const Weights cases[] = {{0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}, {-30, 10, 0, 10, 0}, {-24, -6, 0, 0, 30}};
    platform::Random random(5);
    for (const Weights& w : cases) {
        Sibling chosen = Sibling::Fernwick;
        EXPECT_FALSE(CrossPromotionBanner::Draw(w, random, chosen)) << w[0] << " " << w[1] << " " << w[4];
    }
}

TEST(CrossPromotionDraw, FollowsTheInjectedGeneratorAndSkipsEmptyWeights) {
    const Weights weights = {-24, 90, 0, 90, 120};
    // Two generators on one seed: Draw uses the first, and the second repeats its numbers by hand.
    // Draw must take exactly one number per call over the range 0 to 276, the sum of the weights,
    // or the two sequences drift apart and the comparison fails.
    platform::Random random(20261227);
    platform::Random replay(20261227);
    int counts[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 400; ++i) {
        Sibling chosen = Sibling::Fernwick;
        ASSERT_TRUE(CrossPromotionBanner::Draw(weights, random, chosen));
        EXPECT_EQ(chosen, CrossPromotionBanner::Pick(weights, replay.Range(0, 276)));
        ++counts[static_cast<int>(chosen)];
    }
    // The negative and the zero weight must not come up once in 400 draws, while each positive
    // weight must come up at least once.
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[3], 0);
    EXPECT_GT(counts[4], 0);
}

// Fixture for the banners inside real popups. The banners share a static generator and static
// counters, so the helpers here read and change that shared state rather than anything held by one
// popup.
class CrossPromotionTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        CrossPromotionBanner::SetRandom(&bannerRandom);
    }
    void TearDown() override {
        // The banner code holds a pointer to a member of this fixture, so it is cleared before the
        // fixture goes away; otherwise the next user of the static generator would follow a
        // dangling pointer.
        CrossPromotionBanner::SetRandom(nullptr);
        ScreensFixture::TearDown();
    }
    // The switch is a preference that takes effect through the config, hence the reload right
    // after it is written.
    void SwitchOff(const std::string& name) {
        engine->Preferences().SetInt("inhouse_ad_" + name, 0);
        AnalyticsManager::LoadDefaultConfig();
    }
    int ShowEvents() const {
        int n = 0;
        for (Sibling s : kAll) n += CountEvent("inhouse_ad_" + Name(s) + "_show");
        return n;
    }
    // The raw counters, whatever the switches say. CurrentWeights differs from this by giving 0
    // for a sibling that is switched off.
    Weights Counters() const {
        Weights w{};
        for (Sibling s : kAll) w[static_cast<int>(s)] = CrossPromotionBanner::GetBannerLeft(s);
        return w;
    }
    static float Scale(const CrossPromotionBanner& banners, Sibling s) {
        MyUGUIButton* b = banners.Button(s);
        // A missing button gives -1, which is neither shown nor hidden, so ShownBanner reports it
        // as a failure instead of crashing.
        return b ? b->GetTransform()->LocalScale().x : -1.0f;
    }
    // Returns null when the popup cannot be shown, so callers assert on the result. The checks
    // inside are EXPECT because GoogleTest's ASSERT macros need a function returning void.
    PausePopup* ShowPause() {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        auto* popup = dynamic_cast<PausePopup*>(Manager()->ShowPopup(EPopupID::PausePopup));
        if (popup == nullptr) return nullptr;
        popup->SetCallbacks(nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(RunUntilPopup(EPopupID::PausePopup));
        return popup;
    }
    ResultPopup* ShowResult(int star) {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        auto* popup = dynamic_cast<ResultPopup*>(Manager()->ShowPopup(EPopupID::ResultPopup));
        if (popup == nullptr) return nullptr;
        // The star count and the victory data are given before the popup is up, since the stars
        // take part in deciding whether a banner is drawn.
        popup->SetStar(star);
        popup->SetVictory(nullptr, nullptr, nullptr);
        EXPECT_TRUE(RunUntilPopup(EPopupID::ResultPopup));
        return popup;
    }
    // The one banner at scale 1, checking every other stays at 0.
    static int ShownBanner(const CrossPromotionBanner& banners) {
        int shown = -1;
        for (Sibling s : kAll) {
            const float scale = Scale(banners, s);
            // The comparison is exact, so a banner must have come to rest at 0 or 1. Callers run
            // 30 frames before they look.
            if (scale == 1.0f) {
                EXPECT_EQ(shown, -1) << "two banners shown";
                shown = static_cast<int>(s);
            } else {
                EXPECT_EQ(scale, 0.0f) << Name(s);
            }
        }
        return shown;
    }
    // GoogleTest builds a new fixture for each test, so each one starts this sequence afresh and a
    // second generator with the same seed can predict its draws.
    platform::Random bannerRandom{424242};
    platform::PointerEventData click;
};

TEST_F(CrossPromotionTest, WeightsAreTheCountersOfTheSiblingsSwitchedOn) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    EXPECT_EQ(CrossPromotionBanner::CurrentWeights(), (Weights{120, 90, 0, 90, 120}));
    // Pindarow keeps weight 0 even with 40 showings left, because its switch is off by default.
    // Grisholt's -7 passes through without being raised to 0.
    CrossPromotionBanner::SetBannerLeft(Sibling::Pindarow, 40);
    CrossPromotionBanner::SetBannerLeft(Sibling::Grisholt, -7);
    EXPECT_EQ(CrossPromotionBanner::CurrentWeights(), (Weights{120, 90, 0, -7, 120}));
    SwitchOff("fernwick");
    SwitchOff("tolvary");
    EXPECT_EQ(CrossPromotionBanner::CurrentWeights(), (Weights{0, 90, 0, -7, 0}));
    SwitchOff("brambleton");
    SwitchOff("grisholt");
    EXPECT_EQ(CrossPromotionBanner::CurrentWeights(), (Weights{0, 0, 0, 0, 0}));
}

TEST_F(CrossPromotionTest, PauseShowsTheDrawnBannerAndATapOpensItsStorePage) {
    Profile().SetChallengeLevel(5);
    // The expected banner is worked out before the popup opens, because the showing itself lowers
    // a counter. 420 is the sum of the default weights, 120 + 90 + 0 + 90 + 120.
    platform::Random replay(424242);
    const Weights before = Counters();
    const Sibling expected = CrossPromotionBanner::Pick(before, replay.Range(0, 420));
    PausePopup* popup = ShowPause();
    ASSERT_NE(popup, nullptr);
    engine->RunFrames(30);
    EXPECT_EQ(ShownBanner(popup->Banners()), static_cast<int>(expected));
    EXPECT_EQ(ShowEvents(), 1);
    EXPECT_EQ(CountEvent("inhouse_ad_" + Name(expected) + "_show"), 1);
    Weights after = before;
    after[static_cast<int>(expected)] -= 1;
    EXPECT_EQ(Counters(), after);

    // The tap goes through the banner's own click event.
    MyUGUIButton* button = popup->Banners().Button(expected);
    ASSERT_NE(button, nullptr);
    button->OnEventPointerClick().Invoke(click);
    // A tap costs 30 on top of the 1 for the showing: a counter of 120 goes to 119 and then to 89.
    after[static_cast<int>(expected)] -= 30;
    EXPECT_EQ(Counters(), after);
    EXPECT_EQ(CountEvent("inhouse_ad_" + Name(expected) + "_click"), 1);
    const auto& urls = engine->Headless()->OpenedUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls.back(), CrossPromotionBanner::GetStoreUrl(expected));
    // rfind with position 0 only matches at the start, so this checks that the address begins with
    // https.
    EXPECT_EQ(urls.back().rfind("https://", 0), 0u);
    EXPECT_EQ(Manager()->CurrentPopup(), popup);  // the popup stays open
}

TEST_F(CrossPromotionTest, EveryTapCostsThirtyEvenBelowZero) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    PausePopup* popup = ShowPause();  // highest level 1: no banner, but the taps are wired
    ASSERT_NE(popup, nullptr);
    for (Sibling s : kAll) {
        CrossPromotionBanner::SetBannerLeft(s, 10);
        MyUGUIButton* button = popup->Banners().Button(s);
        ASSERT_NE(button, nullptr) << Name(s);
        button->OnEventPointerClick().Invoke(click);
        button->OnEventPointerClick().Invoke(click);
        // Two taps from 10: 10 - 30 - 30 = -50, with no stop at zero.
        EXPECT_EQ(CrossPromotionBanner::GetBannerLeft(s), -50) << Name(s);
        EXPECT_EQ(CountEvent("inhouse_ad_" + Name(s) + "_click"), 2) << Name(s);
    }
    const auto& urls = engine->Headless()->OpenedUrls();
    ASSERT_EQ(urls.size(), 10u);
    // Two taps for each of five siblings in enum order, so entries 8 and 9 belong to Tolvary.
    EXPECT_EQ(urls[8], CrossPromotionBanner::GetStoreUrl(Sibling::Tolvary));
    // After the popup has gone, its banners no longer answer.
    popup->_OnClickResume(click);
    engine->RunFrames(60);
    // The popup object outlives its hiding, so its button can still be invoked. A handler still
    // attached would bring the counter to -80.
    popup->Banners().Button(Sibling::Fernwick)->OnEventPointerClick().Invoke(click);
    EXPECT_EQ(CrossPromotionBanner::GetBannerLeft(Sibling::Fernwick), -50);
}

TEST_F(CrossPromotionTest, NoBannerWhenEverySwitchIsOffOrEveryCounterIsUsedUp) {
    Profile().SetChallengeLevel(9);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    for (const char* name : kNames) SwitchOff(name);
    PausePopup* popup = ShowPause();
    ASSERT_NE(popup, nullptr);
    engine->RunFrames(30);
    EXPECT_EQ(ShownBanner(popup->Banners()), -1);
    popup->_OnClickResume(click);
    engine->RunFrames(60);

    // Second half: each switch is on, Pindarow's included, so only the counters can hold the
    // banner back. They add up to -24.
    for (const char* name : kNames) engine->Preferences().SetInt(std::string("inhouse_ad_") + name, 1);
    AnalyticsManager::LoadDefaultConfig();
    for (Sibling s : kAll) CrossPromotionBanner::SetBannerLeft(s, 0);
    CrossPromotionBanner::SetBannerLeft(Sibling::Fernwick, -24);
    popup = ShowPause();
    ASSERT_NE(popup, nullptr);
    engine->RunFrames(30);
    EXPECT_EQ(ShownBanner(popup->Banners()), -1);
    EXPECT_EQ(ShowEvents(), 0);
    EXPECT_EQ(Counters(), (Weights{-24, 0, 0, 0, 0}));
}

// One row of the gate table. The star count is used by the result popup only; pause rows leave it
// at 0.
struct GateCase {
    const char* popup;
    int star;
    int highestLevel;
    bool shows;
};

class CrossPromotionGateTest : public CrossPromotionTest, public ::testing::WithParamInterface<GateCase> {
protected:
    // The level is reached through the limited-time mode here, where the other tests go through
    // Challenge.
    void PrepareProfile() override { ProfileManager::Instance().SetLimitedTimeLevel(GetParam().highestLevel); }
};

TEST_P(CrossPromotionGateTest, DrawsOnlyPastTheLevelGate) {
    const GateCase& c = GetParam();
    const Weights before = Counters();
    const bool isPause = std::string(c.popup) == "pause";
    CrossPromotionBanner* banners = nullptr;
    if (isPause) {
        PausePopup* p = ShowPause();
        ASSERT_NE(p, nullptr);
        banners = &p->Banners();
    } else {
        ResultPopup* r = ShowResult(c.star);
        ASSERT_NE(r, nullptr);
        banners = &r->Banners();
    }
    engine->RunFrames(30);
    EXPECT_EQ(ShowEvents(), c.shows ? 1 : 0);
    EXPECT_EQ(ShownBanner(*banners) >= 0, c.shows);
    // Adding up the differences over the siblings shows what the popup cost without having to know
    // which one was drawn.
    int lowered = 0;
    const Weights after = Counters();
    for (int i = 0; i < CrossPromotionBanner::SIBLING_COUNT; ++i) lowered += before[i] - after[i];
    EXPECT_EQ(lowered, c.shows ? 1 : 0);
}

// The pause popup starts drawing between highest level 4 and 5, the result popup between 1 and 2.
// The result popup also needs stars: with 0 of them level 6 draws nothing.
INSTANTIATE_TEST_SUITE_P(Popups, CrossPromotionGateTest,
                         ::testing::Values(GateCase{"pause", 0, 4, false}, GateCase{"pause", 0, 5, true},
                                           GateCase{"result", 10, 1, false}, GateCase{"result", 0, 6, false},
                                           GateCase{"result", 10, 2, true}));

TEST_F(CrossPromotionTest, ASecondShowDrawsAgain) {
    Profile().SetChallengeLevel(5);
    int shows = 0;
    for (int round = 0; round < 3; ++round) {
        PausePopup* popup = ShowPause();
        ASSERT_NE(popup, nullptr);
        engine->RunFrames(30);
        EXPECT_GE(ShownBanner(popup->Banners()), 0);
        EXPECT_EQ(ShowEvents(), ++shows);
        // The popup has to be closed and its hiding run out before the next round can show it
        // again and trigger a new draw.
        popup->_OnClickResume(click);
        engine->RunFrames(60);
    }
    // Three showings in all, one from a counter each time.
    const Weights after = Counters();
    EXPECT_EQ(420 - (after[0] + after[1] + after[2] + after[3] + after[4]), 3);
}

}  // namespace
