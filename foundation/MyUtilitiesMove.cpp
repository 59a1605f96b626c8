/*
 * Moves a transform along a curve and tweens colours and numbers over game time. Each Move wraps
 * the raw pointer in a Handle and starts a _DoMove coroutine, which places the object at the
 * start, waits out the delay and then advances once per frame until the duration has passed or the
 * object is gone. The tweens turn their typed callback into a function of progress p and pass it
 * to StartTween, which measures p on the game clock and leaves the ticking to MyCoroutiner. Keyed
 * and unkeyed overloads differ only in a key pointer that is null for the latter.
 */
#include "foundation/MyUtilitiesMove.h"

#include <cmath>
#include <limits>

#include "foundation/MyCoroutiner.h"

namespace MyUtilities {

using platform::Color;
using platform::Handle;
using platform::Transform;
using platform::Vector3;

namespace {

// The destroyed test has to come first, because the handle is dereferenced by the tests after it.
// An object merely marked for destruction already counts as gone, so a move stops touching it
// early.
bool Gone(const Handle<Transform>& t) {
    return t.IsDestroyed() || t->GetGameObject() == nullptr || t->GetGameObject()->IsPendingDestroy();
}

// Saturates instead of casting directly, since casting NaN or a float outside the 64-bit range is
// undefined behaviour. -2.7 gives -2, and NaN, such as an infinite p times a distance of 0, gives
// 0.
std::int64_t TruncToInt64(float v) {
    if (!(v == v)) return 0;
    const double t = std::trunc(static_cast<double>(v));
    // The bound lies just under 2^63 (about 9.223e18), so whatever reaches the cast below fits.
    if (t >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// Progress comes from elapsed game time, not from a count of steps, so a late tick reports a
// correspondingly later p: 1.5 s into a 2 s tween gives 0.75. A tick after the end gives p above
// 1, which ColorTween clamps and NumberTween passes on.
template <class Report>
void StartTween(const std::string* key, float duration, float timeStep, Report report,
                std::function<void()> onComplete) {
    // The start time is captured at the call and not at the first tick, so the first report
    // already includes the time waited before it.
    auto update = [report = std::move(report), start = platform::Time::GameTime(), duration] {
        const float p = static_cast<float>((platform::Time::GameTime() - start) / static_cast<double>(duration));
        report(p);
    };
    auto complete = [onComplete = std::move(onComplete)] {
        // Calling an empty std::function throws std::bad_function_call, so a tween without a
        // completion callback needs this test.
        if (onComplete) onComplete();
    };
    if (key)
        MyCoroutiner::SetInterval(*key, duration, timeStep, std::move(update), std::move(complete));
    else
        MyCoroutiner::SetInterval(duration, timeStep, std::move(update), std::move(complete));
}

void ColorTween(const std::string* key, Color from, Color to, float duration, float timeStep,
                std::function<void(Color)> onUpdate, std::function<void()> onComplete) {
    std::function<void(float)> report;
    if (onUpdate) {
        report = [from, to, onUpdate = std::move(onUpdate)](float p) {
            // Without the clamp a tick at p = 1.03 would push the channels beyond the target
            // colour. With it, red going from 0.2 to 0.6 is 0.4 at p = 0.5 and stays at 0.6 from p
            // = 1 on.
            p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
            onUpdate(Color(from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p, from.b + (to.b - from.b) * p,
                           from.a + (to.a - from.a) * p));
        };
    } else {
        // StartTween calls report unconditionally, so a missing update callback is replaced by one
        // that does nothing. The interval still runs and leads to onComplete.
        report = [](float) {};
    }
    StartTween(key, duration, timeStep, std::move(report), std::move(onComplete));
}

// Shared by the int, float and 64-bit overloads below. p is not limited to 1, so going from 0 to
// 100 with a tick at p = 1.25 reports 125.
template <class N>
void NumberTween(const std::string* key, N from, N to, float duration, float timeStep,
                 std::function<void(N)> onUpdate, std::function<void()> onComplete) {
    std::function<void(float)> report = [](float) {};
    if (onUpdate) {
        if constexpr (std::is_same_v<N, float>) {
            const float distance = to - from;
            report = [from, distance, onUpdate = std::move(onUpdate)](float p) { onUpdate(from + p * distance); };
        } else {
            // Wrap-around difference, as the counters' own arithmetic would give.
            using U = std::make_unsigned_t<N>;
            // Subtracting in the unsigned type keeps overflow defined, where signed overflow would
            // not be. From 10 to 4 gives -6 as usual, while int 2000000000 to -2000000000 wraps to
            // 294967296.
            const N distance = static_cast<N>(static_cast<U>(to) - static_cast<U>(from));
            report = [from, distance, onUpdate = std::move(onUpdate)](float p) {
                // A float holds 24 significant bits, so a larger distance is rounded first:
                // 16777217 becomes 16777216. Even at p = 1 the result can therefore differ
                // slightly from the target.
                const float step = p * static_cast<float>(distance);
                // Truncation works on the step, not on the sum, so values lag on the side of from:
                // 10 to 4 at p = 0.25 has a step of -1.5, cut to -1, and reports 9.
                const std::int64_t whole = TruncToInt64(step);
                onUpdate(static_cast<N>(static_cast<U>(from) + static_cast<U>(whole)));
            };
        }
    }
    StartTween(key, duration, timeStep, std::move(report), std::move(onComplete));
}

}  // namespace

// The arguments are taken by value because the coroutine goes on running after the call that
// started it has returned; references to the caller's variables would dangle.
platform::Routine _DoMove(Handle<Transform> transform, Vector3 startPosition, Vector3 endPosition,
                          MyEasing::EEase pathCurve, MyEasing::EEase velocityCurve, float delaySecond, float duration,
                          bool isSnap, std::function<void()> onCallback) {
    // Only x and y enter the path. A start at z = 5 is placed there at first, goes to the plane z
    // = 0 with the first moving frame, and takes the end's z only through the final snap.
    const auto path = MyEasing::GetBezierPoints(pathCurve, {startPosition.x, startPosition.y},
                                                {endPosition.x, endPosition.y});
    if (Gone(transform)) co_return;
    transform->SetPosition(startPosition);
    // The object already stands at the start position while the delay passes. A delay of zero or
    // less does not suspend at all.
    if (delaySecond > 0.0f) co_await platform::WaitForSeconds(delaySecond);
    float moveTime = 0.0f;
    while (!Gone(transform) && moveTime < duration) {
        // Waiting comes before reading the delta time, so the frame in which the move was started
        // is not counted as movement.
        co_await platform::WaitForNextFrame{};
        // The object may have been destroyed while the coroutine was suspended, so it is tested
        // again before it is used.
        if (Gone(transform)) co_return;
        moveTime += platform::Time::DeltaTime();
        // The division is by a positive number, as the loop is entered only with moveTime below
        // duration. The quotient can pass 1 in the last frame: 0.99 s plus a 0.02 s frame in a 1 s
        // move gives 1.01.
        const float t = MyEasing::GetTimeByDistance(velocityCurve, moveTime / duration);
        Vector3 p;
        // A cubic needs four points, so a shorter path is flown straight from its first to its
        // last point. The path must hold at least one point for front() and back().
        if (pathCurve == MyEasing::EEase::Linear || path.size() < 4)
            p = MyBezier::GetLinearBezierPoint(Vector3(path.front()), Vector3(path.back()), t);
        else
            p = MyBezier::GetCubicBezierPoint(Vector3(path[0]), Vector3(path[1]), Vector3(path[2]), Vector3(path[3]), t);
        transform->SetPosition(p);
    }
    // The loop also ends when the object is gone; that case leaves here, without the snap and
    // without the callback.
    if (Gone(transform)) co_return;
    // With no duration the loop never ran, so this is the one step that brings the object to the
    // end, whatever isSnap says.
    if (isSnap || duration <= 0.0f) transform->SetPosition(endPosition);
    if (onCallback) onCallback();
}

// Takes the four control points as given, so no path is built and z is interpolated along with x
// and y. Delay, frame loop, destruction tests and snap follow the same rules as in the overload
// above, and a change to one usually belongs in both.
platform::Routine _DoMove(Handle<Transform> transform, Vector3 startPosition, Vector3 midPosition,
                          Vector3 midPosition2, Vector3 endPosition, MyEasing::EEase velocityCurve, float delaySecond,
                          float duration, bool isSnap, std::function<void()> onCallback) {
    if (Gone(transform)) co_return;
    transform->SetPosition(startPosition);
    if (delaySecond > 0.0f) co_await platform::WaitForSeconds(delaySecond);
    float moveTime = 0.0f;
    while (!Gone(transform) && moveTime < duration) {
        co_await platform::WaitForNextFrame{};
        if (Gone(transform)) co_return;
        moveTime += platform::Time::DeltaTime();
        const float t = MyEasing::GetTimeByDistance(velocityCurve, moveTime / duration);
        transform->SetPosition(MyBezier::GetCubicBezierPoint(startPosition, midPosition, midPosition2, endPosition, t));
    }
    if (Gone(transform)) co_return;
    if (isSnap || duration <= 0.0f) transform->SetPosition(endPosition);
    if (onCallback) onCallback();
}

void Move(Transform* transform, Vector3 startPosition, Vector3 endPosition, MyEasing::EEase pathCurve,
          MyEasing::EEase velocityCurve, float delaySecond, float duration, bool isSnap,
          std::function<void()> onCallback) {
    // The raw pointer is turned into a Handle before the coroutine starts; that is what lets Gone
    // notice a later destruction.
    MyPrivateCoroutiner::Start(_DoMove(Handle<Transform>(transform), startPosition, endPosition, pathCurve,
                                       velocityCurve, delaySecond, duration, isSnap, std::move(onCallback)));
}

void Move(Transform* transform, Vector3 startPosition, Vector3 midPosition, Vector3 midPosition2,
          Vector3 endPosition, MyEasing::EEase velocityCurve, float delaySecond, float duration, bool isSnap,
          std::function<void()> onCallback) {
    MyPrivateCoroutiner::Start(_DoMove(Handle<Transform>(transform), startPosition, midPosition, midPosition2,
                                       endPosition, velocityCurve, delaySecond, duration, isSnap,
                                       std::move(onCallback)));
}

void TweenColor(const std::string& key, Color from, Color to, float duration, float timeStep,
                std::function<void(Color)> onUpdateCallback, std::function<void()> onCompleteCallback) {
    ColorTween(&key, from, to, duration, timeStep, std::move(onUpdateCallback), std::move(onCompleteCallback));
}
void TweenColor(Color from, Color to, float duration, float timeStep, std::function<void(Color)> onUpdateCallback,
                std::function<void()> onCompleteCallback) {
    ColorTween(nullptr, from, to, duration, timeStep, std::move(onUpdateCallback), std::move(onCompleteCallback));
}

void TweenNumber(const std::string& key, int from, int to, float duration, float timeStep,
                 std::function<void(int)> onUpdateCallback, std::function<void()> onCompleteCallback) {
    NumberTween<int>(&key, from, to, duration, timeStep, std::move(onUpdateCallback), std::move(onCompleteCallback));
}
void TweenNumber(int from, int to, float duration, float timeStep, std::function<void(int)> onUpdateCallback,
                 std::function<void()> onCompleteCallback) {
    NumberTween<int>(nullptr, from, to, duration, timeStep, std::move(onUpdateCallback), std::move(onCompleteCallback));
}
void TweenNumber(const std::string& key, float from, float to, float duration, float timeStep,
                 std::function<void(float)> onUpdateCallback, std::function<void()> onCompleteCallback) {
    NumberTween<float>(&key, from, to, duration, timeStep, std::move(onUpdateCallback), std::move(onCompleteCallback));
}
void TweenNumber(float from, float to, float duration, float timeStep, std::function<void(float)> onUpdateCallback,
                 std::function<void()> onCompleteCallback) {
    NumberTween<float>(nullptr, from, to, duration, timeStep, std::move(onUpdateCallback),
                       std::move(onCompleteCallback));
}
// The steps are computed as floats here too, so large counters move coarsely: while the step lies
// between 2^39 and 2^40, reports change in multiples of 65536.
void TweenNumber(const std::string& key, std::int64_t from, std::int64_t to, float duration, float timeStep,
                 std::function<void(std::int64_t)> onUpdateCallback, std::function<void()> onCompleteCallback) {
    NumberTween<std::int64_t>(&key, from, to, duration, timeStep, std::move(onUpdateCallback),
                              std::move(onCompleteCallback));
}
void TweenNumber(std::int64_t from, std::int64_t to, float duration, float timeStep,
                 std::function<void(std::int64_t)> onUpdateCallback, std::function<void()> onCompleteCallback) {
    NumberTween<std::int64_t>(nullptr, from, to, duration, timeStep, std::move(onUpdateCallback),
                              std::move(onCompleteCallback));
}

}  // namespace MyUtilities
