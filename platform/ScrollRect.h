// A scroll rectangle: its content moves inside the viewport by dragging,
// with inertia after release and elastic or clamped edges. Normalized
// positions run 0..1 (0 = left / bottom edge of the content showing).
#pragma once

#include "platform/Component.h"
#include "platform/EventSystem.h"
#include "platform/RectTransform.h"

namespace platform {

// Holds the scroll settings and the state of the current drag or coast. Pointer events move the
// content while a drag lasts, and LateUpdate() takes over after it. Without content, the movement
// methods do nothing.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    QM_COMPONENT(ScrollRect)

public:
    // Unrestricted content may leave the view, Elastic content is pulled back to the edge, and
    // Clamped content stops there.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // empty: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Time scale of the spring in seconds; zero or less returns the content to the edge in one
    // update.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity left after one second of coasting: 100 units per second becomes
    // 13.5.
    float decelerationRate = 0.135f;

    Vector2 Velocity() const { return velocity_; }
    // Takes effect in LateUpdate() when no drag is running; with inertia off it is reset there
    // without moving the content.
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const { return Normalized(0); }
    float VerticalNormalizedPosition() const { return Normalized(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

    UIEvent<Vector2>& OnValueChanged() { return onValueChanged_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
    void OnCloned(CloneMap& map) override;

    // Content and view rectangles in the viewport's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

protected:
    ScrollRect(const ScrollRect& o);
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);
    Vector2 CalculateOffset(Vector2 delta) const;
    bool LocalPoint(Vector2 screen, Vector2& local) const;
    void SetContentAnchoredPosition(Vector2 p);
    void NotifyIfMoved();

    // In units of anchored position per second.
    Vector2 velocity_{};
    bool dragging_ = false;
    // Pointer position at the start of the drag, in the view's local space; paired with
    // contentStartPosition_.
    Vector2 pointerStartLocal_{};
    Vector2 contentStartPosition_{};
    // Position last seen by NotifyIfMoved(), used both to detect changes and to estimate the drag
    // velocity. It means nothing until hasPrev_ is set.
    Vector2 prevPosition_{};
    bool hasPrev_ = false;
    UIEvent<Vector2> onValueChanged_;
};

}  // namespace platform
