/*
 * Checks how GameBoardModel moves its tiles under a level rule, how long those moves take and
 * which cells a rule leaves alone. A test fills a model from text rows or random ids, may take
 * tiles off, applies the rule and compares the board and the reported moves with what is expected.
 * Tables of cases give the fixed examples, and a randomized test runs the rules of ALL_RULES
 * against general invariants. The generators have fixed seeds, so a failing board comes back on
 * the next run.
 */
#include <gtest/gtest.h>

#include "BoardTestUtil.h"

using namespace boardtest;

namespace {

struct RuleCase {
    const char* name;
    ELevelRule rule;
    // Boards are written top row first. A '.' is an empty cell, '#' a block and a small letter a
    // tile, with a for id 1, b for 2 and so on.
    std::vector<std::string> before;
    // Row 0 is the last text line: with {"ab", "cd", "ef", "gh"} the point {0, 1} is h and {3, 1}
    // is b. The reverse rules mirror lines in which a tile was removed, so with no entry here they
    // move nothing.
    std::vector<MyPoint> removed;  // cells taken off the board before the rule
    std::vector<std::string> after;
    // The longest move in cells, 0 when nothing moves. A tile that wraps round does not raise it:
    // in first_row_to_last_row_skips_block_columns g goes from row 0 to row 2, yet the expected
    // value is 1, the slide of the other tiles.
    int maxDistance;
};

class BoardRuleCases : public ::testing::TestWithParam<RuleCase> {};

TEST_P(BoardRuleCases, MoveTheTilesAsTheRuleSays) {
    const RuleCase& c = GetParam();
    platform::Random random(1);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, c.before, c.rule));
    // The removals go through the model so that it knows the last removed points, which the
    // reverse rules depend on. GetPieceViewExcludeBlock turns the cell into the slot number that
    // RemovePieceView takes.
    for (const MyPoint& p : c.removed) ASSERT_TRUE(model.RemovePieceView(model.GetPieceViewExcludeBlock(p.Row, p.Col)).IsRemoved);
    const BoardMoveResult result = model.ApplyRule(160.0f);
    EXPECT_EQ(ToText(model), c.after);
    EXPECT_EQ(result.MaxDistance, c.maxDistance);
    // Applying the rule uses up the recorded removals, so a later application does not mirror the
    // same lines again.
    EXPECT_TRUE(model.LastRemovedPoints().empty());
    EXPECT_EQ(CheckConsistent(model), "");
    for (const BoardMove& move : result.Moves) {
        EXPECT_EQ(model.Piece(move.Slot).Row, move.To.Row);
        EXPECT_EQ(model.Piece(move.Slot).Col, move.To.Col);
    }
}

