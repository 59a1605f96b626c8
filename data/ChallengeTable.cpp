/*
 * Turns the CSV text of the level table into checked LevelModel objects, keyed by level number.
 * Parse hands each row to ParseRow, which reads the fixed cells, lets ReadShape or ReadBlock fill
 * the cell grids, and ends with the model's own CheckPlayable. The grid readers size their grids
 * from NumRow and NumCol, so those must be set first. A failure at any step refuses that row with
 * a logged reason and raises the count in the result, while reading goes on with the next row.
 */
#include "data/ChallengeTable.h"

#include <string>

#include "foundation/MyCSV.h"
#include "foundation/MyLogger.h"
#include "foundation/MyUtilitiesConvert.h"

namespace {

constexpr std::string_view CLASS_NAME = "ChallengeTable";

void LogRefused(std::string_view key, std::string_view why) {
    MyLogger::Error(CLASS_NAME, "ParseRow", "level row \"" + std::string(key) + "\" refused: " + std::string(why));
}

// Reads the next cell character, skipping one "|" before it; none when the text is used up.
std::optional<char> NextCell(std::string_view text, std::size_t& position) {
    // Just one bar is skipped, so the second of two bars in a row is returned as a cell. In
    // "xz|.x" the calls give x, z, a dot and x.
    if (position < text.size() && text[position] == '|') ++position;
    if (position >= text.size()) return std::nullopt;
    return text[position++];
}

BoolGrid MakeGrid(int numRow, int numCol) {
    return BoolGrid(static_cast<std::size_t>(numRow), std::vector<bool>(static_cast<std::size_t>(numCol), false));
}

}  // namespace

bool ChallengeTable::ReadShape(std::string_view text, LevelModel& model) {
    model.Shape = MakeGrid(model.NumRow, model.NumCol);
    model.Block.reset();
    std::size_t position = 0;
    // The text starts with the top row, which has the highest row index, so rows are filled
    // downwards to 0. On a 2 x 2 board "xz|.x" puts a tile at row 1, column 0, a block at row 1,
    // column 1, and a tile at row 0, column 1.
    for (int row = model.NumRow - 1; row >= 0; --row) {
        for (int col = 0; col < model.NumCol; ++col) {
            const auto cell = NextCell(text, position);
            if (!cell) return false;
            const auto r = static_cast<std::size_t>(row);
            const auto c = static_cast<std::size_t>(col);
            if (*cell == 'x') {
                (*model.Shape)[r][c] = true;
            } else if (*cell == 'z') {
                // The block grid is made at the first z, so a shape without blocks leaves Block
                // unset.
                if (!model.Block) model.Block = MakeGrid(model.NumRow, model.NumCol);
                (*model.Block)[r][c] = true;
            }
        }
    }
    // Anything left but a closing bar means the text was written for another size.
    if (position < text.size() && text.substr(position) != "|") return false;
    return true;
}

bool ChallengeTable::ReadBlock(std::string_view text, LevelModel& model) {
    model.Shape.reset();
    model.Block = MakeGrid(model.NumRow, model.NumCol);
    const std::size_t bar = text.find('|');
    const int length = static_cast<int>(text.size());
    const int w = bar == std::string_view::npos ? length : static_cast<int>(bar);
    // Each text row takes w characters plus a bar, and the added 1 stands for the bar the last row
    // may lack: "zz|zz" has length 5 and w 2, so h is 6 / 3 = 2. With a closing bar it is 7 / 3,
    // still 2.
    const int h = bar == std::string_view::npos ? 1 : (length + 1) / (w + 1);
    if (w < 1 || h < 1 || w > model.NumCol || h > model.NumRow) return false;
    // Integer halves centre the pattern, and an odd spare row or column goes to the higher-index
    // side. Four pattern rows on a board of 9 give c = 2, so rows 2 to 5 are used, with two free
    // below and three above.
    const int c = (model.NumRow - h) / 2;
    const int d = (model.NumCol - w) / 2;
    std::size_t position = 0;
    for (int row = c + h - 1; row >= c; --row) {
        for (int col = d; col < d + w; ++col) {
            const auto cell = NextCell(text, position);
            if (!cell) return false;
            if (*cell == 'z') (*model.Block)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = true;
        }
    }
    if (position < text.size() && text.substr(position) != "|") return false;
    return true;
}

