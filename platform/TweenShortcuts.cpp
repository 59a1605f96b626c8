/*
 * Builds tweens that drive a transform, graphic or canvas group through a getter and a setter.
 * Most go through Make, which guards both with a Handle and ties the tween to its target; the z
 * rotations build theirs with To and must call Tie themselves. Shakes and punches pass a
 * placeholder end value and install an evaluator that ignores it, adding an offset to the start
 * value instead. They also set a linear ease, so that their own curve alone shapes the motion.
 */
#include "platform/TweenShortcuts.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Graphic.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"

namespace platform::Tweens {

namespace {

// The liveness check captures a Handle and not the raw pointer, so it can still be asked after the
// target is gone. The target itself serves as the key by which the tween is found.
template <class TweenT, class C>
void Tie(const TweenT& tween, C* target) {
    Handle<C> h(target);
    tween->SetTarget(target, [h]() { return static_cast<bool>(h); });
}

// Getter and setter that check the handle (the tween is killed first anyway).
template <class C, class V, class Get, class Set>
std::shared_ptr<Tweener<V>> Make(C* target, V to, float duration, Get get, Set set) {
    // Each lambda keeps its own copy of the handle. With the target gone the getter yields a
    // value-initialized V and the setter does nothing.
    Handle<C> h(target);
    auto t = To(std::function<V()>([h, get]() { return h ? get(h.Get()) : V{}; }),
                std::function<void(V)>([h, set](V v) {
                    if (h) set(h.Get(), v);
                }),
                to, duration);
    Tie(t, target);
    return t;
}

// Strength left at fraction f: with fading, 0.25 of the way gives 0.75; without it the factor
// stays 1.
float Decay(float f, bool fadeOut) { return fadeOut ? 1.0f - f : 1.0f; }

}  // namespace

Vector3Tween LocalMove(Transform* t, Vector3 to, float duration, bool snapping) {
    auto tw = Make(t, to, duration, [](Transform* x) { return x->LocalPosition(); },
                   [](Transform* x, Vector3 v) { x->SetLocalPosition(v); });
    tw->SetSnapping(snapping);
    return tw;
}

// The setter reads the position afresh at each step and replaces only x, so a LocalMoveY or other
// code may change y and z meanwhile.
FloatTween LocalMoveX(Transform* t, float to, float duration, bool snapping) {
    auto tw = Make(t, to, duration, [](Transform* x) { return x->LocalPosition().x; },
                   [](Transform* x, float v) {
                       Vector3 p = x->LocalPosition();
                       p.x = v;
                       x->SetLocalPosition(p);
                   });
    tw->SetSnapping(snapping);
    return tw;
}

FloatTween LocalMoveY(Transform* t, float to, float duration, bool snapping) {
    auto tw = Make(t, to, duration, [](Transform* x) { return x->LocalPosition().y; },
                   [](Transform* x, float v) {
                       Vector3 p = x->LocalPosition();
                       p.y = v;
                       x->SetLocalPosition(p);
                   });
    tw->SetSnapping(snapping);
    return tw;
}

// Reads and writes world coordinates, so the end point stays put when a parent moves; LocalMove's
// end point moves along with the parent.
Vector3Tween Move(Transform* t, Vector3 to, float duration, bool snapping) {
    auto tw = Make(t, to, duration, [](Transform* x) { return x->Position(); },
                   [](Transform* x, Vector3 v) { x->SetPosition(v); });
    tw->SetSnapping(snapping);
    return tw;
}

Vector2Tween AnchorPos(RectTransform* t, Vector2 to, float duration, bool snapping) {
    auto tw = Make(t, to, duration, [](RectTransform* x) { return x->AnchoredPosition(); },
                   [](RectTransform* x, Vector2 v) { x->SetAnchoredPosition(v); });
    tw->SetSnapping(snapping);
    return tw;
}

Vector2Tween SizeDelta(RectTransform* t, Vector2 to, float duration) {
    return Make(t, to, duration, [](RectTransform* x) { return x->SizeDelta(); },
                [](RectTransform* x, Vector2 v) { x->SetSizeDelta(v); });
}

Vector3Tween Scale(Transform* t, Vector3 to, float duration) {
    return Make(t, to, duration, [](Transform* x) { return x->LocalScale(); },
                [](Transform* x, Vector3 v) { x->SetLocalScale(v); });
}

Vector3Tween Scale(Transform* t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }

FloatTween LocalRotateZ(Transform* t, float degrees, float duration) {
    // Tweens an angle from the start to the nearest equivalent of the target.
    Handle<Transform> h(t);
    auto tw = To(std::function<float()>([h]() { return h ? h->LocalRotationZ() : 0.0f; }),
                 std::function<void(float)>([h](float v) {
                     if (h) h->SetLocalRotationZ(v);
                 }),
                 degrees, duration);
    // fmod leaves a difference between -360 and 360, so one correction brings it into -180..180.
    // From 350 to 10 the difference is -340, which becomes +20, and half way the angle is 360. A
    // difference of exactly 180 keeps its sign.
    tw->SetEvaluator([degrees](float start, float, float f, double) {
        float delta = std::fmod(degrees - start, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        if (delta < -180.0f) delta += 360.0f;
        float v = start + delta * f;
        // The end is the requested angle itself, not its equivalent: 10 in the example above,
        // where start + delta would give 370.
        return f >= 1.0f ? degrees : v;
    });
    Tie(tw, t);
    return tw;
}

Vector3Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, bool snapping, bool fadeOut,
                           Random& random) {
    // One point per swing, rounded, and at least one so that the divisions by `points` are valid:
    // vibrato 10 over 0.5 s gives 5. All random numbers are drawn here, while the tween is built,
    // so `random` need not outlive the call and the path is fixed from then on.
    int points = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 1)) * duration)));
    std::vector<Vector3> offsets;
    offsets.reserve(static_cast<std::size_t>(points) + 1);
    for (int i = 0; i < points; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(points);
        float angle = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        // The direction is random but the length is not: each offset lies on a circle of radius
        // `strength`, shrunk by the decay, in the xy plane.
        float mag = strength * Decay(f, fadeOut);
        offsets.push_back({std::cos(angle) * mag, std::sin(angle) * mag, 0.0f});
    }
    // A closing zero offset leads the last stretch back to the start.
    offsets.push_back({});
    auto tw = LocalMove(t, Vector3{}, duration, snapping);
    tw->SetEase(Ease::Linear);
    // Interpolates between neighbouring offsets. With 5 points, f = 0.5 gives pos 2.5, half way
    // from offsets[2] to offsets[3].
    tw->SetEvaluator([offsets](Vector3 start, Vector3, float f, double) {
        float pos = f * static_cast<float>(offsets.size() - 1);
        auto i = static_cast<std::size_t>(std::floor(pos));
        // At f = 1 there is no next offset to read, and the exact start value is returned.
        if (i >= offsets.size() - 1) return start;
        float k = pos - static_cast<float>(i);
        // The first stretch leaves from zero and not from offsets[0], or the target would jump on
        // the first frame.
        Vector3 a = i == 0 ? Vector3{} : offsets[i];
        return start + Vector3::Lerp(a, offsets[i + 1], k);
    });
    return tw;
}

