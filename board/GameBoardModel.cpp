/*
 * Holds one board as a list of pieces, whose index is the slot, and a grid of the ids by cell. A
 * tile can move to another cell but keeps its slot, and cellSlot_ leads from a cell back to it.
 * Create deals a board and Restore reads a saved one; both check their input and then clear the
 * state through _Reset. Changed pieces must be carried over to the grid, cellSlot_ and
 * remainingIds_ before any search. IsHasAvailablePair looks only at the ids left, while
 * IsHasValidPair looks for a pair that can be joined and leaves it in randomValidPoints_.
 */
#include "board/GameBoardModel.h"

#include <algorithm>

#include "data/GameSaveModel.h"
#include "foundation/MyUtilitiesCollection.h"
#include "platform/Log.h"

namespace {
// The highest tile id; it sizes the arrays that are indexed by id.
constexpr int MAX_ID = PieceId::MAX_BASE + PieceId::LOCK * PieceId::MAX_LOCK;  // 299

// Every row is measured, not just the first, because the callers then index each cell without a
// bounds test.
bool HasSize(const BoolGrid& grid, int numRow, int numCol) {
    if (grid.size() != static_cast<std::size_t>(numRow)) return false;
    for (const auto& row : grid) {
        if (row.size() != static_cast<std::size_t>(numCol)) return false;
    }
    return true;
}
}  // namespace

GameBoardModel::GameBoardModel(platform::Random& random) : random_(random) {
    // A default of 0 seconds lets the build and bomb code call the function without asking whether
    // one was set.
    bombTimeFunction_ = [](int, int, int) { return 0; };
}

// Logs the reason and leaves an empty 0 x 0 board, so a refused level also drops the board that
// was there before. It returns false, so that a caller can return its result directly.
bool GameBoardModel::_Refuse(const char* operation, const std::string& reason) {
    platform::Log::Error(std::string("[GameBoardModel] ") + operation + "(): " + reason);
    level_ = 0;
    rule_ = ELevelRule::None;
    isHasLock_ = false;
    isHasBomb_ = false;
    _Reset(0, 0);
    return false;
}

// Sizes every array kept per cell and clears the play state. The grid goes first, because the rest
// uses the size it accepted. The level, rule, lock and bomb flags are not touched; the callers set
// them.
void GameBoardModel::_Reset(int numRow, int numCol) {
    grid_.Reset(numRow, numCol);
    const int cells = grid_.NumRow() * grid_.NumCol();
    pieces_.assign(static_cast<std::size_t>(cells), BoardPiece{});
    // On 8 columns slot 19 gets row 2 and column 3. An empty board does not enter the loop, so
    // there is no division by zero.
    for (int i = 0; i < cells; ++i) {
        auto& piece = pieces_[static_cast<std::size_t>(i)];
        piece.SlotRow = piece.Row = i / grid_.NumCol();
        piece.SlotCol = piece.Col = i % grid_.NumCol();
    }
    cellSlot_.assign(static_cast<std::size_t>(cells), -1);
    remainingIds_.clear();
    remainingIds_.reserve(static_cast<std::size_t>(cells));
    lastRemovedPoints_.clear();
    lastRemovedPoints_.reserve(static_cast<std::size_t>(cells));
    scanIdCells_.assign(static_cast<std::size_t>(cells), 0);
    // IsHasValidPair counts an id at index id + 1, so MAX_ID itself needs one entry more than the
    // ids do.
    scanIdStart_.assign(static_cast<std::size_t>(MAX_ID + 2), 0);
    scanLockedCells_.assign(static_cast<std::size_t>(cells), 0);
    scanCandidates_.assign(static_cast<std::size_t>(cells), {});
    bombSlot_ = -1;
    countMoveTime_ = 0;
    isHasBlockGrid_ = false;
    randomValidPoints_ = {};
    _SetHalves();
}

// Marks where the lower left half ends and the upper right half starts. With 8 rows these are rows
// 3 and 4; with 9 they are 3 and 5, so the middle row belongs to neither.
void GameBoardModel::_SetHalves() {
    const int r = grid_.NumRow();
    const int c = grid_.NumCol();
    endBotLeftPoint_ = MyPoint(r / 2 - 1, c / 2 - 1);
    startTopRightPoint_ = MyPoint(r - r / 2, c - c / 2);
    endTopRightPoint_ = MyPoint(r - 1, c - 1);
}

// Clears all cells before writing any: with one pass, a tile written early could be wiped when its
// new cell is cleared later. Blocks are kept apart in the grid and stay.
void GameBoardModel::_RebuildCells() {
    std::fill(cellSlot_.begin(), cellSlot_.end(), -1);
    for (int row = 0; row < NumRow(); ++row) {
        for (int col = 0; col < NumCol(); ++col) grid_.SetId(row, col, 0);
    }
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const auto& piece = pieces_[i];
        // An emptied piece still has its last row and column, where another tile may stand by now.
        if (!piece.IsTile()) continue;
        cellSlot_[static_cast<std::size_t>(grid_.Index(piece.Row, piece.Col))] = static_cast<int>(i);
        grid_.SetId(piece.Row, piece.Col, piece.Id);
    }
}

