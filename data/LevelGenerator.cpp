/*
 * Builds a level from its number alone, apart from the screen class and a few random draws. Locks
 * come from modular arithmetic on the level, while board size, tile kinds, countdown and rule come
 * from band tables up to level 270 and largely from formulas after that. Every step writes into
 * the same LevelModel, and the order matters: block placement runs last because it reads the
 * finished size, kinds, locks and rule and then lowers kinds and locks to make up for the lost
 * cells. Grids are indexed from the bottom, so row 0 is the lowest row. Random draws are spent
 * first on the rule and then on the start of a block bar, so an extra draw in between changes what
 * a given random sequence produces.
 */
#include "data/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// "v mod 0" counts as v, so a board too small for a divisor still gives a value.
int Mod(int value, int divisor) { return divisor == 0 ? value : value % divisor; }

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Marks one cell; a cell outside the board is left alone (the count check
// then reports the difference).
void Mark(BoolGrid& grid, int row, int col) {
    if (row < 0 || col < 0) return;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    if (r >= grid.size() || c >= grid[r].size()) return;
    grid[r][c] = true;
}

// Both ends are included, and a range whose end lies before its start marks nothing.
void MarkRect(BoolGrid& grid, int row0, int row1, int col0, int col1) {
    for (int r = row0; r <= row1; ++r) {
        for (int c = col0; c <= col1; ++c) Mark(grid, r, c);
    }
}

// Counts distinct cells, so a cell marked twice counts once. That is what lets _AddBlocks notice
// overlapping shapes as well as cells that fell off the board.
int CountMarked(const BoolGrid& grid) {
    int count = 0;
    for (const auto& row : grid) count += static_cast<int>(std::count(row.begin(), row.end(), true));
    return count;
}

// Rows, columns, tile kinds and countdown of the first ten levels.
struct FirstLevel {
    // There is no column field because _GetLevel gives each of these levels 6 columns.
    int numRow;
    int numType;
    int second;
};
// Indexed by level - 1, so the order of the entries is the order of the levels.
constexpr std::array<FirstLevel, 10> FIRST_LEVELS = {{
    {6, 10, 210},
    {7, 11, 210},
    {8, 12, 210},
    {9, 13, 210},
    {10, 14, 210},
    {10, 14, 210},
    {10, 15, 210},
    {10, 15, 210},
    {10, 16, 210},
    {10, 14, 230},
}};

// Board sizes, tile kinds and countdown of levels 11 to 140, by band of ten.
struct EarlyBand {
    int tallRow, tallCol;
    int shortRow, shortCol;
    // Both are zero together; a zero row count makes a short tablet use shortRow and shortCol.
    int tabletRow, tabletCol;  // short tablets; 0 = as other short screens
    int numType;
    int second;
};
// Indexed by (level - 1) / 10 - 1: levels 11 to 20 read entry 0 and level 140 reads entry 12. A
// band must stay in its place, since nothing in the entry names its levels.
constexpr std::array<EarlyBand, 13> EARLY_BANDS = {{
    {12, 6, 10, 7, 0, 0, 17, 270},    // 11-20
    {13, 6, 10, 8, 0, 0, 20, 300},    // 21-30
    {12, 7, 11, 8, 0, 0, 22, 330},    // 31-40
    {14, 7, 12, 8, 0, 0, 24, 360},    // 41-50
    {13, 8, 13, 8, 0, 0, 26, 390},    // 51-60
    {14, 8, 12, 9, 0, 0, 27, 405},    // 61-70
    {14, 8, 12, 9, 0, 0, 28, 420},    // 71-80
    {15, 8, 12, 9, 12, 10, 29, 435},  // 81-90
    {15, 8, 12, 9, 12, 10, 30, 450},  // 91-100
    {16, 8, 14, 9, 13, 10, 31, 465},  // 101-110
    {16, 8, 14, 9, 13, 10, 32, 480},  // 111-120
    {16, 8, 14, 10, 13, 10, 33, 495}, // 121-130
    {16, 8, 14, 10, 13, 10, 34, 510}, // 131-140
}};

// Tile kinds (before the alternating extra one) and countdown of levels 141 to 270.
struct MidBand {
    int numType;
    bool isAlternating;
    int second;
};
// Indexed by (level - 141) / 10, so level 141 reads entry 0 and level 270 reads entry 12.
constexpr std::array<MidBand, 13> MID_BANDS = {{
    {35, false, 525}, {36, false, 540}, {37, false, 555}, {38, false, 570}, {39, false, 585},
    {40, false, 600}, {41, false, 615}, {41, true, 625},  {42, false, 635}, {42, true, 645},
    {43, false, 655}, {43, true, 665},  {44, false, 675},
}};

// The base tile kinds from level 271.
int LateTypeBase(int level) {
    struct Step {
        int lastLevel;
        int n;
    };
    // Must stay in ascending order of lastLevel, because the loop takes the first step that
    // reaches the level: 310 gives 44 and 311 gives 45. Levels past the last step get 57.
    static constexpr std::array<Step, 13> STEPS = {{
        {310, 44}, {410, 45}, {510, 46}, {610, 47}, {710, 48}, {810, 49}, {910, 50},
        {1010, 51}, {1260, 52}, {1510, 53}, {1760, 54}, {2010, 55}, {2260, 56},
    }};
    for (const auto& step : STEPS) {
        if (level <= step.lastLevel) return step.n;
    }
    return 57;
}

}  // namespace

// debugReporter may be null; _AddBlocks then skips its log entry.
LevelGenerator::LevelGenerator(LevelScreenClass screen, platform::Random& random, IDebugEventReporter* debugReporter)
    : _screen(screen), _random(random), _debugReporter(debugReporter) {}

