/*
 * Checks a grid path search against an independent breadth-first search and hand-counted cases,
 * then the component that runs such searches on a key press. Grids are read column first, as
 * grid[x][y], and a value above zero is walkable. The path tests build a searcher with a move
 * order, search, and compare the number of points, which is one more than the number of steps. The
 * component tests need a live Engine before they create game objects, and the staged one moves
 * forward by one frame per Step.
 */
#include "platform/Engine.h"
#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "toolkit/MyAStar.h"
#include "toolkit/MyAStarUnitTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <queue>

namespace {

using Order = MyAStar::ESearchOrder;
using Grid = MyAStar::Grid;

// Shortest number of steps by breadth-first search, -1 when unreachable.
int BfsSteps(const Grid& grid, int fx, int fy, int tx, int ty) {
    // The height comes from the first column alone, so the grid must have at least one column and
    // none shorter than the first. Cells are flattened as x * h + y: with h = 6, cell (3,2) lands
    // at index 20.
    const int w = static_cast<int>(grid.size());
    const int h = static_cast<int>(grid[0].size());
    std::vector<int> dist(static_cast<std::size_t>(w * h), -1);
    std::queue<std::pair<int, int>> q;
    // The start is entered whatever its value, so a walk may begin on a wall. In dist, -1 means
    // not reached yet, and 0 marks the start as visited.
    dist[static_cast<std::size_t>(fx * h + fy)] = 0;
    q.push({fx, fy});
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop();
        if (x == tx && y == ty) return dist[static_cast<std::size_t>(x * h + y)];
        const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& m : d) {
            int nx = x + m[0], ny = y + m[1];
            // The bounds tests must stay in front of the grid access, which relies on
            // short-circuit evaluation to avoid reading outside the vectors.
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || grid[nx][ny] <= 0) continue;
            auto& nd = dist[static_cast<std::size_t>(nx * h + ny)];
            // The queue hands out cells in order of distance, so the first arrival is already the
            // shortest and a reached cell is never lowered.
            if (nd >= 0) continue;
            nd = dist[static_cast<std::size_t>(x * h + y)] + 1;
            q.push({nx, ny});
        }
    }
    return -1;
}

// Each step moves by one cell onto a walkable cell (the start excepted).
void ExpectValidPath(const Grid& grid, const MyAStar::Path& path, int fx, int fy, int tx, int ty) {
    // The assertion returns from this helper alone, which keeps front() and back() off an empty
    // vector; the calling test goes on.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), platform::Vector2(static_cast<float>(fx), static_cast<float>(fy)));
    EXPECT_EQ(path.back(), platform::Vector2(static_cast<float>(tx), static_cast<float>(ty)));
    for (std::size_t i = 1; i < path.size(); ++i) {
        const int x = static_cast<int>(path[i].x), y = static_cast<int>(path[i].y);
        // A sum of exactly 1 rules out diagonals, jumps and standing still at once.
        EXPECT_EQ(std::abs(x - static_cast<int>(path[i - 1].x)) + std::abs(y - static_cast<int>(path[i - 1].y)), 1);
        EXPECT_GT(grid[x][y], 0) << "wall at " << x << "," << y;
    }
}

// Exact float comparison is enough here, because path points are whole cell coordinates, which a
// float holds exactly at this size.
bool Passes(const MyAStar::Path& path, float x, float y) {
    for (const auto& p : path) {
        if (p.x == x && p.y == y) return true;
    }
    return false;
}

