// Delayed actions: callbacks after seconds of game time or frames, at the end
// of the frame, once per frame, or repeatedly; and caller-supplied routines,
// with or without a key. A routine started under a key replaces the one still
// pending under it. A delay of zero or less runs the callback at once, inside
// the call (a keyed call then leaves the key's pending routine alone).
//
// MyCoroutiner serves the game; MyPrivateCoroutiner is the framework's own
// twin (no StopAll, no frame-by-frame, no repeat). Each runs its routines on a
// persistent host object of its own, named after the class, so that
// MyCoroutiner::StopAll() never stops the framework's routines.
//
// A callback that uses an object can be tied to it: pass an owner as the
// last argument and the callback is skipped once that owner is gone (a
// component or object destroyed, or a life of MyLifeToken ended). A routine
// started with an owner ends before its next step once the owner is gone.
// Untied callbacks and routines always run.
//
//   MyCoroutiner::ExecuteAfterDelayTime("HideDestroyBombEffect", 1.25f, [this] { Hide(); }, this);
//   MyCoroutiner::ExecuteAfterDelayTime(0.5f, [this] { _ShowBanner(); }, Life());  // a screen's life
//   MyCoroutiner::Start("GameScene_Intro", _DoIntro(), _boardLife);               // dropped at Renew()
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Engine.h"

namespace MyCoroutinerDetail {

using Callback = std::function<void()>;
using FrameCallback = std::function<void(int)>;
using Owner = platform::Handle<platform::Object>;

// Whether a tied owner is gone: freed, or destroyed and waiting for the end of the frame.
bool IsGone(const Owner& owner);

// Runs cb unless it is empty or tied to an owner that is gone.
inline void Invoke(const Callback& cb, const Owner& owner) {
    if (!cb) return;
    if (IsGone(owner)) return;
    cb();
}

platform::Routine DelayUntilEndOfFrame(Callback cb, Owner owner);
platform::Routine DelayFrames(int delayFrame, Callback cb, Owner owner);
platform::Routine DelaySeconds(float delaySecond, Callback cb, Owner owner);
platform::Routine FrameByFrame(int totalFrame, FrameCallback cb, Owner owner);
platform::Routine RepeatByFrameStep(float duration, int frameStep, Callback onUpdate, Callback onComplete,
                                    Owner owner);
platform::Routine RepeatByTimeStep(float duration, float timeStep, Callback onUpdate, Callback onComplete,
                                   Owner owner);

// The host component: no behaviour of its own, every routine runs on it.
class HostComponent : public platform::Component {
    QM_COMPONENT(HostComponent)
public:
    HostComponent() = default;
};

// Host, key map and the operations shared by both schedulers.
class Scheduler {
public:
    explicit Scheduler(const char* className) : _className(className) {}

    void Start(platform::Routine routine, Owner owner = {});
    void Start(const std::string& key, platform::Routine routine, Owner owner = {});
    void Stop(const std::string& key);
    void StopAll();
    // Whether the key is in the map (an entry stays after its routine ended).
    bool HasKey(const std::string& key) const { return _dictionaryRoutine.count(key) != 0; }
    platform::GameObject* HostObject() const { return _coroutineObject.Get(); }

private:
    void _Initialize();

    const char* _className;
    platform::Handle<platform::GameObject> _coroutineObject;
    platform::Handle<HostComponent> _coroutineInstance;
    std::map<std::string, platform::RoutineId> _dictionaryRoutine;
    std::uint64_t _serial = 0;
};

}  // namespace MyCoroutinerDetail

class MyCoroutiner {
public:
    using Callback = MyCoroutinerDetail::Callback;
    using FrameCallback = MyCoroutinerDetail::FrameCallback;
    using Owner = MyCoroutinerDetail::Owner;

    MyCoroutiner() = delete;

    static void Start(platform::Routine routine, Owner owner = {}) { _S().Start(std::move(routine), std::move(owner)); }
    static void Start(const std::string& key, platform::Routine routine, Owner owner = {}) {
        _S().Start(key, std::move(routine), std::move(owner));
    }
    static void Stop(const std::string& key) { _S().Stop(key); }
    // Stops every routine of this scheduler (not those of MyPrivateCoroutiner);
    // the key map is kept.
    static void StopAll() { _S().StopAll(); }

    static void ExecuteAfterEndOfFrame(Callback onCallback, Owner owner = {});
    static void ExecuteAfterDelayFrame(int delayFrame, Callback onCallback, Owner owner = {});
    static void ExecuteAfterDelayFrame(const std::string& key, int delayFrame, Callback onCallback, Owner owner = {});
    static void ExecuteAfterDelayTime(float delaySecond, Callback onCallback, Owner owner = {});
    static void ExecuteAfterDelayTime(const std::string& key, float delaySecond, Callback onCallback,
                                      Owner owner = {});
    // cb(0) inside the call, cb(1) in the next frame, ... cb(totalFrame - 1).
    static void ExecuteFrameByFrame(int totalFrame, FrameCallback onUpdateCallback, Owner owner = {});
    static void ExecuteFrameByFrame(const std::string& key, int totalFrame, FrameCallback onUpdateCallback,
                                    Owner owner = {});
    // onUpdate every frameStep-th frame until duration has passed, then onComplete.
    static void SetInterval(float duration, int frameStep, Callback onUpdateCallback, Callback onCompleteCallback,
                            Owner owner = {});
    static void SetInterval(const std::string& key, float duration, int frameStep, Callback onUpdateCallback,
                            Callback onCompleteCallback, Owner owner = {});
    // onUpdate after every full timeStep that ends before duration, then the
    // remaining part without an update, then onComplete.
    static void SetInterval(float duration, float timeStep, Callback onUpdateCallback, Callback onCompleteCallback,
                            Owner owner = {});
    static void SetInterval(const std::string& key, float duration, float timeStep, Callback onUpdateCallback,
                            Callback onCompleteCallback, Owner owner = {});

    static bool HasKey(const std::string& key) { return _S().HasKey(key); }
    static platform::GameObject* HostObject() { return _S().HostObject(); }

private:
    static MyCoroutinerDetail::Scheduler& _S();
};

class MyPrivateCoroutiner {
public:
    using Callback = MyCoroutinerDetail::Callback;
    using Owner = MyCoroutinerDetail::Owner;

    MyPrivateCoroutiner() = delete;

    static void Start(platform::Routine routine, Owner owner = {}) { _S().Start(std::move(routine), std::move(owner)); }
    static void Start(const std::string& key, platform::Routine routine, Owner owner = {}) {
        _S().Start(key, std::move(routine), std::move(owner));
    }
    static void Stop(const std::string& key) { _S().Stop(key); }

    static void ExecuteAfterEndOfFrame(Callback action, Owner owner = {});
    static void ExecuteAfterDelayFrame(int delayFrame, Callback onCallback, Owner owner = {});
    static void ExecuteAfterDelayFrame(const std::string& key, int delayFrame, Callback onCallback, Owner owner = {});
    static void ExecuteAfterDelayTime(float delaySecond, Callback onCallback, Owner owner = {});
    static void ExecuteAfterDelayTime(const std::string& key, float delaySecond, Callback onCallback,
                                      Owner owner = {});

    static bool HasKey(const std::string& key) { return _S().HasKey(key); }
    static platform::GameObject* HostObject() { return _S().HostObject(); }

private:
    static MyCoroutinerDetail::Scheduler& _S();
};