// Range excludes its upper bound, so the draw is 0 to 99 and 50 of the 100 values are odd.
bool LevelGenerator::_Flip() { return _random.Range(0, 100) % 2 == 1; }

ELevelRule LevelGenerator::_ChooseRule(ELevelRule odd, ELevelRule even) { return _Flip() ? odd : even; }

// A level below 1 is built as level 1, which also keeps the index into FIRST_LEVELS from going
// negative. The result depends on the generator's random state, so two calls for one level may
// differ in rule direction and in where a block bar stands.
std::unique_ptr<LevelModel> LevelGenerator::_GetLevel(int level) {
    if (level < 1) level = 1;
    auto model = std::make_unique<LevelModel>();
    model->Level = level;

    // Safe to run first because it reads nothing but the level number; _AddBlocks later needs both
    // lock counts.
    _SetLocks(*model);

    if (level <= 10) {
        const FirstLevel& first = FIRST_LEVELS[static_cast<std::size_t>(level - 1)];
        model->NumCol = 6;
        model->NumRow = first.numRow;
        model->NumType = first.numType;
        model->Second = first.second;
        // Levels 1, 4, 7 and 9 take the default and play without a rule. Where two directions are
        // given, one draw decides between them.
        switch (level) {
            case 2: model->Rule = _ChooseRule(ELevelRule::Right, ELevelRule::Left); break;
            case 3: model->Rule = _ChooseRule(ELevelRule::Down, ELevelRule::Up); break;
            case 5: model->Rule = ELevelRule::AlternatingLeftRight; break;
            case 6: model->Rule = ELevelRule::AlternatingUpDown; break;
            case 8: model->Rule = _ChooseRule(ELevelRule::VerticalMerge, ELevelRule::VerticalDivide); break;
            case 10: model->Rule = _ChooseRule(ELevelRule::DownUp, ELevelRule::UpDown); break;
            default: model->Rule = ELevelRule::None; break;
        }
    } else {
        _SetSizeTypeAndSecond(*model);
        _SetRule(*model);
    }

    // Must follow the size, the rule and the locks, since the shape is chosen from the rule and
    // positioned from a sum of the other values. The first block level is 11, so the ten
    // tutorial-sized boards keep their table values.
    if (_IsBlockLevel(level)) _AddBlocks(*model);
    return model;
}

// Derives the two lock counts from the level alone, without a random draw, so a level has the same
// counts each time until _AddBlocks lowers them. Each band first filters out some levels by
// remainder, and those keep zero for both. In the others the remainders vary the counts and
// std::max or std::min holds them within a range.
void LevelGenerator::_SetLocks(LevelModel& model) const {
    const int L = model.Level;
    const int d = L % 10;
    // S is even and D is a multiple of ten, which narrows the remainders taken below. For level
    // 449, d is 9, S is 458 and D is 440.
    const int S = L + d;
    const int D = L - d;
    int P = 0;
    int K = 0;

    // Both counts drop by one when together they exceed the band's ceiling.
    auto ease = [&](int ceiling) {
        // Applied once per level, which is enough: in the bands that use it the sum passes the
        // ceiling by two at most. Level 440 starts with P = 440 % 9 = 8 and K = 440 % 7 = 6; 14 is
        // over 12, so they become 7 and 5.
        if (P + K > ceiling) {
            --P;
            --K;
        }
    };

    if (L < 100) {
        if (L == 3) {
            P = 1;
        } else if (IsOneOf(L, {7, 16})) {
            P = 2;
        } else if (IsOneOf(L, {22, 29, 32, 39})) {
            // Of these four levels 39 alone divides by three and gets 2; the other three get 3.
            P = L % 3 != 0 ? 3 : 2;
        } else if (IsOneOf(L, {41, 46, 49, 53, 55})) {
            P = L % 3 + 2;
            // The minimum turns the remainder into 0 or 1: level 41 has S = 42 and gets 0, level
            // 46 has S = 52 and gets 1.
            K = std::min(S % 3, 1);
        } else if (IsOneOf(L, {60, 65, 68, 70, 74, 77})) {
            P = L % 4 == 3 ? 4 : L % 4 + 2;
            K = 1;
        } else if (IsOneOf(L, {81, 84, 87, 90, 92, 96, 98})) {
            P = std::min(L % 5, 3) + 2;
            K = L % 3 + 1;
        }
    } else if (L < 150) {
        if (L % 3 != 2 && L % 6 != 1) {
            P = L % 4 == 3 ? 5 : L % 4 + 3;
            K = L % 3 + 1;
        }
    } else if (L < 200) {
        if (L % 3 != 1 && L % 7 != 4) {
            P = std::min(L % 5, 2) + 3;
            K = L % 4 + 1;
        }
    } else if (L < 250) {
        if (L % 8 != 5 && L % 3 != 0) {
            P = std::max(S % 7, 3);
            K = std::max(D % 6, 1);
        }
    } else if (L < 300) {
        if (L % 8 != 2 && L % 3 != 1) {
            P = std::max(D % 8, 3);
            K = std::max(S % 6, 1);
        }
    } else if (L < 400) {
        if (L % 8 != 4 && L % 3 != 0) {
            const int h = std::max(S % 8, 4);
            const int g = std::max(D % 6, 1);
            // Both counts are raised by one unless their sum is already above 9. Level 319 has h =
            // 4 and g = 4 and ends with 5 and 5; level 310 has h = 6 and g = 4, a sum of 10, and
            // keeps them.
            const bool isCrowded = h + g > 9;
            P = isCrowded ? h : h + 1;
            K = isCrowded ? g : g + 1;
        }
    } else if (L < 500) {
        if (L % 8 != 3 && L % 3 != 1) {
            P = std::max(D % 9, 4);
            K = std::max(S % 7, 1);
            ease(12);
        }
    } else if (L < 600) {
        if (L % 3 != 0 && L % 9 != 2) {
            // S % 10 equals 2d % 10, so after the lower limit P can be 4, 6 or 8 here.
            P = std::max(S % 10, 4);
            K = std::max(D % 7, 1);
            ease(13);
        }
    } else if (L < 700) {
        if (L % 3 != 1 && L % 9 != 4) {
            P = std::max(S % 10, 4);
            K = std::max(D % 7, 2);
            ease(14);
        }
    } else if (L < 800) {
        if (L % 3 != 0 && L % 9 != 3) {
            P = std::max(S % 11, 4);
            K = std::max(D % 7, 2);
            ease(15);
        }
    } else if (L < 900) {
        if (L % 3 != 1 && L % 9 != 3) {
            P = std::max(S % 11, 4);
            K = std::max(D % 7, 3);
        }
    } else if (L < 1000) {
        if (L % 3 != 0 && L % 9 != 2) {
            P = std::max(S % 11, 4);
            K = std::max(D % 8, 3);
        }
    } else if (L < 1200) {
        if (d != 3 && L % 3 != 1) {
            P = std::max(S % 12, 4);
            K = std::max(D % 8, 3);
        }
    } else if (L < 1400) {
        if (d != 4 && L % 3 != 0) {
            P = std::max(S % 12, 5);
            K = std::max(D % 8, 3);
        }
    } else if (L < 1600) {
        if (d != 2 && L % 3 != 1) {
            P = std::max(S % 12, 5);
            K = std::max(D % 8, 3);
        }
    } else if (L < 1800) {
        if (d != 4 && L % 3 != 0) {
            P = std::max(S % 12, 5);
            K = std::max(D % 9, 3);
        }
    } else if (L < 2000) {
        if (d != 3 && L % 3 != 1) {
            P = std::max(S % 14, 5);
            K = std::max(D % 9, 3);
        }
    } else {
        if (L % 3 != 0 && L % 11 != 4) {
            P = std::max(S % 15, 5);
            // From level 2000 this count no longer varies; P still moves between 5 and 14.
            K = 3;
        }
    }

    model.NumPairLock1 = P;
    // The second count may not exceed the first here. Level 155 gives P = 3 and K = 155 % 4 + 1 =
    // 4, so NumLock2 becomes 3.
    model.NumLock2 = std::min(K, P);
}

