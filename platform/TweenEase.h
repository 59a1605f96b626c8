// Easing functions of the tweens: a normalized time 0..1 in, an eased
// fraction out (Back and Elastic overshoot 0..1 on purpose).
#pragma once

namespace platform {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The ease a tween gets when none is set.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased fraction at t (t is clamped to 0..1; 0 gives 0 and 1 gives 1).
float EaseValue(Ease ease, float t);

}  // namespace platform
