/*
 * Keeps an object's position, angles and scale relative to its parent, derives world values from
 * them, and moves objects within the tree. The setters store a local value and then announce the
 * change; world matrices are built up the parent chain and cached against PlacementSerial(). World
 * angles and scales are not taken from the matrix but summed or multiplied along the chain.
 * Objects with a parent are listed in its children_, the others in their scene's roots_, and
 * reparenting has to keep these lists and parent_ in step.
 */
#include "platform/Transform.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// The three rotation helpers fill in only the cells that differ from the identity. They assume
// column vectors: RotZ(90) takes (1, 0, 0) to (0, 1, 0).
Matrix4x4 RotX(float deg) {
    Matrix4x4 r;
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    r.m[1][1] = c; r.m[1][2] = -s;
    r.m[2][1] = s; r.m[2][2] = c;
    return r;
}
Matrix4x4 RotY(float deg) {
    Matrix4x4 r;
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    r.m[0][0] = c; r.m[0][2] = s;
    r.m[2][0] = -s; r.m[2][2] = c;
    return r;
}
Matrix4x4 RotZ(float deg) {
    Matrix4x4 r;
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    r.m[0][0] = c; r.m[0][1] = -s;
    r.m[1][0] = s; r.m[1][1] = c;
    return r;
}
// Used to undo a parent's scale; a parent flattened to 0 on an axis yields 0 instead of infinity.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; }
}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 t, Vector3 e, Vector3 s) {
    Matrix4x4 r;
    // Shortcut for flat placements: with x and y at 0 the other two rotations are identities, so
    // the result is the same without the matrix products.
    if (e.x == 0.0f && e.y == 0.0f) {
        r = e.z == 0.0f ? Matrix4x4{} : RotZ(e.z);
    } else {
        // Points are multiplied from the right, so z turns first, then x, then y. Changing the
        // order changes the result whenever more than one angle is set.
        r = RotY(e.y) * RotX(e.x) * RotZ(e.z);
    }
    // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts along
    // the object's own axes before it is turned.
    for (int row = 0; row < 3; ++row) {
        r.m[row][0] *= s.x;
        r.m[row][1] *= s.y;
        r.m[row][2] *= s.z;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

// In a product the right-hand matrix acts on the point first, hence parent * local in
// LocalToWorldMatrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// Ignores the bottom row and does not divide by w, so it suits affine matrices such as those TRS
// builds.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column, so offsets and directions turn and scale but do not shift.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Inverse of the 3x3 part, then of the translation.
    float a = m[0][0], b = m[0][1], c = m[0][2];
    float d = m[1][0], e = m[1][1], f = m[1][2];
    float g = m[2][0], h = m[2][1], i = m[2][2];
    // Cofactors of the first row; they give the determinant here and serve again as the first
    // column of the inverse.
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A scale of 0 on one axis makes the determinant 0, and no inverse exists. Very small scales
    // land here too: 1e-7 on all three axes gives about 1e-21. Callers then get the identity, not
    // an error.
    if (std::fabs(det) < 1e-20f) return Identity();
    float inv = 1.0f / det;
    Matrix4x4 r;
    r.m[0][0] = A * inv;
    r.m[0][1] = -(b * i - c * h) * inv;
    r.m[0][2] = (b * f - c * e) * inv;
    r.m[1][0] = B * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[1][2] = -(a * f - c * d) * inv;
    r.m[2][0] = C * inv;
    r.m[2][1] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    Vector3 t{m[0][3], m[1][3], m[2][3]};
    // Undoing p' = M p + t needs the translation -(M⁻¹ t). With scale 2 and offset 6, the inverse
    // has scale 0.5 and offset -3.
    Vector3 it = r.MultiplyVector(t);
    r.m[0][3] = -it.x;
    r.m[1][3] = -it.y;
    r.m[2][3] = -it.z;
    return r;
}

// Takes the placement but not the parent or children, so the copy has to be put into a tree
// separately.
Transform::Transform(const Transform& other)
    : Component(other), localPosition_(other.LocalPosition()), localEuler_(other.localEuler_),
      localScale_(other.localScale_) {}

// Writes the three fields together, so a single PlacementChanged covers them. Unlike the setters,
// it does not call OnPlacementChanged.
void Transform::CopyPlacementFrom(const Transform& other) {
    localPosition_ = other.LocalPosition();
    localEuler_ = other.localEuler_;
    localScale_ = other.localScale_;
    PlacementChanged();
}

void Transform::SetLocalPosition(Vector3 p) {
    // Setting an equal value returns early, so repeating the same write each frame announces no
    // change. The other setters do the same.
    if (p == localPosition_) return;
    localPosition_ = p;
    PlacementChanged();
    OnPlacementChanged();
}
void Transform::SetLocalEulerAngles(Vector3 degrees) {
    if (degrees == localEuler_) return;
    localEuler_ = degrees;
    PlacementChanged();
    OnPlacementChanged();
}
void Transform::SetLocalRotationZ(float degrees) {
    if (degrees == localEuler_.z) return;
    localEuler_.z = degrees;
    PlacementChanged();
    OnPlacementChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    PlacementChanged();
    OnPlacementChanged();
}

Matrix4x4 Transform::LocalMatrix() const { return Matrix4x4::TRS(LocalPosition(), localEuler_, localScale_); }

Matrix4x4 Transform::LocalToWorldMatrix() const {
    const std::uint64_t serial = PlacementSerial();
    // The stored matrix is reused as long as the serial it was built under is still current. On a
    // miss the recursion fills the ancestors' caches as well, so siblings asked next can reuse the
    // parent's matrix.
    if (worldSerial_ == serial) return world_;
    Matrix4x4 local = LocalMatrix();
    world_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
    worldSerial_ = serial;
    return world_;
}

Vector3 Transform::Position() const { return LocalToWorldMatrix().Translation(); }

void Transform::SetPosition(Vector3 world) {
    // Converts into the parent's space and leaves storing and notifying to SetLocalPosition.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

// Adds angles axis by axis up the chain without wrapping: 350 under a parent at 20 reads as 370.
// SetEulerAngles subtracts the same sum, so the two agree.
Vector3 Transform::EulerAngles() const {
    Vector3 e = localEuler_;
    for (const Transform* p = parent_; p; p = p->parent_) e += p->localEuler_;
    return e;
}

void Transform::SetEulerAngles(Vector3 world) {
    SetLocalEulerAngles(parent_ ? world - parent_->EulerAngles() : world);
}

// Multiplies per axis and disregards rotation: a child scale of 3 under a parent scale of 2 gives
// 6.
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s = Vector3::Scale(s, p->localScale_);
    return s;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// The walk begins at this transform, so it counts as a child of itself. SetParent relies on that
// to refuse an object as its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    if (!go || parent == parent_) return;
    // Accepting this would close a loop in the parent_ chain, and the walks up it, such as Root(),
    // would never end.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("[Transform] SetParent(): \"" + go->Name() + "\" cannot be placed under its own descendant \"" +
                   parent->GetGameObject()->Name() + "\".");
        return;
    }
    Vector3 worldPos{}, worldEuler{}, worldScale{};
    // Must be read before parent_ changes, because these values are computed through the old
    // chain.
    if (worldPositionStays) {
        worldPos = Position();
        worldEuler = EulerAngles();
        worldScale = LossyScale();
    }
    Transform* oldParent = parent_;
    if (oldParent) {
        auto& siblings = oldParent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (go->scene_) {
        auto& roots = go->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    parent_ = parent;
    // The object joins the end of its new list. Under a parent it also takes over that parent's
    // scene; without one it becomes a root of the scene it is already in.
    if (parent) {
        parent->children_.push_back(this);
        go->SetSceneRecursive(parent->GetGameObject()->scene_);
    } else if (go->scene_) {
        go->scene_->roots_.push_back(go);
    }
    if (Engine::HasCurrent()) Engine::Current().HierarchyChanged();
    if (worldPositionStays) {
        // Re-expresses the saved world values under the new parent: position through its inverse,
        // angles by subtraction, scale by division. A world scale of 3 under a parent scale of 2
        // is stored as 1.5.
        if (parent) {
            SetLocalPosition(parent->InverseTransformPoint(worldPos));
            localEuler_ = worldEuler - parent->EulerAngles();
            Vector3 ps = parent->LossyScale();
            localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
        } else {
            SetLocalPosition(worldPos);
            localEuler_ = worldEuler;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values were kept, since a new parent changes the world matrix; it
    // also covers the angles and scale written directly above.
    PlacementChanged();
    // The callbacks wait until lists, parent and placement are set, so handlers see the finished
    // tree.
    if (oldParent) oldParent->OnChildrenChanged();
    if (parent) parent->OnChildrenChanged();
    OnParentChanged();
    go->RefreshActive();
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    GameObject* go = GetGameObject();
    if (go && go->scene_) {
        auto& roots = go->scene_->roots_;
        auto it = std::find(roots.begin(), roots.end(), go);
        if (it != roots.end()) return static_cast<int>(it - roots.begin());
    }
    // An object with neither parent nor scene has no siblings and reports 0.
    return 0;
}

namespace {
template <class T>
void MoveTo(std::vector<T>& list, T item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index refers to the list after removal. Moving A to 2 in A B C D leaves B C D and yields
    // B C A D; n itself is allowed and means the end.
    int n = static_cast<int>(list.size());
    index = std::clamp(index, 0, n);
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (Engine::HasCurrent()) Engine::Current().HierarchyChanged();
    if (parent_) {
        MoveTo(parent_->children_, this, index);
        parent_->OnChildrenChanged();
        return;
    }
    GameObject* go = GetGameObject();
    if (go && go->scene_) MoveTo(go->scene_->roots_, go, index);
}

// MoveTo clamps this large index to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Walks one name per level, so "Panel/Row" looks for Row among the children of Panel. Only the
// first child with a matching name is followed: if that Panel has no Row, a second Panel is not
// tried and the result is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->GetGameObject()->Name() == segment) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

// Fields missing from the JSON leave the current values alone.
void Transform::Deserialize(const nlohmann::json& fields, TemplateContext&) {
    if (fields.contains("position")) SetLocalPosition(json::ReadVector3(fields["position"], Vector3{}));
    if (fields.contains("rotation")) {
        const auto& r = fields["rotation"];
        // A single number is a turn about z, the flat case; otherwise the value is read as a
        // vector.
        if (r.is_number())
            localEuler_ = {0, 0, r.get<float>()};
        else
            localEuler_ = json::ReadVector3(r, Vector3{});
    }
    if (fields.contains("scale")) {
        const auto& s = fields["scale"];
        // A single number scales the axes alike: 2 becomes (2, 2, 2).
        if (s.is_number())
            localScale_ = {s.get<float>(), s.get<float>(), s.get<float>()};
        else
            localScale_ = json::ReadVector3(s, Vector3::One());
    }
    // Rotation and scale were written directly, so the change is announced once for both here.
    PlacementChanged();
    OnPlacementChanged();
}

}  // namespace platform