// Some cases in numbers: left_compacts_a_row moves e by 0, g by 1 and i by 3 cells, so the maximum
// is 3. column_reverse_mirrors_each_column_once loses two tiles of column 1, yet d and f change
// places a single time; a second mirroring would put them back. In
// column_reverse_skips_block_mirrors b goes from row 3 to row 0, while f stays because its mirror
// cell holds the block.
INSTANTIATE_TEST_SUITE_P(
    Board, BoardRuleCases,
    ::testing::Values(
        RuleCase{"left_compacts_a_row", ELevelRule::Left, {"e.g..i"}, {}, {"egi..."}, 3},
        RuleCase{"left_never_passes_a_block", ELevelRule::Left, {".#e."}, {}, {".#e."}, 0},
        RuleCase{"right_compacts_a_row", ELevelRule::Right, {"e.g..i"}, {}, {"...egi"}, 3},
        RuleCase{"up_and_down", ELevelRule::Down, {"a.", ".b", "c.", ".."}, {}, {"..", "..", "a.", "cb"}, 2},
        RuleCase{"horizontal_divide_keeps_the_middle_column", ELevelRule::HorizontalDivide, {"..abc.."}, {},
                 {"a..b..c"}, 2},
        RuleCase{"horizontal_merge", ELevelRule::HorizontalMerge, {"a.....b"}, {}, {"..a.b.."}, 2},
        RuleCase{"vertical_divide", ELevelRule::VerticalDivide, {".", "a", ".", "b", ".", "c", "."}, {},
                 {"a", ".", ".", "b", ".", ".", "c"}, 1},
        RuleCase{"top_left_bot_right", ELevelRule::TopLeftBotRight, {".a.", "b.c", ".d."}, {},
                 {"a..", "b.c", "..d"}, 1},
        RuleCase{"left_up_right_down", ELevelRule::LeftUpRightDown, {"...", "a.c", "..."}, {},
                 {"a..", "...", "..c"}, 1},
        RuleCase{"top_divide_bot_merge", ELevelRule::TopDivideBotMerge, {".a.b.", "..e..", "a...b"}, {},
                 {"a...b", "..e..", ".a.b."}, 1},
        RuleCase{"first_row_to_last_row_skips_block_columns", ELevelRule::FirstRowToLastRow,
                 {"ab#c", "d.ef", "gh.."}, {}, {"gh#.", "abec", "d..f"}, 1},
        RuleCase{"last_column_to_first_column", ELevelRule::LastColumnToFirstColumn, {"ab.c", "d#ef"}, {},
                 {"cab.", "d#ef"}, 1},
        RuleCase{"left_right_alternates_rows", ELevelRule::LeftRight, {"a..", "..b", ".c."}, {},
                 {"a..", "..b", "c.."}, 1},
        RuleCase{"column_reverse_mirrors_each_column_once", ELevelRule::ColumnReverse, {"ab", "cd", "ef", "gh"},
                 {{0, 1}, {3, 1}}, {"a.", "cf", "ed", "g."}, 1},
        RuleCase{"column_reverse_skips_block_mirrors", ELevelRule::ColumnReverse, {"ab", "c#", "ef", "gh"},
                 {{0, 1}}, {"a.", "c#", "ef", "gb"}, 3},
        RuleCase{"nothing_removed_nothing_mirrored", ELevelRule::RowReverse, {"abc", "def"}, {}, {"abc", "def"}, 0},
        RuleCase{"left_column_reverse_takes_left_part_only", ELevelRule::LeftColumnReverse, {"ab", "cd"},
                 {{1, 1}}, {"a.", "cd"}, 0},
        RuleCase{"bot_row_reverse", ELevelRule::BotRowReverse, {"abc", "def"}, {{0, 1}}, {"abc", "f.d"}, 2}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// The step of the cycle comes from the number of applications since the load: the tile starts in
// the centre and goes left, down, right, up, and left again on the fifth call.
TEST(BoardRuleTest, AlternatingRulesFollowTheApplicationCount) {
    platform::Random random(1);
    GameBoardModel model(random);
    ASSERT_TRUE(LoadText(model, {"...", ".a.", "..."}, ELevelRule::AlternatingLeftDownRightUp));
    const ELevelRule expected[] = {ELevelRule::Left, ELevelRule::Down, ELevelRule::Right, ELevelRule::Up, ELevelRule::Left};
    const std::vector<std::vector<std::string>> boards = {
        {"...", "a..", "..."}, {"...", "...", "a.."}, {"...", "...", "..a"}, {"..a", "...", "..."}, {"a..", "...", "..."}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(model.ApplyRule(160.0f).Rule, expected[i]);
        EXPECT_EQ(ToText(model), boards[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(model.CountMoveTime(), 5);

    // Loading starts the count over. It stood at 5, an odd number, yet the two-step cycles begin
    // with their first rule.
    ASSERT_TRUE(LoadText(model, {"a.."}, ELevelRule::AlternatingLeftRight));
    EXPECT_EQ(model.ApplyRule(160.0f).Rule, ELevelRule::Left);
    EXPECT_EQ(model.ApplyRule(160.0f).Rule, ELevelRule::Right);
    ASSERT_TRUE(LoadText(model, {"a.."}, ELevelRule::AlternatingUpDown));
    EXPECT_EQ(model.ApplyRule(160.0f).Rule, ELevelRule::Up);
    EXPECT_EQ(model.ApplyRule(160.0f).Rule, ELevelRule::Down);
}

struct DurationCase {
    float pieceSize;
    int cells;
    float duration;
};

class BoardMoveDurations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(BoardMoveDurations, FollowTheCellCount) {
    const DurationCase& c = GetParam();
    // MoveDuration takes the travel time at constant speed, not the cell count, so the count is
    // turned into time first. At piece size 160 one cell is 1.1 x 0.0275 = 0.03025 s.
    const float p = GameBoardModel::MoveScale(c.pieceSize) * GameBoardModel::MOVE_TIME_PER_CELL;
    EXPECT_FLOAT_EQ(GameBoardModel::MoveDuration(c.pieceSize, p * static_cast<float>(c.cells)), c.duration);
}

// Short moves are stretched and long ones capped. At size 160 one cell lasts 0.0605 s, twice its
// plain 0.03025; five cells last the plain 5 x 0.03025 = 0.15125; eight cells, 0.242 by the same
// sum, stop at 0.225. A distance of 0 lasts as long as one cell.
INSTANTIATE_TEST_SUITE_P(Board, BoardMoveDurations,
                         ::testing::Values(DurationCase{160.0f, 0, 0.0605f}, DurationCase{160.0f, 1, 0.0605f},
                                           DurationCase{160.0f, 2, 0.077f}, DurationCase{160.0f, 5, 0.15125f},
                                           DurationCase{160.0f, 8, 0.225f}, DurationCase{160.0f, 20, 0.225f},
                                           DurationCase{100.0f, 1, 0.055f}, DurationCase{100.0f, 2, 0.07f},
                                           DurationCase{100.0f, 4, 0.11f}));

TEST(BoardRuleTest, WrapAndMirrorDurationsUseTheBoardSide) {
    platform::Random random(1);
    GameBoardModel model(random);
    // Eight rows make the wrap 7 cells long for a and b, the two tiles of the top row. 7 x 0.03025
    // = 0.21175 s lies below the cap of 0.225, so Duration equals DistanceTime.
    ASSERT_TRUE(LoadText(model, {"ab", "..", "..", "..", "..", "..", "..", "cd"}, ELevelRule::LastRowToFirstRow));
    const BoardMoveResult wrap = model.ApplyRule(160.0f);
    EXPECT_FLOAT_EQ(wrap.DistanceTime, 1.1f * 0.0275f * 7.0f);
    EXPECT_FLOAT_EQ(wrap.Duration, 0.21175f);
    EXPECT_TRUE(wrap.IsRebuildDrawOrder);
    int numWrapped = 0;
    for (const BoardMove& m : wrap.Moves) numWrapped += m.IsWrapped ? 1 : 0;
    EXPECT_EQ(numWrapped, 2);
}

TEST(BoardRuleTest, LeftSlidesKeepTheDrawingOrder) {
    platform::Random random(1);
    GameBoardModel model(random);
    // The first application slides left and the second right, so one board shows both answers: the
    // left slide keeps the drawing order, the right one asks for a rebuild.
    ASSERT_TRUE(LoadText(model, {".a.a"}, ELevelRule::AlternatingLeftRight));
    EXPECT_FALSE(model.ApplyRule(160.0f).IsRebuildDrawOrder);
    EXPECT_TRUE(model.ApplyRule(160.0f).IsRebuildDrawOrder);
}

TEST(BoardRuleTest, AStuckBoardIsReshuffledAfterARuleThatMovesNothing) {
    platform::Random random(3);
    GameBoardModel model(random);
    // The twins sit on the diagonals, where no path joins them, and the rule None moves nothing.
    // MovePieceViews has to reshuffle by itself and keep the same four ids.
    ASSERT_TRUE(LoadText(model, {"ab", "ba"}, ELevelRule::None));
    const BoardMoveResult result = model.MovePieceViews(160.0f);
    EXPECT_TRUE(result.Moves.empty());
    EXPECT_TRUE(result.IsReshuffled);
    EXPECT_TRUE(model.IsHasValidPair());
    EXPECT_EQ(SortedTileIds(model), (std::vector<int>{1, 1, 2, 2}));
}

// Holds the rules without ELevelRule::None. A rule added to the enum has to be added here by hand,
// because the assertion below checks the length of this list and not the enum.
constexpr ELevelRule ALL_RULES[] = {
    ELevelRule::Left, ELevelRule::Right, ELevelRule::Up, ELevelRule::Down, ELevelRule::HorizontalDivide,
    ELevelRule::VerticalDivide, ELevelRule::HorizontalMerge, ELevelRule::VerticalMerge, ELevelRule::TopLeftBotRight,
    ELevelRule::TopRightBotLeft, ELevelRule::LeftUpRightDown, ELevelRule::LeftDownRightUp,
    ELevelRule::TopDivideBotMerge, ELevelRule::TopMergeBotDivide, ELevelRule::FirstRowToLastRow,
    ELevelRule::LastRowToFirstRow, ELevelRule::FirstColumnToLastColumn, ELevelRule::LastColumnToFirstColumn,
    ELevelRule::LeftRight, ELevelRule::RightLeft, ELevelRule::UpDown, ELevelRule::DownUp, ELevelRule::ColumnReverse,
    ELevelRule::RowReverse, ELevelRule::AlternatingLeftRight, ELevelRule::AlternatingUpDown,
    ELevelRule::AlternatingLeftDownRightUp, ELevelRule::LeftColumnReverse, ELevelRule::RightColumnReverse,
    ELevelRule::TopRowReverse, ELevelRule::BotRowReverse};
static_assert(std::size(ALL_RULES) == 31);

class BoardEveryRule : public ::testing::TestWithParam<ELevelRule> {};

// On random boards with blocks, locks and holes: the multiset of tiles stays,
// blocks never move, fixed cells keep what they held, and every moved tile is
// reported with its cells.
TEST_P(BoardEveryRule, KeepsTilesBlocksAndFixedCells) {
    const ELevelRule rule = GetParam();
    // Each rule has its own fixed seed, so a failure repeats when that rule is run alone.
    platform::Random random(static_cast<std::uint64_t>(rule) * 977u);
    const int numBoard = IsSanitized() ? 60 : 200;
    for (int n = 0; n < numBoard; ++n) {
        // The upper bound of Range is exclusive, so boards have 1 to 11 rows and 1 to 10 columns,
        // single lines included.
        const int numRow = random.Range(1, 12);
        const int numCol = random.Range(1, 11);
        std::vector<std::vector<int>> ids(static_cast<std::size_t>(numRow), std::vector<int>(static_cast<std::size_t>(numCol), 0));
        BoolGrid blocks = MakeBoolGrid(numRow, numCol);
        const bool isBlocks = n % 2 == 0;
        for (int r = 0; r < numRow; ++r) {
            for (int c = 0; c < numCol; ++c) {
                // On even boards rolls 0 to 9 make a block, 10 to 74 a tile and 75 to 99 a hole;
                // on odd boards all rolls below 75 make a tile.
                const int roll = random.Range(0, 100);
                if (isBlocks && roll < 10) {
                    blocks[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
                } else if (roll < 75) {
                    // The hundreds carry the lock level and the rest the picture, so 203 is
                    // picture 3 with two locks.
                    ids[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = random.Range(1, 6) + 100 * random.Range(0, 3);
                }
            }
        }
        GameBoardModel model(random);
        LevelModel level = MakeLevel(numRow, numCol, rule);
        ASSERT_TRUE(model.Restore(level, ids, isBlocks ? std::optional<BoolGrid>(blocks) : std::nullopt, -1, -1, 0));
        // Four applications without a reload take the four-step alternating rule through its whole
        // cycle.
        for (int applied = 0; applied < 4; ++applied) {
            // Take a few tiles off first, as pairs would be.
            for (int k = 0; k < 2; ++k) {
                const int slot = random.Range(0, numRow * numCol);
                if (model.Piece(slot).IsTile()) model.RemovePieceView(slot);
            }
            // Taken after the removals, which do change the set of tiles; the rule itself must
            // not.
            const std::vector<int> tilesBefore = SortedTileIds(model);
            std::vector<int> occupantBefore;
            for (int r = 0; r < numRow; ++r) {
                for (int c = 0; c < numCol; ++c) {
                    occupantBefore.push_back(model.GetPieceView(r, c));
                }
            }
            // Read before the rule runs, so this is the answer the rule has to honour.
            std::vector<bool> isFixed;
            for (int r = 0; r < numRow; ++r) {
                for (int c = 0; c < numCol; ++c) isFixed.push_back(model.IsFixedPiece(r, c));
            }
            std::vector<MyPoint> cellBefore;
            for (const BoardPiece& p : model.Pieces()) cellBefore.emplace_back(p.Row, p.Col);

            const BoardMoveResult result = model.ApplyRule(150.0f);

            ASSERT_EQ(SortedTileIds(model), tilesBefore);
            ASSERT_EQ(CheckConsistent(model), "");
            for (int r = 0; r < numRow; ++r) {
                for (int c = 0; c < numCol; ++c) {
                    const std::size_t i = static_cast<std::size_t>(r * numCol + c);
                    ASSERT_EQ(model.IsBlock(r, c), isBlocks && blocks[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
                    if (isFixed[i]) {
                        ASSERT_EQ(model.GetPieceView(r, c), occupantBefore[i])
                            << "rule " << static_cast<int>(rule) << " moved fixed cell " << MyPoint(r, c).ToString();
                    }
                }
            }
            // Moves are checked both ways: a reported move must match the cells before and after,
            // and a slot whose cell changed must be in the report. The second loop covers empty
            // slots as well, as it does not ask IsTile.
            std::vector<bool> isReported(model.Pieces().size(), false);
            for (const BoardMove& m : result.Moves) {
                ASSERT_EQ(cellBefore[static_cast<std::size_t>(m.Slot)], m.From);
                ASSERT_EQ(MyPoint(model.Piece(m.Slot).Row, model.Piece(m.Slot).Col), m.To);
                isReported[static_cast<std::size_t>(m.Slot)] = true;
            }
            for (std::size_t s = 0; s < model.Pieces().size(); ++s) {
                const BoardPiece& p = model.Pieces()[s];
                if (!(MyPoint(p.Row, p.Col) == cellBefore[s])) {
                    ASSERT_TRUE(isReported[s]) << "unreported move";
                }
            }
            // These are loose bounds for piece size 150: 0.055 is the shortest time at size 100,
            // and 0.225 x 1.1 = 0.2475 leaves a tenth above the cap.
            ASSERT_GE(result.Duration, 0.055f);
            ASSERT_LE(result.Duration, 0.225f * 1.1f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Board, BoardEveryRule, ::testing::ValuesIn(ALL_RULES),
                         [](const ::testing::TestParamInfo<ELevelRule>& info) {
                             return std::string(LevelRuleToName(info.param));
                         });

TEST(BoardRuleTest, FixedCellsFollowTheRule) {
    platform::Random random(1);
    GameBoardModel model(random);
    // Of three columns the middle one has no side to move to, so a divide leaves column 1 in
    // place.
    ASSERT_TRUE(LoadText(model, {"aaa", "a#a", "aaa", "aaa"}, ELevelRule::HorizontalDivide));
    EXPECT_TRUE(model.IsFixedPiece(0, 1));
    EXPECT_FALSE(model.IsFixedPiece(0, 0));
    ASSERT_TRUE(LoadText(model, {"aaa", "a#a", "aaa"}, ELevelRule::VerticalMerge));
    EXPECT_TRUE(model.IsFixedPiece(1, 0));
    ASSERT_TRUE(LoadText(model, {"aaa", "a#a", "aaa"}, ELevelRule::FirstRowToLastRow));
    EXPECT_TRUE(model.IsFixedPiece(0, 1));
    EXPECT_FALSE(model.IsFixedPiece(0, 0));
    // The block held the whole of column 1 back. RemovePieceView takes blocks off too, and the
    // column is then free to rotate.
    model.RemovePieceView(model.GetPieceView(1, 1));
    EXPECT_FALSE(model.IsFixedPiece(0, 1));
    ASSERT_TRUE(LoadText(model, {"aa", "a#", "aa", "aa"}, ELevelRule::ColumnReverse));
    EXPECT_TRUE(model.IsFixedPiece(1, 1));  // its mirror (2, 1) is a block
    EXPECT_FALSE(model.IsFixedPiece(1, 0));
    ASSERT_TRUE(LoadText(model, {"aaaa", "aaaa"}, ELevelRule::TopRowReverse));
    // Row 1 is the top of the two rows, so the rule for the top part leaves row 0 fixed.
    EXPECT_TRUE(model.IsFixedPiece(0, 0));
    EXPECT_FALSE(model.IsFixedPiece(1, 0));
    ASSERT_TRUE(LoadText(model, {"aaaa"}, ELevelRule::Left));
    EXPECT_FALSE(model.IsFixedPiece(0, 0));
}

}  // namespace
