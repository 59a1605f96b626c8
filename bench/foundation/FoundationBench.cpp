// Frame-budget checks of the foundation: reading a level-sized CSV table and
// stepping a frame with many pending keyed delays. Compare against 16.7 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/MyCSV.h"
#include "foundation/MyCoroutiner.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

// Measures two costs that must fit in a frame: parsing a level table built in memory, and stepping
// an engine while 10,000 keyed delays wait. The delays are set so far ahead that none should come
// due, which leaves only the bookkeeping in the figure. The last benchmark sets the same keys
// again in every pass before it steps.
std::string LevelTable(int rows) {
    std::string text = "Level,Rule,Col,Row,NumPairLock1,NumLock2,NumType,IsHasBomb,Second,Shape,Block\n";
    for (int i = 1; i <= rows; ++i) {
        // Eleven cells match the header's eleven names. The last two are quoted, so the parser's
        // handling of quotes is timed as well.
        text += std::to_string(i) + ",Left,8,10,2,1,12,0,180,\"1 1 1 1 1 1 1 1|1 0 0 1 1 0 0 1|1 1 1 1 1 1 1 1\",";
        text += "\"False False True|True False False\"\n";
    }
    return text;
}

void BM_ReadCsvTable1000Rows(benchmark::State& state) {
    const std::string text = LevelTable(1000);
    for (auto _ : state) {
        auto table = MyCSV::DeserializeByRowAndRowName(text, true);
        benchmark::DoNotOptimize(table);
    }
    state.SetLabel("1000 rows; frame budget 16.7 ms");
}
BENCHMARK(BM_ReadCsvTable1000Rows)->Unit(benchmark::kMillisecond);

void BM_StepFrameWith10000KeyedDelays(benchmark::State& state) {
    platform::Log::SetTerminalLevel(platform::LogLevel::Error);
    platform::Engine engine;
    int fired = 0;
    for (int i = 0; i < 10000; ++i)
        MyCoroutiner::ExecuteAfterDelayTime("delay_" + std::to_string(i), 1.0e6f, [&fired] { ++fired; });
    // One frame before the loop keeps any first-frame work out of the timing.
    engine.Step();
    for (auto _ : state) engine.Step();
    benchmark::DoNotOptimize(fired);
    state.SetLabel("10000 pending keyed delays; frame budget 16.7 ms");
}
BENCHMARK(BM_StepFrameWith10000KeyedDelays)->Unit(benchmark::kMillisecond);

void BM_Restart10000KeyedDelays(benchmark::State& state) {
    platform::Log::SetTerminalLevel(platform::LogLevel::Error);
    platform::Engine engine;
    std::vector<std::string> keys;
    for (int i = 0; i < 10000; ++i) keys.push_back("delay_" + std::to_string(i));
    for (auto _ : state) {
        // From the second pass on each key is already waiting, so the calls replace delays instead
        // of adding new ones.
        for (const auto& k : keys) MyCoroutiner::ExecuteAfterDelayTime(k, 1.0e6f, [] {});
        engine.Step();
    }
    state.SetLabel("10000 keyed restarts + one frame");
}
BENCHMARK(BM_Restart10000KeyedDelays)->Unit(benchmark::kMillisecond);

}  // namespace
