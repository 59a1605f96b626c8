// Boards written as text for the board tests: rows from the top row down,
// '.' empty, '#' block, 'a'..'z' pictures 1..26, 'A'..'Z' the same pictures
// at lock level 1, '1'..'9' pictures 1..9 at lock level 2.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/GameBoardModel.h"
#include "data/LevelModel.h"

namespace boardtest {

// Blocks stays empty unless the text has a '#'. A block cell keeps id 0 in Ids, so the two grids
// never claim the same cell.
struct TextBoard {
    std::vector<std::vector<int>> Ids;  // [row][col], row 0 at the bottom
    std::optional<BoolGrid> Blocks;
    int NumRow = 0;
    int NumCol = 0;
};

// The hundreds carry the lock level and the rest the picture: 'c' gives 3, 'C' gives 103 and '3'
// gives 203. Any other character, '0' included, counts as an empty cell.
inline int IdOf(char ch) {
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 1;
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 1 + 100;
    if (ch >= '1' && ch <= '9') return ch - '0' + 200;
    return 0;
}

// Flips the text, since its first string is the top row while row 0 is at the bottom: for {"ab",
// "c."} the 'a' lands at row 1 and the 'c' at row 0. The width is taken from the first string, and
// no string may be shorter than it because the characters are read unchecked.
inline TextBoard Parse(const std::vector<std::string>& rowsTopDown) {
    TextBoard board;
    board.NumRow = static_cast<int>(rowsTopDown.size());
    board.NumCol = board.NumRow > 0 ? static_cast<int>(rowsTopDown[0].size()) : 0;
    board.Ids.assign(static_cast<std::size_t>(board.NumRow), std::vector<int>(static_cast<std::size_t>(board.NumCol), 0));
    for (int i = 0; i < board.NumRow; ++i) {
        const int row = board.NumRow - 1 - i;
        for (int col = 0; col < board.NumCol; ++col) {
            const char ch = rowsTopDown[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)];
            if (ch == '#') {
                // The block grid is made at the first '#', so a board without blocks passes on no
                // grid at all rather than one full of false.
                if (!board.Blocks) {
                    board.Blocks = BoolGrid(static_cast<std::size_t>(board.NumRow),
                                            std::vector<bool>(static_cast<std::size_t>(board.NumCol), false));
                }
                (*board.Blocks)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = true;
            } else {
                board.Ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = IdOf(ch);
            }
        }
    }
    return board;
}

// Fills a bare BoardGrid without a GameBoardModel around it. Reset sets the size first, then each
// cell gets its id, and a block cell gets its flag on top of id 0.
inline BoardGrid MakeGrid(const std::vector<std::string>& rowsTopDown) {
    const TextBoard text = Parse(rowsTopDown);
    BoardGrid grid;
    grid.Reset(text.NumRow, text.NumCol);
    for (int row = 0; row < text.NumRow; ++row) {
        for (int col = 0; col < text.NumCol; ++col) {
            grid.SetId(row, col, text.Ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
            if (text.Blocks && (*text.Blocks)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) {
                grid.SetBlock(row, col, true);
            }
        }
    }
    return grid;
}

// Only the fields named here are set; the rest keep LevelModel's own defaults, and the level
// number is 1 for every test board.
inline LevelModel MakeLevel(int numRow, int numCol, ELevelRule rule = ELevelRule::None, int numType = 10) {
    LevelModel level;
    level.Level = 1;
    level.Rule = rule;
    level.NumRow = numRow;
    level.NumCol = numCol;
    level.NumType = numType;
    return level;
}

// A model holding the board of the text, as a restored game would.
inline bool LoadText(GameBoardModel& model, const std::vector<std::string>& rowsTopDown,
                     ELevelRule rule = ELevelRule::None) {
    const TextBoard text = Parse(rowsTopDown);
    const LevelModel level = MakeLevel(text.NumRow, text.NumCol, rule);
    // The model's answer is passed back, so a test should assert on it before relying on the
    // board.
    return model.Restore(level, text.Ids, text.Blocks, -1, -1, 0);
}

// The board as text again, rows from the top down.
inline std::vector<std::string> ToText(const GameBoardModel& model) {
    std::vector<std::string> rows;
    for (int row = model.NumRow() - 1; row >= 0; --row) {
        std::string line;
        for (int col = 0; col < model.NumCol(); ++col) {
            const int id = model.GetId(row, col);
            // Blocks are tested before ids because a block cell has id 0 and would otherwise print
            // as '.'.
            if (model.IsBlock(row, col)) line += '#';
            else if (id == 0) line += '.';
            else if (id > 200) line += static_cast<char>('0' + id - 200);
            else if (id > 100) line += static_cast<char>('A' + id - 101);
            else line += static_cast<char>('a' + id - 1);
        }
        rows.push_back(line);
    }
    return rows;
}

// Only the presence of the variable counts, so even QM_SANITIZED=0 answers true.
inline bool IsSanitized() { return std::getenv("QM_SANITIZED") != nullptr; }

}  // namespace boardtest

