// Resumable routines on a host component, written as C++20 coroutines:
//
//   platform::Routine Blink(Handle<Image> image) {
//       while (true) {
//           co_await platform::WaitForSeconds(0.5f);
//           ...
//       }
//   }
//   RoutineId id = component->StartRoutine(Blink(image));
//
// The first step runs inside StartRoutine. A routine can wait for the next
// frame, seconds of game time, real seconds, the end of the frame, an operation
// being done, a condition, or another routine (co_await Child()), which runs
// its first step at once. A routine ends when its host's object is deactivated
// or destroyed, when the host stops it, or when it returns. A routine started
// with an owner (StartRoutine(routine, owner)) also ends, without another
// step, once that owner is gone: a component, an object, or a life of
// MyLifeToken (foundation/MyLifeToken.h).
#pragma once

#include "platform/AsyncOperation.h"
#include "platform/Object.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

using RoutineId = std::uint64_t;  // 0 is "no routine"

enum class WaitKind {
    None,          // not suspended (running or finished)
    NextFrame,     // resume in the routines step of the next frame
    GameSeconds,   // resume once game time has reached `until`
    RealSeconds,   // resume once real time has reached `until`
    EndOfFrame,    // resume at the end of this frame (after rendering)
    Operation,     // resume once the operation is done
    Predicate,     // resume once the condition holds (tested each frame)
};

class Component;

namespace detail {
// The engine's record of one started routine (nested routines share it).
struct RoutineState {
    RoutineId id = 0;
    Component* host = nullptr;
    std::shared_ptr<LifeToken> hostToken;
    std::shared_ptr<LifeToken> ownerToken;  // null when the routine is tied to its host alone
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;  // the innermost suspended routine
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    AsyncOperationPtr op;
    std::function<bool()> pred;
    std::int64_t waitFrame = 0;     // frame in which the wait began
    std::uint64_t waitSerial = 0;   // phase in which the wait began
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool failed = false;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine from inside another runs it as a nested step: its first
    // step runs at once, and the outer routine goes on when it has returned.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
// Base of the wait objects; each records what the routine waits for.
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    void Suspend(Routine::Handle h, WaitKind kind, double until, AsyncOperationPtr op,
                 std::function<bool()> pred) const;
};
}  // namespace detail

// Waits until the routines step of the next frame.
struct WaitForNextFrame : detail::WaitAwaiter {
    void await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::NextFrame, 0, nullptr, nullptr); }
};

// Waits `seconds` of game time; zero or less resumes in the next frame.
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Routine::Handle h) const;
};

// Waits `seconds` of real time since start.
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Routine::Handle h) const;
};

// Waits for the end of the current frame, after rendering.
struct WaitForEndOfFrame : detail::WaitAwaiter {
    void await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::EndOfFrame, 0, nullptr, nullptr); }
};

// Waits until the operation is done (an absent operation resumes next frame).
struct WaitUntilDone : detail::WaitAwaiter {
    explicit WaitUntilDone(AsyncOperationPtr o) : op(std::move(o)) {}
    AsyncOperationPtr op;
    void await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::Operation, 0, op, nullptr); }
};

// Waits until the condition holds; it is tested in the routines step of each later frame.
// GCC 12 destroys a lambda written inside a co_await expression twice. When the
// lambda captures anything with a destructor (a shared_ptr, a string), name the
// wait first:   auto ready = WaitUntil([p] { return *p; }); co_await ready;
// Captures by reference or of plain values are safe either way.
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    void await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::Predicate, 0, nullptr, pred); }
};

}  // namespace platform