// Expects a level of 11 or more, because b - 1 indexes EARLY_BANDS and would be negative for the
// first ten. It sets base values by band and screen, then shifts countdown and tile kinds by the
// level's last digit (d), its band of ten (b) and its divisors.
void LevelGenerator::_SetSizeTypeAndSecond(LevelModel& model) const {
    const int L = model.Level;
    const int d = L % 10;
    // The band ends on the multiple of ten: levels 11 to 20 share b = 1. _AddBlocks uses level /
    // 10 instead, where level 20 already counts as 2.
    const int b = (L - 1) / 10;
    const int c = b % 3;
    const int a = b % 2;

    if (L <= 140) {
        const EarlyBand& band = EARLY_BANDS[static_cast<std::size_t>(b - 1)];
        if (!_screen.IsShortScreen) {
            model.NumRow = band.tallRow;
            model.NumCol = band.tallCol;
        } else if (band.tabletRow != 0 && _screen.IsTablet) {
            model.NumRow = band.tabletRow;
            model.NumCol = band.tabletCol;
        } else {
            model.NumRow = band.shortRow;
            model.NumCol = band.shortCol;
        }
        model.NumType = band.numType;
        model.Second = band.second;
    } else {
        if (!_screen.IsShortScreen) {
            model.NumRow = 17;
            model.NumCol = 8;
        } else {
            model.NumRow = 14;
            model.NumCol = 10;
        }
        if (L <= 270) {
            const MidBand& band = MID_BANDS[static_cast<std::size_t>((L - 141) / 10)];
            // Alternates with the level but repeats across each multiple of five: levels 213, 214,
            // 215 and 216 give 1, 0, 0 and 1.
            const int w = (L + L / 5) % 2;
            model.NumType = band.numType + (band.isAlternating ? w : 0);
            model.Second = band.second;
        } else {
            model.NumType = a + LateTypeBase(L);
            // The two formulas meet: level 420 (b = 41) gives 805 - 205 = 600, and level 421 (b =
            // 42) also gives 600. After that the time falls by 5 every second band until it rests
            // at 420 from level 1131.
            model.Second = L <= 420 ? 805 - 5 * b : std::max(600 - 5 * ((b - 41) / 2), 420);
        }
        // Short phones switch to a 15 x 10 board here, ten cells more than the 14 x 10 set above.
        // Fewer tile kinds and extra seconds come with it, and both corrections shrink as the
        // levels rise.
        if (_screen.IsShortScreen && _screen.IsPhone && L >= 301) {
            model.NumRow = 15;
            model.NumCol = 10;
            if (L <= 400) {
                model.NumType -= 3;
                model.Second += 30;
            } else if (L <= 500) {
                model.NumType -= 2;
                model.Second += 30;
            } else if (L <= 600) {
                model.NumType -= 2;
                model.Second += 25;
            } else {
                model.NumType -= 1;
                model.Second += 20;
            }
        }
    }

    // Countdown bonuses.
    if ((c == 0 && IsOneOf(d, {1, 5, 8})) || (c == 1 && IsOneOf(d, {2, 4, 9})) ||
        (c == 2 && IsOneOf(d, {3, 6, 7}))) {
        model.Second += 10;
    }
    // The bonuses add up, one for each divisor that fits: level 30 is divisible by 6 and 15 and
    // gains 10. Level 12 gets 10 from the digit test and 5 from the divisor 6, so 270 becomes 285.
    for (int divisor : {6, 15, 22, 27, 32, 38, 43}) {
        if (L % divisor == 0) model.Second += 5;
    }

    // Tile-kind adjustments.
    if (c == 2 && IsOneOf(d, {1, 3})) ++model.NumType;
    if (c == 1 && IsOneOf(d, {2, 4})) ++model.NumType;
    if (IsOneOf(d, {5, 7}) && (L - b) % 3 != 1) ++model.NumType;
    if (IsOneOf(d, {6, 8}) && (L + b) % 3 != 1) ++model.NumType;
    // Adds 0, 1 or 2: level 19 gains 1 and level 29 gains 2.
    if (d == 9) model.NumType += (L - 9) % 3;
    // These deductions also add up: level 112 is divisible by 7, 16 and 28 and loses three kinds.
    for (int divisor : {7, 16, 23, 24, 28, 31, 37, 44}) {
        if (L % divisor == 0) --model.NumType;
    }
    // The cap has to come after all the adjustments; block placement can only lower the number
    // further.
    model.NumType = std::min(model.NumType, 60);
}

