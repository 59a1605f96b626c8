// Threads: one-shot workers and the main-thread dispatcher.
//
// A worker runs one function on its own thread; every failure inside it is
// caught and logged, and the engine joins it (finished ones each frame, all at
// shutdown). Results for the main thread go through the dispatcher, which the
// frame loop drains at the start of each frame:
//
//   engine.Workers().Start("fetch", [d = engine.DispatcherShared()] {
//       auto value = Compute();
//       d->Post([value] { Use(value); });   // runs on the main thread
//   });
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class MainThreadDispatcher {
public:
    // Thread-safe. After the engine shut down, posted callbacks are dropped.
    void Post(std::function<void()> callback);
    // Main thread: runs everything posted so far, in order. Returns how many ran.
    int Drain();
    void Close();
    std::size_t PendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    bool closed_ = false;
};

class WorkerPool {
public:
    explicit WorkerPool(std::shared_ptr<MainThreadDispatcher> dispatcher);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts `work` on a new thread. `onDone` (optional) runs on the main thread
    // afterwards with whether the work finished without failure.
    void Start(std::string name, std::function<void()> work, std::function<void(bool)> onDone = nullptr);
    // Joins the workers that have finished.
    void ReapFinished();
    // Asks every long worker to give up (the engine does at shutdown, before
    // it joins them); a worker that can stop early polls the flag of
    // StopFlag() and returns.
    void RequestStop() { stop_->store(true); }
    std::shared_ptr<const std::atomic<bool>> StopFlag() const { return stop_; }
    // Joins every worker (waits for them).
    void JoinAll();
    std::size_t RunningCount() const;

private:
    struct Worker {
        std::string name;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::shared_ptr<MainThreadDispatcher> dispatcher_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    mutable std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace platform
