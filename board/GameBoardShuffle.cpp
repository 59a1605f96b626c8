// The reshuffle that restores a joinable pair.
#include <algorithm>

#include "board/GameBoardModel.h"
#include "foundation/MyUtilitiesCollection.h"

// Without blocks a fix-up swap is accepted with no search; with blocks left, only a pair that can
// really be joined ends the attempt.
bool GameBoardModel::_IsSettled() { return NumRemainingBlock() <= 0 || IsHasValidPair(); }

// Odd attempts work on the front of the list and even ones on the back. Tiles are dealt in slot
// order, so the two twins go to tiles that follow each other in pieces_.
void GameBoardModel::MoveTwin(std::vector<int>& ids, int time) {
    // One twin is moved next to another before dealing, only when a copy exists.
    const int count = static_cast<int>(ids.size());
    if (time % 2 != 0) {
        if (count < 3) return;
        const int first = ids[0];
        // For {5, 7, 9, 5} the copy at index 3 changes places with index 1, giving {5, 5, 9, 7}.
        for (int i = 2; i < count; ++i) {
            if (ids[static_cast<std::size_t>(i)] == first) {
                MyUtilities::Swap(ids, i, 1);
                return;
            }
        }
    } else {
        if (count < 3) return;
        const int last = ids[static_cast<std::size_t>(count - 1)];
        // For {5, 7, 9, 5} the copy at index 0 changes places with index 2, giving {9, 7, 5, 5}.
        for (int i = 0; i <= count - 3; ++i) {
            if (ids[static_cast<std::size_t>(i)] == last) {
                MyUtilities::Swap(ids, i, count - 2);
                return;
            }
        }
    }
}

// Picks a random tile A and a tile B in its row or column, then looks for a third tile that
// matches one of them and swaps it into the other's place. It fails when A stands alone in its row
// and column.
bool GameBoardModel::_FixByNeighbour() {
    const int numRow = NumRow();
    const int numCol = NumCol();
    auto tileAt = [&](int row, int col) { return cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))]; };

    int slotA = -1;
    {
        const int a = random_.Range(0, numRow);
        const int b = random_.Range(0, numCol);
        // The wrapped scan visits each cell once from a random start and stops at the first tile.
        for (int i = 0; i < numRow && slotA < 0; ++i) {
            for (int j = 0; j < numCol && slotA < 0; ++j) slotA = tileAt((a + i) % numRow, (b + j) % numCol);
        }
    }
    if (slotA < 0) return false;
    const int rowA = pieces_[static_cast<std::size_t>(slotA)].Row;
    const int colA = pieces_[static_cast<std::size_t>(slotA)].Col;
    int slotB = -1;
    // The order is left, right, down, up, and the first direction with a tile wins even if another
    // has a nearer one. A block may lie between A and B, which is why the swap is checked
    // afterwards.
    for (int col = colA - 1; col >= 0 && slotB < 0; --col) slotB = tileAt(rowA, col);
    for (int col = colA + 1; col < numCol && slotB < 0; ++col) slotB = tileAt(rowA, col);
    for (int row = rowA - 1; row >= 0 && slotB < 0; --row) slotB = tileAt(row, colA);
    for (int row = rowA + 1; row < numRow && slotB < 0; ++row) slotB = tileAt(row, colA);
    if (slotB < 0) return false;

    const int a = random_.Range(0, numRow);
    const int b = random_.Range(0, numCol);
    for (int i = 0; i < numRow; ++i) {
        for (int j = 0; j < numCol; ++j) {
            const int slotC = tileAt((a + i) % numRow, (b + j) % numCol);
            if (slotC < 0 || slotC == slotA || slotC == slotB) continue;
            const int idC = pieces_[static_cast<std::size_t>(slotC)].Id;
            if (IsPair(idC, pieces_[static_cast<std::size_t>(slotA)].Id)) {
                _SwapIds(slotB, slotC);
            } else if (IsPair(idC, pieces_[static_cast<std::size_t>(slotB)].Id)) {
                _SwapIds(slotA, slotC);
            } else {
                continue;
            }
            // A swap that does not settle the board stays, and the ids are read afresh for the
            // next candidate.
            if (_IsSettled()) return true;
        }
    }
    return false;
}

