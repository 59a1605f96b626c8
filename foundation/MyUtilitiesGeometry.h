// Small geometry tests in the plane and rotations of points about a pivot.
#pragma once

#include "foundation/MyQuaternion.h"
#include "platform/Math.h"

namespace MyUtilities {

// Inside or on the border of a triangle whose corners are given clockwise.
bool CheckTriangleContainsPoint(platform::Vector2 left, platform::Vector2 mid, platform::Vector2 right,
                                platform::Vector2 point);
// The same for a convex quadrilateral given clockwise.
bool CheckQuadrilateralContainsPoint(platform::Vector2 upperLeft, platform::Vector2 upperRight,
                                     platform::Vector2 lowerRight, platform::Vector2 lowerLeft,
                                     platform::Vector2 point);

// point rotated about pivot by Euler angles in degrees (z, then x, then y).
platform::Vector3 RotatePointAroundPivot(platform::Vector3 point, platform::Vector3 pivot, platform::Vector3 euler);
// pivot + angle * (point - pivot).
platform::Vector3 RotatePointAroundPivot(platform::Vector3 point, platform::Vector3 pivot, const MyQuaternion& angle);

// Debug drawing: does nothing.
inline void DrawDebugLine(platform::Vector3, platform::Vector3, platform::Color, float = 10.0f) {}
inline void DrawDebugLine(platform::Vector3, platform::Vector3, float, platform::Color, float = 10.0f) {}
inline void DrawDebugCircle(platform::Vector3, platform::Vector3, float, platform::Color, float = 10.0f) {}
inline void DrawDebugArc(platform::Vector3, platform::Vector3, platform::Vector3, float, float, platform::Color,
                         float = 10.0f) {}

}  // namespace MyUtilities
