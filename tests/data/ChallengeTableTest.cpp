/*
 * Checks how the text of a challenge table becomes levels. Parse passes over the header, stores
 * accepted rows by level number and refuses damaged ones with a logged error. ReadShape and
 * ReadBlock turn the two drawing columns into grids and need the level's row and column counts to
 * be set first. Row 0 of a grid is the bottom row while the text begins with the top one, so the
 * expected cells look upside down beside the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ChallengeTable.h"
#include "platform/Log.h"

namespace {

const std::string HEADER = "Level,Rule,NumCol,NumRow,NumPairLock1,NumLock2,NumType,IsHasBomb,Second,Shape,Block\n";

// Lists the set cells from row 0 up and by column within a row; expected lists must keep that
// order to compare equal.
std::vector<std::pair<int, int>> Cells(const BoolGrid& grid) {
    std::vector<std::pair<int, int>> cells;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            if (grid[r][c]) cells.emplace_back(static_cast<int>(r), static_cast<int>(c));
        }
    }
    return cells;
}

}  // namespace

TEST(ChallengeTable, ReadsEveryColumnOfARow) {
    // Columns come before rows in the text: 8 columns by 12 rows make 96 tiles. The level count is
    // 7 for this single row, because it is the highest level number.
    const auto table = ChallengeTable::Parse(HEADER + "7,AlternatingUpDown,8,12,3,1,24,True,300,,\n");
    ASSERT_EQ(table.Levels.size(), 1u);
    const LevelModel& level = *table.Levels.at(7);
    EXPECT_EQ(level.Level, 7);
    EXPECT_EQ(level.Rule, ELevelRule::AlternatingUpDown);
    EXPECT_EQ(level.NumCol, 8);
    EXPECT_EQ(level.NumRow, 12);
    EXPECT_EQ(level.NumPairLock1, 3);
    EXPECT_EQ(level.NumLock2, 1);
    EXPECT_EQ(level.NumType, 24);
    EXPECT_TRUE(level.IsHasBomb);
    EXPECT_EQ(level.Second, 300);
    // Neither text: no grids, every cell holds a tile.
    EXPECT_FALSE(level.Shape.has_value());
    EXPECT_FALSE(level.Block.has_value());
    EXPECT_EQ(level.CountTileCells(), 96);
    EXPECT_EQ(table.NumChallengeLevel, 7);
}

TEST(ChallengeTable, ShapeTextRunsFromTheTopRowDown) {
    LevelModel level;
    level.NumRow = 2;
    level.NumCol = 2;
    ASSERT_TRUE(ChallengeTable::ReadShape("xx|zx", level));
    ASSERT_TRUE(level.Shape.has_value());
    ASSERT_TRUE(level.Block.has_value());
    // Top row: tile, tile; bottom row: block, tile.
    EXPECT_EQ(Cells(*level.Shape), (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}}));
    // A block is set in Block alone and does not appear as a tile in Shape.
    EXPECT_EQ(Cells(*level.Block), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST(ChallengeTable, ShapeWithoutBlocksHasNoBlockGrid) {
    // The dots are empty cells. The text has no z, so Block stays unset instead of becoming a grid
    // without set cells.
    const auto table = ChallengeTable::Parse(HEADER + "1,None,2,2,0,0,1,False,0,x.|.x,\n");
    const LevelModel& level = *table.Levels.at(1);
    EXPECT_FALSE(level.Block.has_value());
    EXPECT_EQ(Cells(*level.Shape), (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
}

TEST(ChallengeTable, BlockPatternIsCentredOnTheBoard) {
    LevelModel level;
    level.NumRow = 10;
    level.NumCol = 7;
    // The pattern starts at column (7 - 3) / 2 = 2 and row (10 - 2) / 2 = 4. Its upper line z.z
    // lands on row 5 and zzz on row 4.
    ASSERT_TRUE(ChallengeTable::ReadBlock("z.z|zzz", level));
    EXPECT_FALSE(level.Shape.has_value());
    ASSERT_TRUE(level.Block.has_value());
    // Width 3, height 2, on columns 2 to 4 of rows 4 and 5.
    EXPECT_EQ(Cells(*level.Block), (std::vector<std::pair<int, int>>{{4, 2}, {4, 3}, {4, 4}, {5, 2}, {5, 4}}));
}

TEST(ChallengeTable, BlockedLevelWithoutShapeFillsEveryOtherCell) {
    const auto table = ChallengeTable::Parse(HEADER + "3,Left,8,10,0,0,20,False,0,,zz|zz\n");
    const LevelModel& level = *table.Levels.at(3);
    EXPECT_FALSE(level.Shape.has_value());
    ASSERT_TRUE(level.Block.has_value());
    EXPECT_EQ(Cells(*level.Block), (std::vector<std::pair<int, int>>{{4, 3}, {4, 4}, {5, 3}, {5, 4}}));
    EXPECT_EQ(level.CountTileCells(), 80 - 4);
}

TEST(ChallengeTable, BlockTextIsIgnoredWhenThereIsAShape) {
    const auto table = ChallengeTable::Parse(HEADER + "1,None,2,2,0,0,1,False,0,xx|xx,zz\n");
    EXPECT_FALSE(table.Levels.at(1)->Block.has_value());
}

TEST(ChallengeTable, LaterRowReplacesEarlierAndTheHighestNumberCounts) {
    const auto table = ChallengeTable::Parse(HEADER +
                                             "1,None,6,6,0,0,8,False,0,,\n"
                                             "9,Up,6,6,0,0,8,False,0,,\n"
                                             "1,Down,6,8,0,0,8,False,0,,\n");
    EXPECT_EQ(table.Levels.size(), 2u);
    EXPECT_EQ(table.Levels.at(1)->Rule, ELevelRule::Down);
    EXPECT_EQ(table.Levels.at(1)->NumRow, 8);
    // The count is 9 although two levels are stored: numbers may leave gaps, so a number within
    // the count need not have a level.
    EXPECT_EQ(table.NumChallengeLevel, 9);
}

TEST(ChallengeTable, DamagedRowsAreRefusedWithALoggedError) {
    struct Case {
        const char* name;
        const char* row;
    };
    // Tile counts must be even and above zero: xx|zx leaves 3 tiles, a full board of 3 by 3 has 9,
    // and ..|.. has none.
    const Case cases[] = {
        {"unknown rule", "2,Sideways,6,6,0,0,8,False,0,,"},
        {"rule in lower case", "2,left,6,6,0,0,8,False,0,,"},
        {"level not a number", "two,None,6,6,0,0,8,False,0,,"},
        {"level zero", "0,None,6,6,0,0,8,False,0,,"},
        {"columns not a number", "2,None,six,6,0,0,8,False,0,,"},
        {"no rows", "2,None,6,0,0,0,8,False,0,,"},
        {"huge board", "2,None,6,100000,0,0,8,False,0,,"},
        {"negative lock", "2,None,6,6,-1,0,8,False,0,,"},
        {"no pictures", "2,None,6,6,0,0,0,False,0,,"},
        {"pictures past the lock encoding", "2,None,6,6,0,0,100,False,0,,"},
        {"bomb flag", "2,None,6,6,0,0,8,Maybe,0,,"},
        {"negative countdown", "2,None,6,6,0,0,8,False,-30,,"},
        {"too few cells", "2,None,6,6,0,0,8"},
        {"shape too short", "2,None,2,2,0,0,1,False,0,xx|x,"},
        {"shape too long", "2,None,2,2,0,0,1,False,0,xx|xx|xx,"},
        {"odd tile count", "2,None,2,2,0,0,1,False,0,xx|zx,"},
        {"odd board", "2,None,3,3,0,0,4,False,0,,"},
        {"empty board", "2,None,2,2,0,0,1,False,0,..|..,"},
        {"all blocks", "2,None,2,2,0,0,1,False,0,,zz|zz"},
        {"pattern wider than the board", "2,None,2,2,0,0,1,False,0,,zzz"},
        {"pattern runs short", "2,None,4,4,0,0,4,False,0,,zz|z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        // A good row goes first to show that a refusal costs just the damaged row. A damaged level
        // 2 taken by mistake would raise the level count from 1 to 2.
        const auto table = ChallengeTable::Parse(HEADER + "1,None,6,6,0,0,8,False,0,,\n" + c.row + "\n");
        EXPECT_EQ(table.Levels.size(), 1u);
        EXPECT_EQ(table.Levels.count(1), 1u);
        EXPECT_EQ(table.NumRefusedRows, 1);
        EXPECT_EQ(table.NumChallengeLevel, 1);
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "refused"));
    }
}

TEST(ChallengeTable, EmptyOrHeaderOnlyTextGivesNoLevels) {
    // Text without even a header gives an empty table, not a failure.
    EXPECT_EQ(ChallengeTable::Parse("").NumChallengeLevel, 0);
    EXPECT_TRUE(ChallengeTable::Parse(HEADER).Levels.empty());
}
