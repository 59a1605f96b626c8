// An on/off switch: a background and a knob that slides between two markers.
// A tap slides the knob and then switches; every set raises OnValueChange.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/Text.h"

// Settings come from the template through Deserialize, while the private members hold the running
// state. Callers set the state with SetToggle and learn of changes through OnValueChange. OnEnable
// applies no visuals, so the look given by the template stays until the first set.
class MyUGUIToggleButton : public platform::Component {
    QM_COMPONENT(MyUGUIToggleButton)
public:
    enum class EEffectType : std::uint8_t { None = 0, Dark = 1, Gray = 2 };
    class EngineEventBoolean : public platform::UIEvent<bool> {};

    MyUGUIToggleButton() = default;

    // Set in the layout template.
    platform::Handle<platform::Button> mButton;
    platform::Handle<platform::Image> mBackground;
    platform::Handle<platform::Image> mToggle;
    platform::Handle<platform::GameObject> mDecorTurnOn;
    platform::Handle<platform::Text> mTitleTurnOn;
    platform::Handle<platform::GameObject> mDecorTurnOff;
    platform::Handle<platform::Text> mTitleTurnOff;
    bool mIsShowTitle = true;
    // Seconds for the knob to travel from marker to marker; zero or less switches at once without
    // a slide.
    float mSlideTime = 0.1f;
    // The two markers give the knob's resting places and, by their distance, the speed of the
    // slide.
    platform::Handle<platform::Transform> mTurnOnPosition;
    std::shared_ptr<platform::Sprite> mTurnOnSpriteBackground;
    std::shared_ptr<platform::Sprite> mTurnOnSpriteToggle;
    platform::Handle<platform::Transform> mTurnOffPosition;
    std::shared_ptr<platform::Sprite> mTurnOffSpriteBackground;
    std::shared_ptr<platform::Sprite> mTurnOffSpriteToggle;
    bool mIsEnableSoundClick = true;
    std::string mSFXClick = "Sounds/sfx_click";
    // Not carried over to clones; subscribe on each copy.
    EngineEventBoolean OnValueChange;

    bool IsEnableSoundClick() const { return mIsEnableSoundClick; }
    void SetIsEnableSoundClick(bool v) { mIsEnableSoundClick = v; }
    const std::string& SFXClick() const { return mSFXClick; }
    void SetSFXClick(std::string v) { mSFXClick = std::move(v); }
    float SlideTime() const { return mSlideTime; }
    void SetSlideTime(float v) { mSlideTime = v; }
    // Keeps the old value during a slide and changes only when the knob arrives.
    bool IsToggle() const { return mIsToggle; }
    bool IsToggling() const { return mIsToggling; }
    bool IsEnable() const;
    bool IsDark() const { return mEffectType == EEffectType::Dark; }
    bool IsGray() const { return mEffectType == EEffectType::Gray; }
    EEffectType EffectType() const { return mEffectType; }

    // With isShowAnim false the state, visuals and event are done before the call returns. With it
    // true they follow when the slide ends, or at once if there is nothing to slide.
    void SetToggle(bool isToggle, bool isShowAnim);
    // Acts on the whole game object, unlike SetEnable, which leaves the switch visible and only
    // changes whether its images take raycasts.
    void SetActive(bool isActive);
    void Active() { SetActive(true); }
    void Deactive() { SetActive(false); }
    void SetEnable(bool isEnable);
    void Enable() { SetEnable(true); }
    void Disable() { SetEnable(false); }
    void SetEffect(EEffectType effectType);
    void Normalize() { SetEffect(EEffectType::None); }
    void Darken() { SetEffect(EEffectType::Dark); }
    void SetDark(bool isDark);
    void GrayOut() { SetEffect(EEffectType::Gray); }
    void SetGray(bool isGray);

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyUGUIToggleButton(const MyUGUIToggleButton& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    void _OnClick();
    void _SetToggle(bool isToggle);
    platform::Routine _DoSlide(bool isToggle);

    // Remembered so that SetDark(false) and SetGray(false) can tell whether their own effect is
    // the one showing.
    EEffectType mEffectType = EEffectType::None;
    // True from the start of a slide until the state is set or the component is disabled; taps are
    // ignored meanwhile.
    bool mIsToggling = false;
    bool mIsToggle = false;
    int mClickListener = 0;
};
