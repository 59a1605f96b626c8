// The board's id grid and block grid with the pair path search.
//
// Cells are (row, col), row 0 at the bottom. Around the board lies a ring of
// cells that always count as empty (rows -1 and NumRow, columns -1 and
// NumCol). A cell inside the board is empty when its id is 0 and it is not a
// block. Every row and column keeps a bit mask of its occupied cells so that
// an emptiness test of a segment is one mask test.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "board/ConnectPath.h"

class BoardGrid {
public:
    static constexpr int MAX_SIZE = 64;

    // An empty board of the given size without blocks; false (and a 0 x 0
    // board) when a side is outside 1 to MAX_SIZE.
    bool Reset(int numRow, int numCol);

    int NumRow() const { return numRow_; }
    int NumCol() const { return numCol_; }
    bool IsInside(int row, int col) const { return row >= 0 && row < numRow_ && col >= 0 && col < numCol_; }
    int Index(int row, int col) const { return row * numCol_ + col; }

    // Tile id of a cell inside the board: 0 for empty cells and blocks.
    int GetId(int row, int col) const { return ids_[static_cast<std::size_t>(Index(row, col))]; }
    void SetId(int row, int col, int id);

    bool IsBlock(int row, int col) const { return blocks_[static_cast<std::size_t>(Index(row, col))] != 0; }
    void SetBlock(int row, int col, bool isBlock);
    int NumRemainingBlock() const { return numBlock_; }

    // Whether any block stands in the row (column); false outside the board
    // or when no block is left.
    bool IsBlockRow(int row) const;
    bool IsBlockColumn(int col) const;

    // Outside the board (the ring and beyond) every cell is empty.
    bool IsEmptyCell(int row, int col) const {
        if (!IsInside(row, col)) return true;
        return ((rowMask_[static_cast<std::size_t>(row)] >> col) & 1u) == 0;
    }
    bool HasEmptyNeighbour(int row, int col) const {
        return IsEmptyCell(row - 1, col) || IsEmptyCell(row + 1, col) || IsEmptyCell(row, col - 1) ||
               IsEmptyCell(row, col + 1);
    }
    // Whether the cells of one row between two columns (both included, in
    // either order) are all empty; true at once for a row outside the board.
    bool IsEmptyRows(int row, int fromCol, int toCol) const;
    // The same for one column between two rows.
    bool IsEmptyColumns(int col, int fromRow, int toRow) const;

    // The joining path of two cells with at most two turns, or an empty path.
    // The end cells themselves are not looked at and the pair rule is not
    // tested. Among several paths the first in this order is returned: same
    // row or column (straight, then a detour on the nearer side first);
    // otherwise two turns with a middle segment between the tiles (vertical,
    // then horizontal), one turn, then two turns around the outside (down, up,
    // left, right), each scan taking its first position.
    ConnectPath GetConnectPoints(int row1, int col1, int row2, int col2) const;

    std::span<const int> Ids() const { return ids_; }

private:
    static std::uint64_t RangeMask(int lo, int hi) {
        return (~std::uint64_t{0} >> (63 - (hi - lo))) << lo;
    }
    void UpdateMask(int row, int col);

    int numRow_ = 0;
    int numCol_ = 0;
    int numBlock_ = 0;
    std::vector<int> ids_;
    std::vector<std::uint8_t> blocks_;
    std::vector<std::uint64_t> rowMask_;  // bit col set: cell occupied
    std::vector<std::uint64_t> colMask_;  // bit row set: cell occupied
};