// Tries the same kind of swap on two tiles at the top: D is the leftmost tile of the highest
// occupied row, E the rightmost other tile there or in the next occupied row below. The outputs
// are handed on to _FixByLocks.
bool GameBoardModel::_FixAtTop(int& slotD, int& slotE, int& startRow, int& startCol) {
    const int numRow = NumRow();
    const int numCol = NumCol();
    auto tileAt = [&](int row, int col) { return cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))]; };
    slotD = slotE = -1;
    startRow = startCol = 0;
    int rowD = numRow - 1;
    for (; rowD >= 0 && slotD < 0; --rowD) {
        for (int col = 0; col < numCol && slotD < 0; ++col) slotD = tileAt(rowD, col);
    }
    if (slotD < 0) return false;
    // The loop steps rowD down once more after the find: a tile in row 7 leaves rowD at 6, and
    // this brings it back.
    ++rowD;
    for (int col = numCol - 1; col >= 0 && slotE < 0; --col) {
        const int slot = tileAt(rowD, col);
        if (slot != slotD) slotE = slot;
    }
    for (int row = rowD - 1; row >= 0 && slotE < 0; --row) {
        for (int col = numCol - 1; col >= 0 && slotE < 0; --col) slotE = tileAt(row, col);
    }
    if (slotE < 0) return false;

    startRow = random_.Range(0, numRow);
    startCol = random_.Range(0, numCol);
    for (int i = 0; i < numRow; ++i) {
        for (int j = 0; j < numCol; ++j) {
            const int slotC = tileAt((startRow + i) % numRow, (startCol + j) % numCol);
            if (slotC < 0 || slotC == slotD || slotC == slotE) continue;
            const int idC = pieces_[static_cast<std::size_t>(slotC)].Id;
            if (IsPair(idC, pieces_[static_cast<std::size_t>(slotD)].Id)) {
                _SwapIds(slotE, slotC);
            } else if (IsPair(idC, pieces_[static_cast<std::size_t>(slotE)].Id)) {
                _SwapIds(slotD, slotC);
            } else {
                continue;
            }
            if (_IsSettled()) return true;
        }
    }
    return false;
}

// Moves two tiles of one lock level into the places of D and E. slotD or slotE is -1 when
// _FixAtTop found too few tiles, and then there is nothing to do.
bool GameBoardModel::_FixByLocks(int lockLevel, int slotD, int slotE, int startRow, int startCol) {
    if (slotD < 0 || slotE < 0) return false;
    const int numRow = NumRow();
    const int numCol = NumCol();
    bool isFirst = true;
    for (int i = 0; i < numRow; ++i) {
        for (int j = 0; j < numCol; ++j) {
            const int slot = cellSlot_[static_cast<std::size_t>(grid_.Index((startRow + i) % numRow, (startCol + j) % numCol))];
            if (slot < 0 || slot == slotD || slot == slotE) continue;
            if (pieces_[static_cast<std::size_t>(slot)].Lock() != lockLevel) continue;
            // The first match only fills D. Each later one goes to E and is checked, so at least
            // two such tiles are needed.
            if (isFirst) {
                _SwapIds(slot, slotD);
                isFirst = false;
                continue;
            }
            _SwapIds(slot, slotE);
            if (_IsSettled()) return true;
        }
    }
    return false;
}

// Repeats shuffle, deal and fix-up until a pair can be joined or MAX_SHUFFLE_TIME is reached; only
// success sets IsJoinable. A caller may start at a later attempt, which skips the early stages.
BoardShuffleResult GameBoardModel::Shuffle(int time) {
    BoardShuffleResult result;
    if (remainingIds_.empty()) return result;
    time = std::max(time, 1);
    for (;; ++time) {
        result.LastAttempt = time;
        MyUtilities::Shuffle(remainingIds_, random_);
        if (time == 5 || time == 10 || time == SHUFFLE_TIME_REMOVE_BLOCK || time == MAX_SHUFFLE_TIME) {
            if (shuffleReportFunction_) shuffleReportFunction_(level_, time);
        }
        // This runs on one exact attempt number. From then on _IsSettled accepts the first
        // matching swap.
        if (time == SHUFFLE_TIME_REMOVE_BLOCK && NumRemainingBlock() > 0) {
            for (std::size_t i = 0; i < pieces_.size(); ++i) {
                if (!pieces_[i].IsBlock()) continue;
                RemovePieceView(static_cast<int>(i));
                result.RemovedBlockSlots.push_back(static_cast<int>(i));
            }
        }
        if (time >= MAX_SHUFFLE_TIME) return result;  // the tiles keep their ids
        if (time >= 3) MoveTwin(remainingIds_, time);

        // Dealing by slot order; locks move with the ids.
        bool isDealtLock1 = false;
        bool isDealtLock2 = false;
        std::size_t next = 0;
        for (auto& piece : pieces_) {
            if (!piece.IsTile() || next >= remainingIds_.size()) continue;
            piece.Id = remainingIds_[next++];
            isDealtLock1 = isDealtLock1 || piece.Lock() == 1;
            isDealtLock2 = isDealtLock2 || piece.Lock() == 2;
        }
        // The new ids have to be in the cells before the pair search below runs.
        for (const auto& piece : pieces_) {
            if (piece.IsTile()) _WriteCell(piece);
        }

        if (IsHasValidPair() || _FixByNeighbour()) {
            result.IsJoinable = true;
            return result;
        }
        int slotD = -1;
        int slotE = -1;
        int startRow = 0;
        int startCol = 0;
        if (_FixAtTop(slotD, slotE, startRow, startCol)) {
            result.IsJoinable = true;
            return result;
        }
        // The lock fix-ups run last and only if such a lock was dealt, level 2 before level 1.
        if (isDealtLock2 && _FixByLocks(2, slotD, slotE, startRow, startCol)) {
            result.IsJoinable = true;
            return result;
        }
        if (isDealtLock1 && _FixByLocks(1, slotD, slotE, startRow, startCol)) {
            result.IsJoinable = true;
            return result;
        }
    }
}

// True means that a reshuffle ran, not that it found a pair. An empty board does not count as
// stuck.
bool GameBoardModel::ReshuffleIfStuck() {
    if (IsHasValidPair()) return false;
    if (remainingIds_.empty()) return false;
    Shuffle(1);
    return true;
}
