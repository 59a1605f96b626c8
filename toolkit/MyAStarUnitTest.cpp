/*
 * Runs MyAStar on demand and reports through the log. Start builds the random grid, Update maps
 * key releases to runs, and each run is a routine with its own copy of the grid, so refilling the
 * random grid cannot disturb a run in progress. The routine gives control back to the frame loop
 * between announcing, searching and drawing. No result is checked; the output is there to be read.
 */
#include "toolkit/MyAStarUnitTest.h"

#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "platform/Log.h"

#include <chrono>
#include <sstream>

namespace {

constexpr int kRandomSize = 512;

// The grid is taken by value because a coroutine outlives the call that starts it; a reference to
// the caller's grid could dangle after the first co_await.
platform::Routine TestRoutine(MyAStar::Grid grid, int fromX, int fromY, int toX, int toY,
                              MyAStar::ESearchOrder order) {
    const int width = static_cast<int>(grid.size());
    const int height = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    platform::Log::Info("---------- AStar Test - BEGIN ----------");
    platform::Log::Info("grid size: " + std::to_string(width) + "x" + std::to_string(height));
    platform::Log::Info(std::string("search order: ") + MyAStar::SearchOrderName(order));
    co_await platform::WaitForNextFrame();

    MyAStar searcher(order);
    const auto begin = std::chrono::steady_clock::now();
    // Runs to its end within one frame, so a long search holds that frame up. The clock covers
    // this call and not the logging around it.
    const std::optional<MyAStar::Path> path = searcher.Search(grid, fromX, fromY, toX, toY);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    platform::Log::Info("process in: " + std::to_string(ms.count()) + "ms");
    co_await platform::WaitForNextFrame();

    // Grids of 128 columns or more log only their size, the search order and the time; drawing the
    // random grid would take 512 rows of 512 marks.
    if (width < 128) {
        platform::Log::Info("graph:\n" + MyAStarUnitTest::DrawGrid(grid, fromX, fromY, toX, toY, nullptr));
        if (path) {
            platform::Log::Info("path:\n" + MyAStarUnitTest::DrawGrid(grid, fromX, fromY, toX, toY, &*path));
            std::ostringstream nodes;
            for (std::size_t i = 0; i < path->size(); ++i) {
                if (i > 0) nodes << " -> ";
                nodes << i << ": (" << (*path)[i].x << "," << (*path)[i].y << ")";
            }
            platform::Log::Info("nodes of path:\n" + nodes.str());
        }
    }
    platform::Log::Info("---------- AStar Test - END ----------");
}

}  // namespace

MyAStar::Grid MyAStarUnitTest::SmallGrid() {
    MyAStar::Grid grid(5, std::vector<int>(5, 1));
    // The outer index is x, so this replaces a column. From (0, 2) to (4, 2) the ways through y =
    // 0 and y = 4 both take 8 steps, so the search order decides between them.
    grid[2] = {1, 0, 0, 0, 1};
    return grid;
}

MyAStar::Grid MyAStarUnitTest::FixedGrid() {
    // Each inner list is one column, x = 0 first, so DrawGrid shows this table transposed.
    return {
        {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 1}, {1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 1, 1},
        {1, 1, 0, 1, 1, 1}, {1, 0, 1, 1, 1, 1}, {0, 1, 1, 0, 0, 1}, {1, 1, 0, 1, 1, 1}, {1, 1, 1, 1, 0, 1},
    };
}

