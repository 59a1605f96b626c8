// The board's rules as a model: the id grid and block grid, one tile record
// per slot (the cell a tile's view was created in), dealing and restoring,
// the pair test and path search, the tile-moving rules, the reshuffle, the
// valid-pair scan and hints, the bomb tile and the rocket targets.
//
// The model reads and writes only grids and tile records; a view layer owns
// one model and animates what its operations report (moved tiles with their
// cells, distances and durations, removed cells, the new bomb slot). Every
// random draw comes from the generator handed to the constructor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <span>
#include <utility>
#include <vector>

#include "board/BoardGrid.h"
#include "board/ConnectPath.h"
#include "board/PieceId.h"
#include "data/GameEnums.h"
#include "data/LevelModel.h"
#include "foundation/MyPoint.h"
#include "platform/Random.h"

class GameSaveModel;

// One slot of the board: the tile, block or nothing that was created in the
// cell (SlotRow, SlotCol). A tile keeps its slot while the rules move it; Row
// and Col are its current cell.
struct BoardPiece {
    int SlotRow = 0;
    int SlotCol = 0;
    int Row = 0;
    int Col = 0;
    int Id = PieceId::EMPTY_PIECE;  // -1 block, 0 nothing, else base + 100 x lock
    bool IsBomb = false;
    int BombSecond = 0;           // full bomb countdown of this tile
    int BombRemainingSecond = 0;  // seconds left, as restored from a saved game

    bool IsTile() const { return Id > 0; }
    bool IsBlock() const { return Id == PieceId::BLOCK_PIECE; }
    bool IsLocked() const { return PieceId::IsLocked(Id); }
    int Lock() const { return Id > 0 ? PieceId::GetLock(Id) : 0; }
};

// A tile that a rule moved, for the view's tween.
struct BoardMove {
    int Slot = -1;
    MyPoint From;
    MyPoint To;
    int Distance = 0;      // cells travelled by a slide; 1 for a wrap or mirror step
    bool IsWrapped = false;  // came out on the far side: drawn above the others
};

struct BoardMoveResult {
    ELevelRule Rule = ELevelRule::None;  // the step applied (an alternating rule's current direction)
    std::vector<BoardMove> Moves;
    int MaxDistance = 0;      // longest slide in cells
    float DistanceTime = 0.0f;
    float Duration = 0.0f;    // seconds shared by every moved tile
    // Whether the drawing order is rebuilt after 0.33 x Duration (every step
    // but a leftward slide of every row).
    bool IsRebuildDrawOrder = false;
    bool IsReshuffled = false;  // set by MovePieceViews when the settled board was stuck
};

struct BoardShuffleResult {
    int LastAttempt = 0;
    bool IsJoinable = false;          // a joinable pair exists at the end
    std::vector<int> RemovedBlockSlots;  // blocks removed at attempt 50 (their views hide)
};

struct BoardRemoveResult {
    bool IsRemoved = false;
    bool WasBomb = false;
    int NewBombSlot = -1;  // the tile that took the bomb over, its countdown enabled
};

class GameBoardModel {
public:
    static constexpr float MOVE_TIME_PER_CELL = 0.0275f;
    static constexpr float MOVE_MIN_TIME_FOR_ONE_CELL = 0.055f;
    static constexpr float MOVE_MIN_TIME = 0.07f;
    static constexpr float MOVE_MAX_TIME = 0.225f;
    static constexpr int MAX_SHUFFLE_TIME = 100;
    static constexpr int SHUFFLE_TIME_REMOVE_BLOCK = 50;

    // When set, new boards get no locked tiles (tester switch).
    static inline bool CHEAT_DISABLE_LOCK = false;

    // Full bomb countdown of (numRow, numCol, numRemainingPiece).
    using BombTimeFunction = std::function<int(int, int, int)>;
    // Told of reshuffle attempts 5, 10, 50 and 100 with (level, attempt).
    using ShuffleReportFunction = std::function<void(int, int)>;

    explicit GameBoardModel(platform::Random& random);

    void SetBombTimeFunction(BombTimeFunction function) { bombTimeFunction_ = std::move(function); }
    void SetShuffleReportFunction(ShuffleReportFunction function) { shuffleReportFunction_ = std::move(function); }

