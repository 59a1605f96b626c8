/*
 * Checks how GameBoardModel finds a pair that can be joined and how it reshuffles a board that has
 * none. The scan test compares the model's answer with a plain scan written out here, and uses a
 * copy of the generator to foresee the model's random start. The shuffle tests load boards and
 * call Shuffle with the attempt number to begin at, then check the tile ids, the blocks and the
 * last attempt. Attempts 50 and 100 behave in their own way, and beginning there reaches them
 * without the earlier ones.
 */
#include <gtest/gtest.h>

#include "BoardTestUtil.h"

using namespace boardtest;

namespace {

struct TwinCase {
    std::vector<int> before;
    // The attempt number, which decides what is moved: with 3 a copy of the first id is brought
    // next to it, with 4 a copy of the last id is brought in front of it.
    int time;
    std::vector<int> after;
};

class BoardTwinMoves : public ::testing::TestWithParam<TwinCase> {};

TEST_P(BoardTwinMoves, MoveATwinOnlyWhenACopyExists) {
    // MoveTwin changes the list in place, so it gets a copy of the constant parameter.
    std::vector<int> ids = GetParam().before;
    GameBoardModel::MoveTwin(ids, GetParam().time);
    EXPECT_EQ(ids, GetParam().after);
}

// In the first case the second 3, at index 3, changes places with the 7 at index 1. In the second
// the last id is 6, and its copy at index 2 changes places with the 2 at index 4. Without a copy,
// or with the copy already in place, the list stays as it is.
INSTANTIATE_TEST_SUITE_P(Board, BoardTwinMoves,
                         ::testing::Values(TwinCase{{3, 7, 5, 3, 9, 7}, 3, {3, 3, 5, 7, 9, 7}},
                                           TwinCase{{4, 8, 6, 8, 2, 6}, 4, {4, 8, 2, 8, 6, 6}},
                                           TwinCase{{1, 2, 3, 4}, 5, {1, 2, 3, 4}},
                                           TwinCase{{1, 2, 3, 4}, 6, {1, 2, 3, 4}},
                                           TwinCase{{5, 5, 1}, 3, {5, 5, 1}},
                                           TwinCase{{5, 5}, 3, {5, 5}},
                                           TwinCase{{5, 5}, 4, {5, 5}},
                                           TwinCase{{7, 2, 7}, 4, {2, 7, 7}},
                                           TwinCase{{2, 7, 7}, 4, {2, 7, 7}},
                                           TwinCase{{7, 1, 2}, 4, {7, 1, 2}}));

struct AvailableCase {
    std::vector<int> ids;
    bool expected;
};

class BoardAvailablePairs : public ::testing::TestWithParam<AvailableCase> {};

TEST_P(BoardAvailablePairs, CountTwinsAndLockedTiles) {
    platform::Random random(1);
    GameBoardModel model(random);
    std::vector<int> row = GetParam().ids;
    // An empty list becomes a one-cell board holding id 0, so the model still gets a row with a
    // cell.
    if (row.empty()) row.push_back(0);
    ASSERT_TRUE(model.Restore(MakeLevel(1, static_cast<int>(row.size())), {row}, std::nullopt, -1, -1, 0));
    EXPECT_EQ(model.IsHasAvailablePair(), GetParam().expected);
    EXPECT_FALSE(model.IsOnly1LockedPieceLeft());
}

// Two locked tiles count as a pair whatever their pictures, so {105, 209} is available. {5, 105}
// is not: the pictures agree, but one tile is locked and the other free.
INSTANTIATE_TEST_SUITE_P(Board, BoardAvailablePairs,
                         ::testing::Values(AvailableCase{{105, 209}, true}, AvailableCase{{5, 105}, false},
                                           AvailableCase{{}, false}, AvailableCase{{3, 0, 3}, true},
                                           AvailableCase{{1, 2, 3}, false}, AvailableCase{{201, 4, 102}, true}));

TEST(BoardValidPairTest, ScanFollowsItsOrderFromTheDrawnStart) {
    platform::Random random(99);
    for (int n = 0; n < 400; ++n) {
        const int numRow = random.Range(1, 10);
        const int numCol = random.Range(1, 10);
        std::vector<std::vector<int>> ids(static_cast<std::size_t>(numRow), std::vector<int>(static_cast<std::size_t>(numCol), 0));
        for (auto& row : ids) {
            // About 70 in 100 cells get a picture from 1 to 7, and about one in six of those
            // carries a lock level.
            for (int& id : row) id = random.Range(0, 100) < 70 ? random.Range(1, 8) + 100 * (random.Range(0, 6) == 0) : 0;
        }
        GameBoardModel model(random);
        ASSERT_TRUE(model.Restore(MakeLevel(numRow, numCol), ids, std::nullopt, -1, -1, 0));
        // The copy shows the start the model is about to draw without using up that draw. If the
        // model drew anything between here and RandomValidPoints, for instance in IsHasValidPair,
        // the start would shift and the comparison would break.
        platform::Random copy = random;
        const int a = copy.Range(0, numRow);
        const int b = copy.Range(0, numCol);
        // The plain scan.
        std::optional<std::array<MyPoint, 2>> expected;
        for (int i = 0; i < numRow && !expected; ++i) {
            // Rows and columns wrap round from the drawn start: with five rows and a = 3 the order
            // is 3, 4, 0, 1, 2.
            const int r1 = (a + i) % numRow;
            for (int j = 0; j < numCol && !expected; ++j) {
                const int c1 = (b + j) % numCol;
                const int id1 = model.GetId(r1, c1);
                if (id1 == 0) continue;
                // Partners are tried in a fixed order: the cell's own row from column 0, its own
                // column from row 0, then the rows below, nearest first, and then the rows above.
                // In those rows the columns run left from c1 and then right; c1 is left out
                // because the column pass has had it.
                std::vector<MyPoint> partners;
                for (int c = 0; c < numCol; ++c) if (c != c1) partners.emplace_back(r1, c);
                for (int r = 0; r < numRow; ++r) if (r != r1) partners.emplace_back(r, c1);
                auto line = [&](int r) {
                    for (int c = c1 - 1; c >= 0; --c) partners.emplace_back(r, c);
                    for (int c = c1 + 1; c < numCol; ++c) partners.emplace_back(r, c);
                };
                for (int r = r1 - 1; r >= 0; --r) line(r);
                for (int r = r1 + 1; r < numRow; ++r) line(r);
                for (const MyPoint& p : partners) {
                    // Comparing ids first keeps the path search to tiles that match. The break
                    // leaves the partner loop alone; the checks of expected in the two loop
                    // headers end the rest.
                    if (!PieceId::IsPair(id1, model.GetId(p.Row, p.Col))) continue;
                    if (model.GetConnectPoints(r1, c1, p.Row, p.Col).IsEmpty()) continue;
                    expected = std::array<MyPoint, 2>{MyPoint(r1, c1), p};
                    break;
                }
            }
        }
        ASSERT_EQ(model.IsHasValidPair(), expected.has_value());
        if (expected) {
            ASSERT_EQ(model.RandomValidPoints(), *expected) << "board " << n;
        }
    }
}

TEST(BoardValidPairTest, LockHintOnlyForLockedPairs) {
    platform::Random random(5);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, {"aaB"}));
    // Repeated because the scan starts at a drawn cell, and the answer has to hold from different
    // starts.
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(model.GetValidLockPairView().has_value());
        const auto pair = model.GetValidPairView();
        ASSERT_TRUE(pair.has_value());
        EXPECT_EQ(model.Piece(pair->first).Id, 1);
    }
    // B and C are different letters, but both are locked and they are neighbours, which is enough
    // for a lock pair.
    ASSERT_TRUE(LoadText(model, {"aBC"}));
    for (int i = 0; i < 20; ++i) {
        const auto pair = model.GetValidLockPairView();
        ASSERT_TRUE(pair.has_value());
        EXPECT_TRUE(model.Piece(pair->first).IsLocked() && model.Piece(pair->second).IsLocked());
    }
}

