// Threads: the engine's worker pool and the main-thread dispatcher.
//
// A work is one function run on one of the pool's threads; every failure
// inside it is caught and logged, and the engine waits for all of them at
// shutdown. Results for the main thread go through the dispatcher, which the
// frame loop drains at the start of each frame:
//
//   engine.Workers().Start("fetch", [d = engine.DispatcherShared()] {
//       auto value = Compute();
//       d->Post([value] { Use(value); });   // runs on the main thread
//   });
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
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

// One pool of worker threads sized to the machine (its hardware threads, at
// least two). Threads are made as work comes, up to that size, and wait
// without waking while there is none; work beyond the size waits its turn.
class WorkerPool {
public:
    // `threads` 0: the machine's hardware threads (at least two).
    explicit WorkerPool(std::shared_ptr<MainThreadDispatcher> dispatcher, std::size_t threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `work` on a worker thread. `onDone` (optional) runs on the main
    // thread afterwards with whether the work finished without failure.
    void Start(std::string name, std::function<void()> work, std::function<void(bool)> onDone = nullptr);
    // Asks every long worker to give up (the engine does at shutdown, before
    // it waits for them); a worker that can stop early polls the flag of
    // StopFlag() and returns.
    void RequestStop() { stop_->store(true); }
    std::shared_ptr<const std::atomic<bool>> StopFlag() const { return stop_; }
    // Waits until every work started so far (and any it started) is done.
    void JoinAll();
    // Work started and not yet done (running or waiting its turn).
    std::size_t RunningCount() const;
    // The most threads the pool makes, and how many it has made.
    std::size_t Size() const { return size_; }
    std::size_t ThreadCount() const;

private:
    struct Job {
        std::string name;
        std::function<void()> work;
        std::function<void(bool)> onDone;
    };
    void Loop();
    void Run(Job& job);

    std::shared_ptr<MainThreadDispatcher> dispatcher_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    const std::size_t size_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // work came, or the pool closes
    std::condition_variable idle_;  // the last work is done
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
    std::size_t waiting_ = 0;  // threads waiting for work
    std::size_t busy_ = 0;     // works running
    bool closing_ = false;
};

}  // namespace platform