    // ---- build and restore -------------------------------------------------
    // Deals a new board for the level. A record that cannot be dealt (no or
    // an odd number of fillable cells, no pictures, grids of the wrong size,
    // a side above BoardGrid::MAX_SIZE) is refused with a logged error and
    // leaves an empty 0 x 0 board.
    bool Create(const LevelModel& levelModel);
    // Rebuilds the board of a saved game. A save that does not fit the level
    // (sizes, ragged rows, ids out of range) is refused with a logged error,
    // leaving an empty board; the caller starts a new game instead. A board on
    // which no pair joins is reshuffled, so the resumed player has a move.
    bool Load(const LevelModel& levelModel, const GameSaveModel& gameSaveModel);
    // The same from the saved game's parts: the id grid by [row][col], the
    // block grid (none without blocks) and the bomb cell (-1 for none) with
    // its seconds left. Draws nothing and reshuffles nothing.
    bool Restore(const LevelModel& levelModel, const std::vector<std::vector<int>>& pieceIdsExcludeBlock,
                 const std::optional<BoolGrid>& blocks, int bombRow, int bombCol, int bombRemainingTime);
    // Writes the board's grids and bomb cell into the saved game; with no
    // bomb tile left the saved bomb is cleared. The bomb's seconds left come
    // from the running countdown and are the caller's to write.
    void WriteSave(GameSaveModel& gameSaveModel) const;
    // The saved bomb cell: the current cell of the tile carrying the bomb,
    // or (-1, -1) when no tile carries it.
    MyPoint SaveBombCell() const;
    // Rebuilds the id grid, the remaining-id list and the block count from the
    // tile records.
    void RefreshAllPieceViews();

    // The bounds of the two lock rolls, trunc(A / 1.8) - k1 and
    // trunc(A / 1.2) - k2 for a board of A cells, in single precision.
    static std::pair<int, int> LockRollBounds(int area, int k1, int k2);

    // ---- geometry and lookups ----------------------------------------------
    int Level() const { return level_; }
    ELevelRule Rule() const { return rule_; }
    int NumRow() const { return grid_.NumRow(); }
    int NumCol() const { return grid_.NumCol(); }
    int NumRemainingBlock() const { return grid_.NumRemainingBlock(); }
    int RemainingPieceIdsExcludeBlock() const { return static_cast<int>(remainingIds_.size()); }
    std::span<const int> RemainingIds() const { return remainingIds_; }
    bool IsHasLock() const { return isHasLock_; }
    bool IsHasBomb() const { return isHasBomb_; }
    int CountMoveTime() const { return countMoveTime_; }
    const BoardGrid& Grid() const { return grid_; }
    int GetId(int row, int col) const { return grid_.GetId(row, col); }
    bool IsBlock(int row, int col) const { return grid_.IsBlock(row, col); }
    // The id grid as [row][col] rows (blocks and empty cells 0) and the block
    // grid (none when the level has no blocks).
    std::vector<std::vector<int>> PieceIdsExcludeBlock() const;
    std::optional<BoolGrid> Blocks() const;

    const MyPoint& EndBotLeftPoint() const { return endBotLeftPoint_; }
    const MyPoint& StartTopRightPoint() const { return startTopRightPoint_; }
    const MyPoint& EndTopRightPoint() const { return endTopRightPoint_; }

    std::span<const BoardPiece> Pieces() const { return pieces_; }
    const BoardPiece& Piece(int slot) const { return pieces_[static_cast<std::size_t>(slot)]; }
    int SlotOf(int slotRow, int slotCol) const { return slotRow * NumCol() + slotCol; }
    // The tile that carries the bomb, or -1.
    int BombSlot() const;
    // The slot of the tile or block now at the cell, or -1.
    int GetPieceView(int row, int col) const;
    // The slot of the tile now at the cell, or -1.
    int GetPieceViewExcludeBlock(int row, int col) const;
    bool IsBlockRow(int row) const { return grid_.IsBlockRow(row); }
    bool IsBlockColumn(int col) const { return grid_.IsBlockColumn(col); }

    // ---- pairs ------------------------------------------------------------
    static bool IsPair(int id1, int id2) { return PieceId::IsPair(id1, id2); }
    ConnectPath GetConnectPoints(int row1, int col1, int row2, int col2) const {
        return grid_.GetConnectPoints(row1, col1, row2, col2);
    }
    // Whether two tiles pair and join; the pair's cells go to RandomValidPoints.
    bool IsHasValidPair();
    const std::array<MyPoint, 2>& RandomValidPoints() const { return randomValidPoints_; }
    // The slots of a joinable pair (any, or only a locked one), or none.
    std::optional<std::pair<int, int>> GetValidPairView();
    std::optional<std::pair<int, int>> GetValidLockPairView();
    // Whether two remaining tiles could still pair if a path existed.
    bool IsHasAvailablePair() const;
    bool IsOnly1LockedPieceLeft() const { return false; }

