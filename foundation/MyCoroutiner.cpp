/*
 * Turns each delayed or repeated callback into a coroutine and runs it on a component of a host
 * object that survives scene loads. The entry points of both front classes build one of the shared
 * coroutines and pass it to their own Scheduler, which makes sure its host exists and, for a keyed
 * start, remembers the routine's id. These entry points give the owner to the coroutine and not to
 * the Scheduler, so a lost owner silences the callbacks while the waiting itself runs on.
 */
#include "foundation/MyCoroutiner.h"

#include <utility>

namespace MyCoroutinerDetail {

using platform::Routine;

bool IsGone(const Owner& owner) {
    // An empty handle means the callback was never tied to anything, which must be told apart from
    // a handle whose target has been freed. Only the latter gives null in the next test.
    if (owner.IsEmpty()) return false;
    platform::Object* target = owner.Get();
    if (target == nullptr) return true;
    if (auto* go = dynamic_cast<platform::GameObject*>(target)) return go->IsPendingDestroy();
    // A component is judged by its game object, since that is what carries the pending mark. Other
    // kinds of object count as present for as long as the handle resolves.
    if (auto* c = dynamic_cast<platform::Component*>(target))
        return c->GetGameObject() == nullptr || c->GetGameObject()->IsPendingDestroy();
    return false;
}

// Callback and owner are taken by value in all these coroutines, because they must live in the
// coroutine frame after the caller has returned.
Routine DelayUntilEndOfFrame(Callback cb, Owner owner) {
    co_await platform::WaitForEndOfFrame{};
    Invoke(cb, owner);
}

Routine DelayFrames(int delayFrame, Callback cb, Owner owner) {
    for (int i = 0; i < delayFrame; ++i) co_await platform::WaitForNextFrame{};
    Invoke(cb, owner);
}

Routine DelaySeconds(float delaySecond, Callback cb, Owner owner) {
    co_await platform::WaitForSeconds(delaySecond);
    Invoke(cb, owner);
}

Routine FrameByFrame(int totalFrame, FrameCallback cb, Owner owner) {
    for (int i = 0; i < totalFrame; ++i) {
        // The owner is checked anew for each frame, and a skipped call still uses up its index.
        // With totalFrame = 3 the calls are cb(0), cb(1) and cb(2), and the routine ends one frame
        // after the last.
        if (cb && !IsGone(owner)) cb(i);
        co_await platform::WaitForNextFrame{};
    }
}

Routine RepeatByFrameStep(float duration, int frameStep, Callback onUpdate, Callback onComplete, Owner owner) {
    int countFrame = 0;
    // Summed in double, so that short durations keep their precision once game time has grown
    // large.
    const double deadline = platform::Time::GameTime() + static_cast<double>(duration);
    while (platform::Time::GameTime() < deadline) {
        co_await platform::WaitForNextFrame{};
        ++countFrame;
        // With frameStep = 3 the updates come on the 3rd, 6th and 9th frame after the start. A
        // step of zero or less is never matched, because the count is at least 1 here, so only
        // onComplete runs. The deadline is tested before the wait, so the frame that passes it can
        // still bring an update.
        if (countFrame == frameStep) {
            countFrame = 0;
            Invoke(onUpdate, owner);
        }
    }
    Invoke(onComplete, owner);
}

Routine RepeatByTimeStep(float duration, float timeStep, Callback onUpdate, Callback onComplete, Owner owner) {
    const double deadline = platform::Time::GameTime() + static_cast<double>(duration);
    while (platform::Time::GameTime() < deadline) {
        const double remaining = deadline - platform::Time::GameTime();
        // The comparison is strict, so a step that would end exactly at the deadline gives no
        // update. If waits were exact, duration 1 with step 0.25 would update at 0.25, 0.5 and
        // 0.75, then only complete at 1. Recomputing the remainder each round keeps late wake-ups
        // from pushing the end back.
        if (static_cast<double>(timeStep) < remaining) {
            co_await platform::WaitForSeconds(timeStep);
            Invoke(onUpdate, owner);
        } else {
            co_await platform::WaitForSeconds(remaining);
        }
    }
    Invoke(onComplete, owner);
}

void Scheduler::_Initialize() {
    if (_coroutineObject.IsDestroyed() || _coroutineObject->IsPendingDestroy()) {
        auto& engine = platform::Engine::Current();
        platform::GameObject* go = engine.ActiveScene().FindRoot(_className);
        if (go == nullptr) go = platform::GameObject::Create(_className);
        platform::DontDestroyOnLoad(go);
        _coroutineObject = go;
        _coroutineInstance.Reset();
        // These ids were issued by the lost host's component, so they are forgotten together with
        // it.
        _dictionaryRoutine.clear();
    }
    // Also covers a host that is still there but has lost its component; the key map is then kept.
    if (_coroutineInstance.IsDestroyed()) {
        HostComponent* host = _coroutineObject->GetComponent<HostComponent>();
        if (host == nullptr) host = _coroutineObject->AddComponent<HostComponent>();
        _coroutineInstance = host;
    }
}

// No id is kept, so a routine started this way can't be ended through Stop().
void Scheduler::Start(Routine routine, Owner owner) {
    _Initialize();
    _coroutineInstance->StartRoutine(std::move(routine), std::move(owner));
}

void Scheduler::Start(const std::string& key, Routine routine, Owner owner) {
    _Initialize();
    if (auto it = _dictionaryRoutine.find(key); it != _dictionaryRoutine.end()) {
        if (it->second != 0) _coroutineInstance->StopRoutine(it->second);
        // The entry must be gone before the new routine starts, because the check after
        // StartRoutine() takes an entry under this key as proof of a nested start.
        _dictionaryRoutine.erase(it);
    }
    // Lets this call notice keyed starts made during the routine's first step. If this call takes
    // 8 and the first step starts the same key, that start takes 9 and stores its id; back here 9
    // differs from 8 and the key is present, so this routine is stopped. A nested start under
    // another key also changes the number, but leaves this key absent, and this id is stored as
    // usual.
    const std::uint64_t serial = ++_serial;
    HostComponent* host = _coroutineInstance.Get();
    const platform::RoutineId id = host->StartRoutine(std::move(routine), std::move(owner));
    // The first step may itself have started a routine under the same key; that
    // later request wins and this one is stopped.
    if (_serial != serial && _dictionaryRoutine.count(key) != 0) {
        // The handle is tested again because the first step may have destroyed the host component.
        if (id != 0 && _coroutineInstance) _coroutineInstance->StopRoutine(id);
        return;
    }
    _dictionaryRoutine[key] = id;
}

void Scheduler::Stop(const std::string& key) {
    // If the host was lost, this empties the map, and the key is then simply not found below.
    _Initialize();
    auto it = _dictionaryRoutine.find(key);
    if (it == _dictionaryRoutine.end()) return;
    if (it->second != 0) _coroutineInstance->StopRoutine(it->second);
    _dictionaryRoutine.erase(it);
}

void Scheduler::StopAll() {
    _Initialize();
    // Map entries are left in place, so HasKey() still returns true for the keys of stopped
    // routines.
    _coroutineInstance->StopAllRoutines();
}

}  // namespace MyCoroutinerDetail

