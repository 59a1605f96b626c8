// The lucky wheel: the spin's draw, the segment table, the grant at the stop
// and the collect that closes the popup.
#include <array>

#include "foundation/MyTime.h"
#include "data/AssetManager.h"
#include "screens/LuckywheelPopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

// Tests the lucky wheel both as plain functions and as a live popup. The draw and the segment
// table are called directly with their own seeded generators; the live tests open the popup, spin,
// run frames until the wheel has stopped, and then collect. The fixture lends the popup its own
// generator so that live spins repeat. Rewards are judged by comparing the profile before and
// after a step, so each count must be read ahead of the call that changes it.
TEST(LuckywheelDraw, SeededSpinsCoverEverySegmentEvenly) {
    platform::Random random(42);
    std::array<int, 8> counts{};
    constexpr int kSpins = 8000;
    for (int i = 0; i < kSpins; ++i) {
        const int rotate = LuckywheelPopup::DrawRotate(random);
        ASSERT_GE(rotate, 32);
        ASSERT_LE(rotate, 39);
        // The range 32 to 39 holds eight values in a row, so the remainder gives each its own bin:
        // 32 goes to 0, 37 to 5 and 39 to 7.
        ++counts[static_cast<std::size_t>(rotate % 8)];
    }
    for (int c : counts) {
        // An even draw puts 1000 spins in each bin, and 851 to 1149 pass. The margin of 150 is
        // about five standard deviations, as one is close to 30 here.
        EXPECT_GT(c, kSpins / 8 - 150);
        EXPECT_LT(c, kSpins / 8 + 150);
    }
    // The same seed gives the same spins.
    platform::Random a(7), b(7);
    // Both generators advance together, so this compares whole sequences and not just the first
    // draw.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(LuckywheelPopup::DrawRotate(a), LuckywheelPopup::DrawRotate(b));
}

class LuckywheelTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LuckywheelPopup::SetRandom(&wheelRandom);
    }
    void TearDown() override {
        // The popup class holds a pointer to this fixture's member, so it has to be cleared before
        // the fixture is destroyed.
        LuckywheelPopup::SetRandom(nullptr);
        ScreensFixture::TearDown();
    }
    // Uses EXPECT because ASSERT cannot leave a function that returns a value. The result is null
    // when the current popup is missing or of another type, so callers check it first.
    LuckywheelPopup* Open() {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        Manager()->ShowPopup(EPopupID::LuckywheelPopup);
        EXPECT_TRUE(RunUntilPopup(EPopupID::LuckywheelPopup));
        return dynamic_cast<LuckywheelPopup*>(Manager()->CurrentPopup());
    }
    platform::Random wheelRandom{1234};
    platform::PointerEventData click;
};

TEST_F(LuckywheelTest, SegmentTableFollowsTheHighestLevel) {
    platform::Random random(3);
    const int level = 40;
    // Star segments pay what an item is worth at this level. Reading that worth from the data
    // keeps the expected amounts right when the data changes.
    const int searchStar = DataManager::Instance().GetItemStar(EGameItemType::Search, level);
    const int timeStar = DataManager::Instance().GetItemStar(EGameItemType::ExtraTime, level);
    struct Case {
        int segment;
        EGameItemType type;
        int quantity;
        int more;  // 0: 3 or 4
    };
    const Case cases[] = {
        {0, EGameItemType::Rocket, 1, 3},        {1, EGameItemType::Star, searchStar, 3 * searchStar},
        {2, EGameItemType::Shuffle, 1, 5},       {3, EGameItemType::Search, 1, 4},
        {4, EGameItemType::Star, timeStar, 3 * timeStar}, {5, EGameItemType::ExtraTime, 1, 0},
        {6, EGameItemType::DestroyBomb, 1, 4},   {7, EGameItemType::Star, searchStar, 3 * searchStar},
    };
    for (const Case& c : cases) {
        const auto r = LuckywheelPopup::RewardOfSegment(c.segment, level, random);
        EXPECT_EQ(r.type, c.type) << c.segment;
        EXPECT_EQ(r.quantity, c.quantity) << c.segment;
        // Segment 5 draws its larger reward at random, so its row holds 0 and either 3 or 4 is
        // accepted.
        if (c.more > 0)
            EXPECT_EQ(r.quantityMore, c.more) << c.segment;
        else
            EXPECT_TRUE(r.quantityMore == 3 || r.quantityMore == 4);
    }
}

