// One UI frame of 200 images, 200 labels and a 1,000-vertex mesh: the
// headless step (input, layout, draw list), the software renderer, and the
// SDL software renderer (needs a display; run under xvfb-run). Each reports
// its share of the 16.7 ms frame budget as "budget".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Text.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/SdlBackend.h"

namespace {

using namespace platform;
// In seconds, the unit Report divides by, so a counter of 1.0 means that a whole frame at 60
// frames per second is used up.
constexpr double kBudget = 1.0 / 60.0;

// Puts the whole scene under one canvas. Every caller constructs its Engine before this call and
// runs two frames after it.
void BuildFrame() {
    GameObject* c = GameObject::Create<RectTransform>("Canvas");
    c->AddComponent<Canvas>();
    auto* scaler = c->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create<RectTransform>("Image" + std::to_string(i), c->GetTransform());
        auto* rt = GetRectTransform(go);
        // Ten columns 100 apart and twenty rows 90 apart: image 37 is in column 7 and row 3, at x
        // = 700 - 450 = 250 and y = 270 - 900 = -630. At 90 x 80 the images leave gaps of 10 and
        // do not overlap each other.
        rt->SetAnchoredPosition({static_cast<float>((i % 10) * 100 - 450), static_cast<float>((i / 10) * 90 - 900)});
        rt->SetSizeDelta({90, 80});
        go->AddComponent<Image>()->SetColor(Color(0.1f * static_cast<float>(i % 10), 0.5f, 0.8f, 0.9f));
    }
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create<RectTransform>("Label" + std::to_string(i), c->GetTransform());
        auto* rt = GetRectTransform(go);
        // Label i gets the position of image i, so each label lies over its image.
        rt->SetAnchoredPosition({static_cast<float>((i % 10) * 100 - 450), static_cast<float>((i / 10) * 90 - 900)});
        rt->SetSizeDelta({96, 40});
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(28);
        t->SetText("Lv " + std::to_string(i));
    }
    GameObject* lineGo = GameObject::Create<RectTransform>("Line", c->GetTransform());
    GetRectTransform(lineGo)->SetSizeDelta({1000, 1000});
    auto* line = lineGo->AddComponent<DemoLine>();
    line->thickness = 12.0f;
    for (int i = 0; i < 251; ++i)  // 250 segments of 4 vertices: 1,000
        line->points.push_back({static_cast<float>(i) * 4.0f - 500.0f, 300.0f * std::sin(static_cast<float>(i) * 0.1f)});
}

// Turns the summed seconds into the share of a frame per iteration: 0.5 s over 100 iterations is 5
// ms, which gives 0.3. Call it after the loop, when the iteration count is final.
void Report(benchmark::State& state, double seconds) {
    state.counters["budget"] = benchmark::Counter(seconds / static_cast<double>(state.iterations()) / kBudget);
}

void BM_HeadlessStep(benchmark::State& state) {
    Engine engine;
    engine.Headless()->SetScreenSize(1080, 1920);
    BuildFrame();
    // Untimed frames, so that work done only for new objects stays out of the measurement.
    engine.RunFrames(2);
    double total = 0.0;
    for (auto _ : state) {
        // The benchmark keeps its own time; this second clock only feeds the budget counter.
        auto t0 = std::chrono::steady_clock::now();
        engine.Step();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["commands"] = static_cast<double>(UISystem::Current().GetDrawList().size());
    Report(state, total);
}
BENCHMARK(BM_HeadlessStep)->Unit(benchmark::kMillisecond);

void BM_SoftwareRenderer(benchmark::State& state) {
    Engine engine;
    engine.Headless()->SetScreenSize(1080, 1920);
    BuildFrame();
    engine.RunFrames(2);
    // The engine is not stepped in the loop, so each iteration renders the list of the last
    // warm-up frame.
    const DrawList& list = UISystem::Current().GetDrawList();
    double total = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The buffer is returned by value, so making it is part of the time. It is destroyed after
        // the clock is read, so freeing it counts in the benchmark's own time but not in the
        // budget.
        PixelBuffer p = SoftwareRenderer::Render(list, 1080, 1920);
        benchmark::DoNotOptimize(p.pixels.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, total);
}
BENCHMARK(BM_SoftwareRenderer)->Unit(benchmark::kMillisecond);

void BM_SdlSoftwareRender(benchmark::State& state) {
    // A skipped benchmark must return before its loop, and before a window is opened.
    if (!SdlBackend::DisplayAvailable()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    SdlOptions o;
    // Half the 1080 x 1920 of the other two benchmarks each way, so a quarter of the pixels: the
    // times do not compare directly.
    o.width = 540;
    o.height = 960;
    o.softwareRenderer = true;
    o.audio = false;
    auto backend = std::make_unique<SdlBackend>(o);
    if (!backend->Ok()) {
        state.SkipWithError("the window could not open");
        return;
    }
    // Taken before the move below, which leaves backend null. The pointer owns nothing and is used
    // only while the engine lives.
    SdlBackend* sdl = backend.get();
    EngineOptions eo;
    eo.backend = std::move(backend);
    Engine engine(std::move(eo));
    BuildFrame();
    engine.RunFrames(2);
    const DrawList& list = UISystem::Current().GetDrawList();
    // The same list each time: drawn whole, not as an unchanged frame.
    sdl->FrameRendererOf()->drawChangedOnly = false;
    double total = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        sdl->FrameRendererOf()->Present(list);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, total);
}
BENCHMARK(BM_SdlSoftwareRender)->Unit(benchmark::kMillisecond);

}  // namespace
