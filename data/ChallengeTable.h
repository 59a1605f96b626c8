// Reader of the Challenge level table: a header row, then per level its
// number, rule name, columns, rows, lock counts, picture count, bomb flag,
// seconds, shape text and block text.
//
// A row that does not describe a level the board can deal (a number or rule
// that does not parse, a shape text of the wrong length, a block pattern
// larger than the board, an odd or empty set of tile cells, a picture count
// outside 1 to 99, a negative count) is refused with a logged error; the
// other rows are kept.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/LevelModel.h"

class ChallengeTable {
public:
    // Largest board edge a row may ask for.
    static constexpr int MAX_EDGE = 64;
    // Tile pictures are 1 to 99; a lock level adds hundreds.
    static constexpr int MAX_TYPE = 99;

    struct Result {
        std::map<int, std::shared_ptr<const LevelModel>> Levels;
        // The largest level number read; 0 for an empty table.
        int NumChallengeLevel = 0;
        int NumRefusedRows = 0;
    };

    // Reads a whole table text (the first line is the header).
    static Result Parse(std::string_view text);

    // One row's cells after its first (the level number); none, after a
    // logged error, when the row is refused.
    static std::optional<LevelModel> ParseRow(std::string_view key, const std::vector<std::string>& cells);

    // The shape text of a level: top row first, "x" tile, "z" block, any
    // other character empty. Returns false when the text does not hold
    // exactly numRow x numCol cells.
    static bool ReadShape(std::string_view text, LevelModel& model);

    // A block pattern centred on the board; "z" marks a block. Returns false
    // when the pattern does not fit the board or runs short.
    static bool ReadBlock(std::string_view text, LevelModel& model);
};
