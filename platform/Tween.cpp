/*
 * Steps tweens through their delay, loops and end, plays sequences of them on one time line, and
 * keeps the list that is stepped each frame. The manager's Update() calls Step() on each live
 * top-level tween; Step() turns elapsed time into a loop and a time inside it, and Goto() applies
 * that state. A sequence's Goto() in turn steps its children, which the manager passes over once
 * inSequence_ is set. Completion callbacks found on the way are gathered in one shared vector and
 * run after the stepping. Callbacks may add or kill tweens, so the lists are guarded by updating_
 * and by copies.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <limits>

#include "platform/CanvasSystem.h"
#include "platform/Engine.h"

namespace platform {

namespace {
// Tolerance for rounding in summed frame times, used both on seconds and on loop quotients.
constexpr double kEps = 1e-6;
}

// Any negative count becomes -1, the endless mark the rest of the code tests for, and 0 becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

// Without an `alive` function TargetGone() stays false, so the target then serves just as a key
// for Kill() and IsTweening().
Tween& Tween::SetTarget(const void* target, std::function<bool()> alive) {
    target_ = target;
    alive_ = std::move(alive);
    return *this;
}

// A zero duration gives the ease's end value and avoids dividing by zero.
float Tween::Eased(double loopTime) const {
    double d = Duration();
    if (d <= 0.0) return EaseValue(ease_, 1.0f);
    return EaseValue(ease_, static_cast<float>(loopTime / d));
}

void Tween::Step(double dt, std::vector<Callback>& completions) {
    if (killed_ || complete_ || paused_) return;
    // Checked before the delay and before Startup(), so neither the getter nor the setter runs for
    // a target that has gone.
    if (TargetGone()) {
        Kill();
        return;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_ - kEps) return;
        // Time beyond the delay is played in the same step: with a delay of 0.5 and two steps of
        // 0.3, the second one plays 0.1.
        dt = std::max(0.0, delayElapsed_ - delay_);
        delayElapsed_ = delay_;
    }
    if (!started_) {
        started_ = true;
        Startup();
    }
    double d = Duration();
    // The loop before the step, taken before position_ moves. Adding kEps counts a position a hair
    // below a boundary as the next loop.
    int prevLoop = d > 0.0 ? static_cast<int>(std::floor(position_ / d + kEps)) : 0;
    position_ += dt;
    // Infinity keeps an endless tween out of the completion branch below.
    double total = loops_ < 0 ? std::numeric_limits<double>::infinity() : d * loops_;
    if (position_ >= total - kEps) {
        // Overshoot is cut off. With d = 1, two yoyo loops, position 0.9 and dt 1.5, position
        // becomes 2: loop 0 is finished first, then loop 1 ends reversed, back at the start value.
        position_ = total;
        int last = loops_ - 1;
        if (last > prevLoop) {
            // Finish the loop the tween was in so that its callbacks fire.
            Goto(d, loopType_ == LoopType::Yoyo && (prevLoop % 2) == 1, completions);
        }
        Goto(d, loopType_ == LoopType::Yoyo && (last % 2) == 1, completions);
        complete_ = true;
        // Queued, not called, so that it runs after the manager has stepped the other tweens.
        if (onComplete_) completions.push_back(onComplete_);
        return;
    }
    int loop = static_cast<int>(std::floor(position_ / d + kEps));
    // Crossing a boundary applies the old loop's end before the new loop's time. From 0.9 with d =
    // 1 and dt 0.2 this is Goto(1.0), then Goto(0.1), the latter reversed for a yoyo.
    if (loop > prevLoop) Goto(d, loopType_ == LoopType::Yoyo && (prevLoop % 2) == 1, completions);
    double lt = std::max(0.0, position_ - loop * d);
    Goto(lt, loopType_ == LoopType::Yoyo && (loop % 2) == 1, completions);
}

// Works on paused and still delayed tweens too: the delay is counted as passed and Startup() reads
// the start value first.
void Tween::Complete() {
    if (killed_ || complete_) return;
    if (TargetGone()) {
        Kill();
        return;
    }
    if (!started_) {
        started_ = true;
        delayElapsed_ = delay_;
        Startup();
    }
    double d = Duration();
    int last;
    if (loops_ < 0) {
        // An endless tween ends with its current loop: at position 2.5 with d = 1, last is 2 and
        // position_ becomes 3.
        last = d > 0.0 ? static_cast<int>(std::floor(position_ / d + kEps)) : 0;
    } else {
        last = loops_ - 1;
    }
    position_ = d * (last + 1);
    std::vector<Callback> completions;
    Goto(d, loopType_ == LoopType::Yoyo && (last % 2) == 1, completions);
    // Set before the callbacks run, so one that calls Complete() or Kill(true) on this tween does
    // not complete it again.
    complete_ = true;
    for (auto& cb : completions) cb();
    if (onComplete_) {
        // The copy keeps the function alive if the callback replaces onComplete_ while running.
        Callback cb = onComplete_;
        cb();
    }
}

// onKill_ runs with or without `complete`, after the completion callbacks if there are any.
void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) Complete();
    killed_ = true;
    if (onKill_) {
        Callback cb = std::move(onKill_);
        // A moved-from function has an unspecified state, so it is cleared. This also keeps
        // onKill_ to one run when Complete() above has already killed the tween because its target
        // is gone.
        onKill_ = nullptr;
        cb();
    }
}

// ---- Sequence -------------------------------------------------------------

namespace {
// Delay plus all loops; an endless tween counts as one loop.
double FullLength(const Tween& t) {
    return static_cast<double>(t.delay()) + static_cast<double>(t.Duration()) * std::max(t.loops(), 1);
}
}  // namespace

// The tween's length is measured here, so set its delay and loops, and fill a nested sequence,
// before adding it. A null tween or the sequence itself is ignored.
void Sequence::Place(double start, TweenPtr tween) {
    if (!tween || tween.get() == this) return;
    tween->inSequence_ = true;
    if (tween->loops_ < 0) tween->loops_ = 1;  // a sequence cannot hold an endless tween
    // The tween's own delay becomes part of its place on the time line.
    double placed = start + tween->delay_;
    // Cleared before FullLength() is called, or the delay would count twice.
    tween->delay_ = 0.0;
    tween->delayElapsed_ = 0.0;
    double end = placed + FullLength(*tween);
    duration_ = std::max(duration_, end);
    // The start without the delay, so Join() lines up with the requested time. A first tween with
    // delay 0.5 and duration 1 is placed at 0.5 and ends at 1.5, while a joined one starts from 0.
    lastStart_ = start;
    items_.push_back({placed, std::move(tween), nullptr, false});
}

Sequence& Sequence::Append(TweenPtr tween) {
    Place(duration_, std::move(tween));
    return *this;
}

Sequence& Sequence::Join(TweenPtr tween) {
    Place(lastStart_, std::move(tween));
    return *this;
}

Sequence& Sequence::Insert(float atTime, TweenPtr tween) {
    Place(std::max(0.0, static_cast<double>(atTime)), std::move(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0, static_cast<double>(seconds));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    double s = std::max(0.0, static_cast<double>(seconds));
    for (auto& it : items_) it.start += s;
    duration_ += s;
    // Shifted with the items so that a later Join() still meets the last tween.
    lastStart_ += s;
    return *this;
}

// Takes no time and leaves lastStart_ alone, so a Join() after it still lines up with the last
// tween.
Sequence& Sequence::AppendCallback(Callback cb) {
    items_.push_back({duration_, nullptr, std::move(cb), false});
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, Callback cb) {
    double t = std::max(0.0, static_cast<double>(atTime));
    // Extends the sequence if needed, so that the play time reaches the callback.
    duration_ = std::max(duration_, t);
    items_.push_back({t, nullptr, std::move(cb), false});
    return *this;
}

namespace {

// Moves a tween of a sequence to `local` seconds after its place.
void Seek(Tween& t, double local, std::vector<Tween::Callback>& completions, bool forward) {
    if (t.IsComplete() || !forward) return;
    if (local < -kEps) return;
    // Only the difference to the time already played is stepped; a child first reached at local
    // 0.1 has played 0 and so gets 0.1.
    double step = std::max(0.0, local) - t.Elapsed();
    t.Step(std::max(0.0, step), completions);
}

}  // namespace

void Sequence::Goto(double loopTime, bool reversed, std::vector<Callback>& completions) {
    // Subtracting kEps leaves an exact end in the loop it closes: position 2 with duration 2 gives
    // 0, not 1. Position 0 gives -1, which is raised to 0.
    int loop = duration_ > 0.0 ? static_cast<int>(std::floor(position_ / duration_ - kEps)) : 0;
    if (loop < 0) loop = 0;
    if (loop != lastLoop_) {
        if (lastLoop_ >= 0) {
            // A new loop: the children play again from their start values.
            for (auto& it : items_) {
                it.fired = false;
                if (it.tween) {
                    // Step() ignores complete tweens, so the mark must go. started_ stays set, so
                    // the start value is not read again.
                    it.tween->complete_ = false;
                    it.tween->position_ = 0.0;
                }
            }
        }
        lastLoop_ = loop;
        playhead_ = -1.0;
    }
    double t = reversed ? duration_ - loopTime : loopTime;
    // Items in order of their place, then of insertion.
    std::vector<std::size_t> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items_[a].start < items_[b].start; });
    for (std::size_t i : order) {
        // A callback or a child's setter may have killed this sequence; the remaining items are
        // then left alone.
        if (killed_) return;
        Item& it = items_[i];
        if (it.callback) {
            // Callbacks fire on forward passes only, and `fired` holds them to once until the next
            // reset.
            if (!reversed && !it.fired && t >= it.start - kEps) {
                it.fired = true;
                Callback cb = it.callback;
                cb();
            }
            continue;
        }
        if (!it.tween || it.tween->killed_) continue;
        double local = t - it.start;
        if (reversed) {
            // Backward half of a yoyo: set the tween's state directly.
            double d = it.tween->Duration();
            double ct = std::clamp(local - it.tween->delay(), 0.0, FullLength(*it.tween) - it.tween->delay());
            if (local - it.tween->delay() < -kEps) ct = 0.0;
            // The cap keeps the exact end in the last loop: two loops of 1 second at ct = 2 give l
            // = 1 and time 1, not time 0 of a third loop.
            int l = d > 0.0 ? std::min(static_cast<int>(ct / d), std::max(it.tween->loops(), 1) - 1) : 0;
            std::vector<Callback> ignored;
            it.tween->Goto(d > 0.0 ? ct - l * d : 0.0, it.tween->loopType_ == LoopType::Yoyo && l % 2 == 1, ignored);
            continue;
        }
        Seek(*it.tween, local, completions, true);
    }
    playhead_ = t;
    if (onUpdate_) onUpdate_();
}

// ---- Manager --------------------------------------------------------------

TweenManager& TweenManager::Instance() {
    // The fallback manager is created at first use and lives until the program exits.
    if (Engine::HasCurrent()) return UISystem::Current().Tweens();
    static TweenManager m;
    return m;
}

// Callers may still hold a tween; with killed_ set, IsActive() answers false and Step() does
// nothing.
TweenManager::~TweenManager() {
    // Tweens die with their manager without callbacks.
    for (auto& t : tweens_) t->killed_ = true;
    for (auto& t : added_) t->killed_ = true;
}

void TweenManager::Add(TweenPtr tween) {
    if (!tween) return;
    // Additions made during the update wait in added_, so they are not stepped until the next one.
    if (updating_) added_.push_back(std::move(tween));
    else tweens_.push_back(std::move(tween));
}

void TweenManager::Update(float dt) {
    std::vector<Tween::Callback> completions;
    updating_ = true;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // Holding a pointer of its own keeps the tween alive while its callbacks run.
        TweenPtr t = tweens_[i];
        if (t->inSequence_ || t->killed_ || t->complete_) continue;
        t->Step(static_cast<double>(dt), completions);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const TweenPtr& t) { return t->inSequence_ || t->killed_ || t->complete_; });
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
    // Runs after the lists are settled and updating_ is false, so a completion callback may start
    // or kill tweens directly.
    for (auto& cb : completions)
        if (cb) cb();
}

int TweenManager::Kill(const void* target, bool complete) {
    // Tweens without a target hold null, so a null argument would otherwise match all of them.
    if (!target) return 0;
    int n = 0;
    auto killIn = [&](std::vector<TweenPtr>& list) {
        // Kill callbacks may change the list, so a copy is walked. Children of a sequence are
        // passed over and not counted.
        std::vector<TweenPtr> copy = list;
        for (auto& t : copy)
            if (t->target_ == target && !t->killed_ && !t->inSequence_) {
                t->Kill(complete);
                ++n;
            }
    };
    killIn(tweens_);
    killIn(added_);
    if (!updating_) std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_; });
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    std::vector<TweenPtr> copy = tweens_;
    copy.insert(copy.end(), added_.begin(), added_.end());
    for (auto& t : copy)
        if (!t->killed_ && !t->inSequence_) {
            t->Kill(complete);
            ++n;
        }
    // During an update the lists stay as they are; Update() skips the killed tweens and removes
    // them when its loop ends.
    if (!updating_) {
        tweens_.clear();
        added_.clear();
    }
    return n;
}

// Paused and delayed tweens count as live, as do those waiting in added_; a sequence's children do
// not.
bool TweenManager::IsTweening(const void* target) const {
    auto live = [&](const TweenPtr& t) { return t->target_ == target && !t->killed_ && !t->complete_ && !t->inSequence_; };
    return std::any_of(tweens_.begin(), tweens_.end(), live) || std::any_of(added_.begin(), added_.end(), live);
}

int TweenManager::ActiveCount() const {
    auto live = [](const TweenPtr& t) { return !t->killed_ && !t->complete_ && !t->inSequence_; };
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                            std::count_if(added_.begin(), added_.end(), live));
}

namespace Tweens {

// The tween is registered at once but reads its start value at its first step past the delay, so
// the caller can still configure the returned pointer.
template <typename T>
static std::shared_ptr<Tweener<T>> Make(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto t = std::make_shared<Tweener<T>>(std::move(get), std::move(set), end, duration);
    TweenManager::Instance().Add(t);
    return t;
}

std::shared_ptr<Tweener<float>> To(std::function<float()> g, std::function<void(float)> s, float e, float d) { return Make(std::move(g), std::move(s), e, d); }
std::shared_ptr<Tweener<int>> To(std::function<int()> g, std::function<void(int)> s, int e, float d) { return Make(std::move(g), std::move(s), e, d); }
std::shared_ptr<Tweener<Vector2>> To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 e, float d) { return Make(std::move(g), std::move(s), e, d); }
std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 e, float d) { return Make(std::move(g), std::move(s), e, d); }
std::shared_ptr<Tweener<Color>> To(std::function<Color()> g, std::function<void(Color)> s, Color e, float d) { return Make(std::move(g), std::move(s), e, d); }

SequencePtr NewSequence() {
    auto s = std::make_shared<Sequence>();
    TweenManager::Instance().Add(s);
    return s;
}

// An empty sequence as long as the delay, with the callback as its completion. It therefore runs
// after the frame's tweens have stepped, and killing it with `complete` set runs it early. A delay
// of zero or less fires at the first step.
TweenPtr DelayedCall(float delay, Tween::Callback cb) {
    auto s = std::make_shared<Sequence>();
    s->AppendInterval(delay);
    s->OnComplete(std::move(cb));
    s->SetEase(Ease::Linear);
    TweenManager::Instance().Add(s);
    return s;
}

int Kill(const void* target, bool complete) { return TweenManager::Instance().Kill(target, complete); }
int KillAll(bool complete) { return TweenManager::Instance().KillAll(complete); }
bool IsTweening(const void* target) { return TweenManager::Instance().IsTweening(target); }

}  // namespace Tweens

}  // namespace platform
