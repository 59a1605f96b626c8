/*
 * Computes a rectangle from its parent's rectangle and reports changes to whoever depends on it.
 * Sizes are found by climbing: GetRect asks ParentRect, which asks the parent's GetRect. Changes
 * travel the other way, with NotifyDimensionsChanged calling this object's listeners, then its
 * components, then its child rectangles. Anchor, pivot and size changes take that full walk, while
 * a pure move only marks the placement and raises the revision.
 */
#include "platform/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Template.h"

namespace platform {

// Listeners, revision and the cached rectangle are left out: the copy starts with no listeners,
// and its rectSerial_ of 0 makes the first GetRect compute afresh.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other), anchorMin_(other.anchorMin_), anchorMax_(other.anchorMax_), pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_), sizeDelta_(other.sizeDelta_), z_(other.z_) {}

void RectTransform::CopyPlacementFrom(const Transform& other) {
    if (const auto* rt = dynamic_cast<const RectTransform*>(&other)) {
        anchorMin_ = rt->anchorMin_;
        anchorMax_ = rt->anchorMax_;
        pivot_ = rt->pivot_;
        anchoredPosition_ = rt->anchoredPosition_;
        sizeDelta_ = rt->sizeDelta_;
        z_ = rt->z_;
        localEuler_ = rt->localEuler_;
        localScale_ = rt->localScale_;
        PlacementChanged();
        return;
    }
    // From a plain transform: keep the position as the anchored position.
    Vector3 p = other.LocalPosition();
    localEuler_ = other.LocalEulerAngles();
    localScale_ = other.LocalScale();
    SetLocalPosition(p);
}

Rect RectTransform::ParentRect() const {
    // With no parent, or a plain Transform as parent, the zero rectangle makes the anchors
    // contribute nothing to size or position.
    if (const auto* p = detail::ComponentAs<const RectTransform>(Parent())) return p->GetRect();
    return {0, 0, 0, 0};
}

Rect RectTransform::GetRect() const {
    const std::uint64_t serial = PlacementSerial();
    // The answer depends on the ancestors as well as on this object's fields, so it is reused only
    // while the placement serial stands still. Code that writes those fields directly has to
    // report the change afterwards.
    if (rectSerial_ == serial) return rect_;
    Rect pr = ParentRect();
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 200 *
    // 0.5 + 20 = 120. A pivot of 0.5 then puts the left edge at -60.
    float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    rect_ = {-pivot_.x * w, -pivot_.y * h, w, h};
    rectSerial_ = serial;
    return rect_;
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    // The pivot picks the point between the two anchors: anchors 0.25 and 0.75 with pivot 0.5 give
    // 0.5. In a parent rectangle from -100 to 100 that is local x = 0.
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x, anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + a.x * pr.width, pr.y + a.y * pr.height};
}

Vector3 RectTransform::LocalPosition() const {
    Vector2 ref = AnchorReference(ParentRect());
    return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, z_};
}

// Inverse of LocalPosition: the reference point is subtracted, so the stored offset depends on the
// parent's rectangle at the time of the call.
void RectTransform::SetLocalPosition(Vector3 p) {
    Vector2 ref = AnchorReference(ParentRect());
    const Vector2 anchored{p.x - ref.x, p.y - ref.y};
    if (anchored == anchoredPosition_ && p.z == z_) return;
    anchoredPosition_ = anchored;
    z_ = p.z;
    PlacementChanged();
    OnPlacementChanged();
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    if (Vector2{v.x, v.y} == anchoredPosition_ && v.z == z_) return;
    anchoredPosition_ = {v.x, v.y};
    z_ = v.z;
    PlacementChanged();
    OnPlacementChanged();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    NotifyDimensionsChanged();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    NotifyDimensionsChanged();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    NotifyDimensionsChanged();
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    NotifyDimensionsChanged();
}
// Leaves z_ alone and does not call the dimension listeners, as a move changes neither width nor
// height.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    PlacementChanged();
    ++revision_;
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    NotifyDimensionsChanged();
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, OffsetMin is -50; setting -30 gives offset 20, size 80 and position 10, and OffsetMax is
// still 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::One() - pivot_);
    NotifyDimensionsChanged();
}

