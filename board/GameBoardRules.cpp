// The tile-moving rules applied after each pair.
#include <algorithm>

#include "board/GameBoardModel.h"

namespace {
// Row 0 is the bottom row and column 0 the left one, so DOWN and LEFT carry the negative sign. The
// wrap rules add these values to an index and the alternating-line rules negate them to get the
// opposite way, so each pair has to stay -1 and 1.
constexpr int LEFT = -1;
constexpr int RIGHT = 1;
constexpr int DOWN = -1;
constexpr int UP = 1;

bool Contains(const std::vector<int>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}
}  // namespace

// Keeps MaxDistance at the longest move of the whole step; ApplyRule turns it into travel time for
// the rules that slide tiles.
void GameBoardModel::_RecordMove(int slot, MyPoint from, MyPoint to, int distance, bool isWrapped,
                                 BoardMoveResult& result) {
    result.Moves.push_back(BoardMove{slot, from, to, distance, isWrapped});
    result.MaxDistance = std::max(result.MaxDistance, distance);
}

// Packs the tiles of one row against one end of the inclusive span fromCol..toCol, keeping their
// order. With LEFT over columns 0..4 and tiles at 1 and 3, the tile at 1 goes to 0, then the tile
// at 3 passes 2 and stops at 1, giving distances 1 and 2.
void GameBoardModel::_MoveRow(int row, int fromCol, int toCol, int direction, BoardMoveResult& result) {
    fromCol = std::max(fromCol, 0);
    toCol = std::min(toCol, NumCol() - 1);
    // A half without columns arrives here as fromCol > toCol and is left alone, as is a row
    // outside the board.
    if (row < 0 || row >= NumRow() || fromCol > toCol) return;
    auto isFree = [&](int col) {
        // A cell can be entered only when it has no slot and no block, so a block stops a sliding
        // tile just as another tile does.
        return cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))] < 0 && !grid_.IsBlock(row, col);
    };
    // The scan starts at the end the tiles move towards, so the leading tile leaves its cell
    // before the next one looks for room. Scanning the other way would stop a follower behind a
    // tile that is about to move and leave gaps. step points against the movement, hence the
    // subtraction from target.
    const int start = direction == LEFT ? fromCol : toCol;
    const int end = direction == LEFT ? toCol + 1 : fromCol - 1;
    const int step = direction == LEFT ? 1 : -1;
    for (int col = start; col != end; col += step) {
        const int slot = cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))];
        if (slot < 0) continue;
        int target = col;
        while (target - step >= fromCol && target - step <= toCol && isFree(target - step)) target -= step;
        if (target == col) continue;
        // The scan reads cellSlot_ again for the tiles behind, so this move has to be in place
        // before it goes on.
        _MoveTile(slot, row, target);
        _RecordMove(slot, MyPoint(row, col), MyPoint(row, target), std::abs(target - col), false, result);
    }
}

// The same packing along a column, with DOWN leading to row 0. For UP over rows 0..5 and tiles at
// 2 and 4, the scan starts at 5: the tile at 4 goes to 5, then the one at 2 goes to 4.
void GameBoardModel::_MoveCol(int col, int fromRow, int toRow, int direction, BoardMoveResult& result) {
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, NumRow() - 1);
    if (col < 0 || col >= NumCol() || fromRow > toRow) return;
    auto isFree = [&](int row) {
        return cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))] < 0 && !grid_.IsBlock(row, col);
    };
    const int start = direction == DOWN ? fromRow : toRow;
    const int end = direction == DOWN ? toRow + 1 : fromRow - 1;
    const int step = direction == DOWN ? 1 : -1;
    for (int row = start; row != end; row += step) {
        const int slot = cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))];
        if (slot < 0) continue;
        int target = row;
        while (target - step >= fromRow && target - step <= toRow && isFree(target - step)) target -= step;
        if (target == row) continue;
        _MoveTile(slot, target, col);
        _RecordMove(slot, MyPoint(row, col), MyPoint(target, col), std::abs(target - row), false, result);
    }
}

