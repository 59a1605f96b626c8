// Tweens: values animated over time through a getter and a setter, with
// eases, delays, loops and sequences. The tween manager steps every running
// tween once per frame in the tween phase.
//
// Timing rules:
// - A tween made before a frame's tween phase takes that frame's whole step
//   (a tween made during the phase starts with the next frame).
// - A value tween reads its start value when its delay has passed; a tween in
//   a sequence reads it when the sequence reaches the tween's place.
// - Completion callbacks of a frame run after every tween of that frame has
//   stepped; update callbacks and sequence callbacks run as the tween steps.
// - A tween whose target has gone is killed before it touches anything.
// - Complete() moves a tween to its end at once: its last step (setter and
//   update callback) and its completion callback run once, right away. A
//   tween that loops forever completes at the end of its current loop.
// - Kill() stops a tween without callbacks; Kill(true) completes it first.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TweenEase.h"

namespace platform {

enum class LoopType { Restart, Yoyo };

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
    Tween& SetDelay(float seconds) { delay_ = std::max(0.0, static_cast<double>(seconds)); return *this; }
    // loops: number of plays (1 = once; -1 = for ever).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnUpdate(Callback cb) { onUpdate_ = std::move(cb); return *this; }
    Tween& OnComplete(Callback cb) { onComplete_ = std::move(cb); return *this; }
    Tween& OnKill(Callback cb) { onKill_ = std::move(cb); return *this; }
    // Ties the tween to an object: Kill(target) finds it, and once `alive`
    // answers false the tween is killed without touching the object.
    Tween& SetTarget(const void* target, std::function<bool()> alive = nullptr);
    Tween& SetId(std::string id) { id_ = std::move(id); return *this; }
    // Steps by unscaled time (kept for callers; the game's time scale is 1).
    Tween& SetUpdate(bool independentUpdate) { independent_ = independentUpdate; return *this; }

    const void* target() const { return target_; }
    const std::string& id() const { return id_; }
    Ease ease() const { return ease_; }
    float delay() const { return static_cast<float>(delay_); }
    int loops() const { return loops_; }

    // Running or waiting: neither killed nor complete (a finished tween is let go).
    bool IsActive() const { return !killed_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool IsPlaying() const { return !killed_ && !complete_ && !paused_; }
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    // Duration of one loop, without the delay.
    virtual float Duration() const = 0;
    // Time played so far, without the delay (all loops).
    float Elapsed() const { return static_cast<float>(position_); }

    void Complete();
    void Kill(bool complete = false);

    // Advances by dt seconds; for the manager and for sequences.
    void Step(double dt, std::vector<Callback>& completions);

protected:
    Tween() = default;
    // Applies the state at a time inside one loop (0..Duration()); `reversed`
    // for the backward half of a yoyo. `first` when the loop is entered.
    virtual void Goto(double loopTime, bool reversed, std::vector<Callback>& completions) = 0;
    // Called once when the tween starts playing (after the delay).
    virtual void Startup() {}
    bool TargetGone() const { return alive_ && !alive_(); }
    float Eased(double loopTime) const;

    friend class Sequence;
    friend class TweenManager;

    Ease ease_ = kDefaultEase;
    double delay_ = 0.0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Callback onUpdate_, onComplete_, onKill_;
    const void* target_ = nullptr;
    std::function<bool()> alive_;
    std::string id_;
    bool independent_ = false;

    double delayElapsed_ = 0.0;
    double position_ = 0.0;  // time played (after the delay), all loops
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool inSequence_ = false;
};

// A value tween between the start value (read by the getter at start) and an end value.
template <typename T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    Tweener(Getter get, Setter set, T end, float duration)
        : get_(std::move(get)), set_(std::move(set)), end_(end), duration_(std::max(0.0f, duration)) {}