TEST(MyAStar, SearchOrderSetsTheMoveDirections) {
    using D = std::array<std::pair<int, int>, 4>;
    // Up lowers y and down raises it, so "up" leads towards y = 0, the first entry of a column.
    const std::pair<int, int> L{-1, 0}, R{1, 0}, U{0, -1}, Dn{0, 1};
    const std::vector<std::pair<Order, D>> table = {
        {Order::LeftRightUpDown, {L, R, U, Dn}}, {Order::LeftRightDownUp, {L, R, Dn, U}},
        {Order::RightLeftUpDown, {R, L, U, Dn}}, {Order::RightLeftDownUp, {R, L, Dn, U}},
        {Order::UpDownLeftRight, {U, Dn, L, R}}, {Order::UpDownRightLeft, {U, Dn, R, L}},
        {Order::DownUpLeftRight, {Dn, U, L, R}}, {Order::DownUpRightLeft, {Dn, U, R, L}},
    };
    for (const auto& [order, dirs] : table) {
        MyAStar a(order);
        EXPECT_EQ(a.SearchOrder(), order);
        EXPECT_EQ(a.MoveDirections(), dirs) << MyAStar::SearchOrderName(order);
    }
}

// With a value outside the enum a new searcher has four (0,0) moves and cannot leave its start, so
// it succeeds just where start and target are the same cell.
TEST(MyAStar, OrderOutsideTheTableKeepsDirectionsAndFindsNothing) {
    MyAStar fresh(static_cast<Order>(9));
    EXPECT_EQ(fresh.SearchOrder(), static_cast<Order>(9));
    for (const auto& d : fresh.MoveDirections()) EXPECT_EQ(d, (std::pair<int, int>{0, 0}));
    const Grid open(3, std::vector<int>(3, 1));
    EXPECT_FALSE(fresh.Search(open, 0, 0, 2, 2).has_value());
    EXPECT_EQ(fresh.Search(open, 1, 1, 1, 1)->size(), 1u);

    // A searcher that already had a valid order behaves differently from a new one: the bad value
    // leaves its earlier directions in place.
    MyAStar used(Order::RightLeftDownUp);
    const auto before = used.MoveDirections();
    used.SetSearchOrder(static_cast<Order>(-1));
    EXPECT_EQ(used.MoveDirections(), before);
}

TEST(MyAStar, DegenerateInputs) {
    const Grid open(4, std::vector<int>(4, 1));
    Grid targetWall = open;
    targetWall[3][3] = 0;
    struct Case {
        const char* name;
        Grid grid;
        int fx, fy, tx, ty;
        // The count includes the start, so 1 means no step was needed and 4 means three steps.
        int points;  // 0: nothing
    };
    // The inner lists are columns: in "target walled in" the whole middle column is wall and cuts
    // column 0 from column 2. The blocked start at (3,3) reaches (0,3) in three steps along y = 3,
    // hence four points.
    const std::vector<Case> cases = {
        {"no columns", {}, 0, 0, 0, 0, 0},
        {"empty first column", {{}, {1, 1}}, 0, 0, 1, 1, 0},
        {"start is target", open, 2, 1, 2, 1, 1},
        {"start is target on a wall", targetWall, 3, 3, 3, 3, 1},
        {"target is a wall", targetWall, 0, 0, 3, 3, 0},
        {"target outside", open, 0, 0, 7, 1, 0},
        {"target walled in", {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}, 0, 0, 2, 2, 0},
        {"blocked start still walks out", targetWall, 3, 3, 0, 3, 4},
        {"start outside the grid has no neighbours inside", open, -5, -5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        MyAStar a(Order::LeftRightUpDown);
        auto path = a.Search(c.grid, c.fx, c.fy, c.tx, c.ty);
        if (c.points == 0) {
            EXPECT_FALSE(path.has_value()) << c.name;
        } else {
            ASSERT_TRUE(path.has_value()) << c.name;
            EXPECT_EQ(static_cast<int>(path->size()), c.points) << c.name;
        }
    }
}

TEST(MyAStar, RaggedGridCountsMissingCellsAsWalls) {
    // The first column sets the height; a shorter column has walls past its end.
    const Grid ragged = {{1, 1, 1, 1}, {1}, {1, 1, 1, 1}};
    // The middle column is open at y = 0 alone, so the route is 3 steps down, 2 across and 3 up: 8
    // steps, 9 points.
    MyAStar a(Order::LeftRightUpDown);
    auto path = a.Search(ragged, 0, 3, 2, 3);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->size(), 9u);  // down to y = 0, across, back up
    // The helper indexes grid[x][y] directly, so it gets the same grid with the short column
    // filled up with walls; the ragged one would be read past its end.
    ExpectValidPath({{1, 1, 1, 1}, {1, 0, 0, 0}, {1, 1, 1, 1}}, *path, 0, 3, 2, 3);
}

