// An operation that finishes later (a scene load, a resource request, a release
// of unreferenced resources). Routines can wait for one with co_await WaitUntilDone(op).
#pragma once

#include <memory>

namespace platform {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return done_; }
    // 0 until done, then 1 (the engine's requests finish in one step).
    float Progress() const { return done_ ? 1.0f : progress_; }
    // False when the operation finished without its result (a missing scene or asset).
    bool Succeeded() const { return succeeded_; }

    void SetProgress(float p) { progress_ = p; }
    void Finish(bool succeeded) {
        done_ = true;
        succeeded_ = succeeded;
    }

private:
    bool done_ = false;
    bool succeeded_ = false;
    float progress_ = 0.0f;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace platform