// Derives the cells and remainingIds_ anew from the pieces, in slot order. Needed after ids were
// changed in pieces_ directly.
void GameBoardModel::RefreshAllPieceViews() {
    remainingIds_.clear();
    _RebuildCells();
    for (const auto& piece : pieces_) {
        if (piece.IsTile()) remainingIds_.push_back(piece.Id);
    }
}

void GameBoardModel::_MoveTile(int slot, int row, int col) {
    auto& piece = pieces_[static_cast<std::size_t>(slot)];
    const auto from = static_cast<std::size_t>(grid_.Index(piece.Row, piece.Col));
    // In a series of moves another tile may already have entered the old cell. If A moved onto B's
    // cell and B now leaves, the cell names A and must not be cleared.
    if (cellSlot_[from] == slot) {
        cellSlot_[from] = -1;
        grid_.SetId(piece.Row, piece.Col, 0);
    }
    piece.Row = row;
    piece.Col = col;
    cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))] = slot;
    grid_.SetId(row, col, piece.Id);
}

void GameBoardModel::_SetPieceId(int slot, int id) {
    auto& piece = pieces_[static_cast<std::size_t>(slot)];
    piece.Id = id;
    // A negative id is kept in the piece only and does not go through _WriteCell.
    if (piece.Id >= 0) _WriteCell(piece);
}

// Only the ids trade places; cells and bomb marks stay with their slots. The first id is saved
// because the first call overwrites it.
void GameBoardModel::_SwapIds(int slotA, int slotB) {
    const int idA = pieces_[static_cast<std::size_t>(slotA)].Id;
    _SetPieceId(slotA, pieces_[static_cast<std::size_t>(slotB)].Id);
    _SetPieceId(slotB, idA);
}

int GameBoardModel::_CountUnlockedTiles() const {
    int count = 0;
    for (const auto& piece : pieces_) {
        if (piece.IsTile() && !piece.IsLocked()) ++count;
    }
    return count;
}

std::pair<int, int> GameBoardModel::LockRollBounds(int area, int k1, int k2) {
    // Single precision on purpose: 36 / 1.2f gives 29 and 60 / 1.2f gives 49.
    const float a = static_cast<float>(area);
    // An area of 36 with k1 = 4 and k2 = 2 gives 20 - 4 = 16 and 29 - 2 = 27.
    return {static_cast<int>(a / 1.8f) - k1, static_cast<int>(a / 1.2f) - k2};
}

// ---- build -------------------------------------------------------------------

