/*
 * Drives the coroutine scheduler frame by frame on a headless engine and records what ran and
 * when. Frames last 1/16 s, a value doubles hold exactly, so due times can be compared without a
 * tolerance. Callbacks capture locals by reference, so the frames a test runs must cover the
 * longest delay it starts. Two schedulers appear, MyCoroutiner and MyPrivateCoroutiner, and
 * stopping everything on the first must leave the second running.
 */
#include <gtest/gtest.h>

#include "foundation/MyCoroutiner.h"
#include "platform/Engine.h"

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { engine.Headless()->SetFrameSeconds(0.0625); }  // exact binary steps
    double Now() const { return engine.GameTime(); }
    platform::Engine engine;
};

struct FrameCase {
    int delay;
    int callsBefore;  // before returning
    int callsAfterOneFrame;
};

TEST_F(SchedulerTest, FrameDelays) {
    // Zero and negative delays run inside the call, a delay of 1 runs on the next step, and a
    // delay of 2 is still waiting after one step. After three frames in all, every case has run
    // exactly once.
    const FrameCase cases[] = {{1, 0, 1}, {0, 1, 1}, {-3, 1, 1}, {2, 0, 0}};
    for (const auto& c : cases) {
        int calls = 0;
        MyCoroutiner::ExecuteAfterDelayFrame(c.delay, [&] { ++calls; });
        EXPECT_EQ(calls, c.callsBefore) << c.delay;
        engine.Step();
        EXPECT_EQ(calls, c.callsAfterOneFrame) << c.delay;
        engine.RunFrames(2);
        EXPECT_EQ(calls, 1) << c.delay;
    }
}

TEST_F(SchedulerTest, KeyedDelayReplacesThePendingOne) {
    std::vector<std::pair<char, double>> calls;
    MyCoroutiner::ExecuteAfterDelayTime("k", 2.0f, [&] { calls.push_back({'a', Now()}); });
    engine.RunUntil([&] { return Now() >= 1.0; }, 100);
    const double second = Now();
    MyCoroutiner::ExecuteAfterDelayTime("k", 2.0f, [&] { calls.push_back({'b', Now()}); });
    // 100 frames are 6.25 s, well past both due times, so a first callback that survived the
    // replacement would appear in the list.
    engine.RunFrames(100);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 'b');
    EXPECT_DOUBLE_EQ(calls[0].second, second + 2.0);
}

TEST_F(SchedulerTest, KeyedZeroDelayRunsAtOnceAndLeavesThePendingOne) {
    std::vector<char> calls;
    MyCoroutiner::ExecuteAfterDelayTime("k", 2.0f, [&] { calls.push_back('a'); });
    engine.RunUntil([&] { return Now() >= 1.0; }, 100);
    // A zero delay has nothing to wait for, so it runs inside the call and does not take over the
    // key. The pending callback keeps its own due time and still runs later.
    MyCoroutiner::ExecuteAfterDelayTime("k", 0.0f, [&] { calls.push_back('b'); });
    EXPECT_EQ(calls, std::vector<char>{'b'});
    engine.RunFrames(100);
    EXPECT_EQ(calls, (std::vector<char>{'b', 'a'}));
    // Zero frames behave the same for the frame form.
    MyCoroutiner::ExecuteAfterDelayFrame("f", 2, [&] { calls.push_back('c'); });
    MyCoroutiner::ExecuteAfterDelayFrame("f", 0, [&] { calls.push_back('d'); });
    engine.RunFrames(3);
    EXPECT_EQ(calls, (std::vector<char>{'b', 'a', 'd', 'c'}));
}

TEST_F(SchedulerTest, UnkeyedDelaysAreIndependentAndEmptyCallbacksSkipped) {
    int n = 0;
    MyCoroutiner::ExecuteAfterDelayTime(0.5f, [&] { ++n; });
    MyCoroutiner::ExecuteAfterDelayTime(0.5f, [&] { ++n; });
    // A null callback is accepted both with a wait and with the zero delay that would run at once.
    // The 20 frames below are 1.25 s, enough for every 0.5 s delay.
    MyCoroutiner::ExecuteAfterDelayTime(0.5f, nullptr);
    MyCoroutiner::ExecuteAfterDelayTime(0.0f, nullptr);
    engine.RunFrames(20);
    EXPECT_EQ(n, 2);
}

