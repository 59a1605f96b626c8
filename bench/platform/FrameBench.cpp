// One headless frame over 1,000 objects with 3 stepping components each.
#include "platform/Engine.h"

#include <benchmark/benchmark.h>

namespace {

// Times a whole engine step over many small objects, first with three components on each and then
// with one endless routine on each. The components do next to nothing, so the figure is mostly the
// cost of visiting them and of writing transforms. Objects are created without naming an engine,
// so the engine is made first.
class Mover : public platform::Component {
    QM_COMPONENT(Mover)
protected:
    void Update() override {
        auto* t = GetTransform();
        platform::Vector3 p = t->LocalPosition();
        p.x += platform::Time::DeltaTime();
        t->SetLocalPosition(p);
    }
};

class Counter : public platform::Component {
    QM_COMPONENT(Counter)
public:
    int frames = 0;
protected:
    void Update() override { ++frames; }
    // Changes nothing; the override is there so that this component takes part in the late pass
    // too.
    void LateUpdate() override { frames += 0; }
};

class Spinner : public platform::Component {
    QM_COMPONENT(Spinner)
protected:
    void LateUpdate() override { GetTransform()->SetLocalRotationZ(GetTransform()->LocalRotationZ() + 1.0f); }
};

void BM_HeadlessFrame(benchmark::State& state) {
    platform::Engine engine;
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        platform::GameObject* go = platform::GameObject::Create("Object" + std::to_string(i));
        go->AddComponent<Mover>();
        go->AddComponent<Counter>();
        go->AddComponent<Spinner>();
    }
    engine.Step();  // first starts
    for (auto _ : state) engine.Step();
    // Inverting the rate gives time per object and frame: a step of 100 microseconds over 1,000
    // objects reads as 100 nanoseconds.
    state.counters["per_object_frame"] = benchmark::Counter(
        static_cast<double>(objects) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Routines resumed every frame on the same objects.
platform::Routine EveryFrame(int& n) {
    // The loop has no end of its own; the wait hands control back to the engine, and without it a
    // step would never return.
    while (true) {
        ++n;
        co_await platform::WaitForNextFrame();
    }
}

void BM_HeadlessFrameWithRoutines(benchmark::State& state) {
    platform::Engine engine;
    int n = 0;
    for (int i = 0; i < 1000; ++i) {
        platform::GameObject* go = platform::GameObject::Create("Object");
        // The routines share one counter, so a frame that resumes them all adds 1,000 to it.
        go->AddComponent<Counter>()->StartRoutine(EveryFrame(n));
    }
    for (auto _ : state) engine.Step();
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_HeadlessFrameWithRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