bool GameBoardModel::Create(const LevelModel& levelModel) {
    // The tests build on each other: the size first, then the grids against that size, and only
    // then the counts that index into the grids.
    const int numRow = levelModel.NumRow;
    const int numCol = levelModel.NumCol;
    if (numRow < 1 || numRow > BoardGrid::MAX_SIZE || numCol < 1 || numCol > BoardGrid::MAX_SIZE) {
        return _Refuse("Create", "level " + std::to_string(levelModel.Level) + ": board size " +
                                     std::to_string(numRow) + " x " + std::to_string(numCol) + " is not supported");
    }
    if (levelModel.Shape && !HasSize(*levelModel.Shape, numRow, numCol)) {
        return _Refuse("Create", "level " + std::to_string(levelModel.Level) + ": the shape grid does not match the board size");
    }
    if (levelModel.Block && !HasSize(*levelModel.Block, numRow, numCol)) {
        return _Refuse("Create", "level " + std::to_string(levelModel.Level) + ": the block grid does not match the board size");
    }
    // With no picture the dealing loop below would add nothing and never end. A base above
    // MAX_BASE could pass MAX_ID once it is locked.
    if (levelModel.NumType < 1 || levelModel.NumType > PieceId::MAX_BASE) {
        return _Refuse("Create", "level " + std::to_string(levelModel.Level) + ": " +
                                     std::to_string(levelModel.NumType) + " tile pictures cannot be dealt");
    }
    int numBlock = 0;
    int numShape = 0;
    for (int row = 0; row < numRow; ++row) {
        for (int col = 0; col < numCol; ++col) {
            if (levelModel.Block && (*levelModel.Block)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) ++numBlock;
            if (levelModel.Shape && (*levelModel.Shape)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) ++numShape;
        }
    }
    // Without a shape, every cell that is not a block gets a tile: 8 x 10 with 6 blocks gives 74
    // tiles, or 37 pairs.
    const int fillable = levelModel.Shape ? numShape : numRow * numCol - numBlock;
    // An odd count would leave a tile without a partner, and zero would leave nothing to play.
    if (fillable <= 0 || fillable % 2 != 0) {
        return _Refuse("Create", "level " + std::to_string(levelModel.Level) + ": " + std::to_string(fillable) +
                                     " fillable cells cannot be dealt in pairs");
    }

    // Nothing is refused from here on, so the old level's values can be replaced.
    level_ = levelModel.Level;
    rule_ = levelModel.Rule;
    isHasLock_ = levelModel.NumLock2 > 0 || levelModel.NumPairLock1 > 0;
    isHasBomb_ = levelModel.IsHasBomb;
    _Reset(numRow, numCol);

    // Must follow _Reset, which clears the blocks. The flag records that the level came with a
    // block grid, even one without any block set.
    if (levelModel.Block) {
        isHasBlockGrid_ = true;
        for (int row = 0; row < numRow; ++row) {
            for (int col = 0; col < numCol; ++col) {
                if ((*levelModel.Block)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) grid_.SetBlock(row, col, true);
            }
        }
    }

    // Base pictures 1, 1, 2, 2, ..., NumType, NumType in cycles, then shuffled.
    const int numDeal = fillable;
    // With 3 pictures and 8 cells the deal is 1, 1, 2, 2, 3, 3, 1, 1. As the count is even, adding
    // pairs ends exactly on it.
    std::vector<int> deal;
    deal.reserve(static_cast<std::size_t>(numDeal));
    while (static_cast<int>(deal.size()) < numDeal) {
        for (int type = 1; type <= levelModel.NumType && static_cast<int>(deal.size()) < numDeal; ++type) {
            deal.push_back(type);
            deal.push_back(type);
        }
    }
    MyUtilities::Shuffle(deal, random_);

    // Every piece gets this time, whether or not it ever carries the bomb.
    const int bombTime = bombTimeFunction_(numRow, numCol, numDeal);

    // k1 counts tiles, two for each pair, while k2 counts single tiles: 3 pairs make k1 = 6.
    int k1 = CHEAT_DISABLE_LOCK ? 0 : 2 * std::max(levelModel.NumPairLock1, 0);
    int k2 = CHEAT_DISABLE_LOCK ? 0 : std::max(levelModel.NumLock2, 0);
    const auto [m1, m2] = LockRollBounds(numRow * numCol, k1, k2);

    std::size_t next = 0;
    // Runs from the top row down. The deal and the lock rolls are used up in this order, so
    // another order would give another board from the same random numbers.
    for (int row = numRow - 1; row >= 0; --row) {
        for (int col = 0; col < numCol; ++col) {
            auto& piece = pieces_[static_cast<std::size_t>(SlotOf(row, col))];
            piece.BombSecond = bombTime;
            if (grid_.IsBlock(row, col)) {
                piece.Id = PieceId::BLOCK_PIECE;
            } else if (!levelModel.Shape || (*levelModel.Shape)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) {
                piece.Id = next < deal.size() ? deal[next++] : PieceId::EMPTY_PIECE;
            } else {
                piece.Id = PieceId::EMPTY_PIECE;
            }
            if (!piece.IsTile()) continue;
            // A roll is drawn only while locks are owed, so the number of random values used
            // depends on the level. With 2 pairs on 36 cells m1 is 16, and each tile has a chance
            // of 2 in 16 until 4 are locked. A tile that misses here can still get level 2 below.
            if (k1 > 0 && random_.Range(0, m1) < levelModel.NumPairLock1) {
                piece.Id = PieceId::Make(piece.Id, 1);
                --k1;
            } else if (k2 > 0 && random_.Range(0, m2) < levelModel.NumLock2) {
                piece.Id = PieceId::Make(piece.Id, 2);
                --k2;
            }
        }
    }

    // Locks still owed go to random unlocked tiles; the placement stops when
    // no unlocked tile is left.
    auto placeOwed = [&](int& owed, int lock) {
        // Counted once and then lowered with each lock placed. The count is what ends the loop
        // when the random probes could no longer hit anything.
        int unlocked = _CountUnlockedTiles();
        while (owed > 0) {
            if (unlocked <= 0) {
                platform::Log::Warning("[GameBoardModel] Create(): level " + std::to_string(level_) + ": " +
                                       std::to_string(owed) + " locks of level " + std::to_string(lock) +
                                       " left unplaced, no unlocked tile is left");
                owed = 0;
                break;
            }
            const int r = random_.Range(0, numRow);
            const int c = random_.Range(0, numCol);
            // Five cells in a stair from a random one, wrapped at the edges: on 8 x 8, (7, 7)
            // leads on to (0, 7), (0, 0), (1, 0) and (1, 1).
            const std::array<MyPoint, 5> probes = {MyPoint(r, c), MyPoint(r + 1, c), MyPoint(r + 1, c + 1),
                                                   MyPoint(r + 2, c + 1), MyPoint(r + 2, c + 2)};
            BoardPiece* probed = nullptr;
            for (const MyPoint& p : probes) {
                probed = &pieces_[static_cast<std::size_t>(SlotOf(p.Row % numRow, p.Col % numCol))];
                // Stops at the first cell that is not locked, which may also be empty or a block.
                if (!probed->IsLocked()) break;
            }
            // Nothing usable was hit: roll a new start, with the same number of locks still owed.
            if (probed->IsLocked() || !probed->IsTile()) continue;
            probed->Id = PieceId::Make(probed->Id, lock);
            --owed;
            --unlocked;
        }
    };
    placeOwed(k1, 1);
    placeOwed(k2, 2);

    // The deal wrote to the pieces only. The grid, which the pair search reads, and remainingIds_
    // are filled here.
    RefreshAllPieceViews();
    // A dealt board can be stuck from the start; only then is it shuffled.
    if (!IsHasValidPair()) Shuffle(1);
    return true;
}

