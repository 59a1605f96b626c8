// Speed of the board's hot paths: the pair path search, the valid-pair scan,
// the reshuffle of stuck boards, the rules and the dealing of new boards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "data/DataManager.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "tests/board/BoardTestUtil.h"

using namespace boardtest;

namespace {

// Times the board's search, scan, shuffle, rule and dealing code on boards built from fixed seeds,
// so repeated runs work on the same data. Each benchmark prepares its input before the loop.
// Shuffle and rule calls change the board, so those two benchmarks restore it in every pass and
// report only the clocked call through SetIterationTime. Labels and counters tell which board was
// measured and how much work it gave.
struct Size {
    int numRow;
    int numCol;
};
constexpr Size SIZES[] = {{12, 20}, {17, 8}, {15, 10}};

void BM_GetConnectPoints(benchmark::State& state) {
    const Size size = SIZES[state.range(0)];
    const int density = static_cast<int>(state.range(1));
    platform::Random random(11);
    BoardGrid grid;
    grid.Reset(size.numRow, size.numCol);
    std::vector<MyPoint> tiles;
    for (int r = 0; r < size.numRow; ++r) {
        for (int c = 0; c < size.numCol; ++c) {
            // Range leaves out its upper bound, so the draw is 0 to 99: a density of 100 fills
            // every cell, and 5 fills about one in twenty, some 12 of the 240 cells on a 12 x 20
            // board.
            if (random.Range(0, 100) < density) {
                grid.SetId(r, c, random.Range(1, 30));
                tiles.emplace_back(r, c);
            }
        }
    }
    // A sparse board may come out with fewer than two tiles, and the pair draw below needs two
    // different ones. Only empty cells are taken, so no cell is listed twice.
    while (tiles.size() < 2) {
        const MyPoint p(random.Range(0, size.numRow), random.Range(0, size.numCol));
        if (grid.GetId(p.Row, p.Col) == 0) {
            grid.SetId(p.Row, p.Col, 1);
            tiles.push_back(p);
        }
    }
    std::vector<std::pair<MyPoint, MyPoint>> pairs;
    for (int i = 0; i < 1024; ++i) {
        const int a = random.Range(0, static_cast<int>(tiles.size()));
        // Drawing from one index fewer and stepping over a gives two different tiles with equal
        // chances. With 5 tiles and a = 2, b is drawn from 0 to 3, and 2 and 3 become 3 and 4.
        int b = random.Range(0, static_cast<int>(tiles.size()) - 1);
        if (b >= a) ++b;
        pairs.emplace_back(tiles[static_cast<std::size_t>(a)], tiles[static_cast<std::size_t>(b)]);
    }
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        // The mask wraps the index over the prepared pairs without a division; it works because
        // their number, 1024, is a power of two, so the two numbers must change together.
        const auto& [p1, p2] = pairs[i++ & 1023];
        const ConnectPath path = grid.GetConnectPoints(p1.Row, p1.Col, p2.Row, p2.Col);
        found += path.IsEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(path);
    }
    state.counters["found%"] = 100.0 * found / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(size.numRow) + "x" + std::to_string(size.numCol) + " " + std::to_string(density) + "%");
}
BENCHMARK(BM_GetConnectPoints)->ArgsProduct({{0, 1, 2}, {100, 70, 30, 5}});

// The same arguments and seed give the same board. MakeStuckBoard can come back empty, and the
// process then stops here, as the callers use the board at once and would have nothing to time.
TextBoard StuckBoard(int numRow, int numCol, int numType, int numBlock, int numLocked, std::uint64_t seed) {
    platform::Random random(seed);
    auto board = MakeStuckBoard(random, numRow, numCol, numType, numBlock, numLocked);
    if (!board) {
        platform::Log::Error("bench: no stuck board could be made");
        std::abort();
    }
    return *board;
}

