/*
 * Checks how a GameBoardModel gets its board: dealt by Create from a level, or rebuilt from saved
 * ids by Restore and Load. The tests hand a seeded random generator to a model, so a failing deal
 * can be repeated, and read the board back through the model's queries and CheckConsistent, which
 * gives an empty text when it finds nothing wrong. Refused input must leave an empty board and
 * exactly one logged error. Create and Load also reshuffle a board on which no pair joins, while
 * Restore keeps it as given.
 */
#include <gtest/gtest.h>

#include <map>

#include "BoardTestUtil.h"
#include "data/GameSaveModel.h"
#include "platform/Log.h"

using namespace boardtest;

namespace {

// Counts tiles only, so a block or an empty cell never adds to the result, not even for lock 0.
int CountLock(const GameBoardModel& model, int lock) {
    int count = 0;
    for (const BoardPiece& p : model.Pieces()) {
        if (p.IsTile() && p.Lock() == lock) ++count;
    }
    return count;
}

TEST(BoardBuildTest, DealsPairsOfPicturesInCycles) {
    platform::Random random(7);
    GameBoardModel model(random);
    ASSERT_TRUE(model.Create(MakeLevel(6, 6, ELevelRule::None, 10)));
    std::map<int, int> counts;
    for (int id : SortedTileIds(model)) ++counts[id];
    std::map<int, int> expected;
    // 36 cells make 18 pairs. The first cycle gives each of the 10 pictures one pair and the
    // second reaches picture 8, so ids 1 to 8 have four tiles and ids 9 and 10 have two: 8 * 4 + 2
    // * 2 = 36.
    for (int id = 1; id <= 10; ++id) expected[id] = id <= 8 ? 4 : 2;
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(CheckConsistent(model), "");
}

TEST(BoardBuildTest, LockRollBoundsUseSinglePrecision) {
    // With the same first argument, 36, the second bound falls from 29 to 28 when the other two
    // arguments change from 0, 0 to 4, 1, so it depends on the locks asked for as well.
    EXPECT_EQ(GameBoardModel::LockRollBounds(36, 4, 1), std::make_pair(16, 28));
    EXPECT_EQ(GameBoardModel::LockRollBounds(60, 0, 0).second, 49);
    EXPECT_EQ(GameBoardModel::LockRollBounds(36, 0, 0).second, 29);
}

TEST(BoardBuildTest, EveryBoardEndsWithTheFullLockBudget) {
    LevelModel level = MakeLevel(6, 6, ELevelRule::None, 10);
    // NumPairLock1 counts pairs and NumLock2 counts single tiles, so this level must end with four
    // tiles of lock 1 and one of lock 2.
    level.NumPairLock1 = 2;
    level.NumLock2 = 1;
    // The deal is random but the lock budget must not be, so many seeds are tried and the message
    // names the one that fails.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        platform::Random random(seed);
        GameBoardModel model(random);
        ASSERT_TRUE(model.Create(level));
        ASSERT_EQ(CountLock(model, 1), 4) << "seed " << seed;
        ASSERT_EQ(CountLock(model, 2), 1) << "seed " << seed;
        ASSERT_EQ(CheckConsistent(model), "");
        ASSERT_TRUE(model.IsHasLock());
    }
}

TEST(BoardBuildTest, OwedLocksStopWhenNoUnlockedTileIsLeft) {
    LevelModel level = MakeLevel(2, 2, ELevelRule::None, 2);
    // The level asks for 5 * 2 + 3 = 13 locked tiles on a board of four. Create must still
    // succeed, lock all four tiles, and warn about the rest instead of looping or failing.
    level.NumPairLock1 = 5;
    level.NumLock2 = 3;
    platform::Random random(3);
    GameBoardModel model(random);
    platform::LogCapture log;
    ASSERT_TRUE(model.Create(level));
    EXPECT_EQ(CountLock(model, 0), 0);
    EXPECT_EQ(SortedTileIds(model).size(), 4u);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no unlocked tile is left"));
}