// ---- restore -----------------------------------------------------------------

bool GameBoardModel::Restore(const LevelModel& levelModel, const std::vector<std::vector<int>>& pieceIdsExcludeBlock,
                             const std::optional<BoolGrid>& blocks, int bombRow, int bombCol, int bombRemainingTime) {
    const int numRow = levelModel.NumRow;
    const int numCol = levelModel.NumCol;
    const std::string where = "level " + std::to_string(levelModel.Level) + ": ";
    if (numRow < 1 || numRow > BoardGrid::MAX_SIZE || numCol < 1 || numCol > BoardGrid::MAX_SIZE) {
        return _Refuse("Load", where + "board size " + std::to_string(numRow) + " x " + std::to_string(numCol) +
                                   " is not supported");
    }
    // As in Create, all of the input is checked before the board is written, because later code
    // indexes these grids directly.
    if (pieceIdsExcludeBlock.size() != static_cast<std::size_t>(numRow)) {
        return _Refuse("Load", where + "the saved grid has " + std::to_string(pieceIdsExcludeBlock.size()) +
                                   " rows, the level " + std::to_string(numRow));
    }
    for (const auto& row : pieceIdsExcludeBlock) {
        if (row.size() != static_cast<std::size_t>(numCol)) {
            return _Refuse("Load", where + "a saved grid row has " + std::to_string(row.size()) +
                                       " cells, the level " + std::to_string(numCol));
        }
        for (int id : row) {
            // Ids are later used as indexes into arrays sized by MAX_ID, so an unknown id must not
            // get onto the board.
            if (id != PieceId::EMPTY_PIECE && id != PieceId::BLOCK_PIECE && !PieceId::IsValidTile(id)) {
                return _Refuse("Load", where + "the saved grid holds the id " + std::to_string(id));
            }
        }
    }
    if (blocks && !HasSize(*blocks, numRow, numCol)) {
        return _Refuse("Load", where + "the saved block grid does not match the board size");
    }

    level_ = levelModel.Level;
    rule_ = levelModel.Rule;
    // The lock flag comes from the level, not from the saved ids, while the bomb flag below
    // follows the saved bomb cell.
    isHasLock_ = levelModel.NumLock2 > 0 || levelModel.NumPairLock1 > 0;
    _Reset(numRow, numCol);
    // A negative row or column means that no bomb was saved; SaveBombCell gives (-1, -1) for that.
    isHasBomb_ = bombRow >= 0 && bombCol >= 0;

    // Without a saved block grid the flag stays false, and Blocks() again returns nothing at the
    // next save.
    if (blocks) {
        isHasBlockGrid_ = true;
        for (int row = 0; row < numRow; ++row) {
            for (int col = 0; col < numCol; ++col) {
                if ((*blocks)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) grid_.SetBlock(row, col, true);
            }
        }
    }
    int numTile = 0;
    for (int row = numRow - 1; row >= 0; --row) {
        for (int col = 0; col < numCol; ++col) {
            auto& piece = pieces_[static_cast<std::size_t>(SlotOf(row, col))];
            const int saved = pieceIdsExcludeBlock[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            // The block grid decides: an id saved for a block cell is logged and dropped.
            if (grid_.IsBlock(row, col)) {
                piece.Id = PieceId::BLOCK_PIECE;
                if (saved != 0) platform::Log::Warning("[GameBoardModel] Load(): " + where + "a block cell holds the id " + std::to_string(saved));
            } else if (saved == PieceId::BLOCK_PIECE) {
                // Without its entry in the grid, such a block would be missing from the grid's
                // block count and masks.
                platform::Log::Warning("[GameBoardModel] Load(): " + where + "a block id outside the block grid is read as empty");
                piece.Id = PieceId::EMPTY_PIECE;
            } else {
                piece.Id = saved;
            }
            if (piece.IsTile()) {
                // _Reset emptied the list, so it can be filled here along the way.
                remainingIds_.push_back(piece.Id);
                ++numTile;
            }
        }
    }
    // A save knows cells but no slots, so every tile starts again in the slot of the cell it
    // stands on.
    _RebuildCells();
    const int bombTime = bombTimeFunction_(numRow, numCol, numTile);
    // The full bomb time is worked out again from the tiles now present; only the remaining time
    // comes from the save.
    for (auto& piece : pieces_) piece.BombSecond = bombTime;
    if (isHasBomb_) {
        if (grid_.IsInside(bombRow, bombCol) && pieces_[static_cast<std::size_t>(SlotOf(bombRow, bombCol))].IsTile()) {
            auto& bomb = pieces_[static_cast<std::size_t>(SlotOf(bombRow, bombCol))];
            bomb.IsBomb = true;
            bomb.BombRemainingSecond = bombRemainingTime;
            bombSlot_ = SlotOf(bombRow, bombCol);
        } else {
            // The board loads all the same, with no bomb slot set.
            platform::Log::Warning("[GameBoardModel] Load(): " + where + "the saved bomb cell (" + std::to_string(bombRow) +
                                   ", " + std::to_string(bombCol) + ") holds no tile");
        }
    }
    return true;
}

// Adds one step to Restore: a board on which no pair can be joined is reshuffled, but only when a
// pair exists at all, since no order of the tiles helps otherwise.
bool GameBoardModel::Load(const LevelModel& levelModel, const GameSaveModel& gameSaveModel) {
    if (!Restore(levelModel, gameSaveModel.PieceIdsExcludeBlock, gameSaveModel.Blocks, gameSaveModel.BombRow,
                 gameSaveModel.BombCol, gameSaveModel.BombRemainingTime))
        return false;
    // The resumed player must have a move, as after every rule move.
    if (IsHasAvailablePair()) ReshuffleIfStuck();
    return true;
}

// Copies the board as it stands by cell. For a bomb only its cell is written here, not its
// remaining time.
void GameBoardModel::WriteSave(GameSaveModel& gameSaveModel) const {
    gameSaveModel.PieceIdsExcludeBlock = PieceIdsExcludeBlock();
    gameSaveModel.Blocks = Blocks();
    const MyPoint bomb = SaveBombCell();
    if (bomb.Row < 0) {
        gameSaveModel.ClearBomb();
    } else {
        gameSaveModel.BombRow = bomb.Row;
        gameSaveModel.BombCol = bomb.Col;
    }
}

// Gives the cell the bomb tile stands on now, which differs from its slot's home cell after a
// move. Restore looks the bomb up by this cell.
MyPoint GameBoardModel::SaveBombCell() const {
    const int slot = BombSlot();
    if (slot < 0) return MyPoint(-1, -1);
    const auto& piece = pieces_[static_cast<std::size_t>(slot)];
    return MyPoint(piece.Row, piece.Col);
}

std::vector<std::vector<int>> GameBoardModel::PieceIdsExcludeBlock() const {
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(NumRow()), std::vector<int>(static_cast<std::size_t>(NumCol()), 0));
    for (int row = 0; row < NumRow(); ++row) {
        // Read from the grid, so the result goes by cell and a moved tile appears where it stands.
        for (int col = 0; col < NumCol(); ++col) rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = grid_.GetId(row, col);
    }
    return rows;
}

