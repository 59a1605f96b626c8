/*
 * Checks how a board model places, moves and removes its bomb tile, how removing and unlocking
 * pieces keep its records and grids in step, and which pictures a rocket can aim at. Boards are
 * loaded from text and the outcome is read back as slots, cells or text. Each model draws from a
 * seeded generator that the test still holds, so a test can replay the draws or sweep a rule over
 * hundreds of seeds. A board must be loaded before any of the piece methods are used.
 */
#include <gtest/gtest.h>

#include "BoardTestUtil.h"

using namespace boardtest;

namespace {

// Every cell holds an unlocked tile, so a draw inside the board always hits one. Letters run on
// from row to row and wrap after 'z': with 6 columns, cell 26 (fifth string, third character) is
// 'a' again.
std::vector<std::string> FullRows(int numRow, int numCol) {
    std::vector<std::string> rows;
    for (int r = 0; r < numRow; ++r) {
        std::string line;
        for (int c = 0; c < numCol; ++c) line += static_cast<char>('a' + (r * numCol + c) % 26);
        rows.push_back(line);
    }
    return rows;
}

TEST(BoardBombTest, FirstBombWithPercentThirtySevenGoesToTheTopRow) {
    // Find seeds whose third draw is 37 and check the bomb against the draws.
    int numChecked = 0;
    // About one seed in a hundred gives 37, so five turn up long before the limit; the count after
    // the loop keeps the test from passing with nothing checked.
    for (std::uint64_t seed = 1; seed < 20000 && numChecked < 5; ++seed) {
        platform::Random probe(seed);
        // The probe mirrors the model's draws for 10 rows and 6 columns: row, column, then
        // percent. The drawn row is discarded because at 37 the bomb is expected in the top row,
        // number 9, whatever it was; the column is kept.
        probe.Range(0, 10);
        const int b = probe.Range(0, 6);
        if (probe.Range(0, 100) != 37) continue;
        platform::Random random(seed);
        GameBoardModel model(random);
        random.Seed(seed);  // Loading draws nothing; start the bomb's draws at the seed.
        ASSERT_TRUE(LoadText(model, FullRows(10, 6)));
        random.Seed(seed);
        const int slot = model.ChangeBombPieceView();
        EXPECT_EQ(slot, model.SlotOf(9, b));
        ++numChecked;
    }
    EXPECT_EQ(numChecked, 5);
}

TEST(BoardBombTest, EdgeDrawsStayInsideOneRowAndOneColumnBoards) {
    // With one row or one column, the first and last lines are the same, so an edge choice that
    // steps one line too far would leave the board.
    for (const auto& size : {std::make_pair(1, 6), std::make_pair(6, 1), std::make_pair(1, 2), std::make_pair(2, 1)}) {
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            platform::Random random(seed);
            GameBoardModel model(random);
            ASSERT_TRUE(LoadText(model, FullRows(size.first, size.second)));
            const int first = model.ChangeBombPieceView();
            ASSERT_GE(first, 0);
            ASSERT_LT(first, size.first * size.second);
            ASSERT_TRUE(model.Piece(first).IsBomb);
            // The second call moves a bomb that already exists. The test allows it to land on the
            // same tile again.
            const int moved = model.ChangeBombPieceView();
            ASSERT_GE(moved, 0);
            ASSERT_LT(moved, size.first * size.second);
            ASSERT_EQ(model.BombSlot(), moved);
            // Counts the flags on all pieces, which catches an old bomb left set after the move
            // even when BombSlot is right.
            int numBomb = 0;
            for (const BoardPiece& p : model.Pieces()) numBomb += p.IsBomb ? 1 : 0;
            ASSERT_EQ(numBomb, 1);
        }
    }
}

