/*
 * Moves a content rectangle inside a view by dragging, inertia and normalized positions. Edges are
 * measured in the view's local space, and CalculateOffset() turns them into the shift that brings
 * stray content back. Drag events set the position directly; LateUpdate() then springs, coasts or
 * clamps the content once it is released. Moves go through SetContentAnchoredPosition(), which
 * enforces the axis switches, and NotifyIfMoved() reports them to listeners.
 */
#include "platform/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Template.h"

namespace platform {

// Copies the settings only. Velocity, drag state, the recorded position and the listeners start
// fresh in the copy.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Component(o), content(o.content), viewport(o.viewport), horizontal(o.horizontal), vertical(o.vertical),
      movementType(o.movementType), elasticity(o.elasticity), inertia(o.inertia), decelerationRate(o.decelerationRate) {}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetRectTransform(this);
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->GetRect() : Rect{};
}

// Encloses the four content corners, converted to the view's local space, in an upright box, so
// scaled or rotated content is covered too. Without content or a view the result is an empty
// rectangle.
Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& w : corners) {
        Vector3 l = v->InverseTransformPoint(w);
        x0 = std::min(x0, l.x);
        y0 = std::min(y0, l.y);
        x1 = std::max(x1, l.x);
        y1 = std::max(y1, l.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Divides the hidden part before the view's lower edge by the whole hidden size. Content from -200
// to 100 in a view from 0 to 100 gives 200 / 200 = 1, the top edge showing.
float ScrollRect::Normalized(int axis) const {
    Rect cb = ContentBounds(), vb = ViewBounds();
    float cmin = axis == 0 ? cb.x : cb.y, csize = axis == 0 ? cb.width : cb.height;
    float vmin = axis == 0 ? vb.x : vb.y, vsize = axis == 0 ? vb.width : vb.height;
    // Content that fits has nothing to scroll, and dividing by its hidden size could mean dividing
    // by zero, so the result is just 0 or 1.
    if (csize <= vsize + 1e-4f) return vmin > cmin ? 1.0f : 0.0f;
    return (vmin - cmin) / (csize - vsize);
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect cb = ContentBounds(), vb = ViewBounds();
    float cmin = axis == 0 ? cb.x : cb.y, csize = axis == 0 ? cb.width : cb.height;
    float vmin = axis == 0 ? vb.x : vb.y, vsize = axis == 0 ? vb.width : vb.height;
    float hidden = csize - vsize;
    // Inverse of Normalized(): with 200 units hidden and the view's edge at 0, a value of 0.25
    // puts the content's edge at -50.
    float wantedMin = vmin - value * hidden;
    float delta = wantedMin - cmin;
    if (std::abs(delta) < 1e-5f) return;
    Vector2 p = c->AnchoredPosition();
    if (axis == 0) p.x += delta;
    else p.y += delta;
    SetContentAnchoredPosition(p);
    velocity_ = {};
    NotifyIfMoved();
}

// Each axis notifies by itself, so one call can raise the event twice, the first time with only x
// moved.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

// A switched-off axis keeps its present coordinate here, so callers may pass a full position
// without testing the switches.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 now = c->AnchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) c->SetAnchoredPosition(p);
}

// Returns the shift that would close the gap at an edge after the content moved by `delta`; zero
// means no correction. With content from -200 to 100, a view from 0 to 100 and a delta of 230, the
// content starts at 30 and the offset is -30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect cb = ContentBounds(), vb = ViewBounds();
    cb.x += delta.x;
    cb.y += delta.y;
    auto axis = [](float cmin, float csize, float vmin, float vsize) {
        float cmax = cmin + csize, vmax = vmin + vsize;
        if (csize < vsize) {
            // Small content rests at the top / left.
            return 0.0f;
        }
        // Content at least as large as the view can leave a gap at one edge only, so the order of
        // these two tests does not matter.
        if (cmin > vmin) return vmin - cmin;
        if (cmax < vmax) return vmax - cmax;
        return 0.0f;
    };
    if (horizontal) offset.x = axis(cb.x, cb.width, vb.x, vb.width);
    if (vertical) {
        // Content shorter than the view is aligned by its top edge; the lambda would leave it
        // where it is.
        if (cb.height < vb.height) offset.y = (vb.yMax() - cb.yMax());
        else offset.y = axis(cb.y, cb.height, vb.y, vb.height);
    }
    // Replaces the lambda's zero for narrow content, aligning it with the view's left edge.
    if (horizontal && cb.width < vb.width) offset.x = vb.x - cb.x;
    return offset;
}

