// The result popup: the split of the level's stars between the chests, the
// tally that stores the chests' progress, a filled chest's rewards two seconds
// after it opens, and the buttons that first finish the tally.
#include "screens/ResultPopup.h"

#include <string>

#include "foundation/MyUtilitiesLookup.h"
#include "platform/Text.h"
#include "tests/screens/ScreensFixture.h"

namespace {

TEST(ResultSplit, SharesStarsByTheChestsRoom) {
    struct Case {
        int star, roomSmall, roomLarge, small, large;
    };
    const Case cases[] = {
        {30, 10, 100, 10, 20}, {30, 50, 5, 25, 5}, {1, 10, 10, 0, 1},
        {0, 10, 10, 0, 0},     {40, 0, 0, 0, 0},   {40, 100, 100, 20, 20},
    };
    for (const Case& c : cases) {
        const auto [small, large] = ResultPopup::Split(c.star, c.roomSmall, c.roomLarge);
        EXPECT_EQ(small, c.small) << c.star << " " << c.roomSmall << " " << c.roomLarge;
        EXPECT_EQ(large, c.large) << c.star << " " << c.roomSmall << " " << c.roomLarge;
    }
}

class ResultPopupTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ResultPopup::SetRandom(&chestRandom);
    }
    void TearDown() override {
        ResultPopup::SetRandom(nullptr);
        ScreensFixture::TearDown();
    }
    ResultPopup* Show(int star) {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        auto* popup = dynamic_cast<ResultPopup*>(Manager()->ShowPopup(EPopupID::ResultPopup));
        if (popup == nullptr) return nullptr;
        popup->SetStar(star);
        popup->SetVictory([this] { ++received; }, [this] { ++quits; }, [this] { ++nexts; });
        return popup;
    }
    platform::Random chestRandom{99};
    platform::PointerEventData click;
    int received = 0, quits = 0, nexts = 0;
};

TEST_F(ResultPopupTest, TallyFillsTheSmallChestAndItGrantsItsRewards) {
    const DataManager& data = DataManager::Instance();
    const int smallTarget = data.GetRewardSmallTarget(Profile().RewardSmallLevel());
    const int largeTarget = data.GetRewardLargeTarget(Profile().RewardLargeLevel());
    ASSERT_GT(largeTarget, 10);
    Profile().SetRewardSmallProgress(smallTarget - 5);
    Profile().SetRewardLargeProgress(0);
    const int smallLevel = Profile().RewardSmallLevel();
    const int stars = Profile().Star();
    ResultPopup* popup = Show(20);
    ASSERT_NE(popup, nullptr);
    // Split of 20 with room 5 and plenty: 5 and 15.
    engine->RunFrames(60 * 5);
    EXPECT_FALSE(popup->IsTallying());
    EXPECT_EQ(Profile().RewardLargeProgress(), 15);
    // The small chest filled, opened and was rewarded: its level rose and its
    // progress starts again; its first reward slot's reveal ran the callback.
    EXPECT_EQ(Profile().RewardSmallLevel(), smallLevel + 1);
    EXPECT_EQ(Profile().RewardSmallProgress(), 0);
    EXPECT_EQ(received, 1);
    EXPECT_GE(Profile().Star(), stars);  // a small chest always gives stars while a slot is free

    popup->_OnClickNext(click);
    EXPECT_EQ(nexts, 1);
    engine->RunFrames(60);
    EXPECT_EQ(quits, 0);  // Next closed it: no quit callback
}