TEST(MyAStar, SmallGridGoesAroundTheWallByTheOrder) {
    const Grid grid = MyAStarUnitTest::SmallGrid();
    // Both detours take 4 steps across and 4 up and down, 9 points in all, so the move order
    // breaks the tie. Orders that try up before down pass column 2 at y = 0, the others at y = 4.
    const std::vector<std::pair<Order, float>> table = {
        {Order::LeftRightUpDown, 0.0f}, {Order::LeftRightDownUp, 4.0f},
        {Order::UpDownLeftRight, 0.0f}, {Order::DownUpRightLeft, 4.0f},
    };
    for (const auto& [order, row] : table) {
        MyAStar a(order);
        auto path = a.Search(grid, 0, 2, 4, 2);
        ASSERT_TRUE(path.has_value()) << MyAStar::SearchOrderName(order);
        EXPECT_EQ(path->size(), 9u) << MyAStar::SearchOrderName(order);
        EXPECT_TRUE(Passes(*path, 2.0f, row)) << MyAStar::SearchOrderName(order);
        ExpectValidPath(grid, *path, 0, 2, 4, 2);
    }
}

TEST(MyAStar, PathsAreShortestOnFixedAndRandomGrids) {
    const Grid fixed = MyAStarUnitTest::FixedGrid();
    for (int o = 0; o < 8; ++o) {
        MyAStar a(static_cast<Order>(o));
        auto path = a.Search(fixed, 3, 2, 9, 2);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(static_cast<int>(path->size()) - 1, BfsSteps(fixed, 3, 2, 9, 2));
        ExpectValidPath(fixed, *path, 3, 2, 9, 2);
    }
    // The fixed seed repeats the same 40 grids on each run, so a reported round number can be
    // reproduced.
    platform::Random random(42);
    for (int round = 0; round < 40; ++round) {
        const int w = random.Range(3, 14), h = random.Range(3, 14);
        Grid grid(static_cast<std::size_t>(w), std::vector<int>(static_cast<std::size_t>(h)));
        // Roughly three cells in ten become walls. The others get differing positive values, which
        // must not act as costs, since the expected length counts steps.
        for (auto& col : grid)
            for (auto& cell : col) cell = random.Range(0, 10) < 3 ? 0 : random.Range(1, 4);
        grid[0][0] = 1;
        const int tx = w - 1, ty = h - 1;
        // A walled target and an exhausted search both give -1, and then all eight orders must
        // return nothing.
        const int expected = grid[tx][ty] > 0 ? BfsSteps(grid, 0, 0, tx, ty) : -1;
        for (int o = 0; o < 8; ++o) {
            MyAStar a(static_cast<Order>(o));
            auto path = a.Search(grid, 0, 0, tx, ty);
            if (expected < 0) {
                EXPECT_FALSE(path.has_value()) << "round " << round;
            } else {
                ASSERT_TRUE(path.has_value()) << "round " << round;
                EXPECT_EQ(static_cast<int>(path->size()) - 1, expected) << "round " << round << " order " << o;
                ExpectValidPath(grid, *path, 0, 0, tx, ty);
            }
        }
    }
}

// A search on another grid in between would expose state left over from an earlier run, since the
// third result must equal the first point for point.
TEST(MyAStar, SearcherIsReusable) {
    MyAStar a(Order::LeftRightUpDown);
    const Grid fixed = MyAStarUnitTest::FixedGrid();
    auto first = a.Search(fixed, 3, 2, 9, 2);
    auto small = a.Search(MyAStarUnitTest::SmallGrid(), 0, 2, 4, 2);
    auto again = a.Search(fixed, 3, 2, 9, 2);
    ASSERT_TRUE(first && small && again);
    EXPECT_EQ(*first, *again);
}