    float Duration() const override { return duration_; }
    // Reads the start value now (otherwise read when the tween starts).
    Tweener& From(T start) { start_ = start; hasStart_ = true; return *this; }
    // Whole-unit snapping of float-based values.
    Tweener& SetSnapping(bool snap) { snap_ = snap; return *this; }
    // A custom evaluator (shakes, punches): the value at an eased fraction.
    Tweener& SetEvaluator(std::function<T(T start, T end, float fraction, double time)> eval) {
        eval_ = std::move(eval);
        return *this;
    }
    T startValue() const { return start_; }
    T endValue() const { return end_; }

protected:
    void Startup() override {
        if (!hasStart_ && get_) start_ = get_();
        hasStart_ = true;
    }
    void Goto(double loopTime, bool reversed, std::vector<Callback>&) override {
        if (reversed) loopTime = duration_ - loopTime;
        float f = Eased(loopTime);
        T v = eval_ ? eval_(start_, end_, f, loopTime) : Lerp(start_, end_, f);
        if (snap_) v = Snap(v);
        if (set_) set_(v);
        if (onUpdate_) onUpdate_();
    }

private:
    static T Lerp(const T& a, const T& b, float f);
    static T Snap(const T& v);
    Getter get_;
    Setter set_;
    T start_{};
    T end_{};
    bool hasStart_ = false;
    bool snap_ = false;
    float duration_ = 0.0f;
    std::function<T(T, T, float, double)> eval_;
};

template <> inline float Tweener<float>::Lerp(const float& a, const float& b, float f) { return a + (b - a) * f; }
template <> inline Vector2 Tweener<Vector2>::Lerp(const Vector2& a, const Vector2& b, float f) { return Vector2::Lerp(a, b, f); }
template <> inline Vector3 Tweener<Vector3>::Lerp(const Vector3& a, const Vector3& b, float f) { return Vector3::Lerp(a, b, f); }
template <> inline Color Tweener<Color>::Lerp(const Color& a, const Color& b, float f) { return Color::Lerp(a, b, f); }
template <> inline int Tweener<int>::Lerp(const int& a, const int& b, float f) {
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * f));
}
template <> inline float Tweener<float>::Snap(const float& v) { return std::round(v); }
template <> inline Vector2 Tweener<Vector2>::Snap(const Vector2& v) { return {std::round(v.x), std::round(v.y)}; }
template <> inline Vector3 Tweener<Vector3>::Snap(const Vector3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
template <> inline Color Tweener<Color>::Snap(const Color& v) { return v; }
template <> inline int Tweener<int>::Snap(const int& v) { return v; }

// Tweens and callbacks placed on one time line.
class Sequence : public Tween {
public:
    Sequence() = default;
    // After everything so far.
    Sequence& Append(TweenPtr tween);
    // At the start time of the last appended or inserted tween.
    Sequence& Join(TweenPtr tween);
    Sequence& Insert(float atTime, TweenPtr tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback cb);
    Sequence& InsertCallback(float atTime, Callback cb);

    float Duration() const override { return static_cast<float>(duration_); }

protected:
    void Goto(double loopTime, bool reversed, std::vector<Callback>& completions) override;

private:
    struct Item {
        double start = 0.0;
        TweenPtr tween;  // or a callback
        Callback callback;
        bool fired = false;
    };
    void Place(double start, TweenPtr tween);
    std::vector<Item> items_;
    double duration_ = 0.0;
    double lastStart_ = 0.0;
    double playhead_ = -1.0;  // last time applied within the loop
    int lastLoop_ = -1;
};

class TweenManager {
public:
    // The manager of the current engine (one of its own without an engine).
    static TweenManager& Instance();
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Add(TweenPtr tween);
    // Steps every tween by dt, then runs the frame's completion callbacks.
    void Update(float dt);
    // Kills every tween of a target; returns how many.
    int Kill(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    int ActiveCount() const;

private:
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> added_;
    bool updating_ = false;
};

// Shorthands that make a tween and hand it to the manager.
namespace Tweens {

std::shared_ptr<Tweener<float>> To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
std::shared_ptr<Tweener<int>> To(std::function<int()> get, std::function<void(int)> set, int end, float duration);
std::shared_ptr<Tweener<Vector2>> To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
std::shared_ptr<Tweener<Color>> To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
SequencePtr NewSequence();
// A tween that only waits and then calls back.
TweenPtr DelayedCall(float delay, Tween::Callback cb);

int Kill(const void* target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const void* target);

}  // namespace Tweens

}  // namespace platform
