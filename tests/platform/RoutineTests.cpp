/*
 * Checks when routines and scheduled callbacks run, counted in exact frames. A routine is a
 * coroutine started on a host component: its first step runs inside StartRoutine, and the engine
 * resumes it in later frames when its wait is over. The test bodies advance the engine by a known
 * number of frames of 1/60 second and compare counters or notes written by the routine. The same
 * pattern covers the ways a routine can end: by itself, by a stop call, by an exception, or
 * because its host or owner goes away.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "platform/Log.h"

using namespace platform;
using qmtest::Journal;

namespace {

class RoutineTest : public qmtest::EngineTest {
protected:
    // The base fixture is complete before this initializer runs, so the engine exists and Recorder
    // is registered by the time the host is created.
    Component* host = GameObject::Create("Host")->AddComponent<qmtest::Recorder>();
    std::vector<std::string> steps;
};

// Takes the list by reference, so the list has to outlive the routine, which keeps only the
// reference between frames.
Routine WaitZeroThenNote(std::vector<std::string>& out) {
    out.push_back("first");
    co_await WaitForSeconds(0.0);
    out.push_back("after0");
}

TEST_F(RoutineTest, FirstStepRunsInsideStartAndZeroWaitResumesNextFrame) {
    host->StartRoutine(WaitZeroThenNote(steps));
    // Checked before any frame has run: the part up to the first wait belongs to the StartRoutine
    // call itself.
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    engine.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "after0"}));
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

// Goes through five kinds of wait in turn and notes the frame in which each one resumed. The
// operation is passed by value, so the coroutine holds its own pointer to it while suspended.
Routine Waits(std::vector<std::string>& out, AsyncOperationPtr op) {
    co_await WaitForNextFrame();
    out.push_back("frame" + std::to_string(Time::FrameCount()));
    co_await WaitForSeconds(0.5);
    out.push_back("half" + std::to_string(Time::FrameCount()));
    co_await WaitForSecondsRealtime(0.25);
    out.push_back("real" + std::to_string(Time::FrameCount()));
    co_await WaitUntilDone(op);
    out.push_back("op" + std::to_string(Time::FrameCount()));
    co_await WaitForEndOfFrame();
    out.push_back("eof" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, WaitsResumeAtExactDeterministicFrames) {
    auto op = std::make_shared<AsyncOperation>();
    host->StartRoutine(Waits(steps, op));
    engine.RunFrames(1);  // frame 1: next frame
    EXPECT_EQ(steps.back(), "frame1");
    engine.RunFrames(30);  // 0.5 s after frame 1 (t = 1/60) is frame 31
    EXPECT_EQ(steps.back(), "half31");
    // 0.25 s is 15 frames of 1/60 s, and 31 + 15 = 46. Real time moves in step with the frames
    // here.
    engine.RunFrames(15);
    EXPECT_EQ(steps.back(), "real46");
    // The operation is unfinished during frames 47 to 49, so the list stays at three entries.
    engine.RunFrames(3);
    EXPECT_EQ(steps.size(), 3u);
    op->Finish(true);
    engine.Step();
    EXPECT_EQ(steps.back(), "eof50");  // the op resumes in frame 50, then the end of that frame
    EXPECT_EQ(steps[3], "op50");
}

// Counts before it waits, so after a start and n frames the count is n + 1.
Routine Forever(int& count) {
    while (true) {
        ++count;
        co_await WaitForNextFrame();
    }
}

TEST_F(RoutineTest, StopOneStopAllAndDeactivationEndRoutines) {
    int a = 0, b = 0;
    RoutineId ra = host->StartRoutine(Forever(a));
    host->StartRoutine(Forever(b));
    engine.RunFrames(2);
    // One step at the start plus two frames. By the later check b has had four frames, hence 5,
    // while a stays at 3.
    EXPECT_EQ(a, 3);
    host->StopRoutine(ra);
    engine.RunFrames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    host->StopAllRoutines();
    engine.Step();
    EXPECT_EQ(b, 5);
    int c = 0;
    host->StartRoutine(Forever(c));
    // Off and on again with no frame in between: the routine has to end at the deactivation
    // itself, not at a check made in the next frame.
    host->GetGameObject()->SetActive(false);
    host->GetGameObject()->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(c, 1);  // deactivation ended it for good
    LogCapture log;
    host->GetGameObject()->SetActive(false);
    // An id of 0 means the routine was not started.
    EXPECT_EQ(host->StartRoutine(Forever(c)), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, DestroyedHostStopsItsRoutines) {
    int n = 0;
    host->StartRoutine(Forever(n));
    // Taken before the destroy, because the handle can later report that the object is gone, which
    // a plain pointer cannot.
    Handle<GameObject> go(host->GetGameObject());
    Destroy(go.Get());
    engine.RunFrames(3);
    EXPECT_TRUE(go.IsDestroyed());
    EXPECT_EQ(n, 2);  // ran once at start and once in the frame of the destroy
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

Routine Child(std::vector<std::string>& out) {
    out.push_back("child1");
    co_await WaitForNextFrame();
    out.push_back("child2");
}

Routine Parent(std::vector<std::string>& out) {
    out.push_back("parent1");
    // Awaiting a routine runs it up to its own first wait at once. The parent continues in the
    // same frame in which the child ends, so a single step yields both "child2" and "parent2".
    co_await Child(out);
    out.push_back("parent2");
}

TEST_F(RoutineTest, NestedRoutineRunsFirstStepAtOnceAndParentResumesAfterIt) {
    host->StartRoutine(Parent(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"parent1", "child1"}));
    engine.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"parent1", "child1", "child2", "parent2"}));
}

// Throws only after a wait, so the exception comes up while the engine is resuming the routine in
// a frame and not inside StartRoutine.
Routine Throws(int& n) {
    ++n;
    co_await WaitForNextFrame();
    throw std::runtime_error("routine broke");
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndStopped) {
    int n = 0;
    LogCapture log;
    host->StartRoutine(Throws(n));
    engine.RunFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine broke"));
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

// Stops its own host's routines while it is still running, in its first step and before
// StartRoutine has returned. The second increment lies behind the wait, so n stays 1 only if the
// routine is not resumed.
Routine StopsItself(Component* self, int& n) {
    ++n;
    self->StopAllRoutines();
    co_await WaitForNextFrame();
    ++n;
}

TEST_F(RoutineTest, RoutineStoppingItsOwnHostEndsSafely) {
    int n = 0;
    host->StartRoutine(StopsItself(host, n));
    engine.RunFrames(2);
    EXPECT_EQ(n, 1);
}

TEST_F(RoutineTest, ScheduledCallbacksRunOnTimeAndTiedOnesSkipGoneOwners) {
    std::vector<std::string> calls;
    // 0.1 s is 6 frames of 1/60 s, so this runs in the last frame of the test.
    engine.After(0.1, [&] { calls.push_back("after" + std::to_string(Time::FrameCount())); });
    engine.NextFrame([&] { calls.push_back("next" + std::to_string(Time::FrameCount())); });
    engine.AtEndOfFrame([&] { calls.push_back("eof" + std::to_string(Time::FrameCount())); });
    GameObject* owner = GameObject::Create("Owner");
    // Would be due in frame 3, but its owner is destroyed before that, so the callback is dropped
    // without a call.
    engine.After(0.05, [&] { calls.push_back("tied"); }, Handle<Object>(owner));
    ScheduleId cancelled = engine.NextFrame([&] { calls.push_back("cancelled"); });
    engine.Cancel(cancelled);
    Destroy(owner);
    engine.RunFrames(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"next1", "eof1", "after6"}));
}

TEST_F(RoutineTest, PhaseHooksRunInFrameOrder) {
    std::vector<std::string> order;
    auto* r = static_cast<qmtest::Recorder*>(host);
    // Update and LateUpdate are written to the journal only with this switched on.
    r->recordSteps = true;
    engine.AddPhaseHook(FramePhase::Render, [&] { order.push_back("render"); });
    engine.AddPhaseHook(FramePhase::Input, [&] { order.push_back("input"); });
    engine.AddPhaseHook(FramePhase::Layout, [&] { order.push_back("layout"); });
    engine.AddPhaseHook(FramePhase::Animator, [&] { order.push_back("animator"); });
    int tweens = engine.AddPhaseHook(FramePhase::Tweens, [&] { order.push_back("tweens"); });
    // Added last but with order -1, so it runs before the other Tweens hook, which has the default
    // order.
    engine.AddPhaseHook(FramePhase::Tweens, [&] { order.push_back("tweens-first"); }, -1);
    // Drops what the host wrote when it was created. Start remains in the expected list because it
    // waits for the first frame.
    Journal().clear();
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "tweens-first", "tweens", "animator", "layout", "render"}));
    // The journal and the hook list are separate, so this checks the order among the component
    // callbacks, not their place between the hooks.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Start", "R.Update", "R.LateUpdate"}));
    engine.RemovePhaseHook(tweens);
    order.clear();
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "tweens-first", "animator", "layout", "render"}));
}

TEST_F(RoutineTest, HeadlessClocksAdvanceDeterministically) {
    HeadlessBackend* h = engine.Headless();
    ASSERT_NE(h, nullptr);
    // 60 frames are one second, so the wall clock should end 1000 ms later. The jump of 10 s below
    // then adds 10000 ms.
    h->SetWallClock(1'700'000'000'000);
    engine.RunFrames(60);
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Time::FrameCount(), 60);
    EXPECT_NEAR(Time::RealTimeSinceStartup(), 1.0, 1e-9);
    EXPECT_EQ(Time::WallClockUtcMs(), 1'700'000'001'000);
    h->AdvanceRealTime(10.0);
    EXPECT_EQ(Time::WallClockUtcMs(), 1'700'000'011'000);
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-9);  // game time moves only with frames
    int frames = 0;
    // The condition becomes true on its sixth call, well within the limit of 100 frames. The next
    // call gives up after 3 frames and reports false.
    EXPECT_TRUE(engine.RunUntil([&] { return ++frames > 5; }, 100));
    EXPECT_FALSE(engine.RunUntil([] { return false; }, 3));
}

}  // namespace

namespace {

Routine LongChild(int& n) {
    while (true) {
        ++n;
        co_await WaitForNextFrame();
    }
}

// The flag is set only if the child returns. The child loops forever, so a true value would mean
// that stopping it had resumed the parent.
Routine LongParent(int& n, bool& after) {
    co_await LongChild(n);
    after = true;
}

TEST_F(RoutineTest, StoppingAParentInsideANestedRoutineEndsBoth) {
    int n = 0;
    bool after = false;
    host->StartRoutine(LongParent(n, after));
    engine.RunFrames(2);
    EXPECT_EQ(n, 3);
    host->StopAllRoutines();
    engine.RunFrames(2);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(after);
    host->StartRoutine(LongParent(n, after));
    // The same nesting again, this time ended by destroying the host instead of by a stop call.
    Destroy(host->GetGameObject());
    engine.RunFrames(2);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

Routine UntilFlag(const bool& flag, std::int64_t& resumedAt) {
    // The condition holds a reference to the caller's flag, so it sees the change made between
    // frames.
    co_await WaitUntil([&flag] { return flag; });
    resumedAt = Time::FrameCount();
}

TEST_F(RoutineTest, ConditionIsTestedEachFrame) {
    bool flag = false;
    std::int64_t at = 0;
    host->StartRoutine(UntilFlag(flag, at));
    engine.RunFrames(3);
    EXPECT_EQ(at, 0);
    // Frames 1 to 3 saw false. Set now, the flag is seen in the next frame, which is frame 4.
    flag = true;
    engine.Step();
    EXPECT_EQ(at, 4);
}

// A condition that owns what it tests keeps it alive until the routine is done,
// and lets go of it exactly once (the wait is named before it is awaited).
Routine UntilShared(std::shared_ptr<bool> ready, int& steps) {
    auto wait = WaitUntil([ready] { return *ready; });
    co_await wait;
    ++steps;
}

TEST_F(RoutineTest, ConditionOwningSharedStateReleasesItOnce) {
    auto ready = std::make_shared<bool>(false);
    int steps = 0;
    host->StartRoutine(UntilShared(ready, steps));
    engine.RunFrames(2);
    // The test holds one reference itself, so anything above 1 is held by the waiting routine.
    EXPECT_GT(ready.use_count(), 1);
    *ready = true;
    engine.RunFrames(2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ready.use_count(), 1);
}

}  // namespace

namespace {

Routine CountFrames(int& n) {
    while (true) {
        ++n;
        co_await WaitForNextFrame();
    }
}

TEST_F(RoutineTest, RoutineTiedToAnOwnerEndsWhenTheOwnerGoes) {
    GameObject* owner = GameObject::Create("Owner");
    // Made while the owner exists and used again after it is gone, to try both cases with one
    // handle.
    const Handle<Object> ownerHandle(owner);
    int tied = 0, free = 0;
    host->StartRoutine(CountFrames(tied), ownerHandle);
    host->StartRoutine(CountFrames(free));
    engine.RunFrames(2);
    EXPECT_EQ(tied, 3);
    Destroy(owner);
    engine.RunFrames(3);  // freed at the end of the first of these frames
    // 3 so far plus the one frame in which the owner was still there make 4. The untied routine
    // gets all three frames, 1 + 2 + 3 = 6.
    EXPECT_EQ(tied, 4);
    EXPECT_EQ(free, 6);
    EXPECT_EQ(engine.RoutineCount(), 1u);
    // An owner already gone: the routine never takes its first step.
    EXPECT_EQ(host->StartRoutine(CountFrames(tied), ownerHandle), 0u);
    EXPECT_EQ(tied, 4);
}

}  // namespace