// direction DOWN: _MoveFirstRowToLastRow; UP: _MoveLastRowToFirstRow.
void GameBoardModel::_MoveRowsWrap(int direction, BoardMoveResult& result) {
    const int numRow = NumRow();
    // In a single row the modulo would send each tile back to its own cell.
    if (numRow < 2) return;
    for (auto& piece : pieces_) {
        // A block column stays still as a whole. In the other columns all tiles shift together, so
        // no two of them end in one cell.
        if (!piece.IsTile() || grid_.IsBlockColumn(piece.Col)) continue;
        const MyPoint from(piece.Row, piece.Col);
        // numRow is added because % keeps the sign of a negative left side. With 8 rows, row 0
        // going DOWN gives (0 - 1 + 8) % 8 = 7, and row 7 going UP gives 16 % 8 = 0.
        const int row = (piece.Row + direction + numRow) % numRow;
        const bool isWrapped = direction == DOWN ? piece.Row == 0 : piece.Row == numRow - 1;
        piece.Row = row;
        // The slot is the index of the piece in pieces_. The distance is 1 even for a tile that
        // crosses the board, so ApplyRule does not use MaxDistance for the wrap rules.
        _RecordMove(static_cast<int>(&piece - pieces_.data()), from, MyPoint(piece.Row, piece.Col), 1, isWrapped, result);
    }
    // The cells are rebuilt once at the end, because during the loop a shifted tile can share a
    // cell with a neighbour that has yet to shift.
    _RebuildCells();
}

// direction LEFT: _MoveFirstColumnToLastColumn; RIGHT: _MoveLastColumnToFirstColumn.
void GameBoardModel::_MoveColsWrap(int direction, BoardMoveResult& result) {
    const int numCol = NumCol();
    if (numCol < 2) return;
    for (auto& piece : pieces_) {
        if (!piece.IsTile() || grid_.IsBlockRow(piece.Row)) continue;
        const MyPoint from(piece.Row, piece.Col);
        // With 6 columns, LEFT takes column 0 to (0 - 1 + 6) % 6 = 5 and RIGHT takes column 5 to
        // 12 % 6 = 0; those are the moves marked as wrapped.
        const int col = (piece.Col + direction + numCol) % numCol;
        const bool isWrapped = direction == LEFT ? piece.Col == 0 : piece.Col == numCol - 1;
        piece.Col = col;
        _RecordMove(static_cast<int>(&piece - pieces_.data()), from, MyPoint(piece.Row, piece.Col), 1, isWrapped, result);
    }
    _RebuildCells();
}

// Turns a column upside down by exchanging each lower cell with its mirror: with 8 rows, row 1
// trades with row 6 and both moves have distance 5. An empty cell trades too, so a lone tile
// simply crosses over.
void GameBoardModel::_ReverseCol(int col, BoardMoveResult& result) {
    const int numRow = NumRow();
    // The loop ends with the lower half; running over the whole column would exchange each pair
    // twice and put it back.
    for (int row = 0; row <= endBotLeftPoint_.Row; ++row) {
        const int mirror = numRow - 1 - row;
        // A block on either side pins both cells, and IsFixedPiece reports the tile opposite a
        // block as fixed for the same reason.
        if (grid_.IsBlock(row, col) || grid_.IsBlock(mirror, col)) continue;
        const int low = cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))];
        const int high = cellSlot_[static_cast<std::size_t>(grid_.Index(mirror, col))];
        if (low < 0 && high < 0) continue;
        // Both slots are already held in low and high, so the two cells can be emptied first and
        // each tile then lands in an empty cell.
        cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))] = -1;
        cellSlot_[static_cast<std::size_t>(grid_.Index(mirror, col))] = -1;
        grid_.SetId(row, col, 0);
        grid_.SetId(mirror, col, 0);
        if (low >= 0) _MoveTile(low, mirror, col);
        if (high >= 0) _MoveTile(high, row, col);
        if (low >= 0) _RecordMove(low, MyPoint(row, col), MyPoint(mirror, col), mirror - row, false, result);
        if (high >= 0) _RecordMove(high, MyPoint(mirror, col), MyPoint(row, col), mirror - row, false, result);
    }
}

