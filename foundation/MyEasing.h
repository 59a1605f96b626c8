// Bézier curve points, and easing kinds given as the two inner control points
// of a cubic Bézier from (0, 0) to (1, 1): flight paths between two points
// and eased progress values.
#pragma once

#include <array>
#include <vector>

#include "platform/Math.h"

class MyBezier {
public:
    MyBezier() = delete;
    // t is clamped to 0..1 first.
    static platform::Vector3 GetLinearBezierPoint(platform::Vector3 p0, platform::Vector3 p1, float t);
    static platform::Vector3 GetQuadraticBezierPoint(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2,
                                                     float t);
    static platform::Vector3 GetCubicBezierPoint(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2,
                                                 platform::Vector3 p3, float t);
};

class MyEasing {
public:
    MyEasing() = delete;

    enum class EEase : int {
        Linear = 0,
        InSine = 11, OutSine = 12, InOutSine = 13, OutInSine = 14,
        InQuad = 21, OutQuad = 22, InOutQuad = 23, OutInQuad = 24,
        InCubic = 31, OutCubic = 32, InOutCubic = 33, OutInCubic = 34,
        InQuart = 41, OutQuart = 42, InOutQuart = 43, OutInQuart = 44,
        InQuint = 51, OutQuint = 52, InOutQuint = 53, OutInQuint = 54,
        InExpo = 61, OutExpo = 62, InOutExpo = 63, OutInExpo = 64,
        InCirc = 71, OutCirc = 72, InOutCirc = 73, OutInCirc = 74,
        InBack = 81, OutBack = 82, InOutBack = 83, OutInBack = 84,
    };

    using ControlPoints = std::array<platform::Vector2, 2>;

    static constexpr ControlPoints IN_SINE{{{0.12f, 0.0f}, {0.39f, 0.0f}}};
    static constexpr ControlPoints OUT_SINE{{{0.61f, 1.0f}, {0.88f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_SINE{{{0.37f, 0.0f}, {0.63f, 1.0f}}};
    static constexpr ControlPoints IN_QUAD{{{0.11f, 0.0f}, {0.5f, 0.0f}}};
    static constexpr ControlPoints OUT_QUAD{{{0.5f, 1.0f}, {0.89f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_QUAD{{{0.45f, 0.0f}, {0.55f, 1.0f}}};
    static constexpr ControlPoints IN_CUBIC{{{0.32f, 0.0f}, {0.67f, 0.0f}}};
    static constexpr ControlPoints OUT_CUBIC{{{0.33f, 1.0f}, {0.68f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_CUBIC{{{0.65f, 0.0f}, {0.35f, 1.0f}}};
    static constexpr ControlPoints IN_QUART{{{0.5f, 0.0f}, {0.75f, 0.0f}}};
    static constexpr ControlPoints OUT_QUART{{{0.25f, 1.0f}, {0.5f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_QUART{{{0.76f, 0.0f}, {0.24f, 1.0f}}};
    static constexpr ControlPoints IN_QUINT{{{0.64f, 0.0f}, {0.78f, 0.0f}}};
    static constexpr ControlPoints OUT_QUINT{{{0.22f, 1.0f}, {0.36f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_QUINT{{{0.83f, 0.0f}, {0.17f, 1.0f}}};
    static constexpr ControlPoints IN_EXPO{{{0.7f, 0.0f}, {0.84f, 0.0f}}};
    static constexpr ControlPoints OUT_EXPO{{{0.16f, 1.0f}, {0.3f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_EXPO{{{0.87f, 0.0f}, {0.13f, 1.0f}}};
    static constexpr ControlPoints IN_CIRC{{{0.55f, 0.0f}, {1.0f, 0.45f}}};
    static constexpr ControlPoints OUT_CIRC{{{0.0f, 0.55f}, {0.45f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_CIRC{{{0.85f, 0.0f}, {0.15f, 1.0f}}};
    static constexpr ControlPoints IN_BACK{{{0.36f, 0.0f}, {0.66f, -0.56f}}};
    static constexpr ControlPoints OUT_BACK{{{0.34f, 1.56f}, {0.64f, 1.0f}}};
    static constexpr ControlPoints IN_OUT_BACK{{{0.68f, -0.6f}, {0.32f, 1.6f}}};

    static constexpr float SQUARE_ROOT_2 = 1.4142135f;

    // Linear: [from, to]; the In, Out and InOut kinds: [from, A, B, to] with
    // the control points scaled per axis into the box of the two end points;
    // OutIn kinds: the family's InOut pair exchanged; any other value:
    // [from, (0, 0), (0, 0), to].
    static std::vector<platform::Vector2> GetBezierPoints(EEase ease, platform::Vector2 fromPoint,
                                                          platform::Vector2 toPoint);

    // In, Out and InOut kinds: the length of the kind's unit curve point at
    // distance (clamped) divided by SQUARE_ROOT_2. Linear, OutIn and unknown
    // kinds: distance unchanged.
    static float GetTimeByDistance(EEase ease, float distance);

    // The control points of a kind, or nullptr when it has none (Linear,
    // OutIn kinds, unknown values); swapped is set for OutIn kinds, which
    // use their family's InOut pair exchanged.
    static const ControlPoints* _GetControlPoints(EEase ease, bool& swapped);
};
