/*
 * Checks the boards that the level generator makes from a level number, a screen class and a
 * random source. One wide sweep holds thousands of levels to general rules on tiles, locks and
 * blocks, and the other tests pin exact sizes, counts and block positions for chosen levels. The
 * level number and screen class settle size and countdown, while the random source settles the
 * variant of a paired rule and where some blocks go. Tests therefore either fix a seed, compare
 * two seeds, or draw often enough to see each outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/LevelGenerator.h"

namespace {

struct ScreenCase {
    const char* name;
    LevelScreenClass screen;
};

const ScreenCase SCREENS[] = {
    {"tall", LevelScreenClass::Tall()},
    {"short tablet", LevelScreenClass::ShortTablet()},
    {"short phone", LevelScreenClass::ShortPhone()},
    {"short other", LevelScreenClass::ShortOther()},
};

// Cells come out row by row and left to right. Tests compare the result with plain lists, so their
// expected cells have to be in the same order.
std::vector<std::pair<int, int>> BlockCells(const LevelModel& model) {
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < model.NumRow; ++r) {
        for (int c = 0; c < model.NumCol; ++c) {
            if (model.IsBlockCell(r, c)) cells.emplace_back(r, c);
        }
    }
    return cells;
}

// Mirrors the generator's own list of levels that carry blocks.
bool HasBlocksByNumber(int L) {
    // The parity matters from level 401 on, where odd and even levels follow different remainders.
    // For example 594 is even and 594 % 14 is 6, so it has blocks, while 301 % 7 is 0, so it has
    // none.
    const bool odd = L % 2 == 1;
    if (L <= 100) return L == 11 || L == 23 || L == 34 || L == 45 || L == 58 || L == 66 || L == 74 || L == 88 || L == 98;
    if (L <= 200) return L % 9 == 3;
    if (L <= 300) return L % 8 == 5;
    if (L <= 400) return L % 7 == 2;
    if (L <= 500) return odd ? L % 12 == 5 : L % 14 == 2;
    if (L <= 600) return odd ? L % 12 == 1 : L % 14 == 6;
    if (L <= 700) return odd ? L % 8 == 5 : L % 9 == 2;
    if (L <= 900) return odd ? L % 8 == 3 : L % 9 == 4;
    return odd ? L % 8 == 5 : L % 7 == 2;
}

}  // namespace

TEST(LevelGenerator, EveryLevelIsDealableOnEveryScreenClass) {
    for (const auto& screenCase : SCREENS) {
        for (std::uint64_t seed : {1u, 77u, 4242u}) {
            // One random source runs through all 3000 levels of a sweep, so the levels meet many
            // different draws. The seed is fixed, so a failure repeats at the same level.
            platform::Random random(seed);
            DebugEventRecorder debug;
            LevelGenerator generator(screenCase.screen, random, &debug);
            for (int level = 1; level <= 3000; ++level) {
                SCOPED_TRACE(std::string(screenCase.name) + " level " + std::to_string(level));
                const auto model = generator._GetLevel(level);
                ASSERT_EQ(model->Level, level);
                ASSERT_EQ(model->CheckPlayable(), "");
                ASSERT_FALSE(model->Shape.has_value());
                ASSERT_FALSE(model->IsHasBomb);
                ASSERT_GE(model->NumType, 1);
                ASSERT_LE(model->NumType, 60);
                ASSERT_GT(model->Second, 0);
                ASSERT_GE(model->NumPairLock1, 0);
                ASSERT_GE(model->NumLock2, 0);
                // Tiles are matched in pairs, so an odd count would leave one that can never be
                // cleared. Zero tiles would pass the even check, hence the lower bound of two.
                const int tiles = model->CountTileCells();
                ASSERT_EQ(tiles % 2, 0);
                ASSERT_GE(tiles, 2);
                // Both lock kinds together never ask for more tiles than the board holds.
                ASSERT_LE(2 * model->NumPairLock1 + model->NumLock2, tiles);
                // Levels 1 to 10 follow their own table and are held just to the general checks
                // above.
                if (level >= 11) {
                    const bool blocks = model->Block.has_value();
                    ASSERT_EQ(blocks, HasBlocksByNumber(level));
                    if (blocks) {
                        // An even number of blocks keeps the tile count even on a board with an
                        // even number of cells: level 11 has 12 x 6 = 72 cells, and 4 blocks leave
                        // 68 tiles.
                        const int count = model->CountBlockCells();
                        ASSERT_GT(count, 0);
                        ASSERT_EQ(count % 2, 0);
                        ASSERT_EQ(model->Block->size(), static_cast<std::size_t>(model->NumRow));
                        for (const auto& row : *model->Block) {
                            ASSERT_EQ(row.size(), static_cast<std::size_t>(model->NumCol));
                        }
                    } else {
                        // Without the blocks' easing the lock of level 2 never exceeds the pair locks.
                        ASSERT_LE(model->NumLock2, model->NumPairLock1);
                    }
                }
            }
            // The recorder must still be empty after the whole sweep. Reading the first text is
            // fine in the message, since googletest evaluates the message only when the check
            // fails, and then there is a text.
            EXPECT_TRUE(debug.Texts.empty()) << screenCase.name << ": " << debug.Texts.front();
        }
    }
}

TEST(LevelGenerator, SameNumberGivesSameSizeCountsAndCountdown) {
    for (const auto& screenCase : SCREENS) {
        // Two unlike seeds stand for two players or two tries at a level. Whatever matches between
        // them cannot depend on the draws.
        platform::Random randomA(3);
        platform::Random randomB(999);
        LevelGenerator a(screenCase.screen, randomA);
        LevelGenerator b(screenCase.screen, randomB);
        for (int level = 1; level <= 600; ++level) {
            const auto x = a._GetLevel(level);
            const auto y = b._GetLevel(level);
            ASSERT_EQ(x->NumRow, y->NumRow) << level;
            ASSERT_EQ(x->NumCol, y->NumCol) << level;
            ASSERT_EQ(x->Second, y->Second) << level;
            // The rule variant picks the block placer, so only unblocked levels keep every count.
            if (!HasBlocksByNumber(level)) {
                ASSERT_EQ(x->NumType, y->NumType) << level;
                ASSERT_EQ(x->NumPairLock1, y->NumPairLock1) << level;
                ASSERT_EQ(x->NumLock2, y->NumLock2) << level;
            }
        }
    }
}

TEST(LevelGenerator, PairedRulesDrawBothVariants) {
    platform::Random random(11);
    LevelGenerator generator(LevelScreenClass::Tall(), random);
    std::set<ELevelRule> seen;
    // Level 2 draws between two mirrored rules. With an even draw, 64 tries that all give the same
    // one are practically impossible, and the set comparison also rejects a third rule.
    for (int i = 0; i < 64; ++i) seen.insert(generator._GetLevel(2)->Rule);
    EXPECT_EQ(seen, (std::set<ELevelRule>{ELevelRule::Left, ELevelRule::Right}));
}

TEST(LevelGenerator, FirstLevelsFollowTheirTable) {
    platform::Random random(5);
    LevelGenerator generator(LevelScreenClass::ShortPhone(), random);
    const auto first = generator._GetLevel(1);
    EXPECT_EQ(first->NumRow, 6);
    EXPECT_EQ(first->NumCol, 6);
    EXPECT_EQ(first->NumType, 10);
    EXPECT_EQ(first->Second, 210);
    EXPECT_EQ(first->Rule, ELevelRule::None);
    const auto third = generator._GetLevel(3);
    EXPECT_EQ(third->NumPairLock1, 1);
    EXPECT_EQ(third->NumLock2, 0);
    const auto tenth = generator._GetLevel(10);
    EXPECT_EQ(tenth->NumRow, 10);
    EXPECT_EQ(tenth->Second, 230);
    // The rule of level 10 is drawn from a pair, so either one is right, while the size and
    // countdown are fixed.
    EXPECT_TRUE(tenth->Rule == ELevelRule::UpDown || tenth->Rule == ELevelRule::DownUp);
}

TEST(LevelGenerator, Level100OnATallScreen) {
    platform::Random random(1);
    LevelGenerator generator(LevelScreenClass::Tall(), random);
    const auto model = generator._GetLevel(100);
    EXPECT_EQ(model->NumRow, 15);
    EXPECT_EQ(model->NumCol, 8);
    EXPECT_EQ(model->NumType, 30);
    EXPECT_EQ(model->Second, 450);
    // Three pairs under the first lock and two tiles under the second take 2 * 3 + 2 = 8 of the
    // 120 tiles.
    EXPECT_EQ(model->NumPairLock1, 3);
    EXPECT_EQ(model->NumLock2, 2);
    EXPECT_EQ(model->Rule, ELevelRule::AlternatingLeftDownRightUp);
    EXPECT_FALSE(model->Block.has_value());
}

TEST(LevelGenerator, Level11PlacesFourInnerCornerBlocks) {
    platform::Random random(1);
    LevelGenerator generator(LevelScreenClass::Tall(), random);
    const auto model = generator._GetLevel(11);
    EXPECT_EQ(model->NumRow, 12);
    EXPECT_EQ(model->NumCol, 6);
    EXPECT_EQ(model->Rule, ELevelRule::None);
    EXPECT_EQ(model->Second, 270);
    EXPECT_EQ(model->NumType, 16);
    // The blocks sit one cell in from each corner: rows 1 and 12 - 2 = 10, columns 1 and 6 - 2 =
    // 4.
    EXPECT_EQ(BlockCells(*model), (std::vector<std::pair<int, int>>{{1, 1}, {1, 4}, {10, 1}, {10, 4}}));
}

TEST(LevelGenerator, Level205PlacesTwoMirroredRowSegments) {
    platform::Random random(1);
    LevelGenerator generator(LevelScreenClass::Tall(), random);
    const auto model = generator._GetLevel(205);
    EXPECT_EQ(model->NumRow, 17);
    EXPECT_EQ(model->NumCol, 8);
    EXPECT_EQ(model->Rule, ELevelRule::AlternatingUpDown);
    EXPECT_EQ(model->NumType, 40);
    std::vector<std::pair<int, int>> expected;
    // The second segment is the first one turned around the centre of the board: row 2 becomes 17
    // - 1 - 2 = 14, and columns 0 to 3 become 7 to 4.
    for (int c = 0; c <= 3; ++c) expected.emplace_back(2, c);
    for (int c = 4; c <= 7; ++c) expected.emplace_back(14, c);
    EXPECT_EQ(BlockCells(*model), expected);
}

TEST(LevelGenerator, ShortScreensPickTheirBoardSizes) {
    // The random source is shared by the cases, so their order changes the draws. Neither 85 nor
    // 301 has blocks, so the expected numbers do not depend on them.
    platform::Random random(1);
    struct Case {
        LevelScreenClass screen;
        int level;
        int rows;
        int cols;
        int numType;
        int second;
    };
    const Case cases[] = {
        {LevelScreenClass::ShortTablet(), 85, 12, 10, 30, 435},
        {LevelScreenClass::ShortPhone(), 85, 12, 9, 30, 435},
        {LevelScreenClass::ShortTablet(), 301, 14, 10, 43, 670},
        {LevelScreenClass::ShortPhone(), 301, 15, 10, 40, 700},
        {LevelScreenClass::ShortOther(), 301, 14, 10, 43, 670},
        {LevelScreenClass::Tall(), 301, 17, 8, 43, 670},
    };
    for (const auto& c : cases) {
        LevelGenerator generator(c.screen, random);
        const auto model = generator._GetLevel(c.level);
        EXPECT_EQ(model->NumRow, c.rows) << c.level;
        EXPECT_EQ(model->NumCol, c.cols) << c.level;
        EXPECT_EQ(model->NumType, c.numType) << c.level;
        EXPECT_EQ(model->Second, c.second) << c.level;
    }
}

// A line of blocks starts anywhere from the edge to the last place where the
// whole line still fits, the last place included.
TEST(LevelGenerator, BlockLinesReachEveryStartPosition) {
    struct Case {
        int level;
        bool isVertical;  // a column bar whose start row is drawn; else a row bar whose start column is drawn
        int lastStart;    // R - height - 1 or C - width - 1
    };
    const Case cases[] = {
        {310, true, 17 - 6 - 1},  // right line, one column of 6 rows
        {594, false, 8 - 4 - 1},  // top line, one row of 4 columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        platform::Random random(21);
        LevelGenerator generator(LevelScreenClass::Tall(), random);
        std::set<int> starts;
        // 400 draws over at most 11 start positions make a missed one very unlikely, and the fixed
        // seed makes the outcome repeatable.
        for (int i = 0; i < 400; ++i) {
            const auto model = generator._GetLevel(c.level);
            const auto cells = BlockCells(*model);
            ASSERT_FALSE(cells.empty());
            // 1000 lies beyond any row or column here, so the first cell replaces it. The smallest
            // row or column of the bar is then its start.
            int start = 1000;
            for (const auto& [row, col] : cells) start = std::min(start, c.isVertical ? row : col);
            starts.insert(start);
        }
        std::set<int> expected;
        for (int s = 0; s <= c.lastStart; ++s) expected.insert(s);
        // Equal sets catch both a start that is never drawn and one that lies past the last
        // allowed place.
        EXPECT_EQ(starts, expected);
    }
}