TEST(BoardBuildTest, CheatSwitchDealsNoLocksButKeepsTheFlag) {
    LevelModel level = MakeLevel(6, 6, ELevelRule::None, 10);
    level.NumPairLock1 = 3;
    level.NumLock2 = 2;
    // The switch is static and therefore shared by all models and tests. It is put back before the
    // first ASSERT, because a failing ASSERT leaves the test at once and later tests would then
    // deal boards without locks.
    GameBoardModel::CHEAT_DISABLE_LOCK = true;
    platform::Random random(5);
    GameBoardModel model(random);
    const bool created = model.Create(level);
    GameBoardModel::CHEAT_DISABLE_LOCK = false;
    ASSERT_TRUE(created);
    EXPECT_EQ(CountLock(model, 1) + CountLock(model, 2), 0);
    // The flag is true although no tile is locked, so IsHasLock must not be read as proof that a
    // locked tile is on the board.
    EXPECT_TRUE(model.IsHasLock());
}

TEST(BoardBuildTest, ShapesAndBlocksPlaceTilesHolesAndBlocks) {
    LevelModel level = MakeLevel(2, 3, ELevelRule::None, 3);
    // Row 0 comes first in the grid. The two false cells, (0, 2) and (1, 1), stay empty, which
    // leaves 6 - 2 = 4 tiles.
    level.Shape = BoolGrid{{true, true, false}, {true, false, true}};
    platform::Random random(1);
    GameBoardModel model(random);
    ASSERT_TRUE(model.Create(level));
    EXPECT_EQ(model.GetId(0, 2), 0);
    EXPECT_EQ(model.GetId(1, 1), 0);
    EXPECT_EQ(SortedTileIds(model).size(), 4u);

    // One block in nine cells leaves eight to fill, an even number. Without the block a 3 by 3
    // board is refused, as the table of refused levels shows.
    LevelModel blocked = MakeLevel(3, 3, ELevelRule::None, 4);
    blocked.Block = MakeBoolGrid(3, 3);
    (*blocked.Block)[1][1] = true;
    // The same model is used again, so this Create must replace the earlier board completely,
    // including its size.
    ASSERT_TRUE(model.Create(blocked));
    EXPECT_EQ(model.NumRemainingBlock(), 1);
    EXPECT_EQ(model.Piece(model.SlotOf(1, 1)).Id, PieceId::BLOCK_PIECE);
    // A block occupies a slot like a tile does. Only the ExcludeBlock query hides it, answering -1
    // as for a cell with nothing in it.
    EXPECT_EQ(model.GetPieceView(1, 1), model.SlotOf(1, 1));
    EXPECT_EQ(model.GetPieceViewExcludeBlock(1, 1), -1);
    EXPECT_EQ(CheckConsistent(model), "");
}

TEST(BoardBuildTest, StuckDealsAreReshuffledIntoAConsistentBoard) {
    // Four blocks in the middle of a small board with locks: some deals are stuck.
    LevelModel level = MakeLevel(4, 4, ELevelRule::None, 6);
    level.Block = MakeBoolGrid(4, 4);
    (*level.Block)[1][1] = (*level.Block)[1][2] = (*level.Block)[2][1] = (*level.Block)[2][2] = true;
    // Twelve free cells and six pictures give each picture a single pair, which leaves few ways to
    // join tiles. A board with locks must come out of the reshuffle consistent and with a valid
    // pair too.
    level.NumPairLock1 = 1;
    level.NumLock2 = 1;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        platform::Random random(seed);
        GameBoardModel model(random);
        ASSERT_TRUE(model.Create(level));
        ASSERT_EQ(CheckConsistent(model), "") << "seed " << seed;
        ASSERT_TRUE(model.IsHasValidPair()) << "seed " << seed;
    }
}

struct RefusedLevel {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    LevelModel level;
};

// Takes the level by value and returns the changed copy, so that a table entry can alter one field
// inside an expression.
LevelModel With(LevelModel level, auto change) {
    change(level);
    return level;
}

class BoardRefusedLevels : public ::testing::TestWithParam<RefusedLevel> {};

