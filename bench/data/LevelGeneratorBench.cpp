// A new generated level, one level number per band of the generator.
#include <benchmark/benchmark.h>

#include "data/LevelGenerator.h"

namespace {

void BM_GenerateLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    platform::Random random(7);
    LevelGenerator generator(LevelScreenClass::Tall(), random);
    for (auto _ : state) {
        auto model = generator._GetLevel(level);
        benchmark::DoNotOptimize(model.get());
    }
}

// Plain and blocked levels across the bands: first ten, early bands, the
// 141+ table, locks by hundreds, the long tail.
BENCHMARK(BM_GenerateLevel)
    ->Arg(5)
    ->Arg(11)     // blocks: four cells
    ->Arg(55)
    ->Arg(120)
    ->Arg(205)    // blocks: mirrored row segments
    ->Arg(350)
    ->Arg(555)
    ->Arg(909)
    ->Arg(1205)
    ->Arg(2005)
    ->Arg(3000);

void BM_GenerateLevelsOfABand(benchmark::State& state) {
    platform::Random random(7);
    LevelGenerator generator(LevelScreenClass::ShortPhone(), random);
    const int first = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int level = first; level < first + 100; ++level) {
            auto model = generator._GetLevel(level);
            benchmark::DoNotOptimize(model.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(BM_GenerateLevelsOfABand)->Arg(1)->Arg(401)->Arg(1801);

}  // namespace
