/*
 * Runs a two-state switch whose state changes only at the end of the path. A tap or an animated
 * SetToggle starts the _DoSlide routine, which moves the knob frame by frame; on arrival, or when
 * no slide is possible, _SetToggle stores the state, swaps sprites, decorations and titles, snaps
 * the knob to its marker and raises OnValueChange. The flag mIsToggling links the parts: the
 * routine sets it, taps are ignored while it is set, and _SetToggle and OnDisable clear it.
 * Enabling and tinting act on the background and knob images and leave the on/off state alone.
 */
#include "ui/widgets/MyUGUIToggleButton.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "ui/widgets/MyUGUIContentLink.h"

#include <nlohmann/json.hpp>

// Copies the template settings only. The on/off state, the slide flag, the effect type, the click
// listener and the OnValueChange listeners are left out, so a copy starts off, idle and with
// nobody subscribed. A new setting must be added to this list by hand or clones lose it.
MyUGUIToggleButton::MyUGUIToggleButton(const MyUGUIToggleButton& other)
    : platform::Component(other),
      mButton(other.mButton),
      mBackground(other.mBackground),
      mToggle(other.mToggle),
      mDecorTurnOn(other.mDecorTurnOn),
      mTitleTurnOn(other.mTitleTurnOn),
      mDecorTurnOff(other.mDecorTurnOff),
      mTitleTurnOff(other.mTitleTurnOff),
      mIsShowTitle(other.mIsShowTitle),
      mSlideTime(other.mSlideTime),
      mTurnOnPosition(other.mTurnOnPosition),
      mTurnOnSpriteBackground(other.mTurnOnSpriteBackground),
      mTurnOnSpriteToggle(other.mTurnOnSpriteToggle),
      mTurnOffPosition(other.mTurnOffPosition),
      mTurnOffSpriteBackground(other.mTurnOffSpriteBackground),
      mTurnOffSpriteToggle(other.mTurnOffSpriteToggle),
      mIsEnableSoundClick(other.mIsEnableSoundClick),
      mSFXClick(other.mSFXClick) {}

// The copied handles still refer to the source's objects, so each one goes through the clone map.
// Sprites are absent because they are shared assets, not parts of the cloned tree. A new handle
// member needs a line here as well as in the copy constructor.
void MyUGUIToggleButton::OnCloned(platform::CloneMap& map) {
    map.Remap(mButton);
    map.Remap(mBackground);
    map.Remap(mToggle);
    map.Remap(mDecorTurnOn);
    map.Remap(mTitleTurnOn);
    map.Remap(mDecorTurnOff);
    map.Remap(mTitleTurnOff);
    map.Remap(mTurnOnPosition);
    map.Remap(mTurnOffPosition);
}

void MyUGUIToggleButton::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    using platform::json::Field;
    platform::Component::Deserialize(f, ctx);
    ctx.Ref(f, "button", mButton);
    ctx.Ref(f, "background", mBackground);
    ctx.Ref(f, "toggle", mToggle);
    ctx.Ref(f, "decorTurnOn", mDecorTurnOn);
    ctx.Ref(f, "titleTurnOn", mTitleTurnOn);
    ctx.Ref(f, "decorTurnOff", mDecorTurnOff);
    ctx.Ref(f, "titleTurnOff", mTitleTurnOff);
    ctx.Ref(f, "turnOnPosition", mTurnOnPosition);
    ctx.Ref(f, "turnOffPosition", mTurnOffPosition);
    // An absent or empty path leaves the sprite as it was, and _SetToggle later skips a null
    // sprite.
    auto sprite = [&f](const char* key, std::shared_ptr<platform::Sprite>& target) {
        const std::string path = Field<std::string>(f, key, std::string());
        if (!path.empty()) target = platform::Resources::Load<platform::Sprite>(path);  // a missing one is logged
    };
    sprite("turnOnSpriteBackground", mTurnOnSpriteBackground);
    sprite("turnOnSpriteToggle", mTurnOnSpriteToggle);
    sprite("turnOffSpriteBackground", mTurnOffSpriteBackground);
    sprite("turnOffSpriteToggle", mTurnOffSpriteToggle);
    // The current value serves as the fallback, so a field missing from the template keeps the
    // default from the class.
    mIsShowTitle = Field<bool>(f, "isShowTitle", mIsShowTitle);
    mSlideTime = Field<float>(f, "slideTime", mSlideTime);
    mIsEnableSoundClick = Field<bool>(f, "isEnableSoundClick", mIsEnableSoundClick);
    mSFXClick = Field<std::string>(f, "sfxClick", mSFXClick);
}

