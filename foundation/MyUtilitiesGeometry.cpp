/*
 * Tests points against convex shapes by checking the side of each edge, and rotates points about a
 * pivot through MyQuaternion. Both shape tests share one helper that relies on clockwise corners
 * with y pointing up.
 */
#include "foundation/MyUtilitiesGeometry.h"

#include <initializer_list>

using platform::Vector2;
using platform::Vector3;

namespace MyUtilities {

namespace {
// For corners (0,0), (1,1), (2,0), the point (1,2) gives a cross product of 1 on the first edge
// and is outside. Zero means on the edge's line, so borders count as inside.
bool InsideClockwise(std::initializer_list<Vector2> corners, Vector2 p) {
    const Vector2* c = corners.begin();
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = c[i];
        const Vector2 b = c[(i + 1) % n];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0.0f) return false;
    }
    return true;
}
}  // namespace

bool CheckTriangleContainsPoint(Vector2 left, Vector2 mid, Vector2 right, Vector2 point) {
    return InsideClockwise({left, mid, right}, point);
}

bool CheckQuadrilateralContainsPoint(Vector2 upperLeft, Vector2 upperRight, Vector2 lowerRight, Vector2 lowerLeft,
                                     Vector2 point) {
    return InsideClockwise({upperLeft, upperRight, lowerRight, lowerLeft}, point);
}

Vector3 RotatePointAroundPivot(Vector3 point, Vector3 pivot, Vector3 euler) {
    return RotatePointAroundPivot(point, pivot, MyQuaternion::Euler(euler));
}

Vector3 RotatePointAroundPivot(Vector3 point, Vector3 pivot, const MyQuaternion& angle) {
    return pivot + angle * (point - pivot);
}

}  // namespace MyUtilities
