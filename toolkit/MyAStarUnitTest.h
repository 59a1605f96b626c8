// Exercises MyAStar from the keyboard on a large random grid and on small fixed
// grids and writes the results to the log.
#pragma once

#include "platform/Component.h"
#include "platform/Random.h"
#include "toolkit/MyAStar.h"

class MyAStarUnitTest : public platform::Component {
    QM_COMPONENT(MyAStarUnitTest)

public:
    MyAStarUnitTest() = default;

    // The generator the random grid draws from (the engine's default when not set).
    void SetRandom(platform::Random* random) { random_ = random; }
    const MyAStar::Grid& RandomGrid() const { return _randomGrid; }

    void FillRandomGrid();
    // Starts a three-frame test that logs the grid, the time taken and the path.
    void RunTest(MyAStar::Grid grid, int fromX, int fromY, int toX, int toY, MyAStar::ESearchOrder order);

    static MyAStar::Grid SmallGrid();  // 5 x 5 with a wall in column 2 open at y = 0 and y = 4
    static MyAStar::Grid FixedGrid();  // the fixed 10 x 6 grid
    // The grid drawn row by row; `path` cells other than start and target marked '.'.
    static std::string DrawGrid(const MyAStar::Grid& grid, int fromX, int fromY, int toX, int toY,
                                const MyAStar::Path* path);

protected:
    MyAStarUnitTest(const MyAStarUnitTest&) = default;
    void Start() override;
    void Update() override;

private:
    MyAStar::Grid _randomGrid;
    platform::Random* random_ = nullptr;
};
