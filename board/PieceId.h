// Cell ids shared by the board grid, the tile records and the saved game:
// -1 a block, 0 an empty cell, base picture (1 to 99) + 100 x lock level
// (0 to 2) a tile.
#pragma once

struct PieceId {
    static constexpr int BLOCK_PIECE = -1;
    static constexpr int EMPTY_PIECE = 0;
    static constexpr int LOCK = 100;
    static constexpr int MAX_BASE = 99;
    static constexpr int MAX_LOCK = 2;

    static constexpr bool IsLocked(int id) { return id > LOCK; }
    static constexpr int GetLock(int id) { return id / LOCK; }
    static constexpr int GetBase(int id) { return id % LOCK; }
    static constexpr int Make(int base, int lock) { return base + LOCK * lock; }

    // A tile id the board can hold: a base of 1 to 99 at lock level 0 to 2.
    static constexpr bool IsValidTile(int id) {
        return id > 0 && GetBase(id) >= 1 && GetLock(id) <= MAX_LOCK;
    }

    // Two tiles pair when they show the same picture at the same lock level,
    // or when both are locked.
    static constexpr bool IsPair(int id1, int id2) {
        return id1 > 0 && id2 > 0 && (id1 == id2 || (IsLocked(id1) && IsLocked(id2)));
    }
};