TEST(BoardBombTest, DrawsThatMissFallBackToTheLineScans) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        platform::Random random(seed);
        GameBoardModel model(random);
        ASSERT_TRUE(LoadText(model, {"......", "..#...", "....a.", "......", "#....."}));
        // The only tile is in the third of five strings, so it is at row 5 - 1 - 2 = 2, column 4.
        // Most draws miss it, yet every seed must end there.
        ASSERT_EQ(model.ChangeBombPieceView(), model.SlotOf(2, 4));
    }
    platform::Random random(1);
    GameBoardModel model(random);
    // With no tile on the board there is nothing to carry the bomb, and -1 is the answer.
    ASSERT_TRUE(LoadText(model, {"..", ".#"}));
    EXPECT_EQ(model.ChangeBombPieceView(), -1);
    EXPECT_EQ(model.BombSlot(), -1);
}

TEST(BoardBombTest, RemovingTheBombTilePassesTheBombOnUntilTheLastPair) {
    platform::Random random(4);
    GameBoardModel model(random);
    // Makes the time depend on the remaining tiles alone, so the seconds show when they were
    // counted: 40 with all four tiles, then 30 for the new bomb, which proves that the removed
    // tile was already taken off.
    model.SetBombTimeFunction([](int, int, int remaining) { return remaining * 10; });
    ASSERT_TRUE(LoadText(model, {"ab", "ab"}));
    const int first = model.ChangeBombPieceView();
    ASSERT_GE(first, 0);
    EXPECT_EQ(model.Piece(first).BombSecond, 40);
    const BoardRemoveResult removed = model.RemovePieceView(first);
    EXPECT_TRUE(removed.WasBomb);
    ASSERT_GE(removed.NewBombSlot, 0);
    EXPECT_NE(removed.NewBombSlot, first);
    EXPECT_EQ(model.Piece(removed.NewBombSlot).BombSecond, 30);
    EXPECT_EQ(model.Piece(removed.NewBombSlot).BombRemainingSecond, 30);
    // Take the bomb tile's twin, then the bomb tile of the last pair.
    const int bomb = removed.NewBombSlot;
    for (std::size_t i = 0; i < model.Pieces().size(); ++i) {
        if (static_cast<int>(i) != bomb && model.Pieces()[i].Id == model.Piece(bomb).Id) {
            model.RemovePieceView(static_cast<int>(i));
            break;
        }
    }
    // Holds only if the loop really took a tile, so it also confirms that the bomb was on the
    // picture still held twice. Removing another tile must leave the bomb where it is.
    ASSERT_EQ(model.RemainingPieceIdsExcludeBlock(), 2);
    ASSERT_EQ(model.BombSlot(), bomb);
    const MyPoint bombCell(model.Piece(bomb).Row, model.Piece(bomb).Col);
    EXPECT_EQ(model.SaveBombCell(), bombCell);
    // One tile is still left after this removal, but the bomb is not passed on to it.
    const BoardRemoveResult last = model.RemovePieceView(bomb);
    EXPECT_TRUE(last.WasBomb);
    EXPECT_EQ(last.NewBombSlot, -1);
    EXPECT_EQ(model.BombSlot(), -1);
    EXPECT_EQ(model.SaveBombCell(), MyPoint(-1, -1));
}

TEST(BoardBombTest, SwitchedOffBombMovesOnFromItsCell) {
    platform::Random random(6);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, {"ab", "ab"}));
    const int first = model.ChangeBombPieceView();
    model.SwitchOffBomb();
    EXPECT_EQ(model.BombSlot(), -1);
    EXPECT_EQ(model.SaveBombCell(), MyPoint(-1, -1));
    const int next = model.ChangeBombPieceView();
    ASSERT_GE(next, 0);
    // Fails only when the old tile keeps its flag while the bomb is elsewhere; a bomb that returns
    // to the same tile is accepted.
    EXPECT_FALSE(model.Piece(first).IsBomb && first != next);
}

