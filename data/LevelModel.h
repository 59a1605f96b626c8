// The definition of one level, as the static data hands it to the board and
// the game screen.
//
// Grids are indexed [row][col] with NumRow rows of NumCol cells; row 0 is the
// bottom row on screen, column 0 the leftmost. A cell is a block when Block
// exists and marks it; otherwise it holds a tile when Shape is none or marks
// it, and is empty otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/GameEnums.h"

using BoolGrid = std::vector<std::vector<bool>>;

class LevelModel {
public:
    std::int32_t Level = 0;
    ELevelRule Rule = ELevelRule::None;
    // Shape[row][col]: a tile is placed there; none: every non-block cell holds a tile.
    std::optional<BoolGrid> Shape;
    // Block[row][col]: an obstacle that never holds a tile; none: no blocks.
    std::optional<BoolGrid> Block;
    std::int32_t NumRow = 0;
    std::int32_t NumCol = 0;
    // Distinct tile pictures; tile ids run 1 to NumType.
    std::int32_t NumType = 0;
    // Tile pairs locked at lock level 1 (up to twice this many tiles).
    std::int32_t NumPairLock1 = 0;
    // Single tiles locked at lock level 2.
    std::int32_t NumLock2 = 0;
    // Countdown in seconds; 0 = no countdown.
    std::int32_t Second = 0;
    bool IsHasBomb = false;

    // Whether (row, col) is a block cell. Cells outside the grid are not.
    bool IsBlockCell(int row, int col) const {
        if (!_IsInside(row, col) || !Block) return false;
        return _At(*Block, row, col);
    }

    // Whether (row, col) receives a tile when the board is dealt.
    bool IsTileCell(int row, int col) const {
        if (!_IsInside(row, col) || IsBlockCell(row, col)) return false;
        return !Shape || _At(*Shape, row, col);
    }

    // The number of cells that receive a tile.
    int CountTileCells() const {
        int count = 0;
        for (int r = 0; r < NumRow; ++r) {
            for (int c = 0; c < NumCol; ++c) {
                if (IsTileCell(r, c)) ++count;
            }
        }
        return count;
    }

    // The number of block cells.
    int CountBlockCells() const {
        int count = 0;
        for (int r = 0; r < NumRow; ++r) {
            for (int c = 0; c < NumCol; ++c) {
                if (IsBlockCell(r, c)) ++count;
            }
        }
        return count;
    }

    // Why the board cannot be dealt from this record (the empty text when it
    // can): the size is not positive, a grid is not NumRow x NumCol, there is
    // no tile cell or an odd number of them, NumType is below 1, or a count
    // is negative.
    std::string CheckPlayable() const {
        if (NumRow <= 0 || NumCol <= 0) return "the board has no cells";
        if (Shape && !_HasSize(*Shape)) return "the shape grid does not match the board size";
        if (Block && !_HasSize(*Block)) return "the block grid does not match the board size";
        const int tiles = CountTileCells();
        if (tiles < 2) return "the board has fewer than two tile cells";
        if (tiles % 2 != 0) return "the board has an odd number of tile cells";
        if (NumType < 1) return "the level has no tile pictures";
        if (NumPairLock1 < 0 || NumLock2 < 0) return "a lock count is negative";
        if (Second < 0) return "the countdown is negative";
        return {};
    }

private:
    bool _IsInside(int row, int col) const { return row >= 0 && row < NumRow && col >= 0 && col < NumCol; }

    bool _HasSize(const BoolGrid& grid) const {
        if (grid.size() != static_cast<std::size_t>(NumRow)) return false;
        for (const auto& row : grid) {
            if (row.size() != static_cast<std::size_t>(NumCol)) return false;
        }
        return true;
    }

    static bool _At(const BoolGrid& grid, int row, int col) {
        const auto r = static_cast<std::size_t>(row);
        const auto c = static_cast<std::size_t>(col);
        return r < grid.size() && c < grid[r].size() && grid[r][c];
    }
};