// The last digit picks the case and the band's remainder by three picks the rule within it, so the
// pattern repeats every 30 levels, or every 60 for the digit 0, which also looks at the band's
// parity. Digits 1, 2, 3, 5, 6 and 7 each leave one of the three bands without a rule. A draw is
// made only where two directions compete, so the number of draws depends on the level.
void LevelGenerator::_SetRule(LevelModel& model) {
    const int L = model.Level;
    const int d = L % 10;
    const int b = (L - 1) / 10;
    const int c = b % 3;
    const int a = b % 2;
    using R = ELevelRule;

    auto pick = [&](R odd, R even) { return _ChooseRule(odd, even); };
    R rule = R::None;
    switch (d) {
        case 0:
            // With b counted from the level minus one, level 20 (b = 1) gets ColumnReverse and
            // level 50 (b = 4) draws a side. Level 30 (b = 2) gets RowReverse and level 60 (b = 5)
            // draws a side.
            if (c == 0) rule = R::AlternatingLeftDownRightUp;
            else if (c == 1) rule = b % 2 == 1 ? R::ColumnReverse : pick(R::RightColumnReverse, R::LeftColumnReverse);
            else rule = a == 1 ? pick(R::BotRowReverse, R::TopRowReverse) : R::RowReverse;
            break;
        case 1:
            if (c == 0) rule = R::AlternatingLeftRight;
            else if (c == 2) rule = pick(R::Right, R::Left);
            break;
        case 2:
            if (c == 0) rule = pick(R::LeftDownRightUp, R::LeftUpRightDown);
            else if (c == 1) rule = pick(R::Down, R::Up);
            break;
        case 3:
            if (c == 1) rule = pick(R::HorizontalDivide, R::HorizontalMerge);
            else if (c == 2) rule = pick(R::LeftDownRightUp, R::LeftUpRightDown);
            break;
        case 4:
            if (c == 0) rule = pick(R::LastColumnToFirstColumn, R::FirstColumnToLastColumn);
            else if (c == 1) rule = pick(R::TopRightBotLeft, R::TopLeftBotRight);
            else rule = pick(R::VerticalDivide, R::VerticalMerge);
            break;
        case 5:
            if (c == 0) rule = pick(R::VerticalDivide, R::VerticalMerge);
            else if (c == 2) rule = R::AlternatingUpDown;
            break;
        case 6:
            if (c == 0) rule = R::AlternatingUpDown;
            else if (c == 1) rule = R::AlternatingLeftRight;
            break;
        case 7:
            if (c == 1) rule = pick(R::DownUp, R::UpDown);
            else if (c == 2) rule = pick(R::LastColumnToFirstColumn, R::FirstColumnToLastColumn);
            break;
        case 8:
            if (c == 0) rule = pick(R::HorizontalDivide, R::HorizontalMerge);
            else if (c == 1) rule = pick(R::VerticalDivide, R::VerticalMerge);
            else rule = pick(R::RightLeft, R::LeftRight);
            break;
        default:  // 9
            if (c == 2) rule = pick(R::TopMergeBotDivide, R::TopDivideBotMerge);
            else rule = pick(R::LastRowToFirstRow, R::FirstRowToLastRow);
            break;
    }
    model.Rule = rule;
}

// Expects a level of at least 1. Up to 100 the levels are listed; beyond that a remainder picks
// them, with separate tests for odd and even levels from 401. Parity thins out the odd divisors:
// among even levels, L % 9 == 2 holds for every 18th level, not every ninth.
bool LevelGenerator::_IsBlockLevel(int L) {
    const bool isOdd = L % 2 == 1;
    if (L <= 100) return IsOneOf(L, {11, 23, 34, 45, 58, 66, 74, 88, 98});
    if (L <= 200) return L % 9 == 3;
    if (L <= 300) return L % 8 == 5;
    if (L <= 400) return L % 7 == 2;
    if (L <= 500) return isOdd ? L % 12 == 5 : L % 14 == 2;
    if (L <= 600) return isOdd ? L % 12 == 1 : L % 14 == 6;
    if (L <= 700) return isOdd ? L % 8 == 5 : L % 9 == 2;
    if (L <= 900) return isOdd ? L % 8 == 3 : L % 9 == 4;
    return isOdd ? L % 8 == 5 : L % 7 == 2;
}

