/*
 * Samples a gradient by blending two independent key lists, one for colour and one for alpha,
 * through a single shared search. SetKeys() sorts both lists, and the search depends on that
 * order.
 */
#include "platform/Gradient.h"

#include <algorithm>

namespace platform {

namespace {

template <typename Key, typename Get>
auto EvaluateKeys(const std::vector<Key>& keys, float t, Get get) -> decltype(get(keys.front())) {
    using Value = decltype(get(keys.front()));
    if (keys.empty()) return Value{};
    // Written as a negation so that a NaN position also lands here and gets the first key.
    if (!(t > keys.front().time)) {
        // Keys at the very same first time: the position at that time sees the last of them.
        if (t == keys.front().time) {
            // With keys at 0, 0 and 1, a position of 0 picks index 1.
            std::size_t i = 0;
            while (i + 1 < keys.size() && keys[i + 1].time == t) ++i;
            return get(keys[i]);
        }
        return get(keys.front());
    }
    if (t >= keys.back().time) return get(keys.back());
    // First key strictly after t.
    std::size_t hi = 0;
    while (hi < keys.size() && keys[hi].time <= t) ++hi;
    // The early returns above guarantee a.time <= t < b.time, so both indices are valid. Between
    // keys at 0.2 and 0.6, a position of 0.3 gives f = 0.25.
    const Key& a = keys[hi - 1];
    const Key& b = keys[hi];
    float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
}

struct Rgb {
    float r, g, b;
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};

}  // namespace

Gradient::Gradient() {
    colorKeys_ = {{Color::White(), 0.0f}, {Color::White(), 1.0f}};
    alphaKeys_ = {{1.0f, 0.0f}, {1.0f, 1.0f}};
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    // Empty lists are handled here because EvaluateKeys would return zeros, giving transparent
    // black instead of opaque white.
    Rgb rgb = colorKeys_.empty() ? Rgb{1, 1, 1}
                                 : EvaluateKeys(colorKeys_, time, [](const GradientColorKey& k) {
                                       return Rgb{k.color.r, k.color.g, k.color.b};
                                   });
    float a = alphaKeys_.empty() ? 1.0f : EvaluateKeys(alphaKeys_, time, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace platform
