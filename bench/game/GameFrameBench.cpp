// A frame of the game screen at 540x960 while tiles move: a full board of 12
// columns by 20 rows that slides left after each pair, the HUD and the path
// line of the pair just joined. The headless step (input, layout, draw list)
// and the window's renderer (SDL's software one, and the one the game opens:
// accelerated where SDL offers one) are each timed in the main thread's CPU
// time and reported as their share of the 16.7 ms frame budget ("budget"),
// beside the goal and a figure before ("before"): for the step, measured on
// the same machine before the window drew only changed frames; for the
// software renderer, the same frames drawn whole with SDL scaling every
// picture (BM_GameFrameSdlSoftwareWhole, in the same run).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <vector>

#include "board/GameBoardView.h"
#include "data/LevelModel.h"
#include "platform/CanvasSystem.h"
#include "platform/Log.h"
#include "platform/SoftwareRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "play/GameScene.h"
#include "tools/gallery/GallerySession.h"

namespace {

constexpr double kBudget = 1.0 / 60.0;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

LevelModel FullBoard() {
    LevelModel level;
    level.Level = 1;
    level.Rule = ELevelRule::Left;
    level.NumRow = 20;
    level.NumCol = 12;
    level.NumType = 30;
    return level;
}

gallery::SessionOptions Options() {
    gallery::SessionOptions o;
    o.width = 540;
    o.height = 960;
    return o;
}

// The game screen in play on a full board; the session keeps a pair under way.
class MovingBoard {
public:
    MovingBoard() : session_(Options()) {
        ok_ = session_.Menu() != nullptr && session_.StartGame(EGameMode::Challenge);
        GameScene* game = session_.Game();
        if (!ok_ || game == nullptr) return;
        NewBoard(game);
        ok_ = session_.Until([&] { return Game() && Game()->IsStarted() && !Game()->IsProcessing(); }, 20.0f);
    }
    bool Ok() const { return ok_; }
    GameScene* Game() { return session_.Game(); }
    // One frame with tiles on their way: a new pair is joined whenever the
    // last one has settled (a fresh board when this one runs out of pairs).
    void Step() {
        GameScene* game = Game();
        if (game && !game->IsProcessing()) {
            if (!session_.TapHintedPair()) NewBoard(game);
        }
        session_.Frames(1);
    }

private:
    static void NewBoard(GameScene* game) {
        game->_CreateBoard(FullBoard(), std::nullopt);
        game->_ShowBoard(true, false);
    }
    gallery::Session session_;
    bool ok_ = false;
};

void Report(benchmark::State& state, double seconds, double goal, double before) {
    state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / kBudget;
    state.counters["goal"] = goal;
    state.counters["before"] = before;
}

void BM_GameFrameStep(benchmark::State& state) {
    platform::Log::SetTerminalLevel(platform::LogLevel::Error);
    MovingBoard board;
    if (!board.Ok()) {
        state.SkipWithError("the game screen did not start play");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        double t0 = ThreadCpuSeconds();
        board.Step();
        total += ThreadCpuSeconds() - t0;
    }
    state.counters["commands"] = static_cast<double>(platform::UISystem::Current().GetDrawList().size());
    Report(state, total, 1.0 / 16.7, 0.254);
}
BENCHMARK(BM_GameFrameStep)->Unit(benchmark::kMillisecond)->Iterations(600);

// The software renderer's share drawing frames whole, for the figure after.
double wholeSoftwareBudget = 0.0;

// The window's renderer drawing and presenting the same frames (needs a
// display; `make bench` runs under a virtual one when there is none);
// `whole`: every frame drawn whole, every picture scaled by SDL.
double SdlRender(benchmark::State& state, bool software, bool whole = false) {
    platform::Log::SetTerminalLevel(platform::LogLevel::Error);
    if (!platform::SdlBackend::DisplayAvailable()) {
        state.SkipWithError("no display");
        return 0.0;
    }
    MovingBoard board;
    if (!board.Ok()) {
        state.SkipWithError("the game screen did not start play");
        return 0.0;
    }
    platform::SdlOptions o;
    o.width = 540;
    o.height = 960;
    o.softwareRenderer = software;
    o.audio = false;
    platform::SdlBackend window(o);
    if (!window.Ok()) {
        state.SkipWithError("the window could not open");
        return 0.0;
    }
    platform::SdlRenderer& renderer = *window.FrameRendererOf();
    renderer.drawChangedOnly = !whole;
    renderer.drawOwnPixels = !whole;
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        board.Step();
        const platform::DrawList& list = platform::UISystem::Current().GetDrawList();
        state.ResumeTiming();
        double t0 = ThreadCpuSeconds();
        renderer.Present(list);
        total += ThreadCpuSeconds() - t0;
    }
    state.counters["software"] = renderer.IsSoftware() ? 1.0 : 0.0;
    const double share = total / static_cast<double>(state.iterations()) / kBudget;
    // Before: drawn whole by SDL's software renderer (this run's figure), or
    // by an accelerated one as measured before on the same machine.
    Report(state, total, 4.0 / 16.7, whole ? 3.68 : renderer.IsSoftware() ? wholeSoftwareBudget : 0.495);
    return share;
}
void BM_GameFrameSdlSoftwareWhole(benchmark::State& state) { wholeSoftwareBudget = SdlRender(state, true, true); }
BENCHMARK(BM_GameFrameSdlSoftwareWhole)->Unit(benchmark::kMillisecond)->Iterations(300);
void BM_GameFrameSdlSoftware(benchmark::State& state) { SdlRender(state, true); }
BENCHMARK(BM_GameFrameSdlSoftware)->Unit(benchmark::kMillisecond)->Iterations(300);
void BM_GameFrameSdlWindow(benchmark::State& state) { SdlRender(state, false); }
BENCHMARK(BM_GameFrameSdlWindow)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
