// The toolkit button: a selectable with an interactable flag, a target
// graphic tinted by state (normal, highlighted, pressed, disabled) and a click
// event. A click comes from the pointer (released over the button that took
// the down) or from Submit(); each raises the click event once, and a
// listener runs once per click.
#pragma once

#include "platform/Component.h"
#include "platform/EventSystem.h"
#include "platform/Graphic.h"

namespace platform {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;

    Handle<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
    void OnCloned(CloneMap& map) override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateVisual(bool instant);

    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
    QM_COMPONENT(Button)

public:
    Button() = default;
    UIEvent<>& OnClick() { return onClick_; }
    // The platform's submit: one click when interactable.
    void Submit();
    void OnPointerClick(PointerEventData& e) override;

protected:
    Button(const Button& other) : Selectable(other) {}

private:
    void Press();
    UIEvent<> onClick_;
};

}  // namespace platform
