/*
 * Fits a board to the screen by finding one piece size, from which the board's size and each
 * cell's position follow; unusable input leaves the piece size at 0.
 */
#include "board/BoardGeometry.h"

#include <algorithm>

BoardGeometry BoardGeometry::Calculate(const BoardScreen& screen, int numRow, int numCol) {
    BoardGeometry g;
    g.NumRow = numRow;
    g.NumCol = numCol;
    if (numRow <= 0 || numCol <= 0 || screen.DeviceLongEdge <= 0.0f || screen.DesignHeight <= 0.0f ||
        screen.DesignWidth <= 0.0f) {
        return g;
    }
    // Without a canvas width, a 1080 x 2340 device and the 1080 x 1920 design give 0.4615 / 0.5625
    // * 1080, about 886.
    g.ScreenWidth = screen.CanvasWidth > 0.0f ? screen.CanvasWidth
                                              : (screen.DeviceShortEdge / screen.DeviceLongEdge) /
                                                    (screen.DesignWidth / screen.DesignHeight) * screen.DesignWidth;
    g.Margin = std::clamp(g.ScreenWidth * 0.04f, 42.0f, 72.0f);
    const float aspect = screen.DeviceShortEdge > 0.0f ? screen.DeviceLongEdge / screen.DeviceShortEdge : 0.0f;
    g.HeightBudget = (screen.IsNotch || aspect >= 2.1222222f) ? 1940.0f : 1980.0f;
    if (screen.MaxBoardHeight > 0.0f) g.HeightBudget = std::min(g.HeightBudget, screen.MaxBoardHeight);
    // The tightest limit wins: 8 columns and 12 rows on a width of 1080 with a budget of 1980 give
    // min(129.6, 165, 180, 160) = 129.6.
    g.PieceSize = std::min({(g.ScreenWidth - g.Margin) / static_cast<float>(numCol),
                            g.HeightBudget / static_cast<float>(numRow), g.ScreenWidth / 6.0f, 160.0f});
    g.BoardSize = platform::Vector2(g.PieceSize * static_cast<float>(numCol), g.PieceSize * static_cast<float>(numRow));
    // Cut to a whole number: 129.6 gives 16.
    g.LineThickness = static_cast<int>(g.PieceSize * 0.125f);
    return g;
}

platform::Vector2 BoardGeometry::GetPosition(int row, int col) const {
    // With 8 columns, column 0 lies at -3.5 pieces, column 7 at 3.5 and the ring column -1 at
    // -4.5.
    return platform::Vector2((static_cast<float>(col) - static_cast<float>(NumCol) * 0.5f + 0.5f) * PieceSize,
                             (static_cast<float>(row) - static_cast<float>(NumRow) * 0.5f + 0.5f) * PieceSize);
}