// The scheme of ShakePosition with one signed angle per point. Here the size is random too,
// anywhere from -strength to strength before the decay.
FloatTween ShakeRotation(Transform* t, float duration, float strength, int vibrato, bool fadeOut, Random& random) {
    int points = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 1)) * duration)));
    std::vector<float> offsets;
    for (int i = 0; i < points; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(points);
        offsets.push_back(random.Range(-strength, strength) * Decay(f, fadeOut));
    }
    offsets.push_back(0.0f);
    Handle<Transform> h(t);
    auto tw = To(std::function<float()>([h]() { return h ? h->LocalRotationZ() : 0.0f; }),
                 std::function<void(float)>([h](float v) {
                     if (h) h->SetLocalRotationZ(v);
                 }),
                 0.0f, duration);
    tw->SetEase(Ease::Linear);
    tw->SetEvaluator([offsets](float start, float, float f, double) {
        float pos = f * static_cast<float>(offsets.size() - 1);
        auto i = static_cast<std::size_t>(std::floor(pos));
        if (i >= offsets.size() - 1) return start;
        float k = pos - static_cast<float>(i);
        float a = i == 0 ? 0.0f : offsets[i];
        return start + a + (offsets[i + 1] - a) * k;
    });
    Tie(tw, t);
    return tw;
}