std::optional<BoolGrid> GameBoardModel::Blocks() const {
    // No grid differs from a grid without blocks: a level whose blocks are all gone still saves
    // one, filled with false.
    if (!isHasBlockGrid_) return std::nullopt;
    BoolGrid rows(static_cast<std::size_t>(NumRow()), std::vector<bool>(static_cast<std::size_t>(NumCol()), false));
    for (int row = 0; row < NumRow(); ++row) {
        for (int col = 0; col < NumCol(); ++col) rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = grid_.IsBlock(row, col);
    }
    return rows;
}

// ---- lookups -----------------------------------------------------------------

int GameBoardModel::BombSlot() const {
    if (bombSlot_ < 0) return -1;
    const auto& piece = pieces_[static_cast<std::size_t>(bombSlot_)];
    // bombSlot_ can outlast the bomb, as RemovePieceView and SwitchOffBomb clear only the mark on
    // the piece. Hence both the mark and the tile are tested.
    return piece.IsBomb && piece.IsTile() ? bombSlot_ : -1;
}

int GameBoardModel::GetPieceViewExcludeBlock(int row, int col) const {
    // The result is -1 outside the board, and also for a cell without a tile, a block included.
    if (!grid_.IsInside(row, col)) return -1;
    return cellSlot_[static_cast<std::size_t>(grid_.Index(row, col))];
}

int GameBoardModel::GetPieceView(int row, int col) const {
    const int slot = GetPieceViewExcludeBlock(row, col);
    if (slot >= 0 || !grid_.IsInside(row, col)) return slot;
    // Blocks never move: a block stands in its own slot.
    const int own = SlotOf(row, col);
    return pieces_[static_cast<std::size_t>(own)].IsBlock() ? own : -1;
}

// ---- valid pairs -------------------------------------------------------------