// Needs a view and a canvas at or above this object; otherwise it returns false and leaves `local`
// unchanged.
bool ScrollRect::LocalPoint(Vector2 screen, Vector2& local) const {
    RectTransform* v = View();
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    if (!v || !canvas) return false;
    Vector3 l = v->InverseTransformPoint(canvas->ScreenToWorld(screen));
    local = {l.x, l.y};
    return true;
}

// Stops coasting content before a drag has begun.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    if (!LocalPoint(e.position, pointerStartLocal_)) return;
    contentStartPosition_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 local;
    if (!LocalPoint(e.position, local)) return;
    // Measured from the start of the drag, not from the last event, so rounding and edge
    // corrections do not build up.
    Vector2 delta = local - pointerStartLocal_;
    Vector2 position = contentStartPosition_ + delta;
    Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // The content now sits exactly at the edge if it had passed it; elastic movement gives back
    // part of the overshoot below.
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Past the edges the content follows the pointer less and less.
        Rect vb = ViewBounds();
        // The result keeps the sign of `over` and stays below `size`. An overshoot of 100 in a
        // view of 200 gives (1 - 1 / 1.275) * 200, about 43 units.
        auto rubber = [](float over, float size) {
            float sign = over > 0.0f ? 1.0f : -1.0f;
            return (1.0f - (1.0f / ((std::abs(over) * 0.55f / size) + 1.0f))) * size * sign;
        };
        if (offset.x != 0.0f && vb.width > 0) position.x -= rubber(offset.x, vb.width);
        if (offset.y != 0.0f && vb.height > 0) position.y -= rubber(offset.y, vb.height);
    }
    SetContentAnchoredPosition(position);
}

// The velocity gathered while dragging is kept, and LateUpdate() coasts on it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Engine::Current().DeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? position.x : position.y;
            float& vel = axis == 0 ? velocity_.x : velocity_.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (movementType == MovementType::Elastic && off != 0.0f) {
                // Springs back over about `elasticity` seconds.
                float k = elasticity > 0.0f ? std::min(1.0f, dt / elasticity) : 1.0f;
                // With dt 0.02 and elasticity 0.1, k is 0.2: each update closes a fifth of the
                // remaining gap.
                pos += off * k;
                vel = 0.0f;
            } else if (inertia) {
                // The power makes the slowdown depend on elapsed time, not on the number of
                // frames: two steps of 0.01 equal one of 0.02.
                vel *= std::pow(decelerationRate, dt);
                // Decay alone approaches zero without a clear end, so slow movement is cut off
                // here.
                if (std::abs(vel) < 1.0f) vel = 0.0f;
                pos += vel * dt;
            } else {
                vel = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // CalculateOffset() measures the content where it stands, so the new position must be
            // applied before its overshoot can be found.
            SetContentAnchoredPosition(position);
            position = c->AnchoredPosition() + CalculateOffset({});
        }
        SetContentAnchoredPosition(position);
    }
    // Must run before NotifyIfMoved(), which overwrites prevPosition_; the difference would
    // otherwise be zero.
    if (dragging_ && inertia && dt > 0.0f && hasPrev_) {
        Vector2 v = (c->AnchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, v, std::min(1.0f, dt * 10.0f));
    }
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 now = c->AnchoredPosition();
    // The first call only records a starting position and raises no event. The position is stored
    // before the listeners run, so a listener that scrolls again is compared with the new one.
    if (!hasPrev_ || now != prevPosition_) {
        bool first = !hasPrev_;
        prevPosition_ = now;
        hasPrev_ = true;
        if (!first) onValueChanged_.Invoke(NormalizedPosition());
    }
}

void ScrollRect::OnCloned(CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
}

void ScrollRect::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    if (!f.is_object()) return;
    ctx.Ref(f, "content", content);
    ctx.Ref(f, "viewport", viewport);
    horizontal = json::Field(f, "horizontal", horizontal);
    vertical = json::Field(f, "vertical", vertical);
    std::string m = json::Field(f, "movementType", std::string("Elastic"));
    // Unknown names fall back to Elastic.
    movementType = m == "Clamped" ? MovementType::Clamped : m == "Unrestricted" ? MovementType::Unrestricted : MovementType::Elastic;
    elasticity = json::Field(f, "elasticity", elasticity);
    inertia = json::Field(f, "inertia", inertia);
    decelerationRate = json::Field(f, "decelerationRate", decelerationRate);
}

}  // namespace platform