// Chooses a shape by rule and decade, marks it, and pays for the blocked cells with fewer tile
// kinds and locks. Level 11 on a tall screen shows the path: 12 rows, 6 columns, 17 kinds and no
// locks give v = 12 + 11 + 6 + 17 = 46, q = 1 picks four cells, and the kinds drop to 16.
void LevelGenerator::_AddBlocks(LevelModel& levelModel) {
    const int R = levelModel.NumRow;
    const int C = levelModel.NumCol;
    BoolGrid grid(static_cast<std::size_t>(std::max(R, 0)), std::vector<bool>(static_cast<std::size_t>(std::max(C, 0)), false));

    // Taken before the reductions below, so the shape's position depends on the unreduced kinds
    // and locks.
    const int v = levelModel.NumRow + levelModel.Level + levelModel.NumCol + levelModel.NumType +
                  levelModel.NumPairLock1 + levelModel.NumLock2;
    const int q = levelModel.Level / 10;

    const int meant = _RunPlacer(_ChoosePlacer(levelModel, q), grid, v);
    const int count = CountMarked(grid);
    // A difference is logged but does not reject the grid; the marked cells decide what follows.
    if (count != meant && _debugReporter != nullptr) {
        _debugReporter->LogDebug("lv" + std::to_string(levelModel.Level) + "_addBlock_error");
    }

    // Each board size set above has an even number of cells, so an odd number of blocks would
    // leave an odd number of tile cells, which pairs cannot fill. Such a grid is dropped, as is an
    // empty one, and kinds and locks stay as they were.
    if (count == 0 || count % 2 != 0) {
        levelModel.Block.reset();
        return;
    }
    levelModel.Block = std::move(grid);

    int& P = levelModel.NumPairLock1;
    int& K = levelModel.NumLock2;
    // The count is even by now, so the steps are 2 or 4, 6, 8 or 10, 12, and 14 or more. The
    // checks before each subtraction keep the lock counts from going below zero; in the last step
    // a count of 1 stays 1.
    if (count <= 4) {
        levelModel.NumType -= 1;
    } else if (count == 6) {
        levelModel.NumType -= 1;
        if (P > 0) --P;
    } else if (count <= 10) {
        levelModel.NumType -= 2;
        if (P > 0) --P;
        if (K > 0) --K;
    } else if (count == 12) {
        levelModel.NumType -= 3;
        if (P > 0) --P;
        if (K > 0) --K;
    } else {
        levelModel.NumType -= 4;
        if (P > 1) P -= 2;
        if (K > 1) K -= 2;
    }
}

