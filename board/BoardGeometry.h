// The board's size on screen and the local position of each cell, from the
// design resolution and the device's screen. All in single precision.
//
// On a device the canvas is as wide as the screen in design units, which the
// device's edges give; in a window of any shape the canvas's own width is that
// width (CanvasWidth). The height budget of a phone is also bounded by the room
// the layout leaves between the bars (MaxBoardHeight), so that no board runs
// under them on a screen shorter than the budget assumes.
#pragma once

#include "platform/Math.h"

struct BoardScreen {
    float DesignWidth = 1080.0f;
    float DesignHeight = 1920.0f;
    float DeviceShortEdge = 1080.0f;
    float DeviceLongEdge = 1920.0f;
    bool IsNotch = false;
    float CanvasWidth = 0.0f;     // > 0: the screen width in design units
    float MaxBoardHeight = 0.0f;  // > 0: the height budget is at most this
};

struct BoardGeometry {
    int NumRow = 0;
    int NumCol = 0;
    float ScreenWidth = 0.0f;  // the screen width in design units
    float Margin = 0.0f;
    float HeightBudget = 0.0f;
    float PieceSize = 0.0f;
    platform::Vector2 BoardSize;
    int LineThickness = 0;

    static BoardGeometry Calculate(const BoardScreen& screen, int numRow, int numCol);

    // The centre of a cell (also a cell of the ring) relative to the board's centre.
    platform::Vector2 GetPosition(int row, int col) const;
};