bool GameBoardModel::IsHasValidPair() {
    const int numRow = NumRow();
    const int numCol = NumCol();
    if (numRow == 0) return false;
    // The scan starts at a random cell, so that repeated calls can find different pairs. It still
    // visits every cell, so the start does not change whether one is found.
    const int a = random_.Range(0, numRow);
    const int b = random_.Range(0, numCol);

    // Cells grouped by id (a counting sort), and the locked cells, in
    // row-major order; each entry packs (row << 8) | col.
    std::fill(scanIdStart_.begin(), scanIdStart_.end(), 0);
    int numLocked = 0;
    for (int r = 0; r < numRow; ++r) {
        for (int c = 0; c < numCol; ++c) {
            const int id = grid_.GetId(r, c);
            if (id <= 0) continue;
            // Counted one place up, so that after the sums entry id is the start of its cells and
            // entry id + 1 their end. Four tiles of id 1 and two of id 2 give starts 0 and 4 and
            // the end 6.
            ++scanIdStart_[static_cast<std::size_t>(id + 1)];
            if (PieceId::IsLocked(id)) scanLockedCells_[static_cast<std::size_t>(numLocked++)] = (r << 8) | c;
        }
    }
    for (std::size_t id = 1; id < scanIdStart_.size(); ++id) scanIdStart_[id] += scanIdStart_[id - 1];
    // Filling moves the positions forward, so it works on a copy; the starts are needed again
    // below.
    scanCursor_.assign(scanIdStart_.begin(), scanIdStart_.end());
    for (int r = 0; r < numRow; ++r) {
        for (int c = 0; c < numCol; ++c) {
            const int id = grid_.GetId(r, c);
            // Cell (2, 5) becomes 2 * 256 + 5 = 517. A side of at most 64 fits the 8 bits of the
            // column.
            if (id > 0) scanIdCells_[static_cast<std::size_t>(scanCursor_[static_cast<std::size_t>(id)]++)] = (r << 8) | c;
        }
    }

    // Partners of (r1, c1) are tried in this order: its row, its column, the
    // rows below (nearest first), then the rows above; within a row the
    // columns left of c1 from near to far, then those to the right.
    for (int i = 0, r1 = a; i < numRow; ++i, r1 = r1 + 1 == numRow ? 0 : r1 + 1) {
        // Both loops wrap: with 8 rows and a = 6 the rows run 6, 7, 0 and on to 5.
        for (int j = 0, c1 = b; j < numCol; ++j, c1 = c1 + 1 == numCol ? 0 : c1 + 1) {
            const int id1 = grid_.GetId(r1, c1);
            if (id1 == 0) continue;
            const int* first;
            int count;
            // A locked tile is tried against all locked tiles, whatever their ids; any other only
            // against its own id.
            if (PieceId::IsLocked(id1)) {
                first = scanLockedCells_.data();
                count = numLocked;
            } else {
                first = scanIdCells_.data() + scanIdStart_[static_cast<std::size_t>(id1)];
                count = scanIdStart_[static_cast<std::size_t>(id1 + 1)] - scanIdStart_[static_cast<std::size_t>(id1)];
            }
            // The list includes the tile itself, so fewer than two means no partner.
            if (count < 2) continue;
            const int selfVisit = i * numCol + j;
            auto isVisitedBefore = [&](int r, int c) {
                // Works out when the scan reaches a cell. With 8 rows, 10 columns and the start
                // (6, 3), cell (0, 1) is 2 rows and 8 columns on, so visit 28.
                int vr = r - a;
                if (vr < 0) vr += numRow;
                int vc = c - b;
                if (vc < 0) vc += numCol;
                return vr * numCol + vc <= selfVisit;
            };
            if (!grid_.HasEmptyNeighbour(r1, c1)) {
                // Walled in: only a partner right beside it can join, tried
                // in the same order (left, right, below, above).
                const MyPoint sides[4] = {MyPoint(r1, c1 - 1), MyPoint(r1, c1 + 1), MyPoint(r1 - 1, c1), MyPoint(r1 + 1, c1)};
                for (const MyPoint& side : sides) {
                    if (!grid_.IsInside(side.Row, side.Col) || !PieceId::IsPair(id1, grid_.GetId(side.Row, side.Col))) continue;
                    if (isVisitedBefore(side.Row, side.Col)) continue;
                    randomValidPoints_ = {MyPoint(r1, c1), side};
                    return true;
                }
                continue;
            }
            int numCandidate = 0;
            for (int k = 0; k < count; ++k) {
                const int r = first[k] >> 8;
                const int c = first[k] & 0xFF;
                // A partner visited before was tried from its own side and
                // failed: the search joins two cells whichever comes first.
                if (isVisitedBefore(r, c)) continue;  // also the cell itself
                int key;
                if (r == r1) {
                    key = c;
                } else if (c == c1) {
                    key = numCol + r;
                } else {
                    const int within = c < c1 ? c1 - 1 - c : c - 1;
                    const int line = r < r1 ? r1 - 1 - r : r - 1;
                    key = numCol + numRow + line * numCol + within;
                }
                int pos = numCandidate++;
                // Insertion into the sorted candidates: larger keys move up one place until the
                // new one fits.
                while (pos > 0 && scanCandidates_[static_cast<std::size_t>(pos - 1)].first > key) {
                    scanCandidates_[static_cast<std::size_t>(pos)] = scanCandidates_[static_cast<std::size_t>(pos - 1)];
                    --pos;
                }
                scanCandidates_[static_cast<std::size_t>(pos)] = {key, first[k]};
            }
            for (int k = 0; k < numCandidate; ++k) {
                const int cell = scanCandidates_[static_cast<std::size_t>(k)].second;
                const int r2 = cell >> 8;
                const int c2 = cell & 0xFF;
                // The path search is the costly test, so it runs last and ends at the first pair
                // that joins.
                if (!grid_.GetConnectPoints(r1, c1, r2, c2).IsEmpty()) {
                    randomValidPoints_ = {MyPoint(r1, c1), MyPoint(r2, c2)};
                    return true;
                }
            }
        }
    }
    // randomValidPoints_ is not cleared here and may hold an earlier pair, so read it only after a
    // true result.
    return false;
}