// The mirror case: the size grows by the offset and the position shifts by the pivot's share of
// it, which leaves OffsetMin unchanged.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    NotifyDimensionsChanged();
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    Rect r = GetRect();
    // z is 0 because z_ belongs to the local position, which the world matrix applies.
    c[0] = {r.x, r.y, 0};
    c[1] = {r.x, r.yMax(), 0};
    c[2] = {r.xMax(), r.yMax(), 0};
    c[3] = {r.xMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    GetLocalCorners(c);
    Matrix4x4 m = LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) c[i] = m.MultiplyPoint(c[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    const Vector2 anchorMin = anchorMin_, anchorMax = anchorMax_, sizeDelta = sizeDelta_, anchored = anchoredPosition_;
    if (axis == 0) {
        anchorMin_.x = anchorMax_.x = anchor;
        sizeDelta_.x = size;
        // The position refers to the pivot, so the part of the size between pivot and edge is
        // added to the inset. For the right edge with inset 10, size 40 and pivot 0.5 it is -10 -
        // 20 = -30, which puts the right side at -10.
        anchoredPosition_.x = end ? -inset - size * (1.0f - pivot_.x) : inset + size * pivot_.x;
    } else {
        anchorMin_.y = anchorMax_.y = anchor;
        sizeDelta_.y = size;
        anchoredPosition_.y = end ? -inset - size * (1.0f - pivot_.y) : inset + size * pivot_.y;
    }
    // Layout groups place their children so every frame: only a change is told.
    if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && sizeDelta == sizeDelta_ && anchored == anchoredPosition_)
        return;
    NotifyDimensionsChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = ParentRect();
    const Vector2 before = sizeDelta_;
    // The stretch from the anchors is taken off first: for size 150 in a parent 200 wide with
    // anchors 0 and 1, the size delta becomes -50.
    if (axis == Axis::Horizontal) sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    // Fitters size their rectangles so every frame: only a change is told.
    if (before == sizeDelta_) return;
    NotifyDimensionsChanged();
}

int RectTransform::AddDimensionsChangedListener(std::function<void()> listener) {
    // Ids count up and are not reused within an object, so NotifyDimensionsChanged can tell by id
    // whether a copied listener is still registered.
    int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void RectTransform::RemoveDimensionsChangedListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void RectTransform::NotifyDimensionsChanged() {
    // Marked before anyone is called, since a listener may ask for the new rectangle at once.
    PlacementChanged();
    ++revision_;
    // Every walk below goes over a copy taken before the calls: a listener may
    // add or remove listeners, components and children (or destroy this
    // object during the engine's shutdown) without touching what is walked.
    // Listeners removed by an earlier one are skipped; added ones wait.
    Handle<RectTransform> self(this);
    const std::vector<Listener> copy = listeners_;
    for (const Listener& l : copy) {
        // Has to come before listeners_ is read again, because that member dies with the object.
        if (!self) return;
        const bool live = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
        if (live && l.fn) l.fn();
    }
    if (!self) return;
    // Handles, not raw pointers: one component's callback may destroy another that is still
    // waiting in the list.
    std::vector<Handle<Component>> told;
    if (GameObject* go = GetGameObject())
        for (const auto& c : go->Components())
            if (detail::ComponentAs<RectDimensionsListener>(c.get())) told.emplace_back(c.get());
    for (const auto& h : told)
        if (auto* l = detail::ComponentAs<RectDimensionsListener>(h.Get())) l->OnRectTransformDimensionsChange();
    if (!self) return;
    // Gathered after the components have run, so children they added are included. A child with a
    // plain Transform ends the walk on its branch.
    std::vector<Handle<RectTransform>> children;
    for (Transform* child : Children())
        if (auto* rt = detail::ComponentAs<RectTransform>(child)) children.emplace_back(rt);
    for (const auto& h : children)
        if (RectTransform* rt = h.Get()) rt->NotifyDimensionsChanged();
}

// A new parent can have another size, which changes this rectangle too when its anchors are apart.
void RectTransform::OnParentChanged() { NotifyDimensionsChanged(); }
void RectTransform::OnChildrenChanged() { ++revision_; }
void RectTransform::OnPlacementChanged() { ++revision_; }

void RectTransform::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    Transform::Deserialize(f, ctx);
    if (!f.is_object()) return;
    // A missing field keeps its current value. These are written directly, without notifying; the
    // call at the end covers them.
    anchorMin_ = json::Field(f, "anchorMin", anchorMin_);
    anchorMax_ = json::Field(f, "anchorMax", anchorMax_);
    pivot_ = json::Field(f, "pivot", pivot_);
    sizeDelta_ = json::Field(f, "sizeDelta", sizeDelta_);
    anchoredPosition_ = json::Field(f, "anchoredPosition", anchoredPosition_);
    // The offsets come after pivot, size and position because their setters work from those
    // values. Given both, the second setter keeps the corner placed by the first.
    if (f.contains("offsetMin")) SetOffsetMin(json::Field(f, "offsetMin", OffsetMin()));
    if (f.contains("offsetMax")) SetOffsetMax(json::Field(f, "offsetMax", OffsetMax()));
    if (f.contains("position") && !f.contains("anchoredPosition")) {
        // A plain position in a template means the anchored position.
        Vector3 p = json::ReadVector3(f["position"], {});
        anchoredPosition_ = {p.x, p.y};
        z_ = p.z;
    }
    NotifyDimensionsChanged();
}

RectTransform* GetRectTransform(const Component* c) {
    // Null goes in and comes out as null, so callers can pass an unchecked pointer and test only
    // the result.
    return c ? detail::ComponentAs<RectTransform>(c->GetTransform()) : nullptr;
}

RectTransform* GetRectTransform(const GameObject* go) {
    return go ? detail::ComponentAs<RectTransform>(go->GetTransform()) : nullptr;
}

}  // namespace platform