// The same exchange along a row: with 6 columns, column 0 trades with 5 and column 2 with 3.
void GameBoardModel::_ReverseRow(int row, BoardMoveResult& result) {
    const int numCol = NumCol();
    for (int col = 0; col <= endBotLeftPoint_.Col; ++col) {
        const int mirror = numCol - 1 - col;
        if (grid_.IsBlock(row, col) || grid_.IsBlock(row, mirror)) continue;
        const int left = cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))];
        const int right = cellSlot_[static_cast<std::size_t>(grid_.Index(row, mirror))];
        if (left < 0 && right < 0) continue;
        cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))] = -1;
        cellSlot_[static_cast<std::size_t>(grid_.Index(row, mirror))] = -1;
        grid_.SetId(row, col, 0);
        grid_.SetId(row, mirror, 0);
        if (left >= 0) _MoveTile(left, row, mirror);
        if (right >= 0) _MoveTile(right, row, col);
        if (left >= 0) _RecordMove(left, MyPoint(row, col), MyPoint(row, mirror), mirror - col, false, result);
        if (right >= 0) _RecordMove(right, MyPoint(row, mirror), MyPoint(row, col), mirror - col, false, result);
    }
}

// Carries out one concrete step on the model. The four bounds split the board into halves; a line
// between them belongs to neither, so the rules that work by halves leave it where it is.
void GameBoardModel::_ApplyStep(ELevelRule step, BoardMoveResult& result) {
    const int numRow = NumRow();
    const int numCol = NumCol();
    const int lowTop = endBotLeftPoint_.Row;     // lower half: rows 0..lowTop
    const int highBot = startTopRightPoint_.Row;  // upper half: rows highBot..top
    const int leftEnd = endBotLeftPoint_.Col;     // left part: columns 0..leftEnd
    const int rightStart = startTopRightPoint_.Col;
    const int top = numRow - 1;
    const int right = numCol - 1;

    auto mirrorLines = [&](bool isColumn, auto isTaken) {
        std::vector<int> done;
        // Only lines that lost a tile since the last rule are mirrored, and isTaken narrows them
        // to one half where the rule asks for it.
        for (const MyPoint& p : lastRemovedPoints_) {
            if (!isTaken(p)) continue;
            const int line = isColumn ? p.Col : p.Row;
            // Two removed tiles can lie on one line. Mirroring it a second time would undo the
            // first, so each line is taken once.
            if (Contains(done, line)) continue;
            done.push_back(line);
            if (isColumn) _ReverseCol(line, result);
            else _ReverseRow(line, result);
        }
    };

    switch (step) {
        case ELevelRule::Left:
            for (int r = 0; r < numRow; ++r) _MoveRow(r, 0, right, LEFT, result);
            break;
        case ELevelRule::Right:
            for (int r = 0; r < numRow; ++r) _MoveRow(r, 0, right, RIGHT, result);
            break;
        case ELevelRule::Up:
            for (int c = 0; c < numCol; ++c) _MoveCol(c, 0, top, UP, result);
            break;
        case ELevelRule::Down:
            for (int c = 0; c < numCol; ++c) _MoveCol(c, 0, top, DOWN, result);
            break;
        case ELevelRule::HorizontalDivide:
            for (int r = 0; r < numRow; ++r) {
                // Each half is packed within its own span, so no tile crosses the centre even when
                // there is room on the other side.
                _MoveRow(r, 0, leftEnd, LEFT, result);
                _MoveRow(r, rightStart, right, RIGHT, result);
            }
            break;
        case ELevelRule::VerticalDivide:
            for (int c = 0; c < numCol; ++c) {
                _MoveCol(c, highBot, top, UP, result);
                _MoveCol(c, 0, lowTop, DOWN, result);
            }
            break;
        case ELevelRule::HorizontalMerge:
            for (int r = 0; r < numRow; ++r) {
                // The same spans as for the divide, with the directions exchanged, so both halves
                // close in on the centre.
                _MoveRow(r, rightStart, right, LEFT, result);
                _MoveRow(r, 0, leftEnd, RIGHT, result);
            }
            break;
        case ELevelRule::VerticalMerge:
            for (int c = 0; c < numCol; ++c) {
                _MoveCol(c, highBot, top, DOWN, result);
                _MoveCol(c, 0, lowTop, UP, result);
            }
            break;
        case ELevelRule::TopLeftBotRight:
            // Here the halves only choose the direction; each row is packed over its full width.
            for (int r = highBot; r <= top; ++r) _MoveRow(r, 0, right, LEFT, result);
            for (int r = 0; r <= lowTop; ++r) _MoveRow(r, 0, right, RIGHT, result);
            break;
        case ELevelRule::TopRightBotLeft:
            for (int r = highBot; r <= top; ++r) _MoveRow(r, 0, right, RIGHT, result);
            for (int r = 0; r <= lowTop; ++r) _MoveRow(r, 0, right, LEFT, result);
            break;
        case ELevelRule::LeftUpRightDown:
            for (int c = 0; c <= leftEnd; ++c) _MoveCol(c, 0, top, UP, result);
            for (int c = rightStart; c <= right; ++c) _MoveCol(c, 0, top, DOWN, result);
            break;
        case ELevelRule::LeftDownRightUp:
            for (int c = 0; c <= leftEnd; ++c) _MoveCol(c, 0, top, DOWN, result);
            for (int c = rightStart; c <= right; ++c) _MoveCol(c, 0, top, UP, result);
            break;
        case ELevelRule::TopDivideBotMerge:
            for (int r = highBot; r <= top; ++r) {
                _MoveRow(r, 0, leftEnd, LEFT, result);
                _MoveRow(r, rightStart, right, RIGHT, result);
            }
            for (int r = 0; r <= lowTop; ++r) {
                _MoveRow(r, 0, leftEnd, RIGHT, result);
                _MoveRow(r, rightStart, right, LEFT, result);
            }
            break;
        case ELevelRule::TopMergeBotDivide:
            for (int r = highBot; r <= top; ++r) {
                _MoveRow(r, 0, leftEnd, RIGHT, result);
                _MoveRow(r, rightStart, right, LEFT, result);
            }
            for (int r = 0; r <= lowTop; ++r) {
                _MoveRow(r, 0, leftEnd, LEFT, result);
                _MoveRow(r, rightStart, right, RIGHT, result);
            }
            break;
        case ELevelRule::FirstRowToLastRow:
            _MoveRowsWrap(DOWN, result);
            break;
        case ELevelRule::LastRowToFirstRow:
            _MoveRowsWrap(UP, result);
            break;
        case ELevelRule::FirstColumnToLastColumn:
            _MoveColsWrap(LEFT, result);
            break;
        case ELevelRule::LastColumnToFirstColumn:
            _MoveColsWrap(RIGHT, result);
            break;
        case ELevelRule::LeftRight:
        case ELevelRule::RightLeft: {
            // Even lines take this direction and odd lines its negative: for LeftRight, row 0 goes
            // left and row 1 goes right.
            const int even = step == ELevelRule::LeftRight ? LEFT : RIGHT;
            for (int r = 0; r < numRow; ++r) _MoveRow(r, 0, right, r % 2 == 0 ? even : -even, result);
            break;
        }
        case ELevelRule::UpDown:
        case ELevelRule::DownUp: {
            const int even = step == ELevelRule::UpDown ? UP : DOWN;
            for (int c = 0; c < numCol; ++c) _MoveCol(c, 0, top, c % 2 == 0 ? even : -even, result);
            break;
        }
        case ELevelRule::ColumnReverse:
            mirrorLines(true, [](const MyPoint&) { return true; });
            break;
        case ELevelRule::RowReverse:
            mirrorLines(false, [](const MyPoint&) { return true; });
            break;
        case ELevelRule::LeftColumnReverse:
            mirrorLines(true, [&](const MyPoint& p) { return p.Col <= leftEnd; });
            break;
        case ELevelRule::RightColumnReverse:
            mirrorLines(true, [&](const MyPoint& p) { return p.Col >= rightStart; });
            break;
        case ELevelRule::TopRowReverse:
            mirrorLines(false, [&](const MyPoint& p) { return p.Row >= highBot; });
            break;
        case ELevelRule::BotRowReverse:
            mirrorLines(false, [&](const MyPoint& p) { return p.Row <= lowTop; });
            break;
        // A rule without a case moves nothing. The alternating rules do not get here, since
        // ApplyRule has replaced them by one of their steps.
        default:
            break;
    }
}