TEST_F(SchedulerTest, EndOfFrameRunsAfterTheFrameSteps) {
    std::vector<std::string> order;
    engine.AddPhaseHook(platform::FramePhase::Render, [&] { order.push_back("render"); });
    MyCoroutiner::ExecuteAfterEndOfFrame([&] { order.push_back("end"); });
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"render", "end"}));
}

TEST_F(SchedulerTest, FrameByFrame) {
    std::vector<std::pair<int, std::int64_t>> calls;
    const auto start = engine.FrameCount();
    // Index 0 is delivered inside the call and each later index one frame after the last, so three
    // calls give the pairs (0, 0), (1, 1), (2, 2). A count of 0 never calls back.
    MyCoroutiner::ExecuteFrameByFrame(3, [&](int i) { calls.push_back({i, engine.FrameCount() - start}); });
    ASSERT_EQ(calls.size(), 1u);
    engine.RunFrames(5);
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::int64_t>>{{0, 0}, {1, 1}, {2, 2}}));
    int none = 0;
    MyCoroutiner::ExecuteFrameByFrame(0, [&](int) { ++none; });
    engine.RunFrames(2);
    EXPECT_EQ(none, 0);
}

TEST_F(SchedulerTest, IntervalByTimeStep) {
    struct Case {
        float duration, step;
        std::vector<double> updates;
        double complete;
    };
    // 1/16 s frames: 0.375 s is six frames, 0.25 s four.
    const Case cases[] = {{1.0f, 0.375f, {0.375, 0.75}, 1.0},  // last partial step: no update
                          {0.75f, 0.25f, {0.25, 0.5}, 0.75}};  // last step fits exactly: no update
    // Updates come at multiples of the step that lie strictly before the duration. For 1.0 and
    // 0.375 these are 0.375 and 0.75, and the remaining 0.25 s ends in completion alone. For 0.75
    // and 0.25 the third multiple equals the duration, so only completion runs there.
    for (const auto& c : cases) {
        std::vector<double> updates;
        double complete = -1;
        const double start = Now();
        MyCoroutiner::SetInterval(c.duration, c.step, [&] { updates.push_back(Now() - start); },
                                  [&] { complete = Now() - start; });
        // 40 frames are 2.5 s, longer than either duration, so an update after completion would
        // also be recorded.
        engine.RunFrames(40);
        EXPECT_EQ(updates, c.updates);
        EXPECT_DOUBLE_EQ(complete, c.complete);
    }
    int completed = 0;
    MyCoroutiner::SetInterval(0.0f, 0.25f, [] { FAIL(); }, [&] { ++completed; });
    EXPECT_EQ(completed, 1);  // completes inside the starting call
}

TEST_F(SchedulerTest, IntervalByFrameStep) {
    int updates = 0;
    double complete = -1;
    const double start = Now();
    // An integer step counts frames instead of seconds. A step of 0 means no updates at all, while
    // completion still comes after the full 0.5 s.
    MyCoroutiner::SetInterval(0.5f, 0, [&] { ++updates; }, [&] { complete = Now() - start; });
    engine.RunFrames(20);
    EXPECT_EQ(updates, 0);
    EXPECT_DOUBLE_EQ(complete, 0.5);

    updates = 0;
    // At 1/16 s a frame, 0.5 s is 8 frames, and one update per 2 frames gives 4. The completion
    // callback may be null.
    MyCoroutiner::SetInterval(0.5f, 2, [&] { ++updates; }, nullptr);  // 8 frames
    engine.RunFrames(20);
    EXPECT_EQ(updates, 4);
}

TEST_F(SchedulerTest, StopAllSparesTheFrameworkScheduler) {
    int game = 0, framework = 0, later = 0;
    // 1.25 s is 20 frames, so both callbacks are still pending when StopAll runs after a single
    // step.
    MyCoroutiner::ExecuteAfterDelayTime("HideDestroyBombEffect", 1.25f, [&] { ++game; });
    MyPrivateCoroutiner::ExecuteAfterDelayTime("_DoUpdatePopupOverlay", 1.25f, [&] { ++framework; });
    engine.Step();
    MyCoroutiner::StopAll();
    // StopAll ends the routines but leaves their keys in the map, so a key that is present does
    // not prove that something is still pending.
    EXPECT_TRUE(MyCoroutiner::HasKey("HideDestroyBombEffect"));
    engine.RunFrames(40);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(framework, 1);
    // The leftover key must not block a new start under the same name.
    MyCoroutiner::ExecuteAfterDelayTime("HideDestroyBombEffect", 0.5f, [&] { ++later; });
    engine.RunFrames(20);
    EXPECT_EQ(later, 1);
    EXPECT_NE(MyCoroutiner::HostObject(), MyPrivateCoroutiner::HostObject());
    EXPECT_EQ(MyCoroutiner::HostObject()->Name(), "MyCoroutiner");
    EXPECT_TRUE(MyPrivateCoroutiner::HostObject()->IsPersistent());
}

