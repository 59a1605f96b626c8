// The placement of a UI object: a rectangle anchored in its parent's
// rectangle. The anchors (fractions of the parent's rectangle) give a
// reference area; the size delta is the rectangle's size minus that area's
// size; the anchored position is the pivot's offset from the anchor reference
// point (the anchors' point at the pivot's fraction). `GetRect()` is computed
// from the parent chain each time it is asked, so it never lags behind.
#pragma once

#include <functional>
#include <vector>

#include "platform/Transform.h"

namespace platform {

// Implemented by components that want to hear when their object's rectangle
// changes size or shape (also when a parent's change reaches it).
class RectDimensionsListener {
public:
    virtual ~RectDimensionsListener() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public Transform {
    QM_COMPONENT(RectTransform)

public:
    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Lower-left corner relative to the lower-left anchor, and upper-right
    // corner relative to the upper-right anchor.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    Vector3 AnchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, z_}; }
    void SetAnchoredPosition3D(Vector3 v);

    // The rectangle in local space (x, y = lower-left corner relative to the pivot).
    Rect GetRect() const;
    // The rectangle of the parent (a root uses its size delta as its own area).
    Rect ParentRect() const;

    // Local position = anchor reference point + anchored position (z kept apart).
    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 p) override;

    // Corners in world space: lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;

    // Anchors both ends on one edge of the parent and places the rectangle
    // `inset` from that edge with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Sets the size along an axis and keeps the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Listeners of dimension changes of this rectangle (returns an id).
    int AddDimensionsChangedListener(std::function<void()> listener);
    void RemoveDimensionsChangedListener(int id);
    // Tells this rectangle's listeners and components, then the children's.
    void NotifyDimensionsChanged();

    // Counts changes of placement; the layout and drawing read it to skip work.
    std::uint64_t Revision() const { return revision_; }

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    RectTransform(const RectTransform& other);
    void OnParentChanged() override;
    void OnChildrenChanged() override;
    void OnPlacementChanged() override;
    void CopyPlacementFrom(const Transform& other) override;

private:
    Vector2 AnchorReference(const Rect& parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
    float z_ = 0.0f;
    std::uint64_t revision_ = 0;
    // GetRect's answer at rectSerial_ (a placement serial; 0: none yet).
    mutable Rect rect_{};
    mutable std::uint64_t rectSerial_ = 0;
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
};

// The object's RectTransform, or nullptr when it has a plain Transform.
RectTransform* GetRectTransform(const Component* c);
RectTransform* GetRectTransform(const GameObject* go);

}  // namespace platform