std::string MyAStarUnitTest::DrawGrid(const MyAStar::Grid& grid, int fromX, int fromY, int toX, int toY,
                                      const MyAStar::Path* path) {
    const int width = static_cast<int>(grid.size());
    const int height = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char mark;
            const auto& column = grid[static_cast<std::size_t>(x)];
            // Same rule as in Search: a cell past the end of a short column is a wall, and is not
            // read.
            const bool walkable = static_cast<std::size_t>(y) < column.size() && column[static_cast<std::size_t>(y)] > 0;
            // Start and target take precedence over the other marks, so they show even on a wall
            // or on the path.
            if (x == fromX && y == fromY) {
                mark = 'S';
            } else if (x == toX && y == toY) {
                mark = 'E';
            } else {
                mark = walkable ? 'O' : 'X';
                if (path != nullptr) {
                    // Scans the whole path for each cell, a cost of width x height x path length
                    // that suits small grids.
                    for (const auto& p : *path) {
                        if (static_cast<int>(p.x) == x && static_cast<int>(p.y) == y) mark = '.';
                    }
                }
            }
            out += mark;
            out += '\t';
        }
        out += '\n';
    }
    return out;
}

void MyAStarUnitTest::FillRandomGrid() {
    platform::Random& random = random_ != nullptr ? *random_ : platform::Random::Default();
    _randomGrid.assign(kRandomSize, std::vector<int>(kRandomSize, 0));
    for (auto& column : _randomGrid) {
        // Drawn anew for each column, so the wall bands differ between neighbours. The order of
        // the draws matters: swapping them changes the grid that a given random sequence produces.
        const int a = random.Range(6, 11);
        const int b = random.Range(12, 14);
        for (int y = 0; y < 256; ++y) {
            const int m = y % 20;
            // A wall fills a to a + b within each 20 cells: with a = 6 and b = 12, cells 6 to 18
            // are walls and 0 to 5 and 19 are open.
            column[static_cast<std::size_t>(y)] = (m < a || m > a + b) ? 1 : 0;
        }
        const int c = random.Range(1, 5);
        const int d = random.Range(1, 2);
        for (int y = 256; y < kRandomSize; ++y) {
            const int m = y % 10;
            // The same pattern with a period of 10 and thinner walls: c = 3 and d = 1 block cells
            // 3 and 4.
            column[static_cast<std::size_t>(y)] = (m < c || m > c + d) ? 1 : 0;
        }
    }
}

void MyAStarUnitTest::RunTest(MyAStar::Grid grid, int fromX, int fromY, int toX, int toY,
                              MyAStar::ESearchOrder order) {
    StartRoutine(TestRoutine(std::move(grid), fromX, fromY, toX, toY, order));
}

void MyAStarUnitTest::Start() {
    platform::Log::Info("Press key 'Space' create random grid 512x512");
    platform::Log::Info("Press key '0' to test on random grid");
    platform::Log::Info("Press key '1-6' to test on fixed grids");
    FillRandomGrid();
}

void MyAStarUnitTest::Update() {
    using O = MyAStar::ESearchOrder;
    using platform::KeyCode;
    const platform::InputState& input = platform::UISystem::Current().Input();
    // Handled before key 0, so releasing both in one frame tests the new grid.
    if (input.GetKeyUp(KeyCode::Space)) FillRandomGrid();
    if (input.GetKeyUp(KeyCode::Alpha0)) RunTest(_randomGrid, 5, 5, 506, 506, O::LeftRightUpDown);
    // Keys 1 to 4 keep the grid and both ends and change only the search order, which makes the
    // tie-breaking visible.
    if (input.GetKeyUp(KeyCode::Alpha1)) RunTest(SmallGrid(), 0, 2, 4, 2, O::LeftRightUpDown);
    if (input.GetKeyUp(KeyCode::Alpha2)) RunTest(SmallGrid(), 0, 2, 4, 2, O::LeftRightDownUp);
    if (input.GetKeyUp(KeyCode::Alpha3)) RunTest(SmallGrid(), 0, 2, 4, 2, O::UpDownLeftRight);
    if (input.GetKeyUp(KeyCode::Alpha4)) RunTest(SmallGrid(), 0, 2, 4, 2, O::DownUpRightLeft);
    if (input.GetKeyUp(KeyCode::Alpha5)) RunTest(FixedGrid(), 3, 2, 9, 2, O::LeftRightUpDown);
    if (input.GetKeyUp(KeyCode::Alpha6)) RunTest(FixedGrid(), 3, 2, 9, 2, O::UpDownLeftRight);
}
