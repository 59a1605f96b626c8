/*
 * Finds the first or last child of an object and rotates points or nodes about a pivot, leaving
 * the rotation itself to MyUtilities. The object lookups go through the transform lookups, so the
 * rule for childless nodes lives in one place.
 */
#include "foundation/MyExtension.h"

#include "foundation/MyUtilitiesGeometry.h"

using platform::GameObject;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

GameObject* MyExtension::GetFirstChild(GameObject* gameObject) {
    // An object already waiting to be destroyed counts as absent, so its children are not handed
    // out.
    if (_Absent(gameObject)) return nullptr;
    Transform* t = GetFirstChild(gameObject->GetTransform());
    return t ? t->GetGameObject() : nullptr;
}

GameObject* MyExtension::GetLastChild(GameObject* gameObject) {
    if (_Absent(gameObject)) return nullptr;
    Transform* t = GetLastChild(gameObject->GetTransform());
    return t ? t->GetGameObject() : nullptr;
}

Transform* MyExtension::GetFirstChild(Transform* transform) {
    if (transform == nullptr || transform->ChildCount() == 0) return nullptr;
    return transform->GetChild(0);
}

Transform* MyExtension::GetLastChild(Transform* transform) {
    if (transform == nullptr || transform->ChildCount() == 0) return nullptr;
    // The zero test above keeps this index from becoming -1. With three children it is 2; a single
    // child is both first and last.
    return transform->GetChild(transform->ChildCount() - 1);
}

void MyExtension::RotateAroundPivot(Transform* transform, Vector3 pivot, Vector3 euler) {
    // The transform is used without a null test, unlike in the child lookups, so the caller must
    // pass a live one.
    transform->SetPosition(MyUtilities::RotatePointAroundPivot(transform->Position(), pivot, euler));
}

void MyExtension::RotateAroundPivot(Transform* transform, Vector3 pivot, const MyQuaternion& angle) {
    transform->SetPosition(MyUtilities::RotatePointAroundPivot(transform->Position(), pivot, angle));
}

Vector2 MyExtension::RotatePointAroundAnother(Vector2 point, Vector2 centerPoint, float angle) {
    // The point is placed at z = 0 and turned about z alone, so dropping z afterwards loses
    // nothing. (2, 1) about (1, 1) by 180 degrees comes to (0, 1).
    const Vector3 r = MyUtilities::RotatePointAroundPivot(Vector3{point.x, point.y, 0.0f},
                                                          Vector3{centerPoint.x, centerPoint.y, 0.0f},
                                                          Vector3{0.0f, 0.0f, angle});
    return {r.x, r.y};
}

Vector3 MyExtension::RotateAroundPivot(Vector3 point, Vector3 pivot, Vector3 euler) {
    return MyUtilities::RotatePointAroundPivot(point, pivot, euler);
}

Vector3 MyExtension::RotateAroundPivot(Vector3 point, Vector3 pivot, const MyQuaternion& angle) {
    return MyUtilities::RotatePointAroundPivot(point, pivot, angle);
}