TEST_F(LuckywheelTest, StopGrantsTheRewardAndSetsTheNextGift) {
    LuckywheelPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_GT(popup->CollectViewCount(), 0u);
    EXPECT_TRUE(popup->ButtonSpin()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(popup->ButtonReceive()->GetGameObject()->ActiveSelf());
    const int gifts = Profile().FreeGiftQuantity();
    // Indexed by the item type's numeric value, so the reward drawn below must have a value from 0
    // to 5.
    std::array<int, 6> before{};
    for (int t = 0; t < 6; ++t) before[t] = Profile().GetItem(static_cast<EGameItemType>(t));

    popup->_OnClickSpin(click);
    // The spin button has to be gone in the same call, before a frame runs, so that a second tap
    // cannot start another spin.
    EXPECT_FALSE(popup->ButtonSpin()->GetGameObject()->ActiveSelf());
    // Five seconds at 60 frames each, plus five spare frames: 305 in all, by which time the wheel
    // has stopped and granted.
    engine->RunFrames(60 * 5 + 5);
    const EGameItemType type = popup->RewardType();
    const int index = static_cast<int>(type);
    // Added to the stored count as it stands (a locked item's -1 included).
    EXPECT_EQ(Profile().GetItem(type), before[index] + popup->RewardQuantity());
    EXPECT_EQ(Profile().FreeGiftQuantity(), gifts + 1);
    const std::int64_t now = MyLocalTime::CurrentUnixTime();
    EXPECT_NEAR(static_cast<double>(Profile().FreeGiftTimestamp() - now),
                AnalyticsManager::GetRemoteConfigFreeGiftSecond() * 1000.0, 200.0);

    // Another 72 frames bring up the reward buttons; the receive button must not be clicked before
    // that.
    engine->RunFrames(static_cast<int>(60 * 1.2f));
    ASSERT_TRUE(popup->ButtonReceive()->GetGameObject()->ActiveSelf());
    popup->_OnClickReceive(click);
    // The number of flying icons is limited both by 25 and by the views the popup has: 40 stars
    // with 30 views would send 25.
    const int icons = std::min<int>(std::min(popup->RewardQuantity(), 25), static_cast<int>(popup->CollectViewCount()));
    const float spacing = type == EGameItemType::Star ? 0.05f : 0.2f;
    // Icons leave one after another and a second follows the last. 25 star icons give 0.05 * 25 +
    // 1 = 2.25 seconds, a single item 0.2 + 1 = 1.2.
    const float closeAfter = spacing * static_cast<float>(icons) + 1.0f;
    // Stops a tenth of a second early, where the popup must still be open; the next 60 frames
    // carry it past the closing time.
    engine->RunFrames(static_cast<int>(60 * (closeAfter - 0.1f)));
    EXPECT_EQ(popup->State(), EBaseState::Update);
    engine->RunFrames(60);
    EXPECT_NE(popup->State(), EBaseState::Update);
    // Taking the base reward grants nothing more.
    EXPECT_EQ(Profile().FreeGiftQuantity(), gifts + 1);
}

// "Collect more" pays the larger reward once, however many ads end after it.
TEST_F(LuckywheelTest, CollectMorePaysOncePerSpin) {
    LuckywheelPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->_OnClickSpin(click);
    engine->RunFrames(60 * 5 + 5 + 72);
    ASSERT_TRUE(popup->ButtonReceiveMore()->GetGameObject()->ActiveSelf());
    const EGameItemType type = popup->RewardType();
    const int afterBase = Profile().GetItem(type);
    // The order matters: the load is answered before the click so that an interstitial is ready to
    // show, and closing it afterwards is what pays the reward.
    auto watchInterstitial = [&] {
        MyAdsManager::Instance()->LoadInterstitialAd("unit-i", nullptr, nullptr);
        ads.CompleteLoad(platform::AdFormat::Interstitial, true);
        engine->RunFrames(3);
        popup->_OnClickReceiveMore(click);
        ads.Close(platform::AdFormat::Interstitial);
        engine->RunFrames(3);
    };
    watchInterstitial();
    // The base reward is already in the profile, so just the difference is added: a base of 1 and
    // a larger reward of 5 add 4.
    const int more = afterBase + popup->RewardQuantityMore() - popup->RewardQuantity();
    EXPECT_EQ(Profile().GetItem(type), more);
    watchInterstitial();  // a second tap that reached the handler before the buttons hid
    popup->_OnClickReceive(click);
    EXPECT_EQ(Profile().GetItem(type), more);
}

// The longest accepted gift wait (30 days) is past 32-bit milliseconds.
class LuckywheelMonthWaitTest : public LuckywheelTest {
protected:
    // Set while the profile is prepared, so the wait is in place before the game reads its
    // configuration; the test itself reloads nothing. 2,592,000 seconds are 30 * 86,400.
    void PrepareProfile() override { engine->Preferences().SetInt("gift_second", 2'592'000); }
};

TEST_F(LuckywheelMonthWaitTest, TheNextGiftIsAMonthAway) {
    LuckywheelPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->_OnClickSpin(click);
    engine->RunFrames(60 * 5 + 5);
    EXPECT_NEAR(static_cast<double>(Profile().FreeGiftTimestamp() - MyLocalTime::CurrentUnixTime()), 2.592e9, 200.0);
}

// The reward buttons say what they give: the reward's picture beside "x" and the amount.
TEST_F(LuckywheelTest, RewardButtonsShowThePictureOfTheReward) {
    // Several spins in one game give different rewards a chance to appear and show that the
    // picture is renewed for each.
    for (int spin = 0; spin < 3; ++spin) {
        LuckywheelPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        popup->_OnClickSpin(click);
        // Nine seconds cover both the spin and the 72 frames after it, so both reward buttons are
        // up.
        engine->RunFrames(60 * 9);
        const auto picture = AssetManager::Instance()->GetSpriteItem(popup->RewardType());
        ASSERT_NE(picture, nullptr);
        for (MyUGUIButton* button : {popup->ButtonReceive(), popup->ButtonReceiveMore()}) {
            ASSERT_TRUE(button->GetGameObject()->ActiveInHierarchy()) << spin;
            platform::Image* icon = button->Icon();
            ASSERT_NE(icon, nullptr) << spin;
            EXPECT_TRUE(icon->IsActiveAndEnabled()) << spin;
            EXPECT_EQ(icon->GetSprite(), picture) << spin << " reward " << static_cast<int>(popup->RewardType());
        }
        EXPECT_NE(popup->ButtonReceive()->Text()->GetText().find(std::to_string(popup->RewardQuantity())),
                  std::string::npos);
        popup->_OnClickReceive(click);
        // Lets the popup close before the next round opens it again; even 25 star icons need just
        // 2.25 of these four seconds.
        engine->RunFrames(60 * 4);
    }
}

}  // namespace
