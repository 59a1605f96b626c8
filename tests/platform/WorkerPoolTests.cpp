// The engine's worker pool: at most its size of threads, made only as work
// comes and kept for the next work; work beyond the size waits its turn; the
// pool waits for all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/Log.h"
#include "platform/Threads.h"

using namespace platform;

namespace {

// Holds works until opened.
class Gate {
public:
    // Counts the caller in before blocking, so WaitForWaiting can tell that a work has really
    // arrived. The wait releases the mutex, which lets further works in. Arrivals and the opening
    // share one condition variable, so notify_all is needed: notify_one could wake the wrong kind
    // of waiter.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void WaitForWaiting(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= n; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_, and not lowered when a work leaves: it counts arrivals so far.
    int waiting_ = 0;
    bool open_ = false;
};

TEST(WorkerPool, IsSizedToTheMachineAndMakesThreadsOnlyForWork) {
    auto dispatcher = std::make_shared<MainThreadDispatcher>();
    WorkerPool machine(dispatcher);
    // hardware_concurrency() may return 0 when the count is unknown, so the size has a floor of
    // two: 0 or 1 gives 2, 8 gives 8.
    EXPECT_EQ(machine.Size(), std::max<std::size_t>(2, std::thread::hardware_concurrency()));
    EXPECT_EQ(machine.ThreadCount(), 0u) << "an idle pool has no threads";

    WorkerPool pool(dispatcher, 3);
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> done{0};
        pool.Start("one", [&done] { ++done; });
        // The work holds a reference to this round's done, so it must finish before the round
        // ends.
        pool.JoinAll();
        EXPECT_EQ(done.load(), 1);
        EXPECT_EQ(pool.ThreadCount(), 1u) << "one work at a time reuses one thread (round " << round << ")";
    }
}

TEST(WorkerPool, WorkBeyondTheSizeWaitsItsTurnOnTheSameThreads) {
    auto dispatcher = std::make_shared<MainThreadDispatcher>();
    WorkerPool pool(dispatcher, 3);
    Gate gate;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> done{0}, delivered{0};
    constexpr int kWorks = 40;
    for (int i = 0; i < kWorks; ++i)
        pool.Start(
            "work",
            [&] {
                {
                    // The lock ends before the gate. Held across gate.Wait(), it would keep the
                    // second worker out and WaitForWaiting(3) would not return.
                    std::lock_guard<std::mutex> lock(mutex);
                    threads.insert(std::this_thread::get_id());
                }
                gate.Wait();
                ++done;
            },
            [&delivered](bool ok) { delivered += ok ? 1 : 0; });
    // Once three works stand at the gate, the counts below no longer depend on timing.
    gate.WaitForWaiting(3);
    EXPECT_EQ(pool.ThreadCount(), 3u);
    // Queued works count as running too: 3 at the gate and 37 in the queue make 40.
    EXPECT_EQ(pool.RunningCount(), static_cast<std::size_t>(kWorks)) << "three run, the rest wait";
    EXPECT_EQ(done.load(), 0);
    // Must come before JoinAll, which would otherwise wait for works that are held at the gate.
    gate.Open();
    pool.JoinAll();
    EXPECT_EQ(done.load(), kWorks);
    EXPECT_EQ(pool.RunningCount(), 0u);
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_EQ(pool.ThreadCount(), 3u);
    EXPECT_EQ(delivered.load(), 0) << "results wait for the main thread";
    EXPECT_EQ(dispatcher->Drain(), kWorks);
    EXPECT_EQ(delivered.load(), kWorks);
}

TEST(WorkerPool, WaitsForWorkStartedByWorkAndForWorkThatFails) {
    auto dispatcher = std::make_shared<MainThreadDispatcher>();
    std::atomic<int> done{0};
    std::atomic<int> failed{0};
    LogCapture log;
    {
        WorkerPool pool(dispatcher, 2);
        pool.Start("parent", [&] {
            // Gives JoinAll time to be waiting already when the child is started, so the join has
            // to cover work added during it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pool.Start("child", [&done] { ++done; });
            ++done;
        });
        // The exception stays inside the pool: it becomes an error line, which the capture above
        // takes, and ok == false for the callback.
        pool.Start("fails", [] { throw std::runtime_error("broken on purpose"); },
                   [&failed](bool ok) { failed += ok ? 0 : 1; });
        pool.JoinAll();
        EXPECT_EQ(done.load(), 2);
        // No JoinAll follows, so only the pool's destructor can bring the count from 2 to 3.
        pool.Start("last", [&done] { ++done; });
    }  // the pool waits for the last work before its threads go
    EXPECT_EQ(done.load(), 3);
    // The dispatcher outlives the pool, so the callback of the failed work is still queued and
    // runs here.
    dispatcher->Drain();
    EXPECT_EQ(failed.load(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken on purpose"));
}

}  // namespace
