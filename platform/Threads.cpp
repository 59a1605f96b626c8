#include "platform/Threads.h"

#include "platform/Log.h"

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

WorkerPool::WorkerPool(std::shared_ptr<MainThreadDispatcher> dispatcher) : dispatcher_(std::move(dispatcher)) {}

WorkerPool::~WorkerPool() { JoinAll(); }

void WorkerPool::Start(std::string name, std::function<void()> work, std::function<void(bool)> onDone) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<MainThreadDispatcher> dispatcher = dispatcher_;
    std::string threadName = name;
    std::thread thread([work = std::move(work), onDone = std::move(onDone), finished, dispatcher, threadName]() mutable {
        bool ok = true;
        try {
            if (work) work();
        } catch (const std::exception& e) {
            ok = false;
            Log::Error("[WorkerPool] " + threadName + "(): the worker failed: " + e.what());
        } catch (...) {
            ok = false;
            Log::Error("[WorkerPool] " + threadName + "(): the worker failed.");
        }
        if (onDone && dispatcher) {
            dispatcher->Post([onDone = std::move(onDone), ok] { onDone(ok); });
        }
        finished->store(true);
    });
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.push_back(Worker{std::move(name), std::move(thread), finished});
}

void WorkerPool::ReapFinished() {
    std::vector<Worker> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->finished->load()) {
                done.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& w : done)
        if (w.thread.joinable()) w.thread.join();
}

void WorkerPool::JoinAll() {
    std::vector<Worker> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        all.swap(workers_);
    }
    for (auto& w : all)
        if (w.thread.joinable()) w.thread.join();
}

std::size_t WorkerPool::RunningCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const auto& w : workers_)
        if (!w.finished->load()) ++n;
    return n;
}

}  // namespace platform