TEST_P(BoardRefusedLevels, AreRefusedWithALoggedError) {
    platform::Random random(1);
    GameBoardModel model(random);
    // A good board is created first, so the checks below show that a refused level clears the old
    // board instead of leaving it playable.
    ASSERT_TRUE(model.Create(MakeLevel(4, 4)));
    // The capture starts after the good Create, so the count below covers the refusal alone.
    platform::LogCapture log;
    EXPECT_FALSE(model.Create(GetParam().level));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_EQ(model.NumRow(), 0);
    EXPECT_EQ(model.RemainingPieceIdsExcludeBlock(), 0);
    EXPECT_FALSE(model.IsHasValidPair());
    EXPECT_FALSE(model.IsHasAvailablePair());
    // The queries and actions must also cope with the empty board: no shuffle attempt is made, no
    // bomb is placed and no tile moves.
    EXPECT_EQ(model.Shuffle(1).LastAttempt, 0);
    EXPECT_EQ(model.ChangeBombPieceView(), -1);
    EXPECT_TRUE(model.ApplyRule(160.0f).Moves.empty());
}

// Refusals come from the number of cells to fill, the pictures, the board's size or the shape of a
// grid. A 3 by 3 board has 9 cells and a 2 by 2 board with one block has 3, both odd, so the tiles
// cannot all be paired. The board of 65 columns has 130 cells, an even number, so its width is
// what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Board, BoardRefusedLevels,
    ::testing::Values(
        RefusedLevel{"odd_fillable_count", MakeLevel(3, 3)},
        RefusedLevel{"empty_shape", With(MakeLevel(2, 2), [](LevelModel& l) { l.Shape = MakeBoolGrid(2, 2); })},
        RefusedLevel{"all_blocks", With(MakeLevel(2, 2), [](LevelModel& l) { l.Block = MakeBoolGrid(2, 2, true); })},
        RefusedLevel{"odd_after_blocks",
                     With(MakeLevel(2, 2), [](LevelModel& l) { l.Block = BoolGrid{{true, false}, {false, false}}; })},
        RefusedLevel{"no_pictures", MakeLevel(4, 4, ELevelRule::None, 0)},
        RefusedLevel{"too_many_pictures", MakeLevel(4, 4, ELevelRule::None, 100)},
        RefusedLevel{"no_rows", MakeLevel(0, 4)},
        RefusedLevel{"too_many_columns", MakeLevel(2, 65)},
        RefusedLevel{"ragged_shape",
                     With(MakeLevel(2, 2), [](LevelModel& l) { l.Shape = BoolGrid{{true, true}, {true}}; })},
        RefusedLevel{"short_block_grid",
                     With(MakeLevel(2, 2), [](LevelModel& l) { l.Block = BoolGrid{{false, false}}; })}),
    [](const ::testing::TestParamInfo<RefusedLevel>& info) { return std::string(info.param.name); });

// ---- restore ---------------------------------------------------------------

struct RefusedSave {
    const char* name;
    // One inner list for each row, row 0 first. A valid save for this test has two rows of three
    // ids.
    std::vector<std::vector<int>> ids;
    // No value means that the save has no block grid, which is accepted; a grid that is present
    // must match the board's size.
    std::optional<BoolGrid> blocks;
};

class BoardRefusedSaves : public ::testing::TestWithParam<RefusedSave> {};

TEST_P(BoardRefusedSaves, AreRefusedSafely) {
    platform::Random random(1);
    GameBoardModel model(random);
    platform::LogCapture log;
    // The last three arguments are the bomb's row, its column and its remaining seconds.
    EXPECT_FALSE(model.Restore(MakeLevel(2, 3), GetParam().ids, GetParam().blocks, 0, 0, 10));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_EQ(model.NumRow(), 0);
    EXPECT_EQ(model.BombSlot(), -1);
}

// The first four cases and the last have the wrong shape, the others a wrong id. With the lock in
// the hundreds and the picture in the rest, 301 would mean lock 3 and 100 would mean picture 0,
// while 104 is accepted in the next test.
INSTANTIATE_TEST_SUITE_P(
    Board, BoardRefusedSaves,
    ::testing::Values(RefusedSave{"too_few_rows", {{1, 2, 3}}, std::nullopt},
                      RefusedSave{"too_many_rows", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, std::nullopt},
                      RefusedSave{"ragged_row", {{1, 2, 3}, {1, 2}}, std::nullopt},
                      RefusedSave{"wide_row", {{1, 2, 3, 4}, {1, 2, 3}}, std::nullopt},
                      RefusedSave{"id_above_lock_two", {{1, 2, 301}, {1, 2, 3}}, std::nullopt},
                      RefusedSave{"id_without_picture", {{1, 2, 100}, {1, 2, 3}}, std::nullopt},
                      RefusedSave{"negative_id", {{1, 2, -2}, {1, 2, 3}}, std::nullopt},
                      RefusedSave{"ragged_blocks", {{1, 2, 3}, {1, 2, 3}}, BoolGrid{{false, false, false}, {false}}}),
    [](const ::testing::TestParamInfo<RefusedSave>& info) { return std::string(info.param.name); });

