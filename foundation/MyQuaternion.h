// A rotation as a unit quaternion, for rotating points about a pivot. Euler
// angles are degrees applied z, then x, then y (the engine's convention).
#pragma once

#include "platform/Math.h"

struct MyQuaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    static constexpr MyQuaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static MyQuaternion AngleAxis(float degrees, platform::Vector3 axis);
    static MyQuaternion Euler(platform::Vector3 degrees);

    MyQuaternion operator*(const MyQuaternion& o) const;
    platform::Vector3 operator*(platform::Vector3 v) const;
};
