/*
 * Tests the path search of BoardGrid, which joins two cells by straight legs with at most two
 * turns, through empty cells or the ring one cell outside the board. Fixed boards pin the exact
 * corners. A random test then compares the search with slower models: HasAnyPath decides whether a
 * path exists, and OrderedCandidates lists the paths in order of preference. Both answers are
 * judged by IsValidPath, so a change there affects the whole comparison. In the board texts the
 * last string is row 0, '.' is an empty cell and '#' a block.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardTestUtil.h"
#include "board/BoardGrid.h"
#include "platform/Random.h"

using boardtest::MakeGrid;

namespace {

struct PathCase {
    const char* name;
    std::vector<std::string> board;
    // The two ends need not hold the same letter: the search looks only at what lies between them,
    // and whether two tiles pair is decided elsewhere.
    MyPoint from;
    MyPoint to;
    // Both ends and the corners between them, in walking order from the first cell. An empty path
    // means that the cells cannot be joined.
    ConnectPath expected;
};

class PathSearchCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathSearchCases, ReturnsThePathOfTheSearchOrder) {
    const PathCase& c = GetParam();
    const BoardGrid grid = MakeGrid(c.board);
    const ConnectPath path = grid.GetConnectPoints(c.from.Row, c.from.Col, c.to.Row, c.to.Col);
    EXPECT_EQ(path, c.expected) << "got " << path.ToString() << ", expected " << c.expected.ToString();
}

// Where several paths are open, the expected one shows which is tried first. In the last case
// column 1 lies between the ends and is tried before either corner, so two turns win over one. In
// the case of the detour inside the board, row 1 of 4 is in the lower half, so downward is tried
// first, fails on the full row 0, and row 2 is taken.
INSTANTIATE_TEST_SUITE_P(
    Board, PathSearchCases,
    ::testing::Values(
        PathCase{"side_by_side_on_a_full_board", {"aaaa", "abba", "aaaa"}, {1, 1}, {1, 2}, {{1, 1}, {1, 2}}},
        PathCase{"empty_3x3_prefers_the_vertical_middle_segment", {"..a", "...", "a.."}, {0, 0}, {2, 2},
                 {{0, 0}, {0, 1}, {2, 1}, {2, 2}}},
        PathCase{"rising_pair_takes_the_lower_corner", {"aba", "a.c"}, {0, 0}, {1, 1}, {{0, 0}, {0, 1}, {1, 1}}},
        PathCase{"falling_pair_takes_the_lower_corner", {"aba", ".ac"}, {1, 0}, {0, 1}, {{1, 0}, {0, 0}, {0, 1}}},
        PathCase{"bottom_row_pair_goes_through_the_lower_ring", {"bbbbb", "bbbbb", "abcab"}, {0, 0}, {0, 3},
                 {{0, 0}, {-1, 0}, {-1, 3}, {0, 3}}},
        PathCase{"top_row_pair_goes_through_the_upper_ring", {"abcab", "bbbbb", "bbbbb"}, {2, 0}, {2, 3},
                 {{2, 0}, {3, 0}, {3, 3}, {2, 3}}},
        PathCase{"block_between_stops_the_straight_path", {"ccccc", "a.#.a", "ccccc"}, {1, 0}, {1, 4}, {}},
        PathCase{"right_edge_column_tries_the_right_ring_first", {"ca", "cb", "ca"}, {0, 1}, {2, 1},
                 {{0, 1}, {0, 2}, {2, 2}, {2, 1}}},
        PathCase{"left_edge_column_tries_the_left_ring_first", {"ac", "bc", "ac"}, {0, 0}, {2, 0},
                 {{0, 0}, {0, -1}, {2, -1}, {2, 0}}},
        PathCase{"same_row_detour_inside_the_board", {"bbbbbb", "b....b", "bacdab", "bbbbbb"}, {1, 1}, {1, 4},
                 {{1, 1}, {2, 1}, {2, 4}, {1, 4}}},
        PathCase{"outside_detour_downward_first", {"b.....", "ba.bbb", "bb.abb", "......"}, {2, 1}, {1, 3},
                 {{2, 1}, {2, 2}, {1, 2}, {1, 3}}},
        PathCase{"outside_downward_before_upward", {"......", "b.bb.b", "b.bbab", "babb.b", "......"}, {1, 1},
                 {2, 4}, {{1, 1}, {0, 1}, {0, 4}, {2, 4}}},
        PathCase{"enclosed_pair_has_no_path", {"ccccc", "cacbc", "ccccc", "cbcac", "ccccc"}, {3, 1}, {1, 3}, {}},
        PathCase{"two_turns_preferred_to_one_turn", {"...a", "....", "a..."}, {0, 0}, {2, 3},
                 {{0, 0}, {0, 1}, {2, 1}, {2, 3}}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(BoardGridTest, EmptinessTestsTakeEitherOrderAndIgnoreTheRing) {
    const BoardGrid grid = MakeGrid({"a..#", "...."});
    // Rows and columns outside the board count as empty, and so do the parts of a range that reach
    // past its edges.
    EXPECT_TRUE(grid.IsEmptyRows(-1, -5, 50));
    EXPECT_TRUE(grid.IsEmptyRows(2, 0, 3));
    EXPECT_TRUE(grid.IsEmptyRows(1, 2, 1));
    // Both ends of a range are included: the only tile of row 1 is in column 0, the last cell of
    // this range.
    EXPECT_FALSE(grid.IsEmptyRows(1, 2, 0));
    EXPECT_FALSE(grid.IsEmptyRows(1, 3, 2));  // the block
    EXPECT_TRUE(grid.IsEmptyRows(0, 3, -1));
    EXPECT_TRUE(grid.IsEmptyColumns(1, -1, 2));
    // The first argument is the column and the others are rows, so this range meets the tile at
    // (1, 0).
    EXPECT_FALSE(grid.IsEmptyColumns(0, 1, 0));
    EXPECT_TRUE(grid.IsEmptyColumns(4, 0, 1));
}

TEST(BoardGridTest, RemovedBlocksNoLongerStopPaths) {
    BoardGrid grid = MakeGrid({"ccccc", "a.#.a", "ccccc"});
    EXPECT_TRUE(grid.GetConnectPoints(1, 0, 1, 4).IsEmpty());
    EXPECT_TRUE(grid.IsBlockRow(1));
    // Clearing the block must also update the count of blocks and the answer for its row, not just
    // the cell.
    grid.SetBlock(1, 2, false);
    EXPECT_EQ(grid.NumRemainingBlock(), 0);
    EXPECT_FALSE(grid.IsBlockRow(1));
    EXPECT_EQ(grid.GetConnectPoints(1, 0, 1, 4), (ConnectPath{{1, 0}, {1, 4}}));
}

TEST(BoardGridTest, SameCellAndCellsOutsideTheBoardHaveNoPath) {
    const BoardGrid grid = MakeGrid({"....", "a..a"});
    EXPECT_TRUE(grid.GetConnectPoints(0, 0, 0, 0).IsEmpty());
    // The ring can be passed through but cannot be an end: row -1 is refused here, and column 4 of
    // a board four wide below.
    EXPECT_TRUE(grid.GetConnectPoints(-1, 0, 0, 3).IsEmpty());
    EXPECT_TRUE(grid.GetConnectPoints(0, 0, 0, 4).IsEmpty());
}

TEST(BoardGridTest, BoardSizesOutsideTheLimitAreRefused) {
    BoardGrid grid;
    EXPECT_FALSE(grid.Reset(0, 5));
    EXPECT_FALSE(grid.Reset(65, 5));
    EXPECT_TRUE(grid.Reset(64, 64));
    EXPECT_TRUE(grid.IsEmptyRows(63, 0, 63));
    // Index 63 is the last one on a board of the largest size, so a range up to it must still
    // notice a tile in the very last cell.
    grid.SetId(63, 63, 4);
    EXPECT_FALSE(grid.IsEmptyRows(63, 0, 63));
    EXPECT_FALSE(grid.IsEmptyColumns(63, 0, 63));
}

// ---- brute force ------------------------------------------------------------

bool IsEmptyCell(const BoardGrid& grid, int row, int col) {
    // Any cell outside counts as empty, however far away, so callers must keep to the ring
    // themselves, as IsValidPath does.
    if (!grid.IsInside(row, col)) return true;
    return grid.GetId(row, col) == 0 && !grid.IsBlock(row, col);
}

// Walks every cell of the path but its two ends.
bool IsValidPath(const BoardGrid& grid, const ConnectPath& path) {
    // Two to four points mean one to three legs, and so at most two turns.
    if (path.Count() < 2 || path.Count() > 4) return false;
    for (int i = 0; i + 1 < path.Count(); ++i) {
        const MyPoint a = path[i];
        const MyPoint b = path[i + 1];
        if (a.Row != b.Row && a.Col != b.Col) return false;
        for (const MyPoint& p : {a, b}) {
            // Corners may lie on the ring, from -1 up to the number of rows or columns, and no
            // further.
            if (p.Row < -1 || p.Row > grid.NumRow() || p.Col < -1 || p.Col > grid.NumCol()) return false;
        }
        // Gives -1, 0 or 1, the step towards b. Since a leg is straight, at most one of the two
        // steps is not zero. When a and b are the same cell, the loop below does not run, so legs
        // without length are allowed.
        const int dr = (b.Row > a.Row) - (b.Row < a.Row);
        const int dc = (b.Col > a.Col) - (b.Col < a.Col);
        MyPoint p = a;
        while (!(p == b)) {
            p = MyPoint(p.Row + dr, p.Col + dc);
            // The last point of the path normally holds a tile, so the walk stops before testing
            // whether it is empty.
            if (p == path.Back()) break;
            if (!IsEmptyCell(grid, p.Row, p.Col)) return false;
        }
        const bool isEnd = a == path.Front() || a == path.Back();
        // A corner that falls on one of the ends is not tested, as the ends are occupied.
        // HasAnyPath makes such corners when its column or row is that of an end.
        if (i > 0 && !isEnd && !IsEmptyCell(grid, a.Row, a.Col)) return false;
    }
    return true;
}

// Every path with at most two turns: a horizontal-vertical-horizontal one
// through each column of the board and ring, and a vertical-horizontal-
// vertical one through each row.
bool HasAnyPath(const BoardGrid& grid, MyPoint p1, MyPoint p2) {
    // Paths with fewer turns need no loop of their own. When c is p1.Col the first leg has no
    // length, and what remains is a path with one turn, or a straight one if the rows are equal.
    for (int c = -1; c <= grid.NumCol(); ++c) {
        if (IsValidPath(grid, {p1, MyPoint(p1.Row, c), MyPoint(p2.Row, c), p2})) return true;
    }
    for (int r = -1; r <= grid.NumRow(); ++r) {
        if (IsValidPath(grid, {p1, MyPoint(r, p1.Col), MyPoint(r, p2.Col), p2})) return true;
    }
    return false;
}

// The candidates in the search's order; the first valid one is the answer.
std::vector<ConnectPath> OrderedCandidates(const BoardGrid& grid, MyPoint p1, MyPoint p2) {
    std::vector<ConnectPath> out;
    const int minR = std::min(p1.Row, p2.Row), maxR = std::max(p1.Row, p2.Row);
    const int minC = std::min(p1.Col, p2.Col), maxC = std::max(p1.Col, p2.Col);
    const int R = grid.NumRow(), C = grid.NumCol();
    if (p1.Row == p2.Row) {
        // Cells in one row try the straight line first and only then the detours.
        out.push_back({p1, p2});
        std::vector<int> rows;
        std::vector<int> down, up;
        for (int r = p1.Row - 1; r >= -1; --r) down.push_back(r);
        for (int r = p1.Row + 1; r <= R; ++r) up.push_back(r);
        // The half of the board decides the side to try first, nearest row first. With three rows,
        // R / 2 is 1, so row 0 starts downward while rows 1 and 2 start upward. Columns below
        // follow the same rule with left and right.
        if (p1.Row < R / 2) { rows = down; rows.insert(rows.end(), up.begin(), up.end()); }
        else { rows = up; rows.insert(rows.end(), down.begin(), down.end()); }
        for (int r : rows) out.push_back({p1, MyPoint(r, p1.Col), MyPoint(r, p2.Col), p2});
        return out;
    }
    if (p1.Col == p2.Col) {
        out.push_back({p1, p2});
        std::vector<int> cols, left, right;
        for (int c = p1.Col - 1; c >= -1; --c) left.push_back(c);
        for (int c = p1.Col + 1; c <= C; ++c) right.push_back(c);
        if (p1.Col < C / 2) { cols = left; cols.insert(cols.end(), right.begin(), right.end()); }
        else { cols = right; cols.insert(cols.end(), left.begin(), left.end()); }
        for (int c : cols) out.push_back({p1, MyPoint(p1.Row, c), MyPoint(p2.Row, c), p2});
        return out;
    }
    // Columns strictly between the cells come first, then rows strictly between them. Neighbouring
    // columns or rows leave these loops empty.
    for (int c = minC + 1; c <= maxC - 1; ++c) out.push_back({p1, MyPoint(p1.Row, c), MyPoint(p2.Row, c), p2});
    for (int r = minR + 1; r <= maxR - 1; ++r) out.push_back({p1, MyPoint(r, p1.Col), MyPoint(r, p2.Col), p2});
    // True when the cell further right is also the higher one, whichever of the two comes first.
    const bool rising = (p1.Col < p2.Col) == (p1.Row < p2.Row);
    if (rising) {
        // The lower corner comes first in both cases. For (0, 0) and (1, 1) it is (0, 1), and for
        // the falling pair (1, 0) and (0, 1) it is (0, 0).
        out.push_back({p1, MyPoint(minR, maxC), p2});
        out.push_back({p1, MyPoint(maxR, minC), p2});
    } else {
        out.push_back({p1, MyPoint(minR, minC), p2});
        out.push_back({p1, MyPoint(maxR, maxC), p2});
    }
    // Detours outside the rectangle of the two cells go down, up, left and right, nearest first.
    // Unlike for cells in one line, the half of the board plays no part in this order.
    for (int r = minR - 1; r >= -1; --r) out.push_back({p1, MyPoint(r, p1.Col), MyPoint(r, p2.Col), p2});
    for (int r = maxR + 1; r <= R; ++r) out.push_back({p1, MyPoint(r, p1.Col), MyPoint(r, p2.Col), p2});
    for (int c = minC - 1; c >= -1; --c) out.push_back({p1, MyPoint(p1.Row, c), MyPoint(p2.Row, c), p2});
    for (int c = maxC + 1; c <= C; ++c) out.push_back({p1, MyPoint(p1.Row, c), MyPoint(p2.Row, c), p2});
    return out;
}

TEST(BoardGridTest, AgreesWithABruteForceSearchOnRandomBoards) {
    platform::Random random(20261227);
    // Fewer boards are tried in a sanitized build, where each one takes longer.
    const int numBoard = boardtest::IsSanitized() ? 1500 : 6000;
    const std::pair<int, int> sizes[] = {{12, 20}, {17, 8}, {15, 10}, {1, 7}, {6, 1}, {2, 2}};
    int numFound = 0, numSearch = 0;
    for (int n = 0; n < numBoard; ++n) {
        int numRow, numCol;
        // Every third board takes the next fixed size, so that narrow boards such as 1 by 7 and 6
        // by 1 surely occur; the others get a random size.
        if (n % 3 == 0) {
            numRow = sizes[n / 3 % 6].first;
            numCol = sizes[n / 3 % 6].second;
        } else {
            // The upper bound of Range is not included, which gives 1 to 17 rows and 1 to 12
            // columns. The index draws below rely on this as well.
            numRow = random.Range(1, 18);
            numCol = random.Range(1, 13);
        }
        // A share from 0 to 100 percent, so boards run from empty to full. About one board in
        // three also gets blocks, on up to 14 percent of the cells left empty.
        const int fill = random.Range(0, 101);
        const int blocks = random.Range(0, 3) == 0 ? random.Range(0, 15) : 0;
        BoardGrid grid;
        ASSERT_TRUE(grid.Reset(numRow, numCol));
        for (int r = 0; r < numRow; ++r) {
            for (int c = 0; c < numCol; ++c) {
                if (random.Range(0, 100) < fill) grid.SetId(r, c, random.Range(1, 5));
                else if (random.Range(0, 100) < blocks) grid.SetBlock(r, c, true);
            }
        }
        const int cells = numRow * numCol;
        // A single cell has no partner, and drawing a second one from an empty range must be
        // avoided.
        if (cells < 2) continue;
        for (int k = 0; k < 12; ++k) {
            const int i = random.Range(0, cells);
            int j = random.Range(0, cells - 1);
            // Skips i without drawing again, which keeps the other cells equally likely. With four
            // cells and i = 2, the draws 0, 1 and 2 become 0, 1 and 3.
            if (j >= i) ++j;
            const MyPoint p1(i / numCol, i % numCol), p2(j / numCol, j % numCol);
            const ConnectPath path = grid.GetConnectPoints(p1.Row, p1.Col, p2.Row, p2.Col);
            ++numSearch;
            const bool exists = HasAnyPath(grid, p1, p2);
            // Checked in both directions: the search may neither miss a path nor invent one.
            ASSERT_EQ(!path.IsEmpty(), exists) << "board " << n << " " << p1.ToString() << "-" << p2.ToString();
            if (path.IsEmpty()) continue;
            ++numFound;
            ASSERT_TRUE(path.Front() == p1 && path.Back() == p2);
            ASSERT_TRUE(IsValidPath(grid, path)) << path.ToString();
            ConnectPath first;
            for (const ConnectPath& candidate : OrderedCandidates(grid, p1, p2)) {
                if (IsValidPath(grid, candidate)) {
                    first = candidate;
                    break;
                }
            }
            // A valid path is not enough; it must be the first valid one in the order of
            // preference, point for point.
            ASSERT_EQ(path, first) << "board " << n << ": got " << path.ToString() << ", first " << first.ToString();
        }
    }
    // Keeps the test from passing on one-sided boards: more than a fifth of the searches must find
    // a path and at least one must fail.
    EXPECT_GT(numFound, numSearch / 5);
    EXPECT_LT(numFound, numSearch);
}

}  // namespace
