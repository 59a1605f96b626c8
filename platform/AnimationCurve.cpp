/*
 * Builds keyframe curves and evaluates them between neighbouring keys. The constructor and AddKey
 * both leave the keys in time order, and Evaluate depends on that order to find its segment.
 */
#include "platform/AnimationCurve.h"

#include <algorithm>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // Inserts after keys of equal time, as the stable sort does, so Evaluate starts the following
    // segment from the newest of them.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // The negated test also sends a NaN time here.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    std::size_t hi = 1;
    while (hi < keys_.size() && keys_[hi].time <= time) ++hi;
    const Keyframe& a = keys_[hi - 1];
    const Keyframe& b = keys_[hi];
    float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    float t = (time - a.time) / dt;
    float t2 = t * t;
    float t3 = t2 * t;
    // Hermite weights; tangents are slopes per time unit, hence the factor dt. At t = 0.5 the
    // values weigh 0.5 each, the tangents 0.125 and -0.125.
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace platform
