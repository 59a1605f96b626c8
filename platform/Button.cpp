/*
 * Turns pointer events into a tint on a target graphic and into clicks. Selectable keeps the
 * interactable, pressed and hovered flags, and its handlers change a flag and then call
 * UpdateVisual, which picks the colour. Button adds the click event, raised through Press for both
 * pointer clicks and Submit. A copied Button starts with an empty click event, as its copy
 * constructor copies only the Selectable part.
 */
#include "platform/Button.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Template.h"

namespace platform {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetGameObject()->GetComponent<Graphic>();
}

// Switching off drops a press in progress, so switching back on cannot show the pressed colour.
// hovered_ is kept, so the highlight returns if the pointer is still there.
void Selectable::SetInteractable(bool v) {
    if (v == interactable_) return;
    interactable_ = v;
    if (!v) pressed_ = false;
    UpdateVisual(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::GroupInteractable(GetGameObject());
}

void Selectable::OnEnable() { UpdateVisual(true); }

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint) g->CrossFadeColor(Color::White(), 0.0f);
}

// The first match wins: disabled, pressed, hovered, normal. A button both pressed and hovered
// therefore shows pressedColor.
void Selectable::UpdateVisual(bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = !IsInteractable() ? colors.disabledColor
              : pressed_        ? colors.pressedColor
              : hovered_        ? colors.highlightedColor
                                : colors.normalColor;
    c = c * colors.colorMultiplier;
    g->CrossFadeColor(c, instant ? 0.0f : colors.fadeDuration);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    UpdateVisual(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateVisual(false);
}

// Tracked even while not interactable, so SetInteractable(true) under the pointer can show the
// highlight without a new enter event.
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    UpdateVisual(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateVisual(false);
}

void Selectable::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    if (!f.is_object()) return;
    interactable_ = json::Field(f, "interactable", interactable_);
    std::string t = json::Field(f, "transition", std::string("ColorTint"));
    // A missing transition or a name other than "None" means ColorTint, whatever was set before;
    // the other fields keep their current value when absent.
    transition = t == "None" ? Transition::None : Transition::ColorTint;
    ctx.Ref(f, "targetGraphic", targetGraphic);
    if (f.contains("colors") && f["colors"].is_object()) {
        const auto& c = f["colors"];
        colors.normalColor = json::Field(c, "normalColor", colors.normalColor);
        colors.highlightedColor = json::Field(c, "highlightedColor", colors.highlightedColor);
        colors.pressedColor = json::Field(c, "pressedColor", colors.pressedColor);
        colors.selectedColor = json::Field(c, "selectedColor", colors.selectedColor);
        colors.disabledColor = json::Field(c, "disabledColor", colors.disabledColor);
        colors.colorMultiplier = json::Field(c, "colorMultiplier", colors.colorMultiplier);
        colors.fadeDuration = json::Field(c, "fadeDuration", colors.fadeDuration);
    }
}

void Selectable::OnCloned(CloneMap& map) { map.Remap(targetGraphic); }

// pressed_ is not tested, so Submit works without a pointer down.
void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::Submit() { Press(); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace platform
