/*
 * Suspends coroutines by recording, in a state shared by a whole nest of routines, what the
 * innermost one waits for. Awaiting a routine links it to its parent and starts it at once; when
 * it finishes, control passes straight back to that parent. An exception marks the shared state
 * failed, which ends the whole nest.
 */
#include "platform/Routine.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <string>

namespace platform {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // An exception reaches unhandled_exception() before this point, so a failed nested routine
    // does not resume its parent; the state is marked done instead.
    if (p.parent && p.state && !p.state->failed) {
        // The outer routine goes on at once; it destroys this frame with its temporary.
        return p.parent;
    }
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown failure";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("[Routine] Step(): the routine failed and was stopped: " + what);
    if (state) state->failed = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
    promise_type& inner = h_.promise();
    inner.parent = outer;
    inner.state = outer.promise().state;
    return h_;  // the nested routine's first step runs now
}

void detail::WaitAwaiter::Suspend(Routine::Handle h, WaitKind kind, double until, AsyncOperationPtr op,
                                  std::function<bool()> pred) const {
    RoutineState* s = h.promise().state;
    if (!s) return;
    s->wait = kind;
    s->until = until;
    s->op = std::move(op);
    s->pred = std::move(pred);
    if (Engine::HasCurrent()) {
        s->waitFrame = Engine::Current().FrameCount();
    }
    // Inside a nested routine this is the nested handle, not the root's.
    s->current = h;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    double now = Engine::HasCurrent() ? Engine::Current().GameTime() : 0.0;
    // At game time 10.0, a wait of 0.5 seconds stores 10.5 as the time to resume.
    Suspend(h, WaitKind::GameSeconds, now + seconds, nullptr, nullptr);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    double now = Engine::HasCurrent() ? Engine::Current().RealTimeSinceStartup() : 0.0;
    Suspend(h, WaitKind::RealSeconds, now + seconds, nullptr, nullptr);
}

}  // namespace platform