// Turns the two cells found into slots. Each call searches again from a new random cell, so the
// pair can change between calls on the same board.
std::optional<std::pair<int, int>> GameBoardModel::GetValidPairView() {
    if (!IsHasValidPair()) return std::nullopt;
    return std::make_pair(GetPieceViewExcludeBlock(randomValidPoints_[0].Row, randomValidPoints_[0].Col),
                          GetPieceViewExcludeBlock(randomValidPoints_[1].Row, randomValidPoints_[1].Col));
}

std::optional<std::pair<int, int>> GameBoardModel::GetValidLockPairView() {
    if (!IsHasValidPair()) return std::nullopt;
    // Only the pair the search came upon is looked at. Testing one end is enough, because a locked
    // tile is only matched with a locked one.
    if (!PieceId::IsLocked(grid_.GetId(randomValidPoints_[0].Row, randomValidPoints_[0].Col))) return std::nullopt;
    return std::make_pair(GetPieceViewExcludeBlock(randomValidPoints_[0].Row, randomValidPoints_[0].Col),
                          GetPieceViewExcludeBlock(randomValidPoints_[1].Row, randomValidPoints_[1].Col));
}

// Tests the ids alone, not whether a path exists: two equal ids will do, or two locked tiles of
// any id.
bool GameBoardModel::IsHasAvailablePair() const {
    std::array<std::uint8_t, MAX_ID + 1> seen{};
    int numLocked = 0;
    for (int id : remainingIds_) {
        if (id <= 0 || id > MAX_ID) continue;
        if (PieceId::IsLocked(id) && ++numLocked >= 2) return true;
        // Reads the count before raising it: with the ids 3, 4, 3 the third finds a 1 and ends the
        // search.
        if (seen[static_cast<std::size_t>(id)]++) return true;
    }
    return false;
}

// ---- removal and the bomb ------------------------------------------------------

BoardRemoveResult GameBoardModel::RemovePieceView(int slot) {
    BoardRemoveResult result;
    if (slot < 0 || slot >= static_cast<int>(pieces_.size())) return result;
    auto& piece = pieces_[static_cast<std::size_t>(slot)];
    if (piece.Id == PieceId::EMPTY_PIECE) return result;
    result.IsRemoved = true;
    if (piece.IsBlock()) {
        // The block grid and the piece change together. Blocks are not in remainingIds_, so
        // nothing else has to follow.
        grid_.SetBlock(piece.Row, piece.Col, false);
        piece.Id = PieceId::EMPTY_PIECE;
        return result;
    }
    // Remembered before the mark is cleared, since the choice of a new bomb waits until the tile
    // is gone.
    result.WasBomb = piece.IsBomb;
    piece.IsBomb = false;
    lastRemovedPoints_.emplace_back(piece.Row, piece.Col);
    // Removes a single entry, as the partner has the same id: 3, 5, 3 becomes 5, 3.
    const auto it = std::find(remainingIds_.begin(), remainingIds_.end(), piece.Id);
    if (it != remainingIds_.end()) remainingIds_.erase(it);
    const auto cell = static_cast<std::size_t>(grid_.Index(piece.Row, piece.Col));
    if (cellSlot_[cell] == slot) cellSlot_[cell] = -1;
    grid_.SetId(piece.Row, piece.Col, 0);
    piece.Id = PieceId::EMPTY_PIECE;
    // Last on purpose: the tile is out of the pieces and of remainingIds_ by now, so the new bomb
    // cannot land on it. No bomb is placed once no pair is left.
    if (result.WasBomb && IsHasAvailablePair()) result.NewBombSlot = ChangeBombPieceView();
    return result;
}

void GameBoardModel::UnlockPiece(int slot) {
    if (slot < 0 || slot >= static_cast<int>(pieces_.size())) return;
    auto& piece = pieces_[static_cast<std::size_t>(slot)];
    if (!piece.IsLocked()) return;
    // One call takes off one lock level, so a tile locked twice needs two calls. The refresh then
    // brings the new id into the grid and remainingIds_.
    piece.Id -= PieceId::LOCK;
    RefreshAllPieceViews();
}

// bombSlot_ keeps its value. BombSlot reports -1 from now on, and ChangeBombPieceView still knows
// which cell to avoid.
void GameBoardModel::SwitchOffBomb() {
    if (bombSlot_ >= 0) pieces_[static_cast<std::size_t>(bombSlot_)].IsBomb = false;
}