// Larger tiles get slightly slower moves: a size up to 140 gives 1, 147 gives 1.05, and 154 or
// more gives 1.1.
float GameBoardModel::MoveScale(float pieceSize) { return std::clamp(pieceSize / 140.0f, 1.0f, 1.1f); }

float GameBoardModel::MoveDuration(float pieceSize, float distanceTime) {
    const float s = MoveScale(pieceSize);
    const float p = s * MOVE_TIME_PER_CELL;
    // One cell or less, including a step that moved nothing, gets its own short time. p is the
    // same product that ApplyRule multiplies by the distance.
    if (distanceTime <= p) return s * MOVE_MIN_TIME_FOR_ONE_CELL;
    if (distanceTime < s * MOVE_MIN_TIME) return s * MOVE_MIN_TIME;
    // The upper limit is not scaled by the tile size, unlike the two lower ones.
    return std::min(distanceTime, MOVE_MAX_TIME);
}

// Resolves the rule to one step, applies it to the model at once and works out how long the view
// should animate it. It does not reshuffle; the caller does that when its moves are done.
BoardMoveResult GameBoardModel::ApplyRule(float pieceSize) {
    BoardMoveResult result;
    // The count goes up before it is read, so from 0 the first call sees 1 and takes Left or Up.
    ++countMoveTime_;
    ELevelRule step = rule_;
    if (rule_ == ELevelRule::AlternatingLeftRight) {
        step = countMoveTime_ % 2 != 0 ? ELevelRule::Left : ELevelRule::Right;
    } else if (rule_ == ELevelRule::AlternatingUpDown) {
        step = countMoveTime_ % 2 != 0 ? ELevelRule::Up : ELevelRule::Down;
    } else if (rule_ == ELevelRule::AlternatingLeftDownRightUp) {
        // Index 0 comes up on each fourth call, so from a count of 0 the order is Left, Down,
        // Right, Up.
        static constexpr ELevelRule STEPS[4] = {ELevelRule::Up, ELevelRule::Left, ELevelRule::Down, ELevelRule::Right};
        step = STEPS[countMoveTime_ % 4];
    }
    result.Rule = step;
    result.Moves.reserve(remainingIds_.size());
    if (NumRow() > 0) _ApplyStep(step, result);

    const float p = MoveScale(pieceSize) * MOVE_TIME_PER_CELL;
    switch (step) {
        case ELevelRule::FirstRowToLastRow:
        case ELevelRule::LastRowToFirstRow:
        case ELevelRule::ColumnReverse:
        case ELevelRule::LeftColumnReverse:
        case ELevelRule::RightColumnReverse:
            // Wraps and mirrors are timed over the full board length whatever moved: with 8 rows
            // this is 7 cells of time, though a wrap records a distance of 1.
            result.DistanceTime = p * static_cast<float>(NumRow() - 1);
            break;
        case ELevelRule::FirstColumnToLastColumn:
        case ELevelRule::LastColumnToFirstColumn:
        case ELevelRule::RowReverse:
        case ELevelRule::TopRowReverse:
        case ELevelRule::BotRowReverse:
            result.DistanceTime = p * static_cast<float>(NumCol() - 1);
            break;
        default:
            result.DistanceTime = p * static_cast<float>(result.MaxDistance);
            break;
    }
    result.Duration = MoveDuration(pieceSize, result.DistanceTime);
    result.IsRebuildDrawOrder = !result.Moves.empty() && step != ELevelRule::Left;
    // The mirror rules have read these points by now. Left in place, they would mirror the same
    // lines again after the next pair.
    lastRemovedPoints_.clear();
    return result;
}

