// A flush of a profile-sized preference store after one value changed.
#include "platform/Preferences.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Times a flush in which one stored value is new each time, while about two hundred others stay as
// they were.
void BM_PreferenceFlush(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "qm_bench_prefs";
    // A run that was cut short may have left this directory behind; clearing it gives each run the
    // same empty start.
    std::filesystem::remove_all(dir);
    {
        // The inner scope destroys the store before the directory is removed below.
        platform::FilePreferenceStore prefs(dir.string());
        for (int i = 0; i < 200; ++i) prefs.SetInt("Key" + std::to_string(i), i);
        prefs.SetString("ChallengeSave", std::string(2000, 'x'));
        // The 201 setup values are flushed here, so their first write stays out of the timed loop.
        prefs.Flush();
        int n = 0;
        for (auto _ : state) {
            // The counter gives a value not stored before, so no iteration repeats the last one.
            prefs.SetInt("Star", ++n);
            benchmark::DoNotOptimize(prefs.Flush());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceFlush)->Unit(benchmark::kMicrosecond);

void BM_PreferenceFlushUnchanged(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "qm_bench_prefs_same";
    std::filesystem::remove_all(dir);
    {
        platform::FilePreferenceStore prefs(dir.string());
        prefs.SetInt("Star", 1);
        prefs.Flush();
        // Nothing is set between these flushes; the value went out before the loop.
        for (auto _ : state) benchmark::DoNotOptimize(prefs.Flush());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceFlushUnchanged);

}  // namespace