// Picks a tile for the bomb and returns its slot, or -1. It rolls a cell, rolls again if that
// holds no tile, and then searches the whole board in a fixed order, passing over the old bomb's
// cell.
int GameBoardModel::ChangeBombPieceView() {
    const int numRow = NumRow();
    const int numCol = NumCol();
    if (numRow == 0) return -1;
    std::optional<MyPoint> oldCell;
    if (bombSlot_ >= 0) {
        auto& old = pieces_[static_cast<std::size_t>(bombSlot_)];
        old.IsBomb = false;
        oldCell = MyPoint(old.Row, old.Col);
        // Cleared at once, so that a search without result leaves no bomb behind.
        bombSlot_ = -1;
    }
    const bool isFirst = !oldCell.has_value();
    auto isOld = [&](int row, int col) { return oldCell && oldCell->Row == row && oldCell->Col == col; };
    auto isTile = [&](int row, int col) { return pieces_[static_cast<std::size_t>(SlotOf(row, col))].IsTile(); };
    // Edge rows and columns stay inside the board, also on a one-row or one-column board.
    auto rowAt = [numRow](int row) { return std::clamp(row, 0, numRow - 1); };
    auto colAt = [numCol](int col) { return std::clamp(col, 0, numCol - 1); };

    // All three values are drawn in either case, so the first bomb and later ones use up equally
    // many random numbers.
    int a = random_.Range(0, numRow);
    int b = random_.Range(0, numCol);
    const int c = random_.Range(0, 100);
    if (isFirst) {
        // A first bomb is always aimed at the outer two rows or columns, each outermost line with
        // 15 in 100 and the one next to it with 10. c = 20 sets row 1 and keeps the rolled column.
        if (c < 15) a = 0;
        else if (c < 25) a = rowAt(1);
        else if (c < 40) a = numRow - 1;
        else if (c < 50) a = rowAt(numRow - 2);
        else if (c < 65) b = 0;
        else if (c < 75) b = colAt(1);
        else if (c < 90) b = numCol - 1;
        else b = colAt(numCol - 2);
    } else {
        // A later bomb is aimed there in 60 of 100 cases; from c = 60 on, the rolled cell stays as
        // it is.
        if (c < 8) a = 0;
        else if (c < 15) a = rowAt(1);
        else if (c < 23) a = numRow - 1;
        else if (c < 30) a = rowAt(numRow - 2);
        else if (c < 38) b = 0;
        else if (c < 45) b = colAt(1);
        else if (c < 53) b = numCol - 1;
        else if (c < 60) b = colAt(numCol - 2);
    }

    int found = -1;
    // Steps one row up from the old bomb's cell, wrapping to row 0 after the top row.
    if (isOld(a, b)) a = (oldCell->Row + 1) % numRow;
    if (isTile(a, b)) found = SlotOf(a, b);
    if (found < 0) {
        // The second roll has no pull towards the edges.
        a = random_.Range(0, numRow);
        b = random_.Range(0, numCol);
        if (isOld(a, b)) a = (oldCell->Row + 1) % numRow;
        if (isTile(a, b)) found = SlotOf(a, b);
    }
    // Tries the rest of the row from the last roll. k starts at 1 because column b was tested
    // above.
    for (int k = 1; found < 0 && k < numCol; ++k) {
        const int col = (b + k) % numCol;
        if (!isOld(a, col) && isTile(a, col)) found = SlotOf(a, col);
    }
    // Then the rest of the column.
    for (int k = 1; found < 0 && k < numRow; ++k) {
        const int row = (a + k) % numRow;
        if (!isOld(row, b) && isTile(row, b)) found = SlotOf(row, b);
    }
    // At last all other rows in full, so any tile outside the old cell is found.
    for (int k = 1; found < 0 && k < numRow; ++k) {
        const int row = (a + k) % numRow;
        for (int m = 0; found < 0 && m < numCol; ++m) {
            const int col = (b + m) % numCol;
            if (!isOld(row, col) && isTile(row, col)) found = SlotOf(row, col);
        }
    }
    if (found < 0) return -1;
    auto& bomb = pieces_[static_cast<std::size_t>(found)];
    // Worked out from the number of tiles left now, so it can differ from the time set when the
    // board was built. The countdown starts full.
    bomb.BombSecond = bombTimeFunction_(numRow, numCol, RemainingPieceIdsExcludeBlock());
    bomb.BombRemainingSecond = bomb.BombSecond;
    bomb.IsBomb = true;
    bombSlot_ = found;
    return found;
}

// ---- rockets -------------------------------------------------------------------

bool GameBoardModel::IsAimTarget(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(pieces_.size())) return false;
    const auto& piece = pieces_[static_cast<std::size_t>(slot)];
    // Ids include the lock, so the comparison below does not count a locked tile with the same
    // picture as a partner.
    if (!piece.IsTile() || piece.IsLocked()) return false;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (static_cast<int>(i) != slot && pieces_[i].Id == piece.Id) return true;
    }
    return false;
}

// Answers in one pass whether IsAimTarget would hold for some slot: true at the second unlocked
// tile with the same id.
bool GameBoardModel::IsHasAim() const {
    std::array<std::uint8_t, MAX_ID + 1> seen{};
    for (const auto& piece : pieces_) {
        if (!piece.IsTile() || piece.IsLocked()) continue;
        if (seen[static_cast<std::size_t>(piece.Id)]++) return true;
    }
    return false;
}

// Lists the slots with this exact id, lowest first.
std::vector<int> GameBoardModel::GetPieceViews(int id) const {
    std::vector<int> slots;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (pieces_[i].Id == id) slots.push_back(static_cast<int>(i));
    }
    // Tiles are given in even numbers: 3 matches give 2 slots and a single one gives none. Blocks
    // have no partner, so all of them are returned.
    if (id != PieceId::BLOCK_PIECE && slots.size() % 2 != 0) slots.pop_back();
    return slots;
}