namespace boardtest {

// The model's grids agree with its tile records (empty text when they do).
inline std::string CheckConsistent(const GameBoardModel& model) {
    // Works in both directions: first each block or tile record is looked up in the grids, then
    // the grids' cells are counted against the records. The first mismatch ends the check, and its
    // text names the slot or the count, which shows up in the failing EXPECT_EQ.
    std::vector<int> tileIds;
    int numBlock = 0;
    for (std::size_t i = 0; i < model.Pieces().size(); ++i) {
        const BoardPiece& p = model.Pieces()[i];
        if (p.IsBlock()) {
            ++numBlock;
            if (!model.IsBlock(p.Row, p.Col) || model.GetId(p.Row, p.Col) != 0) return "block slot " + std::to_string(i);
        } else if (p.IsTile()) {
            tileIds.push_back(p.Id);
            if (model.GetId(p.Row, p.Col) != p.Id) return "tile slot " + std::to_string(i) + " not in the grid";
            if (model.GetPieceViewExcludeBlock(p.Row, p.Col) != static_cast<int>(i)) return "cell lookup of slot " + std::to_string(i);
        }
    }
    int numGridTile = 0;
    int numGridBlock = 0;
    for (int r = 0; r < model.NumRow(); ++r) {
        for (int c = 0; c < model.NumCol(); ++c) {
            if (model.GetId(r, c) != 0) ++numGridTile;
            if (model.IsBlock(r, c)) ++numGridBlock;
        }
    }
    // Each tile record was found in its cell above, so equal totals rule out a grid cell filled
    // with no record behind it.
    if (numGridTile != static_cast<int>(tileIds.size())) return "grid tile count";
    if (numGridBlock != numBlock || model.NumRemainingBlock() != numBlock) return "block count";
    // Both lists are sorted copies, so their order is ignored but repeats still count: 1, 1, 2
    // does not match 1, 2, 2.
    std::vector<int> remaining(model.RemainingIds().begin(), model.RemainingIds().end());
    std::sort(remaining.begin(), remaining.end());
    std::sort(tileIds.begin(), tileIds.end());
    if (remaining != tileIds) return "remaining-id list";
    return {};
}

// Gives a board's tiles regardless of where they lie, so two boards can be compared before and
// after a rearrangement. Lock levels are part of the ids, so 1 and 101 stay different.
inline std::vector<int> SortedTileIds(const GameBoardModel& model) {
    std::vector<int> ids;
    for (const BoardPiece& p : model.Pieces()) {
        if (p.IsTile()) ids.push_back(p.Id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

inline BoolGrid MakeBoolGrid(int numRow, int numCol, bool value = false) {
    return BoolGrid(static_cast<std::size_t>(numRow), std::vector<bool>(static_cast<std::size_t>(numCol), value));
}

}  // namespace boardtest

namespace boardtest {

// A full board (apart from blocks) on which no pair joins: equal or both
// locked tiles are never side by side and never on the same edge of the
// board. Tries random placements until one fits; the ids are dealt like a new
// board (1, 1, 2, 2, ... in cycles), the first numLocked of them locked.
inline std::optional<TextBoard> MakeStuckBoard(platform::Random& random, int numRow, int numCol, int numType,
                                               int numBlock, int numLocked) {
    // Each attempt starts from an empty board, and a dead end throws the whole attempt away
    // instead of backtracking. After 2000 failures the caller gets nullopt and has to handle it.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        TextBoard board;
        board.NumRow = numRow;
        board.NumCol = numCol;
        board.Ids.assign(static_cast<std::size_t>(numRow), std::vector<int>(static_cast<std::size_t>(numCol), 0));
        std::vector<bool> isBlock(static_cast<std::size_t>(numRow * numCol), false);
        if (numBlock > 0) {
            board.Blocks = MakeBoolGrid(numRow, numCol);
            // The counter moves only when a free cell is hit; a repeated draw is simply drawn
            // again. The number of blocks must therefore not exceed the number of cells, or the
            // loop could not end.
            for (int placed = 0; placed < numBlock;) {
                const int cell = random.Range(0, numRow * numCol);
                if (isBlock[static_cast<std::size_t>(cell)]) continue;
                isBlock[static_cast<std::size_t>(cell)] = true;
                (*board.Blocks)[static_cast<std::size_t>(cell / numCol)][static_cast<std::size_t>(cell % numCol)] = true;
                ++placed;
            }
        }
        const int numTile = numRow * numCol - numBlock;
        std::vector<int> ids;
        // Ids are added two at a time, so 6 tiles of 2 types give 1, 1, 2, 2, 1, 1. An odd number
        // of tiles leaves one id over. At least one type is needed for the list to grow.
        while (static_cast<int>(ids.size()) < numTile) {
            for (int t = 1; t <= numType && static_cast<int>(ids.size()) < numTile; ++t) {
                ids.push_back(t);
                ids.push_back(t);
            }
        }
        // Locking follows the dealt order: with three locked tiles, 1, 1, 2, 2 becomes 101, 101,
        // 102, 2.
        for (int i = 0; i < numLocked && i < numTile; ++i) ids[static_cast<std::size_t>(i)] += 100;
        // Tells whether a tile placed at (r, c) would pair with a neighbour or with a tile on a
        // shared outer edge. Each new tile is tested against those already on the board, so every
        // such combination is covered once its second tile arrives.
        auto conflicts = [&](int r, int c, int id) {
            auto clash = [&](int rr, int cc) {
                const int other = board.Ids[static_cast<std::size_t>(rr)][static_cast<std::size_t>(cc)];
                return PieceId::IsPair(id, other);
            };
            if (r > 0 && clash(r - 1, c)) return true;
            if (r + 1 < numRow && clash(r + 1, c)) return true;
            if (c > 0 && clash(r, c - 1)) return true;
            if (c + 1 < numCol && clash(r, c + 1)) return true;
            // A corner lies on two edges and is held to both: at (0, 0) the tile is compared with
            // all of row 0 here and all of column 0 below.
            for (int k = 0; k < numCol; ++k) {
                if ((r == 0 && clash(0, k)) || (r == numRow - 1 && clash(numRow - 1, k))) return true;
            }
            for (int k = 0; k < numRow; ++k) {
                if ((c == 0 && clash(k, 0)) || (c == numCol - 1 && clash(k, numCol - 1))) return true;
            }
            return false;
        };
        // Locked tiles first, inside the board and apart from each other.
        std::vector<int> locked(ids.begin(), ids.begin() + std::min<std::ptrdiff_t>(numLocked, static_cast<std::ptrdiff_t>(ids.size())));
        // The locked ids leave the pool once they are copied, so the fill further down deals
        // unlocked ones only.
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(locked.size()));
        bool isOk = true;
        for (int id : locked) {
            isOk = false;
            // A locked tile gets 500 random cells to try; if none fits, the break below gives up
            // this attempt. With no locked tiles isOk keeps its initial true and the fill goes
            // ahead.
            for (int tries = 0; tries < 500 && !isOk; ++tries) {
                const int r = random.Range(0, numRow);
                const int c = random.Range(0, numCol);
                if (isBlock[static_cast<std::size_t>(r * numCol + c)] || board.Ids[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != 0) continue;
                if (conflicts(r, c, id)) continue;
                board.Ids[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = id;
                isOk = true;
            }
            if (!isOk) break;
        }
        for (int cell = 0; cell < numRow * numCol && isOk; ++cell) {
            if (isBlock[static_cast<std::size_t>(cell)]) continue;
            if (board.Ids[static_cast<std::size_t>(cell / numCol)][static_cast<std::size_t>(cell % numCol)] != 0) continue;
            const int r = cell / numCol;
            const int c = cell % numCol;
            // Scanning starts at a random place and wraps round, so every remaining id is tried
            // once: with 5 ids and start 3 the order is 3, 4, 0, 1, 2. This keeps the boards
            // varied while still finding an id whenever one fits.
            const int start = random.Range(0, static_cast<int>(ids.size()));
            isOk = false;
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const std::size_t i = (static_cast<std::size_t>(start) + k) % ids.size();
                if (conflicts(r, c, ids[i])) continue;
                board.Ids[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ids[i];
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
                isOk = true;
                break;
            }
        }
        if (!isOk) continue;
        // The candidate is tested with a generator of its own, so the check takes no draws from
        // the caller's sequence.
        platform::Random probe(1);
        GameBoardModel model(probe);
        // A refused Restore ends the search at once instead of using up another attempt.
        if (!model.Restore(MakeLevel(numRow, numCol), board.Ids, board.Blocks, -1, -1, 0)) return std::nullopt;
        // The model has the last word: the placement rules look only at neighbours and edges, so a
        // board that still has a valid pair is dropped and the next attempt begins.
        if (!model.IsHasValidPair()) return board;
    }
    return std::nullopt;
}

}  // namespace boardtest
