/*
 * Runs queued functions on a limited set of threads and passes their completion callbacks to a
 * queue that another thread empties. A job enters through Start, is taken by a thread in Loop and
 * executed by Run with the pool's lock released. Its onDone is then posted to the dispatcher,
 * where it waits until Drain is called. Pool and dispatcher each guard their state with their own
 * mutex.
 */
#include "platform/Threads.h"

#include "platform/Log.h"

#include <algorithm>
#include <exception>

namespace platform {

void MainThreadDispatcher::Post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(callback));
}

int MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        // Swapping the queue out lets callbacks run without the lock, so one may call Post itself;
        // what it posts waits for the next Drain.
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    int ran = 0;
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("[MainThreadDispatcher] Drain(): a posted callback failed: ") + e.what());
        } catch (...) {
            Log::Error("[MainThreadDispatcher] Drain(): a posted callback failed.");
        }
        ++ran;
    }
    return ran;
}

void MainThreadDispatcher::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    queue_.clear();
}

std::size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

WorkerPool::WorkerPool(std::shared_ptr<MainThreadDispatcher> dispatcher, std::size_t threads)
    : dispatcher_(std::move(dispatcher)),
      size_(threads > 0 ? threads : std::max<std::size_t>(2, std::thread::hardware_concurrency())) {}

WorkerPool::~WorkerPool() {
    // Waiting comes first, so jobs started by running jobs still finish before closing_ is set.
    // The threads must then be joined, since destroying a joinable std::thread ends the program.
    JoinAll();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void WorkerPool::Start(std::string name, std::function<void()> work, std::function<void(bool)> onDone) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With one waiting thread and one queued job, 1 > 1 is false and no thread is made. A
        // second job queued before that thread wakes gives 2 > 1 and adds a thread, if size_
        // allows.
        queue_.push_back(Job{std::move(name), std::move(work), std::move(onDone)});
        // A new thread only when no waiting one can take the work.
        if (queue_.size() > waiting_ && threads_.size() < size_) threads_.emplace_back([this] { Loop(); });
    }
    wake_.notify_one();
}

void WorkerPool::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++waiting_;
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        --waiting_;
        if (queue_.empty()) return;  // closing, nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock as the pop, so JoinAll and RunningCount see the job as either
        // queued or busy, with no gap between.
        ++busy_;
        lock.unlock();
        Run(job);
        lock.lock();
        --busy_;
        if (busy_ == 0 && queue_.empty()) idle_.notify_all();
    }
}

void WorkerPool::Run(Job& job) {
    bool ok = true;
    try {
        if (job.work) job.work();
    } catch (const std::exception& e) {
        ok = false;
        Log::Error("[WorkerPool] " + job.name + "(): the worker failed: " + e.what());
    } catch (...) {
        ok = false;
        Log::Error("[WorkerPool] " + job.name + "(): the worker failed.");
    }
    // Posted before Loop lowers busy_, so when JoinAll returns the callback has already been
    // handed over. A failed job still reports, with false.
    if (job.onDone && dispatcher_) dispatcher_->Post([onDone = std::move(job.onDone), ok] { onDone(ok); });
    // The work's captures go here, on its thread, not while the pool's lock is held.
    job = Job{};
}

void WorkerPool::JoinAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Must not be called from inside a job: that job's own busy_ count would keep the wait from
    // ending.
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

std::size_t WorkerPool::RunningCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_ + queue_.size();
}

std::size_t WorkerPool::ThreadCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

}  // namespace platform