TEST(BoardRestoreTest, RestoresIdsBlocksAndTheBomb) {
    platform::Random random(1);
    GameBoardModel model(random);
    model.SetBombTimeFunction([](int r, int c, int n) { return r * 100 + c * 10 + n; });
    LevelModel level = MakeLevel(2, 3, ELevelRule::Left);
    level.NumLock2 = 1;
    BoolGrid blocks = MakeBoolGrid(2, 3);
    blocks[1][1] = true;
    ASSERT_TRUE(model.Restore(level, {{1, 2, 3}, {0, 0, 104}}, blocks, 0, 2, 17));
    EXPECT_EQ(model.Rule(), ELevelRule::Left);
    EXPECT_TRUE(model.IsHasLock());
    EXPECT_TRUE(model.IsHasBomb());
    EXPECT_EQ(model.NumRemainingBlock(), 1);
    EXPECT_EQ(model.RemainingPieceIdsExcludeBlock(), 4);
    ASSERT_EQ(model.BombSlot(), model.SlotOf(0, 2));
    EXPECT_EQ(model.Piece(model.BombSlot()).BombRemainingSecond, 17);
    // 234 is 2 * 100 + 3 * 10 + 4: the function gets the board's two rows, its three columns and a
    // count of 4, which matches the remaining tiles. It does not get the bomb's cell, (0, 2). The
    // full time is thus computed anew, while the remaining time comes from the save.
    EXPECT_EQ(model.Piece(model.BombSlot()).BombSecond, 234);
    // The block's cell reads as 0 here. Ids and blocks are saved apart, so both are needed to
    // rebuild the board.
    EXPECT_EQ(model.PieceIdsExcludeBlock(), (std::vector<std::vector<int>>{{1, 2, 3}, {0, 0, 104}}));
    EXPECT_EQ(model.Blocks(), blocks);
    EXPECT_EQ(model.SaveBombCell(), MyPoint(0, 2));
    EXPECT_EQ(CheckConsistent(model), "");
}

TEST(BoardRestoreTest, BombCellMinusOneRestoresNoBomb) {
    platform::Random random(1);
    GameBoardModel model(random);
    LevelModel level = MakeLevel(1, 2);
    level.IsHasBomb = true;
    // A row of -1 is enough to mean no bomb, even with column 0, and it overrides the level's own
    // IsHasBomb. Read back, both parts of the cell are -1.
    ASSERT_TRUE(model.Restore(level, {{5, 5}}, std::nullopt, -1, 0, 30));
    EXPECT_FALSE(model.IsHasBomb());
    EXPECT_EQ(model.BombSlot(), -1);
    EXPECT_EQ(model.SaveBombCell(), MyPoint(-1, -1));
    EXPECT_FALSE(model.Blocks().has_value());
}

TEST(BoardRestoreTest, BombCellWithoutATileRestoresNoBombTile) {
    platform::Random random(1);
    GameBoardModel model(random);
    platform::LogCapture log;
    // Cell (0, 1) is on the board but empty, and (4, 9) in the second restore lies outside it.
    // Neither refuses the save; each logs one warning.
    ASSERT_TRUE(model.Restore(MakeLevel(1, 3), {{5, 0, 5}}, std::nullopt, 0, 1, 30));
    // IsHasBomb can be true while no tile carries the bomb, so BombSlot must be checked before it
    // is used as an index.
    EXPECT_TRUE(model.IsHasBomb());
    EXPECT_EQ(model.BombSlot(), -1);
    ASSERT_TRUE(model.Restore(MakeLevel(1, 3), {{5, 0, 5}}, std::nullopt, 4, 9, 30));
    EXPECT_EQ(model.BombSlot(), -1);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2);
}