// The valid-pair scan on a 12 x 20 board whose only joinable pair is the last
// one the scan reaches (range 0), or that has none (range 1).
void BM_IsHasValidPair(benchmark::State& state) {
    const bool isNone = state.range(0) == 1;
    TextBoard board = StuckBoard(12, 20, 60, 0, 0, 5);
    // A seed whose drawn start puts the pair cells last in the scan order.
    std::uint64_t seed = 1;
    int a = 0, b = 0;
    for (;; ++seed) {
        platform::Random probe(seed);
        a = probe.Range(0, 12);
        b = probe.Range(0, 20);
        // The scan must open with these same two draws, row and then column, for the start to be
        // known here. A column of 2 or more leaves room for two cells to its left in the same row.
        if (b >= 2) break;
    }
    if (!isNone) {
        // A scan that starts at (a, b) and wraps round both ways ends in the row before a, just
        // left of b. With a = 0 and b = 7 that is row 11, columns 5 and 6. The two cells are
        // neighbours with the same id, so they can be joined.
        const int row = (a + 11) % 12;
        board.Ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(b - 2)] = 99;
        board.Ids[static_cast<std::size_t>(row)][static_cast<std::size_t>(b - 1)] = 99;
    }
    platform::Random random(seed);
    GameBoardModel model(random);
    model.Restore(MakeLevel(12, 20), board.Ids, board.Blocks, -1, -1, 0);
    bool result = false;
    for (auto _ : state) {
        // Puts the generator back to the chosen seed, so that each pass scans from the same start.
        // Without it later passes would begin elsewhere and could meet the pair early.
        random.Seed(seed);
        result = model.IsHasValidPair();
        benchmark::DoNotOptimize(result);
    }
    // Equal values mean a pair was found on the board without one, or missed on the board that has
    // one; the time would then describe some other case, so it is reported as an error.
    if (result == isNone) state.SkipWithError("unexpected scan result");
    state.SetLabel(isNone ? "no pair" : "pair found last");
}
BENCHMARK(BM_IsHasValidPair)->Arg(0)->Arg(1);

struct StuckKind {
    const char* name;
    int numType, numBlock, numLocked;
};
constexpr StuckKind STUCK_KINDS[] = {
    {"no blocks, 40 pictures", 40, 0, 0},
    {"16 blocks, 40 pictures", 40, 16, 0},
    {"24 locked, 40 pictures", 40, 0, 24},
    {"60 pictures", 60, 0, 0},
};

// Shuffle(1) on stuck 12 x 20 boards: the time per reshuffle (manual), the
// mean number of attempts and the 99th percentile time.
void BM_Shuffle(benchmark::State& state) {
    const StuckKind kind = STUCK_KINDS[state.range(0)];
    std::vector<TextBoard> boards;
    // Sixteen boards with seeds 100 to 115 are taken in turn, so the figures do not hang on a
    // single layout.
    for (std::uint64_t s = 0; s < 16; ++s) boards.push_back(StuckBoard(12, 20, kind.numType, kind.numBlock, kind.numLocked, 100 + s));
    platform::Random random(77);
    GameBoardModel model(random);
    std::vector<double> times;
    double attempts = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        const TextBoard& board = boards[n++ % boards.size()];
        // The previous pass left this model shuffled, so the stuck board is put back first, before
        // the clock starts.
        model.Restore(MakeLevel(12, 20), board.Ids, board.Blocks, -1, -1, 0);
        const auto start = std::chrono::steady_clock::now();
        const BoardShuffleResult result = model.Shuffle(1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        attempts += result.LastAttempt;
    }
    std::sort(times.begin(), times.end());
    state.counters["attempts"] = attempts / static_cast<double>(state.iterations());
    // The times are sorted, so the index picks the percentile: 200 passes give index 198, the
    // second slowest. An empty list gives 0 instead of an index out of range.
    state.counters["p99_us"] = times.empty() ? 0.0 : times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e6;
    state.counters["max_us"] = times.empty() ? 0.0 : times.back() * 1e6;
    state.SetLabel(kind.name);
}
BENCHMARK(BM_Shuffle)->DenseRange(0, 3)->UseManualTime();

