// A colour gradient: colour keys and alpha keys over 0..1, evaluated clamped.
#pragma once

#include <vector>

#include "platform/Math.h"

namespace platform {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

class Gradient {
public:
    Gradient();  // white, opaque everywhere

    // Keys are kept sorted by time (stable, so keys at the same time keep their order).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    // Linear blend between the neighbouring keys; before the first key the
    // first key's value, after the last the last key's. Of several keys at the
    // same time, a position below that time sees the first of them and a
    // position at or above it the last.
    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace platform