    // Before the dealing of attempt 3 on: on an odd attempt the first copy of
    // the first id at index 2 or later goes to index 1; on an even attempt the
    // first copy of the last id at index 0 to count - 3 goes to count - 2.
    // Nothing moves when there is no such copy.
    static void MoveTwin(std::vector<int>& ids, int time);

    // ---- changes ----------------------------------------------------------
    // Reshuffles from the given attempt (1 for a first attempt) until a pair
    // joins or attempt 100 stops.
    BoardShuffleResult Shuffle(int time);
    // Takes a tile or a block off the board; a removed bomb passes on.
    BoardRemoveResult RemovePieceView(int slot);
    // Lowers a locked tile's lock level by one (the end of its crack) and
    // refreshes the grids.
    void UnlockPiece(int slot);
    // Moves the bomb to another tile (or places the first); the new bomb
    // slot, or -1 when no tile took it.
    int ChangeBombPieceView();
    // Switches the bomb tile's bomb off; the next ChangeBombPieceView moves it
    // on from that tile's cell (the Destroy Bomb item, a cracked locked pair).
    void SwitchOffBomb();

    // ---- rules -------------------------------------------------------------
    // Applies the level rule once; pieceSize sets the duration scale.
    BoardMoveResult ApplyRule(float pieceSize);
    // The validity test that follows a move: reshuffles when no pair joins.
    bool ReshuffleIfStuck();
    // ApplyRule followed by ReshuffleIfStuck.
    BoardMoveResult MovePieceViews(float pieceSize);
    bool IsFixedPiece(int row, int col) const;
    std::span<const MyPoint> LastRemovedPoints() const { return lastRemovedPoints_; }
    // The duration of a move from its distance time (pure).
    static float MoveDuration(float pieceSize, float distanceTime);
    static float MoveScale(float pieceSize);

    // ---- rockets -----------------------------------------------------------
    bool IsHasAim() const;
    // Whether the slot shows the rocket target overlay (SetAim(true)).
    bool IsAimTarget(int slot) const;
    // Tiles whose id equals id, in slot order, an even number (id -1: all).
    std::vector<int> GetPieceViews(int id) const;

private:
    bool _Refuse(const char* operation, const std::string& reason);
    void _Reset(int numRow, int numCol);
    void _RebuildCells();
    void _MoveTile(int slot, int row, int col);
    int _CountUnlockedTiles() const;
    void _SetHalves();
    void _WriteCell(const BoardPiece& piece) { grid_.SetId(piece.Row, piece.Col, piece.IsTile() ? piece.Id : 0); }
    void _SetPieceId(int slot, int id);
    void _SwapIds(int slotA, int slotB);
    bool _FixByNeighbour();
    bool _FixAtTop(int& slotD, int& slotE, int& startRow, int& startCol);
    bool _FixByLocks(int lockLevel, int slotD, int slotE, int startRow, int startCol);
    bool _IsSettled();

    // rule primitives
    void _MoveRow(int row, int fromCol, int toCol, int direction, BoardMoveResult& result);
    void _MoveCol(int col, int fromRow, int toRow, int direction, BoardMoveResult& result);
    void _MoveRowsWrap(int direction, BoardMoveResult& result);
    void _MoveColsWrap(int direction, BoardMoveResult& result);
    void _ReverseCol(int col, BoardMoveResult& result);
    void _ReverseRow(int row, BoardMoveResult& result);
    void _ApplyStep(ELevelRule step, BoardMoveResult& result);
    void _RecordMove(int slot, MyPoint from, MyPoint to, int distance, bool isWrapped, BoardMoveResult& result);

    platform::Random& random_;
    BombTimeFunction bombTimeFunction_;
    ShuffleReportFunction shuffleReportFunction_;

    int level_ = 0;
    ELevelRule rule_ = ELevelRule::None;
    bool isHasLock_ = false;
    bool isHasBomb_ = false;
    bool isHasBlockGrid_ = false;
    int countMoveTime_ = 0;
    int bombSlot_ = -1;
    BoardGrid grid_;
    std::vector<BoardPiece> pieces_;   // by slot, row-major
    std::vector<int> cellSlot_;        // by current cell, -1 when nothing stands there
    std::vector<int> remainingIds_;
    std::vector<MyPoint> lastRemovedPoints_;
    std::array<MyPoint, 2> randomValidPoints_{};
    MyPoint endBotLeftPoint_;
    MyPoint startTopRightPoint_;
    MyPoint endTopRightPoint_;
    // Scratch of the valid-pair scan, sized with the board.
    std::vector<int> scanIdCells_;
    std::vector<int> scanIdStart_;
    std::vector<int> scanLockedCells_;
    std::vector<int> scanCursor_;
    std::vector<std::pair<int, int>> scanCandidates_;  // (order, cell)
};
