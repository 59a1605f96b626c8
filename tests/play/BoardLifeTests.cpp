// What a board of the game screen leaves behind when it ends: its stars still
// flying, its offers and its delayed steps belong to it and reach neither the
// next board nor its tally; the level's result counts every star it won.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PlayTestUtil.h"
#include "play/GameScene.h"
#include "play/GameTimeBarView.h"

using namespace playtest;

namespace {

// The stars a joining path yields: one per cell along it, ends and corners once.
int StarsOfPath(const std::vector<MyPoint>& path) {
    int cells = 1;
    for (std::size_t i = 1; i < path.size(); ++i)
        cells += std::abs(path[i].Row - path[i - 1].Row) + std::abs(path[i].Col - path[i - 1].Col);
    return cells;
}

class BoardLifeTest : public GameSceneFixture {
protected:
    // Taps a hinted pair and returns the stars it will yield.
    int TapPair() {
        auto pair = board->GetValidPairView();
        if (!pair) return -1;
        const auto path = board->GetConnectPoints(pair->first->Row(), pair->first->Col(), pair->second->Row(),
                                                  pair->second->Col());
        const int stars = StarsOfPath(path) * (pair->second->IsHolidayId() ? 2 : 1);
        scene->_OnClickPieceView(pair->first);
        scene->_OnClickPieceView(pair->second);
        return stars;
    }
};

// A new board (Next, Restart) made while the stars of the last pair still
// fly: they are the old board's; they reach the balance, never the new
// board's tally, whether they land or the new board clears them away.
TEST_F(BoardLifeTest, StarsStillFlyingAtANewBoardStayWithTheOldBoard) {
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetStar(10);
    Start(MakeLevel(6, 6, 6, 100));
    const int stars = TapPair();
    ASSERT_GT(stars, 0);
    ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing(); }, 600));
    ASSERT_LT(scene->Star(), stars);  // some are still on their way
    scene->_CreateBoard(MakeLevel(6, 6, 6, 100), std::nullopt);
    scene->_ShowBoard(true, false);
    EXPECT_EQ(scene->Star(), 0);
    Seconds(4);
    EXPECT_EQ(scene->Star(), 0);
    EXPECT_EQ(profile.Star(), 10 + stars);
}

// The result of a level shows every star the level won, those of the last
// pair included, and the balance grew by exactly that.
TEST_F(BoardLifeTest, TheResultCountsTheLastPairsStars) {
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetStar(10);
    Start(MakeLevel(4, 4, 4));
    int won = 0;
    while (scene->IsStarted() && won < 1000) {
        const int stars = TapPair();
        ASSERT_GT(stars, 0);
        won += stars;
        ASSERT_TRUE(FramesUntil([this] { return !scene->IsProcessing() || !scene->IsStarted(); }, 600));
    }
    ASSERT_TRUE(FramesUntil([this] { return Count(EPopupID::ResultPopup) == 1; }, 60 * 5));
    EXPECT_EQ(Last(EPopupID::ResultPopup)->star, won);
    EXPECT_EQ(profile.Star(), 10 + won);
    Seconds(3);
    EXPECT_EQ(scene->Star(), won);
    EXPECT_EQ(profile.Star(), 10 + won);
}

// An offer cannot open while a pair is under way (so the level cannot end
// under it), and an offer of an earlier board closing late leaves the next
// board alone: its countdown waits for its play to start.
TEST_F(BoardLifeTest, AnOfferBelongsToItsBoard) {
    Start(MakeLevel(1, 2, 1, 100));
    ASSERT_GT(TapPair(), 0);
    ASSERT_TRUE(scene->IsProcessing());
    scene->_OnClickAddStar();
    scene->_OnClickAddTime();
    EXPECT_EQ(Count(EPopupID::ExtraStarPopup), 0);
    EXPECT_EQ(Count(EPopupID::ExtraTimePopup), 0);
    ASSERT_TRUE(FramesUntil([this] { return Count(EPopupID::ResultPopup) == 1; }, 60 * 5));

    Start(MakeLevel(4, 4, 4, 100));
    scene->_OnClickAddTime();
    ASSERT_EQ(Count(EPopupID::ExtraTimePopup), 1);
    FakePopup* offer = Last(EPopupID::ExtraTimePopup);
    scene->_CreateBoard(MakeLevel(4, 4, 4, 100), std::nullopt);  // the next board, before its start
    scene->_ShowBoard(true, false);
    offer->onClose();
    closes[static_cast<int>(EPopupID::ExtraTimePopup)](offer);
    EXPECT_FALSE(scene->TimeBarView()->IsActive());
    EXPECT_FALSE(scene->IsStarted());
    ASSERT_TRUE(FramesUntil([this] { return scene->IsStarted(); }, 600));
    EXPECT_TRUE(scene->TimeBarView()->IsActive());
}

}  // namespace