TEST(MyAStarUnitTest, KeyRunsAThreeFrameTestAndLogsThePath) {
    platform::Engine engine;
    platform::Random random(7);
    auto* go = platform::GameObject::Create("AStar", nullptr);
    auto* harness = go->AddComponent<MyAStarUnitTest>();
    harness->SetRandom(&random);
    // The capture has to exist before the first Step to see the prompts. It keeps what was logged
    // so far, so the negative checks below pin which frame writes which text.
    platform::LogCapture log;
    engine.Step();  // Start: prompts and the random grid
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Press key 'Space' create random grid 512x512"));
    ASSERT_EQ(harness->RandomGrid().size(), 512u);
    EXPECT_EQ(harness->RandomGrid()[0].size(), 512u);

    // The key is pressed before the Step that reads it. The run is then spread over three frames:
    // the heading and settings, the timed search, and finally the graph and the path.
    platform::UISystem::Current().Input().PressKey(platform::KeyCode::Alpha5);
    engine.Step();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "---------- AStar Test - BEGIN ----------"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "grid size: 10x6"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "search order: LeftRightUpDown"));
    EXPECT_FALSE(log.Contains(platform::LogLevel::Info, "process in: "));
    engine.Step();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "process in: "));
    EXPECT_FALSE(log.Contains(platform::LogLevel::Info, "graph:"));
    engine.Step();
    // The line has ten cells, each followed by a tab, which fits the 10 of 10x6: the graph is
    // printed row by row although the grid is stored by column.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "graph:\nO\tO\tO\tO\tO\tO\tO\tX\tO\tO\t\n"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "nodes of path:\n0: (3,2) -> 1: ("));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "---------- AStar Test - END ----------"));
}

}  // namespace

namespace {

TEST(MyAStarUnitTest, RandomGridHasBandsOfWallsAndFollowsTheSeed) {
    platform::Engine engine;
    // Two generators with one seed are needed; a shared one would carry on its sequence in the
    // second grid and the two would differ.
    platform::Random first(11), second(11);
    auto* a = platform::GameObject::Create("A", nullptr)->AddComponent<MyAStarUnitTest>();
    auto* b = platform::GameObject::Create("B", nullptr)->AddComponent<MyAStarUnitTest>();
    a->SetRandom(&first);
    b->SetRandom(&second);
    a->FillRandomGrid();
    b->FillRandomGrid();
    EXPECT_EQ(a->RandomGrid(), b->RandomGrid());
    for (const auto& column : a->RandomGrid()) {
        ASSERT_EQ(column.size(), 512u);
        int upperWall = -1, lowerWall = -1;
        // Finds the first wall among the first 20 cells, the pattern that the upper half repeats.
        for (int y = 0; y < 20 && upperWall < 0; ++y)
            if (column[static_cast<std::size_t>(y)] == 0) upperWall = y;
        // The lower pattern is ten cells long and is read from 260, a multiple of ten; the wall is
        // kept as an offset within it.
        for (int y = 260; y < 270 && lowerWall < 0; ++y)
            if (column[static_cast<std::size_t>(y)] == 0) lowerWall = y - 260;
        EXPECT_GE(upperWall, 6);
        EXPECT_LE(upperWall, 10);
        EXPECT_GE(lowerWall, 1);
        EXPECT_LE(lowerWall, 4);
        // Cell 45, for example, must equal cell 5.
        for (int y = 20; y < 256; ++y) EXPECT_EQ(column[static_cast<std::size_t>(y)], column[static_cast<std::size_t>(y % 20)]);
        // Reading from 260 keeps the phase of y % 10, so cell 256 is compared with 266 and cell
        // 307 with 267.
        for (int y = 256; y < 512; ++y)
            EXPECT_EQ(column[static_cast<std::size_t>(y)], column[static_cast<std::size_t>(260 + y % 10)]);
    }
}

}  // namespace
