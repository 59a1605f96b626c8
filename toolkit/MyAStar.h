// Shortest 4-connected path on an integer grid (grid[x][y], a cell is walkable
// when its value is above 0) by A*: unit steps, Manhattan estimate, and a
// configurable order in which the four neighbours are tried, which decides
// among paths of equal length.
#pragma once

#include "platform/Math.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

class MyAStar {
public:
    enum class ESearchOrder {
        LeftRightUpDown = 0,
        LeftRightDownUp = 1,
        RightLeftUpDown = 2,
        RightLeftDownUp = 3,
        UpDownLeftRight = 4,
        UpDownRightLeft = 5,
        DownUpLeftRight = 6,
        DownUpRightLeft = 7,
    };

    struct Node {
        int X = 0;
        int Y = 0;
        int G = 0;
        int H = 0;
        int F = 0;
        Node* Parent = nullptr;
    };

    using Grid = std::vector<std::vector<int>>;
    using Path = std::vector<platform::Vector2>;

    explicit MyAStar(ESearchOrder searchOrder);

    ESearchOrder SearchOrder() const { return _searchOder; }
    // A value outside the eight orders is kept but leaves the directions as they were.
    void SetSearchOrder(ESearchOrder order);
    const std::array<std::pair<int, int>, 4>& MoveDirections() const { return _moveDirections; }

    // The path from the start to the target, both included; nothing when there is
    // no path or no grid. Cells past the end of a shorter column count as walls.
    std::optional<Path> Search(const Grid& grid, int fromX, int fromY, int toX, int toY) const;

    static const char* SearchOrderName(ESearchOrder order);

private:
    ESearchOrder _searchOder = ESearchOrder::LeftRightUpDown;
    std::array<std::pair<int, int>, 4> _moveDirections{};
};