TEST(BoardShuffleTest, NeighbourFixJoinsTwinsSplitByAThirdTile) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        platform::Random random(seed);
        GameBoardModel model(random);
        // The blocks close the ways round the b, so the twins can join when they end up side by
        // side, as in aab or baa. The 12 blocks still there afterwards show that none was removed
        // to get this.
        ASSERT_TRUE(LoadText(model, {"#####", "#aba#", "#####"}));
        ASSERT_FALSE(model.IsHasValidPair());
        const BoardShuffleResult result = model.Shuffle(1);
        EXPECT_TRUE(result.IsJoinable);
        EXPECT_TRUE(model.IsHasValidPair());
        EXPECT_EQ(SortedTileIds(model), (std::vector<int>{1, 1, 2}));
        EXPECT_EQ(model.NumRemainingBlock(), 12);
        EXPECT_EQ(CheckConsistent(model), "");
    }
}

struct StuckCase {
    const char* name;
    int numRow, numCol, numType, numBlock, numLocked;
};

class BoardStuckShuffles : public ::testing::TestWithParam<StuckCase> {};

TEST_P(BoardStuckShuffles, KeepTheTilesAndEndJoinable) {
    const StuckCase& c = GetParam();
    platform::Random random(static_cast<std::uint64_t>(c.numBlock * 131 + c.numLocked * 7 + c.numType));
    const int numBoard = IsSanitized() ? 5 : 20;
    for (int n = 0; n < numBoard; ++n) {
        const auto board = MakeStuckBoard(random, c.numRow, c.numCol, c.numType, c.numBlock, c.numLocked);
        ASSERT_TRUE(board.has_value());
        GameBoardModel model(random);
        ASSERT_TRUE(model.Restore(MakeLevel(c.numRow, c.numCol), board->Ids, board->Blocks, -1, -1, 0));
        // Confirms that the board is stuck; otherwise the checks after the shuffle could pass
        // without it having done anything.
        ASSERT_FALSE(model.IsHasValidPair());
        const std::vector<int> before = SortedTileIds(model);
        const BoardShuffleResult result = model.Shuffle(1);
        ASSERT_EQ(SortedTileIds(model), before);
        ASSERT_EQ(CheckConsistent(model), "");
        ASSERT_LT(result.LastAttempt, GameBoardModel::MAX_SHUFFLE_TIME);
        ASSERT_TRUE(result.IsJoinable);
        ASSERT_TRUE(model.IsHasValidPair());
        // A removed block leaves an empty cell, id 0, and not a tile.
        for (int slot : result.RemovedBlockSlots) ASSERT_EQ(model.Piece(slot).Id, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, BoardStuckShuffles,
                         ::testing::Values(StuckCase{"no_blocks", 12, 20, 60, 0, 0},
                                           StuckCase{"sixteen_blocks", 12, 20, 60, 16, 0},
                                           StuckCase{"many_locks", 12, 20, 60, 0, 24},
                                           StuckCase{"small_with_blocks", 6, 6, 12, 6, 2},
                                           StuckCase{"phone", 17, 8, 45, 8, 6}),
                         [](const ::testing::TestParamInfo<StuckCase>& info) { return std::string(info.param.name); });

TEST(BoardShuffleTest, ABoardThatCanNeverPairStopsAtAttemptHundred) {
    platform::Random random(8);
    GameBoardModel model(random);
    // Four different letters cannot pair in any arrangement, so the shuffle runs to its last
    // attempt. On the way it reports attempts 5, 10, 50 and 100 and takes off the block, which
    // stands in the upper text line and so in row 1.
    ASSERT_TRUE(LoadText(model, {"a#b", "c.d"}));
    std::vector<int> reported;
    model.SetShuffleReportFunction([&](int level, int time) {
        EXPECT_EQ(level, 1);
        reported.push_back(time);
    });
    const BoardShuffleResult result = model.Shuffle(1);
    EXPECT_EQ(result.LastAttempt, 100);
    EXPECT_FALSE(result.IsJoinable);
    EXPECT_EQ(reported, (std::vector<int>{5, 10, 50, 100}));
    EXPECT_EQ(result.RemovedBlockSlots, (std::vector<int>{model.SlotOf(1, 1)}));
    EXPECT_EQ(model.NumRemainingBlock(), 0);
    EXPECT_EQ(SortedTileIds(model), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(CheckConsistent(model), "");
}

TEST(BoardShuffleTest, AttemptFiftyRemovesBlocksOnlyWhenThereAreSome) {
    platform::Random random(8);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, {"a#b", "#ab"}));
    // Beginning at 50 goes straight to the attempt that takes the blocks off.
    BoardShuffleResult result = model.Shuffle(50);
    EXPECT_EQ(result.RemovedBlockSlots.size(), 2u);
    EXPECT_EQ(model.NumRemainingBlock(), 0);
    EXPECT_TRUE(model.IsHasValidPair());
    ASSERT_TRUE(LoadText(model, {"a.b", ".ab"}));
    result = model.Shuffle(50);
    EXPECT_TRUE(result.RemovedBlockSlots.empty());
}

TEST(BoardShuffleTest, AttemptHundredKeepsTheIds) {
    platform::Random random(8);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, {"ab", "ba"}));
    const std::vector<std::string> before = ToText(model);
    // The last attempt does not rearrange tiles, so this board comes back as it was, still without
    // a pair.
    EXPECT_EQ(model.Shuffle(100).LastAttempt, 100);
    EXPECT_EQ(ToText(model), before);
}

TEST(BoardShuffleTest, LocksMoveWithTheirIds) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        platform::Random random(seed);
        GameBoardModel model(random);
        ASSERT_TRUE(LoadText(model, {"A#bc", "#d#e", "B#1f"}));
        // The ids include the lock level in their hundreds. A lock that slipped to another tile
        // would turn 101 and 4 into 1 and 104, and the sorted lists would differ.
        const std::vector<int> before = SortedTileIds(model);
        model.Shuffle(1);
        EXPECT_EQ(SortedTileIds(model), before);
        EXPECT_EQ(CheckConsistent(model), "");
    }
}

}  // namespace