namespace {
// The sine makes `vibrato` half waves over the whole duration, and 1 - f damps them. With vibrato
// 10 and elasticity 0.5, f = 0.05 gives 1 * 0.95 = 0.95, and f = 0.15 gives -1 * 0.5 * 0.85 =
// -0.425. Elasticity 0 removes the backward swings.
float PunchCurve(float f, int vibrato, float elasticity) {
    // Damped swings: out to the punch, back past the start by `elasticity`, dying out.
    float swings = static_cast<float>(std::max(vibrato, 1));
    float s = std::sin(f * swings * std::numbers::pi_v<float>);
    if (s < 0.0f) s *= std::clamp(elasticity, 0.0f, 1.0f);
    return s * (1.0f - f);
}
}  // namespace

Vector3Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto tw = Scale(t, Vector3{}, duration);
    tw->SetEase(Ease::Linear);
    tw->SetEvaluator([punch, vibrato, elasticity](Vector3 start, Vector3, float f, double) {
        // The punch is added to the start scale, not multiplied with it; from f = 1 on the start
        // itself is returned.
        return f >= 1.0f ? start : start + punch * PunchCurve(f, vibrato, elasticity);
    });
    return tw;
}

Vector3Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto tw = LocalMove(t, Vector3{}, duration);
    tw->SetEase(Ease::Linear);
    tw->SetEvaluator([punch, vibrato, elasticity](Vector3 start, Vector3, float f, double) {
        return f >= 1.0f ? start : start + punch * PunchCurve(f, vibrato, elasticity);
    });
    return tw;
}

FloatTween PunchRotation(Transform* t, float punchDegrees, float duration, int vibrato, float elasticity) {
    Handle<Transform> h(t);
    auto tw = To(std::function<float()>([h]() { return h ? h->LocalRotationZ() : 0.0f; }),
                 std::function<void(float)>([h](float v) {
                     if (h) h->SetLocalRotationZ(v);
                 }),
                 0.0f, duration);
    tw->SetEase(Ease::Linear);
    // The angle is not wrapped, so a start of 350 with a swing of 30 passes 380 to the setter.
    tw->SetEvaluator([punchDegrees, vibrato, elasticity](float start, float, float f, double) {
        return f >= 1.0f ? start : start + punchDegrees * PunchCurve(f, vibrato, elasticity);
    });
    Tie(tw, t);
    return tw;
}

// Only alpha is replaced in a freshly read colour, so red, green and blue may change while the
// fade runs. ColorTo writes the whole colour, alpha included.
FloatTween Fade(Graphic* g, float alpha, float duration) {
    return Make(g, alpha, duration, [](Graphic* x) { return x->GetColor().a; },
                [](Graphic* x, float a) {
                    Color c = x->GetColor();
                    c.a = a;
                    x->SetColor(c);
                });
}

ColorTween ColorTo(Graphic* g, Color to, float duration) {
    return Make(g, to, duration, [](Graphic* x) { return x->GetColor(); }, [](Graphic* x, Color c) { x->SetColor(c); });
}

FloatTween Fade(CanvasGroup* g, float alpha, float duration) {
    return Make(g, alpha, duration, [](CanvasGroup* x) { return x->alpha; }, [](CanvasGroup* x, float a) { x->alpha = a; });
}

}  // namespace platform::Tweens