// The benchmark's argument is an index into this table. Its 31 entries match the range 0 to 30
// registered below, so a rule added here is measured only once that range grows too.
constexpr ELevelRule ALL_RULES[] = {
    ELevelRule::Left, ELevelRule::Right, ELevelRule::Up, ELevelRule::Down, ELevelRule::HorizontalDivide,
    ELevelRule::VerticalDivide, ELevelRule::HorizontalMerge, ELevelRule::VerticalMerge, ELevelRule::TopLeftBotRight,
    ELevelRule::TopRightBotLeft, ELevelRule::LeftUpRightDown, ELevelRule::LeftDownRightUp,
    ELevelRule::TopDivideBotMerge, ELevelRule::TopMergeBotDivide, ELevelRule::FirstRowToLastRow,
    ELevelRule::LastRowToFirstRow, ELevelRule::FirstColumnToLastColumn, ELevelRule::LastColumnToFirstColumn,
    ELevelRule::LeftRight, ELevelRule::RightLeft, ELevelRule::UpDown, ELevelRule::DownUp, ELevelRule::ColumnReverse,
    ELevelRule::RowReverse, ELevelRule::AlternatingLeftRight, ELevelRule::AlternatingUpDown,
    ELevelRule::AlternatingLeftDownRightUp, ELevelRule::LeftColumnReverse, ELevelRule::RightColumnReverse,
    ELevelRule::TopRowReverse, ELevelRule::BotRowReverse};

// One rule application on a full 12 x 20 board that has just lost a pair
// (manual time: the application only).
void BM_Rule(benchmark::State& state) {
    const ELevelRule rule = ALL_RULES[state.range(0)];
    platform::Random random(3);
    std::vector<std::vector<int>> ids(12, std::vector<int>(20, 0));
    for (auto& row : ids) {
        // Ids run from 1 to 40; 0 marks an empty cell, so the board starts full.
        for (int& id : row) id = random.Range(1, 41);
    }
    GameBoardModel model(random);
    const LevelModel level = MakeLevel(12, 20, rule);
    double moves = 0;
    for (auto _ : state) {
        model.Restore(level, ids, std::nullopt, -1, -1, 0);
        // The removals open gaps for the rule to fill. The generator runs on between passes, so
        // the gaps fall in different places and the result is a mean over many positions.
        model.RemovePieceView(model.SlotOf(random.Range(0, 12), random.Range(0, 20)));
        model.RemovePieceView(model.SlotOf(random.Range(0, 12), random.Range(0, 20)));
        const auto start = std::chrono::steady_clock::now();
        const BoardMoveResult result = model.ApplyRule(150.0f);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        moves += static_cast<double>(result.Moves.size());
    }
    // The mean number of pieces moved per application, which helps to tell a slow rule from one
    // that simply moves more.
    state.counters["moved"] = moves / static_cast<double>(state.iterations());
    state.SetLabel(std::string(LevelRuleToName(rule)));
}
BENCHMARK(BM_Rule)->DenseRange(0, 30)->UseManualTime();

// A new board for the first level of a band (Endless, tall screen).
void BM_Create(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    platform::MemoryPreferenceStore preferences;
    platform::Random levelRandom(1);
    DataManagerContext context;
    // The store and the generator are handed over by address, so both are declared before the data
    // manager and outlive it. The store is in memory, which keeps saved preferences out of the
    // run.
    context.Preferences = &preferences;
    context.Random = &levelRandom;
    // Every text asked for is a lone header line, so no level row can come from a table and no
    // file is read.
    context.LoadText = [](const std::string&) -> std::optional<std::string> { return std::string("header\n"); };
    DataManager data(context);
    const auto level = data.GetLevel(EGameMode::Endless, number);
    platform::Random random(9);
    GameBoardModel model(random);
    // The function holds the data manager by reference; it is declared before the model and so
    // outlives it.
    model.SetBombTimeFunction([&data](int r, int c, int n) { return data.GetBombTime(r, c, n); });
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.Create(*level));
    }
    state.SetLabel("level " + std::to_string(number) + " " + std::to_string(level->NumRow) + "x" +
                   std::to_string(level->NumCol) + " rule " + std::to_string(static_cast<int>(level->Rule)));
}
BENCHMARK(BM_Create)->Arg(1)->Arg(11)->Arg(51)->Arg(101)->Arg(141)->Arg(205)->Arg(301)->Arg(501)->Arg(1001)->Arg(2001);

}  // namespace