TEST_F(SchedulerTest, StopByKey) {
    int n = 0;
    MyPrivateCoroutiner::ExecuteAfterDelayFrame("k", 2, [&] { ++n; });
    // Stopping by key cancels the pending callback and also removes the key, unlike StopAll. A key
    // that was never started is simply ignored.
    MyPrivateCoroutiner::Stop("k");
    MyPrivateCoroutiner::Stop("never-started");
    engine.RunFrames(5);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(MyPrivateCoroutiner::HasKey("k"));
}

TEST_F(SchedulerTest, TiedCallbackSkipsAGoneOwner) {
    auto* owner = platform::GameObject::Create("Popup");
    int tied = 0, untied = 0;
    MyCoroutiner::ExecuteAfterDelayTime(0.5f, [&] { ++tied; }, owner);
    MyCoroutiner::ExecuteAfterDelayTime(0.5f, [&] { ++untied; });
    // The first of the ten calls happens inside this line, so the count is already 1 before the
    // owner is destroyed. The other nine and the tied delay are then skipped, while the untied
    // delay still runs.
    MyCoroutiner::ExecuteFrameByFrame(10, [&](int) { ++tied; }, owner);
    EXPECT_EQ(tied, 1);
    platform::Destroy(owner);
    engine.RunFrames(20);
    EXPECT_EQ(tied, 1);
    EXPECT_EQ(untied, 1);
}

TEST_F(SchedulerTest, DestroyedHostIsRemadeWithAnEmptyKeyMap) {
    int n = 0;
    MyCoroutiner::ExecuteAfterDelayTime("k", 1.0f, [&] { ++n; });
    // Routines end with their host object, so the pending callback under "k" is lost. The next
    // start makes a new host that knows no keys. The total of 10 shows that only the new callback
    // ran, although 40 frames go past the old due time as well.
    platform::Destroy(MyCoroutiner::HostObject());
    engine.Step();
    EXPECT_EQ(MyCoroutiner::HostObject(), nullptr);
    MyCoroutiner::ExecuteAfterDelayTime(0.25f, [&] { n += 10; });
    EXPECT_FALSE(MyCoroutiner::HasKey("k"));
    engine.RunFrames(40);
    EXPECT_EQ(n, 10);
}

// Adds one per resume, three at most, with a frame between them. The pointer must stay valid until
// the routine ends or is stopped.
platform::Routine Counter(int* steps) {
    for (int i = 0; i < 3; ++i) {
        ++*steps;
        co_await platform::WaitForNextFrame{};
    }
}

TEST_F(SchedulerTest, CallerRoutinesKeyedAndUnkeyed) {
    int a = 0, b = 0;
    MyCoroutiner::Start(Counter(&a));
    EXPECT_EQ(a, 1);  // first step inside the call
    MyCoroutiner::Start("r", Counter(&b));
    // The first routine has already taken its one step inside its own start. It is then replaced
    // by a fresh routine that takes all three, which makes 1 + 3 = 4.
    MyCoroutiner::Start("r", Counter(&b));  // replaces the first
    engine.RunFrames(5);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1 + 3);
}

TEST_F(SchedulerTest, InnerStartUnderTheSameKeyWins) {
    std::vector<std::string> calls;
    MyCoroutiner::ExecuteFrameByFrame("k", 3, [&](int i) {
        calls.push_back("outer" + std::to_string(i));
        // The inner start happens while the outer one is still inside its own starting call. The
        // inner routine must keep the key once that call goes on, so outer1 and outer2 never come
        // and inner1 follows on the next frame.
        if (i == 0) MyCoroutiner::ExecuteFrameByFrame("k", 2, [&](int j) { calls.push_back("inner" + std::to_string(j)); });
    });
    engine.RunFrames(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "inner0", "inner1"}));
}

}  // namespace
