/*
 * Keeps a number between two limits and mirrors it in the anchors of a fill and a handle
 * rectangle. A press or drag becomes a fraction of the sliding area, then a value, and ends in
 * Set, as do changes from code and new limits; Set clamps, stores, redraws and then notifies.
 * Deserialize writes the fields directly, without event or redraw, and OnEnable brings the
 * rectangles up to date.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Template.h"

namespace platform {

// The event member is left out, so a copy starts without the original's listeners. The two handles
// are copied as they are until OnCloned remaps them.
Slider::Slider(const Slider& o)
    : Selectable(o), fillRect(o.fillRect), handleRect(o.handleRect), direction(o.direction), min_(o.min_), max_(o.max_),
      value_(o.value_), whole_(o.whole_) {}

float Slider::Clamp(float v) const {
    // The limits are sorted first because std::clamp needs low <= high, and a slider may have min
    // above max.
    float c = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(c) : c;
}

void Slider::Set(float v, bool notify) {
    float c = Clamp(v);
    // Compared after clamping, so dragging on beyond an end raises no further events.
    if (c == value_) {
        UpdateVisuals();
        return;
    }
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) { min_ = v; Set(value_, true); }
void Slider::SetMaxValue(float v) { max_ = v; Set(value_, true); }
void Slider::SetWholeNumbers(bool v) { whole_ = v; Set(value_, true); }

float Slider::NormalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: min 10, max 0, value 4 gives -6 / -10
    // = 0.6.
    if (max_ == min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    if (RectTransform* f = fillRect.Get()) {
        // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        Vector2 amin{0, 0}, amax{1, 1};
        if (axis == 0) { if (reverse) amin.x = 1.0f - n; else amax.x = n; }
        else { if (reverse) amin.y = 1.0f - n; else amax.y = n; }
        if (f->AnchorMin() != amin || f->AnchorMax() != amax) f->SetAnchors(amin, amax);
    }
    if (RectTransform* h = handleRect.Get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        float p = reverse ? 1.0f - n : n;
        if (axis == 0) amin.x = amax.x = p;
        else amin.y = amax.y = p;
        if (h->AnchorMin() != amin || h->AnchorMax() != amax) h->SetAnchors(amin, amax);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
    // The pointer places the handle where it is: the handle's area first, else the fill's.
    RectTransform* area = handleRect ? dynamic_cast<RectTransform*>(handleRect->Parent()) : nullptr;
    if (!area && fillRect) area = dynamic_cast<RectTransform*>(fillRect->Parent());
    if (!area) area = GetRectTransform(this);
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    if (!area || !canvas) return;
    Vector3 local = area->InverseTransformPoint(canvas->ScreenToWorld(e.position));
    Rect r = area->GetRect();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0.0f) return;
    // With r.x = -100 and width 200, local x 50 gives 0.75. Results outside 0..1 are clamped by
    // SetNormalizedValue.
    float t = axis == 0 ? (local.x - r.x) / size : (local.y - r.y) / size;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateFromPointer(e);
}

void Slider::OnCloned(CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
}

void Slider::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    Selectable::Deserialize(f, ctx);
    if (!f.is_object()) return;
    ctx.Ref(f, "fillRect", fillRect);
    ctx.Ref(f, "handleRect", handleRect);
    min_ = json::Field(f, "minValue", min_);
    max_ = json::Field(f, "maxValue", max_);
    whole_ = json::Field(f, "wholeNumbers", whole_);
    // Read after the limits and the whole-number flag, since Clamp uses all three.
    value_ = Clamp(json::Field(f, "value", value_));
    std::string d = json::Field(f, "direction", std::string("LeftToRight"));
    direction = d == "RightToLeft" ? Direction::RightToLeft : d == "BottomToTop" ? Direction::BottomToTop
                : d == "TopToBottom" ? Direction::TopToBottom : Direction::LeftToRight;
}

}  // namespace platform