// Enabled has no field of its own: it is read back from the background's raycast flag, so a switch
// without a background reports false even after SetEnable(true).
bool MyUGUIToggleButton::IsEnable() const {
    platform::Image* background = mBackground.Get();
    return background != nullptr && background->RaycastTarget();
}

void MyUGUIToggleButton::OnEnable() {
    if (platform::Button* button = mButton.Get()) {
        // The listener holds a handle instead of a raw this, so a click does nothing once the
        // handle yields null.
        platform::Handle<MyUGUIToggleButton> self(this);
        mClickListener = button->OnClick().AddListener([self] {
            if (MyUGUIToggleButton* toggle = self.Get()) toggle->_OnClick();
        });
    }
}

void MyUGUIToggleButton::OnDisable() {
    if (platform::Button* button = mButton.Get()) button->OnClick().RemoveAllListeners();
    mClickListener = 0;
    // A slide cut off here (its routine stops with the object) would leave the
    // switch locked: the state stays as it was and the knob goes back to its marker.
    if (mIsToggling) {
        mIsToggling = false;
        platform::Transform* marker = mIsToggle ? mTurnOnPosition.Get() : mTurnOffPosition.Get();
        if (platform::Image* knob = mToggle.Get(); knob && marker)
            knob->GetTransform()->SetLocalPosition(marker->LocalPosition());
    }
}

void MyUGUIToggleButton::_OnClick() {
    // A second tap during a slide is dropped, not queued; otherwise two routines would move the
    // same knob.
    if (mIsToggling) return;
    StartRoutine(_DoSlide(!mIsToggle));
}

void MyUGUIToggleButton::SetToggle(bool isToggle, bool isShowAnim) {
    if (isShowAnim)
        StartRoutine(_DoSlide(isToggle));
    else
        _SetToggle(isToggle);
}

// The single place where the state changes. It also runs when the value is the same as before, and
// then still refreshes the visuals and raises the event.
void MyUGUIToggleButton::_SetToggle(bool isToggle) {
    mIsToggling = false;
    mIsToggle = isToggle;
    auto show = [](platform::GameObject* go, bool on) {
        if (go) go->SetActive(on);
    };
    auto showText = [](platform::Text* t, bool on) {
        if (t) t->GetGameObject()->SetActive(on);
    };
    const auto& spriteBackground = isToggle ? mTurnOnSpriteBackground : mTurnOffSpriteBackground;
    const auto& spriteToggle = isToggle ? mTurnOnSpriteToggle : mTurnOffSpriteToggle;
    if (platform::Image* background = mBackground.Get(); background && spriteBackground)
        background->SetSprite(spriteBackground);
    if (platform::Image* knob = mToggle.Get(); knob && spriteToggle) knob->SetSprite(spriteToggle);
    show(mDecorTurnOn.Get(), isToggle);
    // With mIsShowTitle false both titles are hidden, whatever the state.
    showText(mTitleTurnOn.Get(), isToggle && mIsShowTitle);
    show(mDecorTurnOff.Get(), !isToggle);
    showText(mTitleTurnOff.Get(), !isToggle && mIsShowTitle);
    // Snapping removes the overshoot of the slide's last step. It copies local positions while the
    // slide works in world positions, so knob and markers are expected to share a parent.
    platform::Transform* marker = isToggle ? mTurnOnPosition.Get() : mTurnOffPosition.Get();
    if (platform::Image* knob = mToggle.Get(); knob && marker)
        knob->GetTransform()->SetLocalPosition(marker->LocalPosition());
    // Raised last, so listeners already see the new IsToggle, IsToggling false and the finished
    // visuals.
    OnValueChange.Invoke(mIsToggle);
}

