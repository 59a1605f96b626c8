/*
 * Checks the numbers that place a board on the screen: margin, height budget, piece size, cell
 * positions and the two halves of the board. BoardGeometry is computed from a screen and a board
 * size alone, while the halves are asked of a restored model.
 */
#include <gtest/gtest.h>

#include "BoardTestUtil.h"
#include "board/BoardGeometry.h"

using namespace boardtest;

namespace {

TEST(BoardGeometryTest, SizesTheBoardForTheScreen) {
    const BoardGeometry g = BoardGeometry::Calculate(BoardScreen{}, 8, 6);
    EXPECT_FLOAT_EQ(g.ScreenWidth, 1080.0f);
    EXPECT_FLOAT_EQ(g.Margin, 43.2f);
    EXPECT_FLOAT_EQ(g.HeightBudget, 1980.0f);
    EXPECT_FLOAT_EQ(g.PieceSize, 160.0f);
    // Width follows the columns and height the rows: 6 * 160 = 960 and 8 * 160 = 1280.
    EXPECT_FLOAT_EQ(g.BoardSize.x, 960.0f);
    EXPECT_FLOAT_EQ(g.BoardSize.y, 1280.0f);
    EXPECT_EQ(g.LineThickness, 20);
}

// One device and the results expected for it. The values in the table below follow the order of
// these fields.
struct MarginCase {
    float shortEdge, longEdge;
    bool isNotch;
    float margin, budget;
};

class BoardGeometryMargins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(BoardGeometryMargins, StayWithinTheirBounds) {
    const MarginCase& c = GetParam();
    BoardScreen screen;
    screen.DeviceShortEdge = c.shortEdge;
    screen.DeviceLongEdge = c.longEdge;
    screen.IsNotch = c.isNotch;
    const BoardGeometry g = BoardGeometry::Calculate(screen, 10, 8);
    EXPECT_FLOAT_EQ(g.Margin, c.margin);
    EXPECT_FLOAT_EQ(g.HeightBudget, c.budget);
}

// The budget is 1940 for the device with a notch, but also for the 720 by 2400 one without, so a
// notch is not the only thing that lowers it.
INSTANTIATE_TEST_SUITE_P(Board, BoardGeometryMargins,
                         ::testing::Values(MarginCase{720.0f, 2400.0f, false, 42.0f, 1940.0f},
                                           MarginCase{1536.0f, 2048.0f, false, 57.6f, 1980.0f},
                                           MarginCase{2000.0f, 2000.0f, false, 72.0f, 1980.0f},
                                           MarginCase{1080.0f, 1920.0f, true, 43.2f, 1940.0f}));

TEST(BoardGeometryTest, PositionsIncludeTheRing) {
    const BoardGeometry g = BoardGeometry::Calculate(BoardScreen{}, 8, 6);
    // The board is centred on the origin and y grows with the row. Eight rows put the lower edge
    // at -4 * 160 = -640, and the middle of ring row -1 lies half a piece further, at -720.
    EXPECT_FLOAT_EQ(g.GetPosition(-1, 0).y, -4.0f * 160.0f - 80.0f);
    EXPECT_FLOAT_EQ(g.GetPosition(0, 6).x, 3.0f * 160.0f + 80.0f);
    EXPECT_FLOAT_EQ(g.GetPosition(0, 0).x, -400.0f);
}

TEST(BoardGeometryTest, HalvesLeaveTheMiddleLineOut) {
    platform::Random random(1);
    GameBoardModel model(random);
    // All ids are 0, because the halves depend on the board's size and not on its tiles.
    ASSERT_TRUE(model.Restore(MakeLevel(7, 5), std::vector<std::vector<int>>(7, std::vector<int>(5, 0)), std::nullopt, -1, -1, 0));
    // With seven rows and five columns, row 3 and column 2 belong to neither half: one ends at (2,
    // 1) and the other starts at (4, 3). With eight rows and six columns there is no middle line,
    // so the halves meet.
    EXPECT_EQ(model.EndBotLeftPoint(), MyPoint(2, 1));
    EXPECT_EQ(model.StartTopRightPoint(), MyPoint(4, 3));
    EXPECT_EQ(model.EndTopRightPoint(), MyPoint(6, 4));
    ASSERT_TRUE(model.Restore(MakeLevel(8, 6), std::vector<std::vector<int>>(8, std::vector<int>(6, 0)), std::nullopt, -1, -1, 0));
    EXPECT_EQ(model.EndBotLeftPoint(), MyPoint(3, 2));
    EXPECT_EQ(model.StartTopRightPoint(), MyPoint(4, 3));
}

}  // namespace
