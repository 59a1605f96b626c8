// Placement of an object: local position, rotation (Euler degrees, applied Z,
// then X, then Y) and scale relative to its parent, the ordered children and the
// sibling index. Every GameObject has exactly one Transform; a derived class
// (the UI's RectTransform) may take its place when the object is made
// (GameObject::Create<RectTransform>) or by AddComponent<Derived>() while the
// object carries a plain Transform.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// A 4x4 affine matrix, column vectors (p' = M * p), row-major storage m[row][col].
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 translation, Vector3 eulerDegrees, Vector3 scale);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // Inverse of an affine matrix; identity when it cannot be inverted.
    Matrix4x4 Inverse() const;
    Vector3 Translation() const { return {m[0][3], m[1][3], m[2][3]}; }
};

class Transform : public Component {
    QM_COMPONENT(Transform)

public:
    Transform() = default;

    virtual Vector3 LocalPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 p);
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees);
    float LocalRotationZ() const { return localEuler_.z; }
    void SetLocalRotationZ(float degrees);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // World placement.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // Sum of the Euler angles up the chain (exact for rotations about z).
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 world);
    // Product of the scales up the chain.
    Vector3 LossyScale() const;
    Matrix4x4 LocalMatrix() const;
    // Kept from the last call until any placement changes (PlacementSerial).
    Matrix4x4 LocalToWorldMatrix() const;
    // Changes whenever the placement of any transform may have changed: a local
    // value, a rectangle's anchors, pivot or size, a parent or the hierarchy.
    static std::uint64_t PlacementSerial() { return placementSerial_.load(std::memory_order_relaxed); }
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
    Vector3 TransformDirection(Vector3 local) const { return LocalToWorldMatrix().MultiplyVector(local); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Moves under `parent` (nullptr: a root of the object's scene) as its last child.
    // With worldPositionStays the world position, rotation and scale are kept; without,
    // the local values are. A parent inside this object's own subtree is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // Index among the parent's children (or among the scene's roots for a root).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Follows a slash-separated path of direct child names ("Container/Buttons/Quit").
    Transform* Find(std::string_view path) const;
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself as well

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    // Copies placement only (no parent, no children).
    Transform(const Transform& other);
    // Hooks for derived transforms: after a parent change, after the children changed
    // (added, removed or reordered), after the local placement changed.
    virtual void OnParentChanged() {}
    virtual void OnChildrenChanged() {}
    virtual void OnPlacementChanged() {}
    // Takes over placement values when this transform replaces another on an object.
    virtual void CopyPlacementFrom(const Transform& other);
    // Called after every change of a placement value: values kept from before go.
    static void PlacementChanged() { placementSerial_.fetch_add(1, std::memory_order_relaxed); }

    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_ = Vector3::One();

private:
    friend class GameObject;
    friend class Engine;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The world matrix at worldSerial_ (0: none yet; copies start without one).
    mutable Matrix4x4 world_{};
    mutable std::uint64_t worldSerial_ = 0;
    static inline std::atomic<std::uint64_t> placementSerial_{1};
};

}  // namespace platform