BoardMoveResult GameBoardModel::MovePieceViews(float pieceSize) {
    // Model-only form that reshuffles straight away; the board view calls ApplyRule itself and
    // reshuffles once its tiles have arrived.
    BoardMoveResult result = ApplyRule(pieceSize);
    result.IsReshuffled = ReshuffleIfStuck();
    return result;
}

// Tells whether the rule leaves this cell out by its position or by a block opposite or in line. A
// tile that merely has no room to slide still gives false. It reads rule_, not the current step,
// so alternating rules end in the default.
bool GameBoardModel::IsFixedPiece(int row, int col) const {
    const int numRow = NumRow();
    const int numCol = NumCol();
    // Only an odd count has a middle line: row 3 of 7, none of 8.
    const bool isMiddleRow = numRow % 2 != 0 && row == numRow / 2;
    const bool isMiddleCol = numCol % 2 != 0 && col == numCol / 2;
    const bool isBlocks = NumRemainingBlock() > 0;
    // The bounds test comes before IsBlock, so a row or column off the board counts as having no
    // block.
    auto isBlockAt = [&](int r, int c) { return isBlocks && grid_.IsInside(r, c) && grid_.IsBlock(r, c); };
    switch (rule_) {
        case ELevelRule::HorizontalDivide:
        case ELevelRule::HorizontalMerge:
        case ELevelRule::LeftUpRightDown:
        case ELevelRule::LeftDownRightUp:
            return isMiddleCol;
        case ELevelRule::VerticalDivide:
        case ELevelRule::VerticalMerge:
        case ELevelRule::TopLeftBotRight:
        case ELevelRule::TopRightBotLeft:
            return isMiddleRow;
        case ELevelRule::TopDivideBotMerge:
        case ELevelRule::TopMergeBotDivide:
            return isMiddleCol || isMiddleRow;
        case ELevelRule::FirstRowToLastRow:
        case ELevelRule::LastRowToFirstRow:
            return isBlocks && grid_.IsBlockColumn(col);
        case ELevelRule::FirstColumnToLastColumn:
        case ELevelRule::LastColumnToFirstColumn:
            return isBlocks && grid_.IsBlockRow(row);
        case ELevelRule::ColumnReverse:
            return isMiddleRow || isBlockAt(numRow - 1 - row, col);
        case ELevelRule::RowReverse:
            return isMiddleCol || isBlockAt(row, numCol - 1 - col);
        case ELevelRule::LeftColumnReverse:
            // Columns outside the left part are never mirrored, so they count as fixed along with
            // the pinned cells of the mirrored ones.
            return col > endBotLeftPoint_.Col || isBlockAt(numRow - 1 - row, col) || isMiddleRow;
        case ELevelRule::RightColumnReverse:
            return col < startTopRightPoint_.Col || isBlockAt(numRow - 1 - row, col) || isMiddleRow;
        case ELevelRule::TopRowReverse:
            return row < startTopRightPoint_.Row || isBlockAt(row, numCol - 1 - col) || isMiddleCol;
        case ELevelRule::BotRowReverse:
            return row > endBotLeftPoint_.Row || isBlockAt(row, numCol - 1 - col) || isMiddleCol;
        default:
            return false;
    }
}
