// The shipped Challenge tables, row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "foundation/MyCSV.h"
#include "platform/Log.h"

namespace {

// One shipped table, the screen class that makes DataManager choose it, and the largest board its
// rows may have.
struct TableCase {
    const char* file;
    LevelScreenClass screen;
    int maxRows;
    int maxCols;
};

const TableCase TABLES[] = {
    {"challenge_tablet.csv", LevelScreenClass::ShortTablet(), 14, 10},
    {"challenge_phone.csv", LevelScreenClass::Tall(), 17, 8},
};

// A file that cannot be opened gives an empty string, which the caller must check. Binary mode
// keeps the line ends as they are in the file.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every cell that is not a block reaches the empty ring around the board.
bool IsOpenToRing(const LevelModel& level) {
    // Flood fill from the border inwards: border cells that are not blocks are the starting
    // points, and the fill spreads in four directions through tiles and empty cells alike. An
    // inner cell with blocks on its four sides is not reached, so the result is false.
    const int R = level.NumRow;
    const int C = level.NumCol;
    std::vector<std::vector<bool>> seen(static_cast<std::size_t>(R), std::vector<bool>(static_cast<std::size_t>(C)));
    std::vector<std::pair<int, int>> stack;
    // The bounds are tested before the cell is read, so callers may pass neighbours outside the
    // board. Marking on entry puts a cell on the stack at most once, which ends the fill and makes
    // the double visit of the corners harmless.
    auto visit = [&](int r, int c) {
        if (r < 0 || r >= R || c < 0 || c >= C || level.IsBlockCell(r, c)) return;
        auto& row = seen[static_cast<std::size_t>(r)];
        if (row[static_cast<std::size_t>(c)]) return;
        row[static_cast<std::size_t>(c)] = true;
        stack.emplace_back(r, c);
    };
    for (int r = 0; r < R; ++r) {
        visit(r, 0);
        visit(r, C - 1);
    }
    for (int c = 0; c < C; ++c) {
        visit(0, c);
        visit(R - 1, c);
    }
    while (!stack.empty()) {
        // Copied, not referenced, because pop_back destroys the element.
        const auto [r, c] = stack.back();
        stack.pop_back();
        visit(r + 1, c);
        visit(r - 1, c);
        visit(r, c + 1);
        visit(r, c - 1);
    }
    for (int r = 0; r < R; ++r) {
        for (int c = 0; c < C; ++c) {
            if (!level.IsBlockCell(r, c) && !seen[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) return false;
        }
    }
    return true;
}

}  // namespace

TEST(ChallengeTableFiles, EveryRowIsWellFormed) {
    for (const auto& table : TABLES) {
        SCOPED_TRACE(table.file);
        const std::string text = ReadFile(std::string(QM_RESOURCE_ROOT) + "/Configs/" + table.file);
        ASSERT_FALSE(text.empty());
        const auto rows = MyCSV::DeserializeByRow(text);
        // One header and 1000 levels. The check is fatal because the rows are indexed below.
        ASSERT_EQ(rows.size(), 1001u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Level", "Rule", "NumCol", "NumRow", "NumPairLock1", "NumLock2",
                                                     "NumType", "IsHasBomb", "Second", "Shape", "Block"}));
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto& cells = rows[i];
            SCOPED_TRACE("row " + std::to_string(i));
            ASSERT_EQ(cells.size(), 11u);
            // Levels contiguous from 1, in order.
            ASSERT_EQ(cells[0], std::to_string(i));
            ASSERT_TRUE(LevelRuleFromName(cells[1]).has_value()) << cells[1];
            const int cols = std::stoi(cells[2]);
            const int rows_ = std::stoi(cells[3]);
            ASSERT_GE(rows_, 2);
            ASSERT_LE(rows_, table.maxRows);
            ASSERT_GE(cols, 2);
            ASSERT_LE(cols, table.maxCols);
            ASSERT_TRUE(cells[7] == "True" || cells[7] == "False");
            if (!cells[9].empty()) {
                std::string shape = cells[9];
                // Without the bars one character per cell is left: xx|zx gives 4 for a board of 2
                // by 2. With a shape present the Block cell must be empty, because the table
                // reader ignores it then.
                std::erase(shape, '|');
                ASSERT_EQ(shape.size(), static_cast<std::size_t>(rows_ * cols)) << cells[9];
                ASSERT_EQ(shape.find_first_not_of("xz."), std::string::npos);
                ASSERT_TRUE(cells[10].empty());
            }
        }
    }
}

