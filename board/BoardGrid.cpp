/*
 * Stores the board's ids and blocks and searches for a joining path with at most two turns. SetId
 * and SetBlock write a cell and then call UpdateMask, which keeps a 64-bit mask per row and per
 * column in step with both grids. The path search reads only these masks, through the segment and
 * cell tests, and changes nothing. Reset has to come first, as it sizes all arrays, and the
 * setters expect a cell inside the board.
 */
#include "board/BoardGrid.h"

#include <algorithm>

bool BoardGrid::Reset(int numRow, int numCol) {
    const bool isValid = numRow >= 1 && numRow <= MAX_SIZE && numCol >= 1 && numCol <= MAX_SIZE;
    // A refused size empties both sides, so every array is empty and IsInside is false for any
    // cell. A side above 64 would not fit the bits of a mask.
    numRow_ = isValid ? numRow : 0;
    numCol_ = isValid ? numCol : 0;
    numBlock_ = 0;
    const auto cells = static_cast<std::size_t>(numRow_ * numCol_);
    ids_.assign(cells, 0);
    blocks_.assign(cells, 0);
    rowMask_.assign(static_cast<std::size_t>(numRow_), 0);
    colMask_.assign(static_cast<std::size_t>(numCol_), 0);
    return isValid;
}

void BoardGrid::UpdateMask(int row, int col) {
    const auto i = static_cast<std::size_t>(Index(row, col));
    // Read from both grids, so clearing the id of a cell that is still a block leaves it occupied.
    const bool isFull = ids_[i] != 0 || blocks_[i] != 0;
    // The same cell is one bit in each mask: cell (2, 5) is bit 5 of row 2 and bit 2 of column 5.
    const std::uint64_t rowBit = std::uint64_t{1} << col;
    const std::uint64_t colBit = std::uint64_t{1} << row;
    auto& rowMask = rowMask_[static_cast<std::size_t>(row)];
    auto& colMask = colMask_[static_cast<std::size_t>(col)];
    if (isFull) {
        rowMask |= rowBit;
        colMask |= colBit;
    } else {
        rowMask &= ~rowBit;
        colMask &= ~colBit;
    }
}

void BoardGrid::SetId(int row, int col, int id) {
    ids_[static_cast<std::size_t>(Index(row, col))] = id;
    UpdateMask(row, col);
}

void BoardGrid::SetBlock(int row, int col, bool isBlock) {
    auto& cell = blocks_[static_cast<std::size_t>(Index(row, col))];
    // Setting the same state twice must not count the block twice.
    if ((cell != 0) == isBlock) return;
    cell = isBlock ? 1 : 0;
    numBlock_ += isBlock ? 1 : -1;
    UpdateMask(row, col);
}

bool BoardGrid::IsBlockRow(int row) const {
    if (row < 0 || row >= numRow_ || numBlock_ <= 0) return false;
    for (int col = 0; col < numCol_; ++col) {
        if (IsBlock(row, col)) return true;
    }
    return false;
}

bool BoardGrid::IsBlockColumn(int col) const {
    if (col < 0 || col >= numCol_ || numBlock_ <= 0) return false;
    for (int row = 0; row < numRow_; ++row) {
        if (IsBlock(row, col)) return true;
    }
    return false;
}

bool BoardGrid::IsEmptyRows(int row, int fromCol, int toCol) const {
    if (row < 0 || row >= numRow_) return true;
    // Sorted and cut to the board, since the ring cells are empty anyway: 5 to -1 becomes 0 to 5.
    const int lo = std::max(std::min(fromCol, toCol), 0);
    const int hi = std::min(std::max(fromCol, toCol), numCol_ - 1);
    // A range wholly in the ring ends up reversed, -1 to -1 as 0 to -1. RangeMask needs lo <= hi,
    // or its shift would reach 64.
    if (lo > hi) return true;
    // RangeMask(2, 4) has bits 2, 3 and 4 set, so one test covers the three cells.
    return (rowMask_[static_cast<std::size_t>(row)] & RangeMask(lo, hi)) == 0;
}