using namespace MyCoroutinerDetail;

// Built at the first call and kept for the rest of the run. Each front class has its own
// Scheduler, so the same key used in both refers to two unrelated routines.
MyCoroutinerDetail::Scheduler& MyCoroutiner::_S() {
    static Scheduler scheduler("MyCoroutiner");
    return scheduler;
}

MyCoroutinerDetail::Scheduler& MyPrivateCoroutiner::_S() {
    static Scheduler scheduler("MyPrivateCoroutiner");
    return scheduler;
}

// ---- MyCoroutiner -----------------------------------------------------------

void MyCoroutiner::ExecuteAfterEndOfFrame(Callback onCallback, Owner owner) {
    Start(DelayUntilEndOfFrame(std::move(onCallback), std::move(owner)));
}

void MyCoroutiner::ExecuteAfterDelayFrame(int delayFrame, Callback onCallback, Owner owner) {
    if (delayFrame <= 0) return Invoke(onCallback, owner);
    Start(DelayFrames(delayFrame, std::move(onCallback), std::move(owner)));
}

void MyCoroutiner::ExecuteAfterDelayFrame(const std::string& key, int delayFrame, Callback onCallback, Owner owner) {
    if (delayFrame <= 0) return Invoke(onCallback, owner);
    Start(key, DelayFrames(delayFrame, std::move(onCallback), std::move(owner)));
}

void MyCoroutiner::ExecuteAfterDelayTime(float delaySecond, Callback onCallback, Owner owner) {
    // Written as a negated comparison so that NaN, too, runs the callback at once and never
    // reaches the wait.
    if (!(delaySecond > 0.0f)) return Invoke(onCallback, owner);
    Start(DelaySeconds(delaySecond, std::move(onCallback), std::move(owner)));
}

