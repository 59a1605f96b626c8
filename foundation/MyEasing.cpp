/*
 * Evaluates Bézier curves by weighting their control points, and turns an easing kind into either
 * a path between two points or one eased number. Both easing functions look the kind up in the
 * same table of control point pairs and deal themselves with kinds that have no pair. Results
 * depend on the arguments and constant tables alone, so calls can come in any order.
 */
#include "foundation/MyEasing.h"

#include <cmath>

using platform::Vector2;
using platform::Vector3;

namespace {
float Clamp01(float t) {
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return t;
}
}  // namespace

Vector3 MyBezier::GetLinearBezierPoint(Vector3 p0, Vector3 p1, float t) {
    t = Clamp01(t);
    return {p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t};
}

Vector3 MyBezier::GetQuadraticBezierPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

Vector3 MyBezier::GetCubicBezierPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    const float uu = u * u;
    const float tt = t * t;
    Vector3 p = p0 * (uu * u);
    p += p1 * (3.0f * uu * t);
    p += p2 * (3.0f * u * tt);
    p += p3 * (tt * t);
    return p;
}

const MyEasing::ControlPoints* MyEasing::_GetControlPoints(EEase ease, bool& swapped) {
    static const ControlPoints* const table[8][3] = {
        {&IN_SINE, &OUT_SINE, &IN_OUT_SINE},       {&IN_QUAD, &OUT_QUAD, &IN_OUT_QUAD},
        {&IN_CUBIC, &OUT_CUBIC, &IN_OUT_CUBIC},    {&IN_QUART, &OUT_QUART, &IN_OUT_QUART},
        {&IN_QUINT, &OUT_QUINT, &IN_OUT_QUINT},    {&IN_EXPO, &OUT_EXPO, &IN_OUT_EXPO},
        {&IN_CIRC, &OUT_CIRC, &IN_OUT_CIRC},       {&IN_BACK, &OUT_BACK, &IN_OUT_BACK},
    };
    swapped = false;
    const int v = static_cast<int>(ease);
    // The tens digit selects the table row and the units digit the column: InOutCubic is 33, so
    // family 3 and form 3 read table[2][2].
    const int family = v / 10;
    const int form = v % 10;
    // Tested before any indexing, so an int cast to the enum, such as 15 or 95, gives nullptr
    // instead of a read outside the table.
    if (v < 11 || family < 1 || family > 8 || form < 1 || form > 4) return nullptr;
    if (form == 4) {
        swapped = true;
        return table[family - 1][2];
    }
    return table[family - 1][form - 1];
}

std::vector<Vector2> MyEasing::GetBezierPoints(EEase ease, Vector2 fromPoint, Vector2 toPoint) {
    if (ease == EEase::Linear) return {fromPoint, toPoint};
    bool swapped = false;
    const ControlPoints* cp = _GetControlPoints(ease, swapped);
    if (cp == nullptr) return {fromPoint, Vector2{}, Vector2{}, toPoint};
    const Vector2 d = toPoint - fromPoint;
    const Vector2 c1 = swapped ? (*cp)[1] : (*cp)[0];
    const Vector2 c2 = swapped ? (*cp)[0] : (*cp)[1];
    // InQuad from (10, 0) to (30, 40) has a second control point of (0.5, 0), which lands at (20,
    // 0).
    const Vector2 a{fromPoint.x + d.x * c1.x, fromPoint.y + d.y * c1.y};
    const Vector2 b{fromPoint.x + d.x * c2.x, fromPoint.y + d.y * c2.y};
    return {fromPoint, a, b, toPoint};
}

float MyEasing::GetTimeByDistance(EEase ease, float distance) {
    bool swapped = false;
    const ControlPoints* cp = _GetControlPoints(ease, swapped);
    if (cp == nullptr || swapped) return distance;
    const Vector3 p = MyBezier::GetCubicBezierPoint(Vector3{0.0f, 0.0f, 0.0f}, Vector3{(*cp)[0].x, (*cp)[0].y, 0.0f},
                                                    Vector3{(*cp)[1].x, (*cp)[1].y, 0.0f},
                                                    Vector3{1.0f, 1.0f, 0.0f}, distance);
    // The curve ends at (1, 1), whose length is the square root of 2, so distance 1 gives about 1.
    // InQuad at 0.5 reaches (0.354, 0.125), length 0.375, and returns about 0.265.
    return p.Magnitude() / SQUARE_ROOT_2;
}