// Maps the rule to a list of shapes and the decade q to one entry of it. Repeated entries are
// deliberate weight: a shape listed three times comes up in three times as many decades. Changing
// a list's length moves the shapes of nearly all levels that use it.
LevelGenerator::PlacerCall LevelGenerator::_ChoosePlacer(const LevelModel& model, int q) const {
    using P = EPlacer;
    using R = ELevelRule;
    // For the bars the first number changes the length and the second is the thickness. For the
    // paired segments the single number is the smallest distance from the edge, so 1 keeps them
    // off the outermost line.
    const PlacerCall LL{P::LeftLine, 0, 1}, RL{P::RightLine, 0, 1}, TL{P::TopLine, 0, 1}, BL{P::BotLine, 0, 1};
    const PlacerCall LBRT{P::LeftBotLineRightTopLine, 1}, LTRB{P::LeftTopLineRightBotLine, 1};
    const PlacerCall TRBL{P::TopRightLineBotLeftLine, 1}, TLBR{P::TopLeftLineBotRightLine, 1};
    const PlacerCall CE{P::FourCells}, CO{P::FourCorners}, MV{P::MidVerticalLine}, MH{P::MidHorizontalLine};

    // Wraps q around the list, which must not be empty. Level 111 has q = 11 and a Left or Right
    // rule with 11 entries, so it takes entry 0. The call is returned by value because the list
    // ends with the statement.
    auto at = [q](std::initializer_list<PlacerCall> calls) {
        const int n = static_cast<int>(calls.size());
        return *(calls.begin() + q % n);
    };

    const int C = model.NumCol;
    const int Rw = model.NumRow;
    switch (model.Rule) {
        case R::None:
        case R::AlternatingLeftDownRightUp:
            return at({LL, CE, LBRT, TRBL, MV, RL, LTRB, TLBR, MH, CE, TLBR, LBRT, RL, CO, TRBL, LL, CE, CO, CO});
        case R::Left: return at({CE, LBRT, LTRB, MH, MV, LL, LBRT, CE, LL, LTRB, LL});
        case R::Right: return at({CE, LBRT, LTRB, MH, MV, RL, LBRT, CE, RL, LTRB, RL});
        case R::Up: return at({CE, TLBR, TRBL, MH, MV, TL, TLBR, CE, TL, TRBL, TL});
        case R::Down: return at({CE, TLBR, TRBL, MH, MV, BL, TLBR, CE, BL, TRBL, BL});
        case R::HorizontalDivide: return at({RL, LTRB, LL, LBRT, LTRB, LL, CO, RL, LBRT});
        case R::VerticalDivide: return at({BL, TRBL, TL, TLBR, TRBL, TL, CO, BL, TLBR});
        case R::HorizontalMerge: return at({RL, LTRB, MV, LL, LBRT, MH, CE, CE});
        case R::VerticalMerge: return at({BL, TRBL, MV, TL, TLBR, MH, CE, CE});
        case R::TopLeftBotRight: return at({LL, MV, RL, CE, MH, LTRB, LTRB, LTRB, MV, LTRB, LTRB});
        case R::TopRightBotLeft: return at({LL, MV, RL, CE, MH, LBRT, LBRT, LBRT, MV, LBRT, LBRT});
        case R::LeftUpRightDown: return at({TL, MH, BL, CE, MV, TLBR, TLBR, TLBR, MH, TLBR, TLBR});
        case R::LeftDownRightUp: return at({TL, MH, BL, CE, MV, TRBL, TRBL, TRBL, MH, TRBL, TRBL});
        case R::TopDivideBotMerge:
        case R::TopMergeBotDivide: {
            const PlacerCall rl{P::RightLine, 2, 1}, ll{P::LeftLine, 2, 1};
            // A minimum of -1 has no effect, since the remainder it is compared with is not
            // negative here; these segments may therefore stand on the edge column.
            const PlacerCall ltrb{P::LeftTopLineRightBotLine, -1}, lbrt{P::LeftBotLineRightTopLine, -1};
            return at({rl, ltrb, MV, ll, lbrt, MH, ll, lbrt, ltrb, rl, MH, MV, CO, CO, CO, CO, MH, MV});
        }
        case R::FirstRowToLastRow:
        case R::LastRowToFirstRow: {
            PlacerCall bl{P::BotLine, -1, 1}, tl{P::TopLine, -1, 1};
            // The opposite direction uses the same sequence with the two sides exchanged.
            if (model.Rule == R::LastRowToFirstRow) std::swap(bl, tl);
            return at({bl, tl, CE, bl, CE, bl, tl, bl});
        }
        case R::FirstColumnToLastColumn:
        case R::LastColumnToFirstColumn: {
            PlacerCall ll{P::LeftLine, -2, 1}, rl{P::RightLine, -2, 1};
            if (model.Rule == R::LastColumnToFirstColumn) std::swap(ll, rl);
            return at({ll, rl, CE, ll, CE, ll, rl, ll});
        }
        case R::LeftRight:
        case R::RightLeft:
        case R::AlternatingLeftRight:
            return at({LBRT, RL, MV, LTRB, LL, CO, MH, MV, LBRT, CE, LTRB, LL, CO, CE, MH, CE, RL});
        case R::UpDown:
        case R::DownUp:
        case R::AlternatingUpDown:
            return at({TLBR, BL, MH, TRBL, TL, CO, MV, MH, TLBR, CE, TRBL, TL, CO, CE, MV, CE, BL});
        case R::ColumnReverse: {
            const PlacerCall bl{P::BotLine, -1, 1}, tl{P::TopLine, -1, 1};
            return at({bl, LBRT, tl, LTRB, MH, MV, LBRT, tl, bl, CE, LTRB, MH, CE, bl, tl, CE, MV});
        }
        case R::RowReverse: {
            const PlacerCall ll{P::LeftLine, -2, 1}, rl{P::RightLine, -2, 1};
            return at({ll, TRBL, rl, TLBR, MV, MH, TRBL, rl, ll, CE, TLBR, MV, CE, ll, rl, CE, MH});
        }
        case R::LeftColumnReverse:
        case R::RightColumnReverse: {
            if (q % 5 == 0 || q % 5 == 3) return MV;
            // Boards under 8 columns get a single column; wider ones alternate between one and two
            // by decade. The double bar takes the offset -2 in place of 1 and so comes out
            // shorter.
            const int n = C < 8 ? 1 : q % 2 + 1;
            const int offset = n == 1 ? 1 : -2;
            return {model.Rule == R::LeftColumnReverse ? P::RightLine : P::LeftLine, offset, n};
        }
        case R::TopRowReverse:
        case R::BotRowReverse: {
            if (q % 5 == 0 || q % 5 == 3) return MH;
            // Boards of more than 13 rows allow a bar up to three rows thick: q = 11 gives 11 % 3
            // + 1 = 3 there and 11 % 2 + 1 = 2 on lower boards.
            const int k = Rw > 13 ? 3 : 2;
            const int n = q % k + 1;
            return {model.Rule == R::TopRowReverse ? P::BotLine : P::TopLine, 1, n};
        }
    }
    // Reached by a rule that has no case above.
    return CE;
}

// Mirrored shapes share one function and differ in the last flag. The result is the number of
// cells the shape means to cover, which _AddBlocks compares with the cells really marked.
int LevelGenerator::_RunPlacer(const PlacerCall& call, BoolGrid& grid, int v) {
    switch (call.placer) {
        case EPlacer::LeftLine: return _AddBlockLeftLine(grid, v, call.arg1, call.arg2, false);
        case EPlacer::RightLine: return _AddBlockLeftLine(grid, v, call.arg1, call.arg2, true);
        case EPlacer::BotLine: return _AddBlockBotLine(grid, v, call.arg1, call.arg2, false);
        case EPlacer::TopLine: return _AddBlockBotLine(grid, v, call.arg1, call.arg2, true);
        case EPlacer::LeftBotLineRightTopLine: return _AddBlockLeftBotLineRightTopLine(grid, v, call.arg1, false);
        case EPlacer::LeftTopLineRightBotLine: return _AddBlockLeftBotLineRightTopLine(grid, v, call.arg1, true);
        case EPlacer::TopRightLineBotLeftLine: return _AddBlockTopRightLineBotLeftLine(grid, v, call.arg1, false);
        case EPlacer::TopLeftLineBotRightLine: return _AddBlockTopRightLineBotLeftLine(grid, v, call.arg1, true);
        case EPlacer::FourCells: return _AddBlock4Cells(grid, v);
        case EPlacer::FourCorners: return _AddBlock4Corners(grid, v);
        case EPlacer::MidVerticalLine: return _AddBlockMidVerticleLine(grid, v);
        case EPlacer::MidHorizontalLine: return _AddBlockMidHorizontalLine(grid, v);
    }
    return 0;
}