bool BoardGrid::IsEmptyColumns(int col, int fromRow, int toRow) const {
    if (col < 0 || col >= numCol_) return true;
    // Same steps as in IsEmptyRows, with rows as the bits of a column's mask.
    const int lo = std::max(std::min(fromRow, toRow), 0);
    const int hi = std::min(std::max(fromRow, toRow), numRow_ - 1);
    if (lo > hi) return true;
    return (colMask_[static_cast<std::size_t>(col)] & RangeMask(lo, hi)) == 0;
}

// The path runs from the first argument to the second, whichever lies further left or lower. A
// cell outside the board or the same cell twice gives an empty path.
ConnectPath BoardGrid::GetConnectPoints(int row1, int col1, int row2, int col2) const {
    if (!IsInside(row1, col1) || !IsInside(row2, col2) || (row1 == row2 && col1 == col2)) return {};
    const MyPoint p1(row1, col1);
    const MyPoint p2(row2, col2);
    // A path that is not a single step leaves each tile through an empty
    // neighbour: tiles walled in on all four sides only join side by side.
    const bool isAdjacent = (row1 == row2 && (col1 - col2 == 1 || col2 - col1 == 1)) ||
                            (col1 == col2 && (row1 - row2 == 1 || row2 - row1 == 1));
    if (isAdjacent) return {p1, p2};
    if (!HasEmptyNeighbour(row1, col1) || !HasEmptyNeighbour(row2, col2)) return {};
    const int minR = std::min(row1, row2);
    const int maxR = std::max(row1, row2);
    const int minC = std::min(col1, col2);
    const int maxC = std::max(col1, col2);

    if (row1 == row2) {
        // The range leaves out the two end cells, which are normally occupied themselves.
        if (maxC - minC == 1 || IsEmptyRows(row1, minC + 1, maxC - 1)) return {p1, p2};
        // A detour through another row; each scan ends where a column leaves the board's empty cells.
        auto down = [&]() -> ConnectPath {
            // Row -1 is the ring, where the crossing is free, so a detour is found whenever both
            // legs get that far.
            for (int r = row1 - 1; r >= -1; --r) {
                if (!IsEmptyCell(r, col1) || !IsEmptyCell(r, col2)) break;
                if (IsEmptyRows(r, minC, maxC)) return {p1, MyPoint(r, col1), MyPoint(r, col2), p2};
            }
            return {};
        };
        auto up = [&]() -> ConnectPath {
            for (int r = row1 + 1; r <= numRow_; ++r) {
                if (!IsEmptyCell(r, col1) || !IsEmptyCell(r, col2)) break;
                if (IsEmptyRows(r, minC, maxC)) return {p1, MyPoint(r, col1), MyPoint(r, col2), p2};
            }
            return {};
        };
        // On 9 rows the half is 4: row 3 tries down first, row 4 up.
        ConnectPath path = row1 < numRow_ / 2 ? down() : up();
        if (!path.IsEmpty()) return path;
        return row1 < numRow_ / 2 ? up() : down();
    }

    if (col1 == col2) {
        if (maxR - minR == 1 || IsEmptyColumns(col1, minR + 1, maxR - 1)) return {p1, p2};
        auto left = [&]() -> ConnectPath {
            for (int c = col1 - 1; c >= -1; --c) {
                if (!IsEmptyCell(row1, c) || !IsEmptyCell(row2, c)) break;
                if (IsEmptyColumns(c, minR, maxR)) return {p1, MyPoint(row1, c), MyPoint(row2, c), p2};
            }
            return {};
        };
        auto right = [&]() -> ConnectPath {
            for (int c = col1 + 1; c <= numCol_; ++c) {
                if (!IsEmptyCell(row1, c) || !IsEmptyCell(row2, c)) break;
                if (IsEmptyColumns(c, minR, maxR)) return {p1, MyPoint(row1, c), MyPoint(row2, c), p2};
            }
            return {};
        };
        ConnectPath path = col1 < numCol_ / 2 ? left() : right();
        if (!path.IsEmpty()) return path;
        return col1 < numCol_ / 2 ? right() : left();
    }

    // True when the tile further right is also the higher one; it decides which two corners can be
    // used for one turn.
    const bool isRising = (col1 < col2) == (row1 < row2);
    // Example: (1, 5) and (4, 2) give leftRow 4, rightRow 1, lowerCol 5 and upperCol 2, and
    // isRising is false.
    const int leftRow = col1 < col2 ? row1 : row2;
    const int rightRow = col1 < col2 ? row2 : row1;
    const int lowerCol = row1 < row2 ? col1 : col2;
    const int upperCol = row1 < row2 ? col2 : col1;

    // Two turns with a vertical middle segment between the tiles.
    for (int c = minC + 1; c <= maxC - 1; ++c) {
        if (!IsEmptyRows(leftRow, minC + 1, c)) break;  // the left run only grows
        if (IsEmptyRows(rightRow, c, maxC - 1) && IsEmptyColumns(c, minR, maxR)) {
            // The corners use row1 and row2, not the left and right row, to keep the order of the
            // call.
            return {p1, MyPoint(row1, c), MyPoint(row2, c), p2};
        }
    }
    // Two turns with a horizontal middle segment between the tiles.
    for (int r = minR + 1; r <= maxR - 1; ++r) {
        // The leg up from the lower tile only grows with r, so once blocked it stays blocked.
        if (!IsEmptyColumns(lowerCol, minR + 1, r)) break;
        if (IsEmptyColumns(upperCol, r, maxR - 1) && IsEmptyRows(r, minC, maxC)) {
            return {p1, MyPoint(r, col1), MyPoint(r, col2), p2};
        }
    }
    // One turn.
    if (isRising) {
        // The tiles are at (minR, minC) and (maxR, maxC). For (1, 2) and (4, 5) the corner is (1,
        // 5): column 5 is tested over rows 1 to 3 and row 1 over columns 3 to 5, so the corner is
        // covered and the tiles are not.
        if (IsEmptyColumns(maxC, minR, maxR - 1) && IsEmptyRows(minR, minC + 1, maxC)) {
            return {p1, MyPoint(minR, maxC), p2};
        }
        if (IsEmptyRows(maxR, minC, maxC - 1) && IsEmptyColumns(minC, minR + 1, maxR)) {
            return {p1, MyPoint(maxR, minC), p2};
        }
    } else {
        // Here the tiles are at (minR, maxC) and (maxR, minC), so the free corners are the other
        // two.
        if (IsEmptyColumns(minC, minR, maxR - 1) && IsEmptyRows(minR, minC, maxC - 1)) {
            return {p1, MyPoint(minR, minC), p2};
        }
        if (IsEmptyRows(maxR, minC + 1, maxC) && IsEmptyColumns(maxC, minR + 1, maxR)) {
            return {p1, MyPoint(maxR, maxC), p2};
        }
    }
    // Two turns around the outside of both tiles.
    for (int r = minR - 1; r >= -1; --r) {
        // Each leg starts beside its own tile, so the leg of the higher tile also has to pass the
        // rows between the two. A blocked leg ends the scan, as every further row needs the same
        // cells.
        if (!IsEmptyColumns(col1, row1 - 1, r) || !IsEmptyColumns(col2, row2 - 1, r)) break;
        if (IsEmptyRows(r, col1, col2)) return {p1, MyPoint(r, col1), MyPoint(r, col2), p2};
    }
    for (int r = maxR + 1; r <= numRow_; ++r) {
        if (!IsEmptyColumns(col1, row1 + 1, r) || !IsEmptyColumns(col2, row2 + 1, r)) break;
        if (IsEmptyRows(r, col1, col2)) return {p1, MyPoint(r, col1), MyPoint(r, col2), p2};
    }
    for (int c = minC - 1; c >= -1; --c) {
        if (!IsEmptyRows(row1, col1 - 1, c) || !IsEmptyRows(row2, col2 - 1, c)) break;
        if (IsEmptyColumns(c, row1, row2)) return {p1, MyPoint(row1, c), MyPoint(row2, c), p2};
    }
    for (int c = maxC + 1; c <= numCol_; ++c) {
        if (!IsEmptyRows(row1, col1 + 1, c) || !IsEmptyRows(row2, col2 + 1, c)) break;
        if (IsEmptyColumns(c, row1, row2)) return {p1, MyPoint(row1, c), MyPoint(row2, c), p2};
    }
    return {};
}