platform::Routine MyUGUIToggleButton::_DoSlide(bool isToggle) {
    platform::Transform* fromMarker = isToggle ? mTurnOffPosition.Get() : mTurnOnPosition.Get();
    platform::Transform* toMarker = isToggle ? mTurnOnPosition.Get() : mTurnOffPosition.Get();
    platform::Image* knobImage = mToggle.Get();
    if (!fromMarker || !toMarker || !knobImage || mSlideTime <= 0) {
        // Without markers or a slide time there is nothing to slide: the state is set at once.
        _SetToggle(isToggle);
        co_return;
    }
    const platform::Vector3 from = fromMarker->Position();
    const platform::Vector3 to = toMarker->Position();
    // Units per second, taken from the distance between the markers; the check above keeps the
    // divisor positive. Markers 40 apart with a slide time of 0.1 give 400, so a frame of 0.016 s
    // moves the knob 6.4.
    const platform::Vector3 speed{(to.x - from.x) / mSlideTime, (to.y - from.y) / mSlideTime,
                                  (to.z - from.z) / mSlideTime};
    // Arrival is tested on x and y only, so markers that differ in neither would never end the
    // loop.
    if (speed.x == 0 && speed.y == 0) {
        _SetToggle(isToggle);
        co_return;
    }
    mIsToggling = true;
    while (true) {
        if (!mIsToggling) {
            _SetToggle(isToggle);
            co_return;
        }
        // Looked up again after every wait, since the knob may disappear between frames.
        platform::Transform* knob = mToggle ? mToggle->GetTransform() : nullptr;
        if (knob == nullptr) co_return;
        const float dt = platform::Engine::Current().DeltaTime();
        platform::Vector3 p = knob->Position();
        p = {p.x + speed.x * dt, p.y + speed.y * dt, p.z + speed.z * dt};
        knob->SetPosition(p);
        // Reaching the target on one moving axis is enough. At 6.4 a step towards 40, the sixth
        // step stands at 38.4 and the seventh at 44.8, which ends the slide.
        const bool arrived = (speed.x > 0 && p.x >= to.x) || (speed.x < 0 && p.x <= to.x) ||
                             (speed.y > 0 && p.y >= to.y) || (speed.y < 0 && p.y <= to.y);
        if (arrived) {
            _SetToggle(isToggle);
            co_return;
        }
        co_await platform::WaitForNextFrame();
    }
}

void MyUGUIToggleButton::SetActive(bool isActive) { GetGameObject()->SetActive(isActive); }

void MyUGUIToggleButton::SetEnable(bool isEnable) {
    if (platform::Image* background = mBackground.Get()) background->SetRaycastTarget(isEnable);
    if (platform::Image* knob = mToggle.Get()) knob->SetRaycastTarget(isEnable);
}

// None leaves the material empty, and that empty pointer is what both images receive. The effects
// replace one another; they don't combine.
void MyUGUIToggleButton::SetEffect(EEffectType effectType) {
    std::shared_ptr<platform::Material> material;
    if (effectType == EEffectType::Gray) material = MyUGUIContentLink::GetMaterialGrayscale();
    if (effectType == EEffectType::Dark) material = MyUGUIContentLink::GetMaterialDarkening();
    if (platform::Image* background = mBackground.Get()) background->SetMaterial(material);
    if (platform::Image* knob = mToggle.Get()) knob->SetMaterial(material);
    mEffectType = effectType;
}

// Switching off removes only this effect: SetDark(false) on a grayed switch leaves it gray.
void MyUGUIToggleButton::SetDark(bool isDark) {
    if (isDark)
        SetEffect(EEffectType::Dark);
    else if (mEffectType == EEffectType::Dark)
        SetEffect(EEffectType::None);
}

void MyUGUIToggleButton::SetGray(bool isGray) {
    if (isGray)
        SetEffect(EEffectType::Gray);
    else if (mEffectType == EEffectType::Gray)
        SetEffect(EEffectType::None);
}