// A vertical bar of numCol columns near the left edge (or the right edge).
int LevelGenerator::_AddBlockLeftLine(BoolGrid& grid, int v, int offsetRow, int numCol, bool isRight) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    const int o = offsetRow + v % 3 + R / 4;
    int height = o <= 0 ? 2 : std::min(R - 2, o + 1);
    // An even height keeps the block count even for any thickness. With 14 rows, offset 1 and v =
    // 50, o is 1 + 2 + 3 = 6 and the height goes from 7 to 8. On an odd number of rows the
    // rounding may pass the limit of R - 2 by one, which still leaves one row free.
    if (height % 2 != 0) ++height;
    int start = _random.Range(0, R - height);  // from 0 to R - height - 1, both ends included
    // Centres the bar for half the values of v on boards with an even number of rows. The draw
    // above has been made by then, so the random sequence advances equally either way.
    if (v % 4 <= 1 && R % 2 == 0) start = (R - height) / 2;
    const int inset = Mod(v, C / 3);
    // The left bar starts at column 1 or later, while the right one may touch the edge. With 8
    // columns, v = 5 and one column, the inset is 1 and the bar stands in column 2 or column 6.
    const int firstCol = isRight ? C - 1 - inset - numCol + 1 : inset + 1;
    MarkRect(grid, start, start + height - 1, firstCol, firstCol + numCol - 1);
    return numCol * height;
}

// A horizontal bar of numRow rows near the bottom edge (or the top edge).
int LevelGenerator::_AddBlockBotLine(BoolGrid& grid, int v, int offsetCol, int numRow, bool isTop) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    // Unlike the vertical bar, nothing is added to o before rounding: with 8 columns and offset 1,
    // an even v gives 5, rounded to 6, and an odd v gives 4.
    const int o = offsetCol + C / 2 - v % 2;
    int width = o <= 1 ? 2 : std::min(C - 2, o);
    if (width % 2 != 0) ++width;
    int start = _random.Range(0, C - width);  // from 0 to C - width - 1, both ends included
    if (v % 4 <= 1 && C % 2 == 0) start = (C - width) / 2;
    int firstRow = 0;
    if (isTop) {
        // A single row moves inward by up to R / 4 - 1 rows, while a thicker bar stays one row
        // from the edge. On both sides the outermost row is left free.
        const int top = numRow <= 1 ? R - 2 - Mod(v, R / 4) : R - 2;
        firstRow = top - numRow + 1;
    } else {
        firstRow = numRow >= 2 ? 1 : Mod(v, R / 4) + 1;
    }
    MarkRect(grid, firstRow, firstRow + numRow - 1, start, start + width - 1);
    return numRow * width;
}

// Two column segments, one low at column x and one high at the mirrored column
// (exchanged: low at the mirrored column, high at x).
int LevelGenerator::_AddBlockLeftBotLineRightTopLine(BoolGrid& grid, int v, int minOffsetCol, bool isExchanged) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    const int p = v % 2;
    // Each segment stays in its own half. With 14 rows an odd v gives rows 1 to 6 and 7 to 12, an
    // even v gives 0 to 6 and 7 to 13.
    int n = R / 2 - p;
    if (n < 3) n = 2;
    // The remainder keeps x left of the middle, so the mirrored column is a different one and the
    // segments cannot overlap: with 8 columns x is at most 2 and its mirror at least 5.
    const int x = std::max(Mod(v, (C - 1) / 2), minOffsetCol);
    const int lowCol = isExchanged ? C - 1 - x : x;
    const int highCol = isExchanged ? x : C - 1 - x;
    MarkRect(grid, p, p + n - 1, lowCol, lowCol);
    MarkRect(grid, R - p - n, R - 1 - p, highCol, highCol);
    return 2 * n;
}

// Two row segments, one left on row y and one right on the mirrored row
// (exchanged: left on the mirrored row, right on row y).
int LevelGenerator::_AddBlockTopRightLineBotLeftLine(BoolGrid& grid, int v, int minOffsetRow, bool isExchanged) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    const int p = v % 2;
    // The same split as for the column segments, turned sideways: 8 columns and an odd v give
    // columns 1 to 3 on the left and 4 to 6 on the right.
    int n = C / 2 - p;
    if (n < 3) n = 2;
    const int y = std::max(Mod(v, R / 3), minOffsetRow);
    const int leftRow = isExchanged ? R - 1 - y : y;
    const int rightRow = isExchanged ? y : R - 1 - y;
    MarkRect(grid, leftRow, leftRow, p, p + n - 1);
    MarkRect(grid, rightRow, rightRow, C - p - n, C - 1 - p);
    return 2 * n;
}

int LevelGenerator::_AddBlock4Cells(BoolGrid& grid, int v) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    // The last digit of v picks the spread: 3 and 9 take the board's corners, 2, 6 and 7 the cells
    // one step inside them, 0 and 5 a tight group at the centre, and 1, 4 and 8 a wider one around
    // it.
    const int k = v % 10;
    int rows[2] = {0, 0};
    int cols[2] = {0, 0};
    if (k == 3 || k == 9) {
        rows[0] = 0, rows[1] = R - 1, cols[0] = 0, cols[1] = C - 1;
    } else if (k == 2 || k == 6 || k == 7) {
        rows[0] = 1, rows[1] = R - 2, cols[0] = 1, cols[1] = C - 2;
    } else if (R % 2 != 0) {
        rows[0] = R / 2 - 1, rows[1] = R / 2 + 1;
        if (k == 0 || k == 5) cols[0] = C / 2 - 1, cols[1] = C / 2;
        else cols[0] = C / 2 - 2, cols[1] = C / 2 + 1;
    } else if (k == 0 || k == 5) {
        // On 16 x 8 this is the solid square of rows 7 and 8 and columns 3 and 4. With an odd
        // number of columns the middle one stays free between the two pairs.
        rows[0] = R / 2 - 1, rows[1] = R / 2;
        cols[0] = C / 2 - 1, cols[1] = C % 2 != 0 ? C / 2 + 1 : C / 2;
    } else {
        rows[0] = R / 2 - 2, rows[1] = R / 2 + 1;
        cols[0] = C % 2 != 0 ? C / 2 - 1 : C / 2 - 2, cols[1] = C / 2 + 1;
    }
    for (int r : rows) {
        for (int c : cols) Mark(grid, r, c);
    }
    return 4;
}