void MyCoroutiner::ExecuteAfterDelayTime(const std::string& key, float delaySecond, Callback onCallback,
                                         Owner owner) {
    if (!(delaySecond > 0.0f)) return Invoke(onCallback, owner);
    Start(key, DelaySeconds(delaySecond, std::move(onCallback), std::move(owner)));
}

void MyCoroutiner::ExecuteFrameByFrame(int totalFrame, FrameCallback onUpdateCallback, Owner owner) {
    // There is no shortcut for a count of zero or less: the routine starts and ends without
    // calling back.
    Start(FrameByFrame(totalFrame, std::move(onUpdateCallback), std::move(owner)));
}

void MyCoroutiner::ExecuteFrameByFrame(const std::string& key, int totalFrame, FrameCallback onUpdateCallback,
                                       Owner owner) {
    Start(key, FrameByFrame(totalFrame, std::move(onUpdateCallback), std::move(owner)));
}

// The type of the step picks the overload: 1 means every frame, 1.0f means every second. A double
// such as 0.5 converts equally well to both and does not compile.
void MyCoroutiner::SetInterval(float duration, int frameStep, Callback onUpdateCallback, Callback onCompleteCallback,
                               Owner owner) {
    Start(RepeatByFrameStep(duration, frameStep, std::move(onUpdateCallback), std::move(onCompleteCallback),
                            std::move(owner)));
}

void MyCoroutiner::SetInterval(const std::string& key, float duration, int frameStep, Callback onUpdateCallback,
                               Callback onCompleteCallback, Owner owner) {
    // Stopping or replacing the key ends the repeat without its onComplete, so cleanup that must
    // happen can't rely on that callback.
    Start(key, RepeatByFrameStep(duration, frameStep, std::move(onUpdateCallback), std::move(onCompleteCallback),
                                 std::move(owner)));
}

void MyCoroutiner::SetInterval(float duration, float timeStep, Callback onUpdateCallback, Callback onCompleteCallback,
                               Owner owner) {
    Start(RepeatByTimeStep(duration, timeStep, std::move(onUpdateCallback), std::move(onCompleteCallback),
                           std::move(owner)));
}

void MyCoroutiner::SetInterval(const std::string& key, float duration, float timeStep, Callback onUpdateCallback,
                               Callback onCompleteCallback, Owner owner) {
    Start(key, RepeatByTimeStep(duration, timeStep, std::move(onUpdateCallback), std::move(onCompleteCallback),
                                std::move(owner)));
}

// ---- MyPrivateCoroutiner ------------------------------------------------------

void MyPrivateCoroutiner::ExecuteAfterEndOfFrame(Callback action, Owner owner) {
    // Start here is this class's own, so the shared coroutine runs on the framework's host and
    // MyCoroutiner::StopAll() does not reach it.
    Start(DelayUntilEndOfFrame(std::move(action), std::move(owner)));
}

void MyPrivateCoroutiner::ExecuteAfterDelayFrame(int delayFrame, Callback onCallback, Owner owner) {
    if (delayFrame <= 0) return Invoke(onCallback, owner);
    Start(DelayFrames(delayFrame, std::move(onCallback), std::move(owner)));
}

void MyPrivateCoroutiner::ExecuteAfterDelayFrame(const std::string& key, int delayFrame, Callback onCallback,
                                                 Owner owner) {
    // Returns before the key is used, so nothing is recorded under it and HasKey() is unaffected.
    if (delayFrame <= 0) return Invoke(onCallback, owner);
    Start(key, DelayFrames(delayFrame, std::move(onCallback), std::move(owner)));
}

void MyPrivateCoroutiner::ExecuteAfterDelayTime(float delaySecond, Callback onCallback, Owner owner) {
    if (!(delaySecond > 0.0f)) return Invoke(onCallback, owner);
    Start(DelaySeconds(delaySecond, std::move(onCallback), std::move(owner)));
}

void MyPrivateCoroutiner::ExecuteAfterDelayTime(const std::string& key, float delaySecond, Callback onCallback,
                                                Owner owner) {
    if (!(delaySecond > 0.0f)) return Invoke(onCallback, owner);
    // A second call with the same key before the delay is over restarts the wait, and only the
    // later callback runs.
    Start(key, DelaySeconds(delaySecond, std::move(onCallback), std::move(owner)));
}