TEST(BoardRemoveTest, RemovingBlocksAndTilesKeepsTheModelInStep) {
    platform::Random random(1);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, {"a#b", "b#a"}));
    EXPECT_TRUE(model.RemovePieceView(model.GetPieceView(1, 1)).IsRemoved);
    EXPECT_EQ(model.NumRemainingBlock(), 1);
    // Taking a block does not count as a removed point; the tile removed further down does.
    EXPECT_TRUE(model.LastRemovedPoints().empty());
    EXPECT_TRUE(model.RemovePieceView(model.SlotOf(0, 1)).IsRemoved);
    EXPECT_EQ(model.NumRemainingBlock(), 0);
    // The block grid keeps its 2 by 3 size with every cell false after the last block is gone.
    EXPECT_EQ(model.Blocks(), MakeBoolGrid(2, 3));
    EXPECT_TRUE(model.RemovePieceView(model.GetPieceView(1, 0)).IsRemoved);
    EXPECT_EQ(model.LastRemovedPoints().size(), 1u);
    EXPECT_EQ(model.GetId(1, 0), 0);
    EXPECT_EQ(model.RemainingPieceIdsExcludeBlock(), 3);
    // A slot already emptied, a negative one and one past the six cells are all refused without
    // changing the board.
    EXPECT_FALSE(model.RemovePieceView(model.SlotOf(1, 0)).IsRemoved);
    EXPECT_FALSE(model.RemovePieceView(-1).IsRemoved);
    EXPECT_FALSE(model.RemovePieceView(99).IsRemoved);
    EXPECT_EQ(CheckConsistent(model), "");
}

TEST(BoardRemoveTest, UnlockLowersOneLockLevel) {
    platform::Random random(1);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, {"1A"}));
    // The ids go from 201 to 101 and from 101 to 1, so "1A" reads "Aa". The third call finds lock
    // level 0 and must leave the tile alone.
    model.UnlockPiece(model.SlotOf(0, 0));
    model.UnlockPiece(model.SlotOf(0, 1));
    EXPECT_EQ(ToText(model), (std::vector<std::string>{"Aa"}));
    model.UnlockPiece(model.SlotOf(0, 1));
    EXPECT_EQ(ToText(model), (std::vector<std::string>{"Aa"}));
    EXPECT_EQ(CheckConsistent(model), "");
}

TEST(BoardRocketTest, TargetsArePicturesHeldTwiceAtLockZero) {
    platform::Random random(1);
    GameBoardModel model(random);
    // Pictures a, b and c are each held once unlocked, and the only twins, "AA" and "11", are
    // locked, so nothing can be aimed at.
    ASSERT_TRUE(LoadText(model, {"abAA", "c11#"}));
    EXPECT_FALSE(model.IsHasAim());
    for (int slot = 0; slot < 8; ++slot) EXPECT_FALSE(model.IsAimTarget(slot));
    ASSERT_TRUE(LoadText(model, {"abAb", "cbb#"}));
    EXPECT_TRUE(model.IsHasAim());
    EXPECT_TRUE(model.IsAimTarget(model.SlotOf(1, 1)));
    // The locked 'A' does not count towards picture a, which leaves a single unlocked one and no
    // target.
    EXPECT_FALSE(model.IsAimTarget(model.SlotOf(1, 0)));
    EXPECT_FALSE(model.IsAimTarget(model.SlotOf(0, 3)));
    // Three of picture b: the first two in slot order; all blocks for -1.
    ASSERT_TRUE(LoadText(model, {"abAb", "c#b#"}));
    // Slot order starts with the bottom row, so (0, 2) comes before (1, 1), and the third b at (1,
    // 3) is left out.
    EXPECT_EQ(model.GetPieceViews(2), (std::vector<int>{model.SlotOf(0, 2), model.SlotOf(1, 1)}));
    EXPECT_EQ(model.GetPieceViews(-1), (std::vector<int>{model.SlotOf(0, 1), model.SlotOf(0, 3)}));
    EXPECT_TRUE(model.GetPieceViews(1).empty());
}

}  // namespace