TEST(ChallengeTableFiles, EveryLevelIsDealable) {
    for (const auto& table : TABLES) {
        SCOPED_TRACE(table.file);
        platform::MemoryPreferenceStore preferences;
        // No LoadText is given, so DataManager reads the shipped file for the screen class.
        DataManagerContext context;
        context.Preferences = &preferences;
        context.Screen = table.screen;
        // Capturing starts before DataManager is built, because the table is read during
        // construction and a refused row is logged there.
        platform::LogCapture log;
        DataManager data(std::move(context));
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
        ASSERT_EQ(data.NumChallengeLevel(), 1000);
        for (int level = 1; level <= 1000; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const auto model = data.GetLevel(EGameMode::Challenge, level);
            ASSERT_NE(model, nullptr);
            ASSERT_EQ(model->CheckPlayable(), "");
            const int tiles = model->CountTileCells();
            ASSERT_EQ(tiles % 2, 0);
            ASSERT_GE(tiles, 2);
            ASSERT_GE(model->NumType, 1);
            ASSERT_LE(model->NumType, 60);
            // A picture needs at least one pair: 96 tiles make 48 pairs and so allow at most 48
            // pictures.
            ASSERT_LE(model->NumType, tiles / 2);
            // Locked tiles leave at least half the board free to deal and pair.
            ASSERT_LE(2 * model->NumPairLock1 + model->NumLock2, tiles / 2);
            ASSERT_GE(model->Second, 0);
            ASSERT_TRUE(IsOpenToRing(*model));
        }
        // Past the end of the table there is no challenge level, and none is generated in its
        // place.
        EXPECT_EQ(data.GetLevel(EGameMode::Challenge, 1001), nullptr);
    }
}

TEST(ChallengeTableFiles, DifficultyRisesFromCenturyToCentury) {
    for (const auto& table : TABLES) {
        SCOPED_TRACE(table.file);
        platform::MemoryPreferenceStore preferences;
        DataManagerContext context;
        context.Preferences = &preferences;
        context.Screen = table.screen;
        DataManager data(std::move(context));
        double lastVariety = 0.0;
        double lastLocks = -1.0;
        int lastBombs = 0;
        int lastRules = 0;
        // Sums over 100 levels are compared with those of the hundred before, so a single level
        // may be easier than its predecessor.
        for (int start = 1; start <= 1000; start += 100) {
            SCOPED_TRACE("levels from " + std::to_string(start));
            double variety = 0.0;
            double locks = 0.0;
            int bombs = 0;
            std::vector<ELevelRule> rules;
            for (int level = start; level < start + 100; ++level) {
                const auto model = data.GetLevel(EGameMode::Challenge, level);
                ASSERT_NE(model, nullptr);
                // Pictures per pair: 24 pictures on 96 tiles add 24 / 48 = 0.5. The integer
                // division loses nothing as long as the tile count is even.
                variety += static_cast<double>(model->NumType) / (model->CountTileCells() / 2);
                // A pair lock takes two tiles, so 3 pair locks and 1 single lock add 7.
                locks += 2 * model->NumPairLock1 + model->NumLock2;
                bombs += model->IsHasBomb ? 1 : 0;
                if (std::find(rules.begin(), rules.end(), model->Rule) == rules.end()) rules.push_back(model->Rule);
            }
            EXPECT_GE(variety, lastVariety);
            EXPECT_GE(locks, lastLocks);
            EXPECT_GE(bombs, lastBombs);
            // The number of different rules must grow over the first three hundreds, from levels
            // 1, 101 and 201; later ones are not held to it.
            if (start <= 201) {
                EXPECT_GT(static_cast<int>(rules.size()), lastRules);
            }
            lastVariety = variety;
            lastLocks = locks;
            lastBombs = bombs;
            lastRules = static_cast<int>(rules.size());
        }
    }
}