std::optional<LevelModel> ChallengeTable::ParseRow(std::string_view key, const std::vector<std::string>& cells) {
    if (cells.size() < 8) {
        LogRefused(key, "it has " + std::to_string(cells.size() + 1) + " cells, at least 9 are needed");
        return std::nullopt;
    }
    auto number = [&](std::size_t index, int min, int max) -> std::optional<int> {
        const auto value = MyUtilities::ParseInt64(cells[index], min, max);
        if (!value) return std::nullopt;
        return static_cast<int>(*value);
    };

    LevelModel model;
    const auto level = MyUtilities::ParseInt64(key, 1, 2147483647);
    if (!level) {
        LogRefused(key, "the level number is not a positive whole number");
        return std::nullopt;
    }
    model.Level = static_cast<int>(*level);

    const auto rule = LevelRuleFromName(cells[0]);
    if (!rule) {
        LogRefused(key, "unknown rule \"" + cells[0] + "\"");
        return std::nullopt;
    }
    model.Rule = *rule;

    const auto numCol = number(1, 1, MAX_EDGE);
    const auto numRow = number(2, 1, MAX_EDGE);
    const auto lock1 = number(3, 0, 9999);
    const auto lock2 = number(4, 0, 9999);
    const auto numType = number(5, 1, MAX_TYPE);
    const auto bomb = MyUtilities::ParseBool(cells[6]);
    const auto second = number(7, 0, 2147483647);
    if (!numCol || !numRow) {
        LogRefused(key, "the board size is not a whole number from 1 to " + std::to_string(MAX_EDGE));
        return std::nullopt;
    }
    if (!lock1 || !lock2) {
        LogRefused(key, "a lock count is not a whole number of at least 0");
        return std::nullopt;
    }
    if (!numType) {
        LogRefused(key, "the picture count is not a whole number from 1 to " + std::to_string(MAX_TYPE));
        return std::nullopt;
    }
    if (!bomb) {
        LogRefused(key, "the bomb flag is neither True nor False");
        return std::nullopt;
    }
    if (!second) {
        LogRefused(key, "the countdown is not a whole number of at least 0");
        return std::nullopt;
    }
    model.NumCol = *numCol;
    model.NumRow = *numRow;
    model.NumPairLock1 = *lock1;
    model.NumLock2 = *lock2;
    model.NumType = *numType;
    model.IsHasBomb = *bomb;
    model.Second = *second;

    // Both trailing cells may be absent. A shape text wins over a block pattern, which is then not
    // read at all; a shape can carry its own blocks as z.
    const std::string_view shape = cells.size() > 8 ? std::string_view(cells[8]) : std::string_view();
    const std::string_view block = cells.size() > 9 ? std::string_view(cells[9]) : std::string_view();
    if (!shape.empty()) {
        if (!ReadShape(shape, model)) {
            LogRefused(key, "the shape text does not describe " + std::to_string(model.NumRow) + " x " +
                                std::to_string(model.NumCol) + " cells");
            return std::nullopt;
        }
    } else if (!block.empty()) {
        if (!ReadBlock(block, model)) {
            LogRefused(key, "the block pattern does not fit the board");
            return std::nullopt;
        }
    }

    const std::string why = model.CheckPlayable();
    if (!why.empty()) {
        LogRefused(key, why);
        return std::nullopt;
    }
    return model;
}

ChallengeTable::Result ChallengeTable::Parse(std::string_view text) {
    Result result;
    const auto rows = MyCSV::DeserializeByRowAndRowName(text, true, ',', '"', "\\n");
    for (const auto& [key, cells] : rows) {
        auto model = ParseRow(key, cells);
        if (!model) {
            ++result.NumRefusedRows;
            continue;
        }
        const int level = model->Level;
        // A later row with the same level number replaces the earlier one without counting as
        // refused. The number was copied out beforehand because the model is moved from here.
        result.Levels[level] = std::make_shared<const LevelModel>(std::move(*model));
        if (level > result.NumChallengeLevel) result.NumChallengeLevel = level;
    }
    return result;
}
