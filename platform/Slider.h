// A slider: a value between a minimum and a maximum (optionally whole
// numbers), shown by a fill rectangle and a handle, set by pointer or code.
// The value-changed event runs only when the value changes. A pointer sets the
// value across the handle's parent (the area the handle slides in, which may
// be inset so that the handle stays on the track), else the fill's parent.
#pragma once

#include "platform/Button.h"

namespace platform {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    QM_COMPONENT(Slider)

public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool v);

    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float v);

    UIEvent<float>& OnValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override {}
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
    void OnCloned(CloneMap& map) override;

protected:
    Slider(const Slider& o);
    void OnEnable() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool whole_ = false;
    UIEvent<float> onValueChanged_;
};

}  // namespace platform