// Each step of a tally: at every frame the counter and what the two chests
// took add up to the stars won; at the end each chest holds its share of the
// split, and a chest opens only when its share fills it.
TEST_F(ResultPopupTest, EveryStepOfTheTallyAddsUpToTheStarsWon) {
    const DataManager& data = DataManager::Instance();
    const int smallTarget = data.GetRewardSmallTarget(Profile().RewardSmallLevel());
    const int largeTarget = data.GetRewardLargeTarget(Profile().RewardLargeLevel());
    ASSERT_EQ(smallTarget, 50);
    ASSERT_EQ(largeTarget, 100);
    struct Case {
        int star, smallFrom, largeFrom;
        int small, large;  // the shares of the split
    };
    // 43 stars with 15 of room in the small chest and the large one at 35/100:
    // 15 fill the small chest (it opens), 28 take the large one to 63/100, none stay.
    const Case cases[] = {{43, 35, 35, 15, 28}, {30, 40, 95, 10, 5}, {1, 0, 0, 0, 1}, {20, 50, 100, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.star) + " stars, chests at " + std::to_string(c.smallFrom) + " and " +
                     std::to_string(c.largeFrom));
        Profile().SetRewardSmallLevel(1);
        Profile().SetRewardLargeLevel(1);
        Profile().SetRewardSmallProgress(c.smallFrom);
        Profile().SetRewardLargeProgress(c.largeFrom);
        ResultPopup* popup = Show(c.star);
        ASSERT_NE(popup, nullptr);
        auto left = [popup] {
            platform::GameObject* go = MyUtilities::FindObject(popup->GameObjectCanvas(), "Container/SliderStar/Progress");
            return std::stoi(go->GetComponent<platform::Text>()->GetText());
        };
        for (int frame = 0; frame < 60 * 6; ++frame) {
            engine->RunFrames(1);
            if (Profile().RewardSmallLevel() != 1 || Profile().RewardLargeLevel() != 1) break;  // a chest's reward came
            const int small = Profile().RewardSmallProgress() - c.smallFrom;
            const int large = Profile().RewardLargeProgress() - c.largeFrom;
            ASSERT_EQ(left() + small + large, c.star) << "frame " << frame;
            ASSERT_LE(small, c.small);
            ASSERT_LE(large, c.large);
        }
        engine->RunFrames(60 * 3);
        EXPECT_FALSE(popup->IsTallying());
        EXPECT_EQ(left(), c.star - c.small - c.large);
        const bool smallOpens = c.smallFrom + c.small >= smallTarget;
        const bool largeOpens = c.largeFrom + c.large >= largeTarget;
        EXPECT_EQ(Profile().RewardSmallLevel(), smallOpens ? 2 : 1);
        EXPECT_EQ(Profile().RewardLargeLevel(), largeOpens ? 2 : 1);
        EXPECT_EQ(Profile().RewardSmallProgress(), smallOpens ? 0 : c.smallFrom + c.small);
        EXPECT_EQ(Profile().RewardLargeProgress(), largeOpens ? 0 : c.largeFrom + c.large);
        popup->_OnClickQuit(click);
        engine->RunFrames(60);
    }
}

TEST_F(ResultPopupTest, TapsFirstFinishTheTallyStages) {
    Profile().SetRewardSmallProgress(0);
    Profile().SetRewardLargeProgress(0);
    ResultPopup* popup = Show(40);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(engine->RunUntil([popup] { return popup->IsTallying(); }, 120));
    popup->_OnClickNext(click);  // completes the small stage
    EXPECT_EQ(nexts, 0);
    EXPECT_EQ(Profile().RewardSmallProgress(), 20);
    popup->_OnClickNext(click);  // completes the large stage
    EXPECT_EQ(nexts, 0);
    EXPECT_EQ(Profile().RewardLargeProgress(), 20);
    popup->_OnClickQuit(click);
    engine->RunFrames(60);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(CountEvent("click_result_popup_next_early"), 2);
}

TEST_F(ResultPopupTest, ChestsNeverGiveLockedOrOffModeItems) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    platform::Random random(5);
    Profile().SetItemDestroyBomb(5);
    Profile().SetItemExtraTime(-1);
    for (int i = 0; i < 200; ++i) {
        for (const auto& r : ResultPopup::DrawSmallChest(3, EGameMode::LimitedTime, random)) {
            EXPECT_NE(r.item, EGameItemType::DestroyBomb);
            EXPECT_NE(r.item, EGameItemType::ExtraTime);
        }
        for (const auto& r : ResultPopup::DrawLargeChest(5, EGameMode::LimitedTime, random)) {
            EXPECT_NE(r.item, EGameItemType::DestroyBomb);
            EXPECT_NE(r.item, EGameItemType::ExtraTime);
        }
    }
    EXPECT_EQ(Profile().GetItem(EGameItemType::ExtraTime), -1);
    // With three slots and nothing else placed, a large chest always ends with stars.
    const auto rewards = ResultPopup::DrawLargeChest(3, EGameMode::Endless, random);
    ASSERT_FALSE(rewards.empty());
    EXPECT_GT(rewards.back().numStar, 0);
}

}  // namespace
