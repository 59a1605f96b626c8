// One mode's game in progress and its text form: a flat JSON object whose
// values are all strings ("st", "m", "r", "l", "p", "b", "s", "rt", "rtp",
// "bc", "br", "brt" in this order, then "pv" when the picture variants are
// known). Grids are rows (row 0 first) joined by "|", cells by a blank; "b" is
// null when the level has no blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameEnums.h"
#include "data/LevelModel.h"

using IntGrid = std::vector<std::vector<int>>;

class GameSaveModel {
public:
    GameSaveModel() = default;

    // Milliseconds since the epoch (UTC); 0 or less means no saved game.
    std::int64_t SaveTimestamp = 0;
    EGameMode Mode = EGameMode::Challenge;
    // Kept as written; a resumed game takes its rule from the level.
    ELevelRule Rule = ELevelRule::None;
    std::int32_t Level = 0;
    // The board's cell ids by [row][col] (-1 block, 0 empty, picture + 100 x lock).
    IntGrid PieceIdsExcludeBlock;
    // The blocks still standing by [row][col]; none when the level has no blocks.
    std::optional<BoolGrid> Blocks;
    // Stars won so far in the level.
    std::int32_t Star = 0;
    // Countdown seconds left.
    float RemainingTime = 0.0f;
    // The countdown bar's remaining extra-time allowance.
    std::int32_t RemainingTimePlus = 0;
    // The bomb tile's cell; -1 when there is none.
    std::int32_t BombCol = -1;
    std::int32_t BombRow = -1;
    // Whole seconds left on the bomb.
    std::int32_t BombRemainingTime = 0;
    // The board's picture variants (one bit per pair of pictures that may swap),
    // so that a resumed board shows the pictures it showed; none in a record
    // written before they were kept, and the resumed board draws new ones.
    std::optional<std::uint32_t> PictureVariants;

    bool IsHasBomb() const { return BombRow >= 0 && BombCol >= 0; }
    // The bomb moved to another tile (or was set for the first time).
    void SetBomb(int row, int col, int remainingTime) {
        BombRow = row;
        BombCol = col;
        BombRemainingTime = remainingTime;
    }
    // No bomb tile is left on the board: the record forgets its cell, so a
    // resumed game does not plant a bomb on whatever tile stands there now.
    void ClearBomb() {
        BombRow = -1;
        BombCol = -1;
        BombRemainingTime = 0;
    }

    static std::string Serialize(const GameSaveModel& gameModel);
    // None, after a logged error, for a text that is not such an object, lacks
    // a key other than "b", holds a value that does not read, or a grid whose
    // rows differ in length.
    static std::optional<GameSaveModel> Deserialize(std::string_view json);
    // A stored text longer or deeper than this is refused unread (a 64 x 64
    // board takes some 40 kB; the record is one flat object).
    static constexpr std::size_t MAX_TEXT_BYTES = 256u << 10;
    static constexpr int MAX_TEXT_DEPTH = 4;

    // Why the record cannot resume the given level (the empty text when it
    // can): another level number or mode, grids of another size, a cell id
    // that is no tile encoding. A bomb cell that holds no tile is not a
    // reason: FitLevel clears it.
    std::string CheckFitsLevel(const LevelModel& level, EGameMode mode) const;
    // CheckFitsLevel, and the bomb cell cleared when no tile stands on it.
    bool FitLevel(const LevelModel& level, EGameMode mode);
};