int LevelGenerator::_AddBlock4Corners(BoolGrid& grid, int v) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    const bool isOuter = IsOneOf(v % 6, {0, 2, 5});
    // The inner variant needs at least 7 rows; returning 0 with nothing marked makes _AddBlocks
    // leave the level without blocks.
    if (!isOuter && R < 7) return 0;
    const int i = isOuter ? 0 : 1;
    const int top = R - 1 - i;
    const int right = C - 1 - i;
    // Each corner cell with its neighbours toward the middle.
    Mark(grid, i, i), Mark(grid, i, i + 1), Mark(grid, i + 1, i);
    Mark(grid, i, right), Mark(grid, i, right - 1), Mark(grid, i + 1, right);
    Mark(grid, top, i), Mark(grid, top, i + 1), Mark(grid, top - 1, i);
    Mark(grid, top, right), Mark(grid, top, right - 1), Mark(grid, top - 1, right);
    return 12;
}

int LevelGenerator::_AddBlockMidVerticleLine(BoolGrid& grid, int v) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    const int m = C / 2;
    const int h = R / 2;
    const bool isOddV = v % 2 != 0;
    int named = 0;
    // Adds up the cells as it marks them, because the total differs from branch to branch. The
    // segments of one call must not overlap, or the total would exceed the marked count.
    auto column = [&](int col, int row0, int row1) {
        MarkRect(grid, row0, row1, col, col);
        named += row1 - row0 + 1;
    };
    // Four of the seven remainders put the blocks at the centre; the other three grow them inward
    // from the top and bottom edges.
    if (IsOneOf(v % 7, {0, 2, 5, 6})) {
        if (C % 2 != 0) {
            int half = 2;  // rows h - half to h + half - 1
            if (isOddV && R >= 14) half = 4;
            else if (isOddV && R >= 12) half = 3;
            column(m, h - half, h + half - 1);
        } else if (R % 2 != 0) {
            // The height is 2 x reach + 1, an odd number, and the two columns make the total even:
            // 6 cells, or 10 with the longer reach.
            const int reach = isOddV && R >= 14 ? 2 : 1;
            column(m - 1, h - reach, h + reach);
            column(m, h - reach, h + reach);
        } else {
            const int reach = isOddV && R >= 12 ? 2 : 1;
            column(m - 1, h - reach, h + reach - 1);
            column(m, h - reach, h + reach - 1);
        }
    } else if (C % 2 == 0) {
        for (int col : {m - 1, m}) {
            column(col, 0, 1);
            column(col, R - 2, R - 1);
        }
    } else {
        column(m, 0, 1);
        column(m, R - 2, R - 1);
        // Each extension is added at both ends, which keeps the total even. Together with the two
        // edge cells an end holds 5, 4 or 3 cells, or just 2 on boards under 12 rows.
        if (!isOddV && R >= 16) {
            column(m, 2, 4);
            column(m, R - 5, R - 3);
        } else if (!isOddV && (R == 14 || R == 15)) {
            column(m, 2, 3);
            column(m, R - 4, R - 3);
        } else if (R >= 12) {
            column(m, 2, 2);
            column(m, R - 3, R - 3);
        }
    }
    return named;
}

int LevelGenerator::_AddBlockMidHorizontalLine(BoolGrid& grid, int v) {
    const int R = static_cast<int>(grid.size());
    const int C = R > 0 ? static_cast<int>(grid[0].size()) : 0;
    const int m = C / 2;
    const int h = R / 2;
    const bool isOddV = v % 2 != 0;
    // The same remainders as for the vertical line choose the centre, and the rest start from the
    // left and right edges.
    if (IsOneOf(v % 7, {0, 2, 5, 6})) {
        if (R % 2 != 0) {
            MarkRect(grid, h, h, m - 2, m + 1);
            return 4;
        }
        if (C % 2 != 0) {
            MarkRect(grid, h - 1, h, m - 1, m + 1);
            return 6;
        }
        if (!isOddV && C >= 8) {
            MarkRect(grid, h - 1, h, m - 2, m + 1);
            return 8;
        }
        MarkRect(grid, h - 1, h, m - 1, m);
        return 4;
    }
    if (R % 2 != 0) {
        MarkRect(grid, h, h, 0, 2);
        MarkRect(grid, h, h, C - 3, C - 1);
        if (isOddV && C >= 8) {
            // On 8 columns C - 5 and C - 4 are again 3 and 4, so two new cells fill the row and
            // the total is 8. On 10 columns all four differ and the total is 10.
            for (int col : {3, 4, C - 5, C - 4}) Mark(grid, h, col);
            return C < 10 ? 8 : 10;
        }
        return 6;
    }
    int named = 0;
    for (int col : {0, 1, C - 2, C - 1}) {
        MarkRect(grid, h - 1, h, col, col);
        named += 2;
    }
    // The third column on each side brings the total from 8 to 12, which on 8 columns leaves
    // columns 3 and 4 open in these two rows.
    if (isOddV && C >= 8) {
        for (int col : {2, C - 3}) {
            MarkRect(grid, h - 1, h, col, col);
            named += 2;
        }
    }
    return named;
}
