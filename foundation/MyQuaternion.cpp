/*
 * Builds rotations from axis angles, joins them and applies them to vectors, keeping vector
 * lengths as long as the quaternions have unit length.
 */
#include "foundation/MyQuaternion.h"

#include <cmath>

using platform::Vector3;

namespace {
constexpr float kDegToRad = 0.017453292f;
}

MyQuaternion MyQuaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

MyQuaternion MyQuaternion::Euler(Vector3 degrees) {
    const MyQuaternion qz = AngleAxis(degrees.z, {0, 0, 1});
    const MyQuaternion qx = AngleAxis(degrees.x, {1, 0, 0});
    const MyQuaternion qy = AngleAxis(degrees.y, {0, 1, 0});
    // The rightmost factor acts first, so a vector turns about z, then x, then y; another order
    // gives another rotation.
    return qy * (qx * qz);
}

MyQuaternion MyQuaternion::operator*(const MyQuaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 MyQuaternion::operator*(Vector3 v) const {
    // v' = v + 2w (q x v) + 2 q x (q x v)
    const Vector3 q{x, y, z};
    // This shortcut needs a unit quaternion and saves building the inverse for q v q^-1.
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}