TEST(BoardRestoreTest, BlockIdOutsideTheBlockGridReadsAsEmpty) {
    platform::Random random(1);
    GameBoardModel model(random);
    // The id -1 is accepted without a block grid and becomes an empty cell, unlike -2, which is
    // refused above.
    ASSERT_TRUE(model.Restore(MakeLevel(2, 3), {{1, 2, 3}, {0, -1, 4}}, std::nullopt, -1, -1, 0));
    EXPECT_EQ(model.GetId(1, 1), 0);
    EXPECT_EQ(model.NumRemainingBlock(), 0);
    EXPECT_EQ(CheckConsistent(model), "");
}

TEST(BoardRestoreTest, RestoringDrawsNothingAndAppliesNothing) {
    platform::Random random(42);
    const platform::Random before = random;
    GameBoardModel model(random);
    // The raw restore keeps even a stuck board as given; Load, which resumes a
    // saved game, reshuffles it (below).
    ASSERT_TRUE(LoadText(model, {"ab", "ba"}, ELevelRule::Left));
    EXPECT_EQ(ToText(model), (std::vector<std::string>{"ab", "ba"}));
    // Drawing changes a generator's state, so the kept one is copied before use. Equal next
    // numbers show that loading drew nothing from the shared generator.
    platform::Random copy = before;
    EXPECT_EQ(random.NextU32(), copy.NextU32());
    EXPECT_EQ(model.CountMoveTime(), 0);
}

// A resumed game always offers a move: a saved board on which no pair joins
// is reshuffled, keeping its tiles; a board with a move stays as saved.
TEST(BoardRestoreTest, AResumedBoardWithoutAJoinablePairIsReshuffled) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> ids;  // row 0 first
        bool isStuck;
    };
    // In the stuck board the twins lie diagonally. Both corners between them are filled, and a way
    // round through the ring would have to cross the other picture. In the joinable board the
    // twins are neighbours.
    const Case cases[] = {
        {"stuck", {{1, 2}, {2, 1}}, true},
        {"joinable", {{1, 1}, {2, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Random random(5);
        GameBoardModel model(random);
        GameSaveModel save;
        save.SaveTimestamp = 1;
        save.Level = 1;
        save.PieceIdsExcludeBlock = c.ids;
        ASSERT_TRUE(model.Load(MakeLevel(2, 2, ELevelRule::None, 2), save));
        EXPECT_TRUE(model.IsHasValidPair());
        EXPECT_EQ(SortedTileIds(model), (std::vector<int>{1, 1, 2, 2}));
        // A reshuffled board must differ from the saved one, since the saved layout had no valid
        // pair; a joinable one must come back cell for cell.
        EXPECT_EQ(model.PieceIdsExcludeBlock() != c.ids, c.isStuck);
        EXPECT_EQ(CheckConsistent(model), "");
    }
}

}  // namespace

namespace {

TEST(BoardBuildTest, AStuckDealIsReshuffledRightAway) {
    // Two twins walled in by blocks: only the removal of the blocks at the
    // fiftieth attempt lets them join.
    LevelModel level = MakeLevel(3, 5, ELevelRule::None, 1);
    level.Block = MakeBoolGrid(3, 5, true);
    (*level.Block)[1][1] = (*level.Block)[1][3] = false;
    platform::Random random(2);
    GameBoardModel model(random);
    std::vector<int> reported;
    // Set before Create, because Create itself runs the shuffle that reports. Only the second
    // argument, the attempt number, is kept.
    model.SetShuffleReportFunction([&](int, int time) { reported.push_back(time); });
    ASSERT_TRUE(model.Create(level));
    // Reports come at attempts 5, 10 and 50 only, and none after 50 shows that the shuffle ended
    // once the blocks were gone.
    EXPECT_EQ(reported, (std::vector<int>{5, 10, 50}));
    EXPECT_EQ(model.NumRemainingBlock(), 0);
    EXPECT_TRUE(model.IsHasValidPair());
    EXPECT_EQ(SortedTileIds(model), (std::vector<int>{1, 1}));
    EXPECT_EQ(CheckConsistent(model), "");
}

}  // namespace
