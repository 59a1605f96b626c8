// The framework's button: turns the platform's pointer notifications into its
// own down / press / up / click / double-click events, plays a press and an
// optional click scale animation and a click sound, and dims or greys its parts.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/Resources.h"
#include "platform/Text.h"

// A graphic that draws nothing but takes touches.
class MyUGUITouchZone : public platform::Graphic {
    QM_COMPONENT(MyUGUITouchZone)
public:
    MyUGUITouchZone() = default;

protected:
    // Protected, so outside code cannot copy a touch zone by value; only the class itself and
    // classes derived from it can.
    MyUGUITouchZone(const MyUGUITouchZone&) = default;
    void OnPopulateMesh(platform::MeshBuilder& mesh) override;
};

// Takes the raw down, up and click notifications through the three handler interfaces and keeps
// the state of one button between them. The setters in the settings block only store their value:
// they start, stop and refresh nothing, so a new value counts from the next time its field is
// read.
class MyUGUIButton : public platform::Component,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler,
                     public platform::IPointerClickHandler {
    QM_COMPONENT(MyUGUIButton)
public:
    // The numbers are written out and the type is fixed at 32 bits, so moving an enumerator does
    // not change its number. Renumbering one changes the meaning of any number saved elsewhere.
    enum class EAnimationType : std::int32_t { None = 0, Scale = 1 };
    enum class ESoundType : std::int32_t { None = 0, ResourcesPath = 1, AudioClip = 2 };
    // The current effect is a single value in mEffectType, so dark and grey cannot be combined:
    // storing one replaces the other.
    enum class EEffectType : std::int32_t {
        None = 0,
        Dark = 1,
        DarkImageOnly = 2,
        DarkTextOnly = 3,
        Gray = 4,
        GrayImageOnly = 5,
        GrayTextOnly = 6,
    };
    // The event data is passed as a non-const reference, so handlers must not keep it beyond the
    // call; copy it if it is needed later.
    class MyPointerEvent : public platform::UIEvent<platform::PointerEventData&> {};

    static inline const std::string DO_PRESS_SCALE_DOWN_ANIMATION = "_DoPressScaleDownAnimation_";
    static inline const std::string DO_PRESS_SCALE_UP_ANIMATION = "_DoPressScaleUpAnimation_";
    static inline const std::string DO_CLICK_SCALE_ANIMATION = "_DoClickScaleAnimation_";

    MyUGUIButton() = default;

    // Settings
    platform::Vector3 OriginalScale() const { return mOriginalScale; }
    void SetOriginalScale(platform::Vector3 v) { mOriginalScale = v; }
    EAnimationType PressAnimationType() const { return mPressAnimationType; }
    void SetPressAnimationType(EAnimationType v) { mPressAnimationType = v; }
    platform::Vector3 PressAnimationScaleBy() const { return mPressAnimationScaleBy; }
    void SetPressAnimationScaleBy(platform::Vector3 v) { mPressAnimationScaleBy = v; }
    float PressAnimationDelayTime() const { return mPressAnimationDelayTime; }
    void SetPressAnimationDelayTime(float v) { mPressAnimationDelayTime = v; }
    float PressAnimationDownDuration() const { return mPressAnimationDownDuration; }
    void SetPressAnimationDownDuration(float v) { mPressAnimationDownDuration = v; }
    float PressAnimationUpDuration() const { return mPressAnimationUpDuration; }
    void SetPressAnimationUpDuration(float v) { mPressAnimationUpDuration = v; }
    bool PressAnimationUseExtraTouchZone() const { return mPressAnimationUseExtraTouchZone; }
    void SetPressAnimationUseExtraTouchZone(bool v) { mPressAnimationUseExtraTouchZone = v; }
    EAnimationType ClickAnimationType() const { return mClickAnimationType; }
    void SetClickAnimationType(EAnimationType v) { mClickAnimationType = v; }
    platform::Vector3 ClickAnimationScaleBy() const { return mClickAnimationScaleBy; }
    void SetClickAnimationScaleBy(platform::Vector3 v) { mClickAnimationScaleBy = v; }
    float ClickAnimationDelayTime() const { return mClickAnimationDelayTime; }
    void SetClickAnimationDelayTime(float v) { mClickAnimationDelayTime = v; }
    float ClickAnimationDownDuration() const { return mClickAnimationDownDuration; }
    void SetClickAnimationDownDuration(float v) { mClickAnimationDownDuration = v; }
    float ClickAnimationUpDuration() const { return mClickAnimationUpDuration; }
    void SetClickAnimationUpDuration(float v) { mClickAnimationUpDuration = v; }
    ESoundType SoundType() const { return mClickSoundType; }
    // Choosing a source and supplying it are separate calls. SetSoundAudioClip and
    // SetSoundResourcePath leave this type as it was, so a clip set alone still leaves the
    // default, ResourcesPath, selected.
    void SetSoundType(ESoundType v) { mClickSoundType = v; }
    const std::string& SoundResourcePath() const { return mClickSoundResourcePath; }
    // Taken by value and moved in: a temporary costs no copy, a named string costs one.
    void SetSoundResourcePath(std::string v) { mClickSoundResourcePath = std::move(v); }
    // Returns the member itself and not a new owner. Copy the shared_ptr if the clip must survive
    // a later SetSoundAudioClip.
    const std::shared_ptr<platform::AudioClip>& SoundAudioClip() const { return mClickSoundAudioClip; }
    void SetSoundAudioClip(std::shared_ptr<platform::AudioClip> v) { mClickSoundAudioClip = std::move(v); }
    float SoundDelayTime() const { return mClickSoundDelayTime; }
    void SetSoundDelayTime(float v) { mClickSoundDelayTime = v; }
    float SoundLocalVolume() const { return mClickSoundLocalVolume; }
    void SetSoundLocalVolume(float v) { mClickSoundLocalVolume = v; }
    bool IsTriggerEventAfterAnimationComplete() const { return mIsTriggerClickEventAfterAnimationComplete; }
    void SetIsTriggerEventAfterAnimationComplete(bool v) { mIsTriggerClickEventAfterAnimationComplete = v; }
    // Read it with std::any_cast and the exact type that was stored. A string literal is stored as
    // const char*, so asking for std::string by value throws std::bad_any_cast.
    const std::any& AttachedData() const { return mAttachedData; }
    // The old value is destroyed here, so pointers into it end with this call. std::any accepts
    // only copyable types; hold a move-only object through a shared_ptr.
    void SetAttachedData(std::any v) { mAttachedData = std::move(v); }

    // Parts
    platform::Button* Button();
    platform::Image* Image();
    platform::Image* Icon();
    platform::RichText* TextRich();
    platform::Text* Text();

    // Events, made at their first read.
    MyPointerEvent& OnEventPointerClick();
    MyPointerEvent& OnEventPointerDoubleClick();
    MyPointerEvent& OnEventPointerDown();
    MyPointerEvent& OnEventPointerPress();
    MyPointerEvent& OnEventPointerUp();

    bool IsEnable() const;
    // Looks at the effect alone and says nothing of whether the button is enabled or active.
    bool IsNormal() const { return mEffectType == EEffectType::None; }
    bool IsDark() const;
    bool IsGray() const;
    EEffectType EffectType() const { return mEffectType; }
    platform::GameObject* ExtraTouchZone() const;

    void SetActive(bool isActive);
    void Active() { SetActive(true); }
    void Deactive() { SetActive(false); }
    void SetEnable(bool isEnable);
    void Enable() { SetEnable(true); }
    void Disable() { SetEnable(false); }
    void SetImage(std::shared_ptr<platform::Sprite> sprite);
    void SetIcon(std::shared_ptr<platform::Sprite> sprite);
    void SetText(const std::string& text);
    void SetEffect(EEffectType effectType);
    void SetOpacity(float alpha);
    void Normalize();
    // A command and not a getter: it applies a fixed alpha of 0.6 and returns nothing.
    void Opacity() { SetOpacity(0.6f); }
    // Which parts go dark depends on mDarkType at the time of the call, so a later change of that
    // field does not by itself alter an effect already applied.
    void Darken() { SetEffect(mDarkType); }
    void SetDark(bool isDark);
    void SetDarkMode(bool isDarkImage, bool isDarkText);
    void GrayOut() { SetEffect(mGrayType); }
    void SetGray(bool isGray);
    void SetGrayMode(bool isGrayImage, bool isGrayText);
    void SelfClick();

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnPointerClick(platform::PointerEventData& eventData) override;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    // Has to be written by hand: the unique_ptr event members would make a defaulted copy
    // constructor deleted. A field that its initialiser list leaves out starts from the default
    // given below and not from the source's value, so decide for each new field whether a copy
    // should carry it.
    MyUGUIButton(const MyUGUIButton& other);
    void Awake() override;
    void Update() override;

private:
    void _FindImage();
    void _FindIcon();
    void _FindText();
    platform::Text* _Label() const;
    void _ProcessClick(bool isDoubleClick);
    void _RaiseEvent(bool isDoubleClick);
    void _CreateExtraTouchZone();
    void _ShowExtraTouchZone(bool isShow);
    void _CounterScaleTouchZone();
    void _OnPressUpComplete();
    std::string _Key(const std::string& prefix) const;

    // Static, with the button passed as a Handle by value, so the routine carries no this pointer
    // that could outlast the button. Members are reached through self, which has to be checked
    // before use.
    static platform::Routine _DoPressScaleDownAnimation(platform::Handle<MyUGUIButton> self);
    static platform::Routine _DoPressScaleUpAnimation(platform::Handle<MyUGUIButton> self);
    // isDoubleClick is passed by value, so the kind of click is settled when the routine starts
    // and a later click cannot change it.
    static platform::Routine _DoClickScaleAnimation(platform::Handle<MyUGUIButton> self, bool isDoubleClick);

    // Handles do not promise that the part exists; test the result before using it.
    platform::Handle<platform::Button> mButton;
    platform::Handle<platform::Image> mImage;
    platform::Handle<platform::Image> mIcon;
    platform::Handle<platform::RichText> mTextRich;
    platform::Handle<platform::Text> mText;
    // Zero is only a starting value: applied as a real scale it would shrink the button to
    // nothing.
    platform::Vector3 mOriginalScale{0, 0, 0};
    EAnimationType mPressAnimationType = EAnimationType::Scale;
    // The press and click animations have their own scale, delay and duration fields with equal
    // defaults. Tuning one leaves the other alone.
    platform::Vector3 mPressAnimationScaleBy{-0.1f, -0.1f, 0};
    float mPressAnimationDelayTime = 0;
    float mPressAnimationDownDuration = 0.07f;
    float mPressAnimationUpDuration = 0.05f;
    bool mPressAnimationUseExtraTouchZone = true;
    platform::Handle<platform::Transform> mPressAnimationExtraTouchZone;
    // Off by default, unlike the press animation, which starts as Scale.
    EAnimationType mClickAnimationType = EAnimationType::None;
    platform::Vector3 mClickAnimationScaleBy{-0.1f, -0.1f, 0};
    float mClickAnimationDelayTime = 0;
    float mClickAnimationDownDuration = 0.07f;
    float mClickAnimationUpDuration = 0.05f;
    ESoundType mClickSoundType = ESoundType::ResourcesPath;
    std::string mClickSoundResourcePath = "Sounds/sfx_click";
    std::shared_ptr<platform::AudioClip> mClickSoundAudioClip;
    float mClickSoundDelayTime = 0;
    float mClickSoundLocalVolume = 1;
    bool mIsTriggerClickEventAfterAnimationComplete = false;
    // These pointers stay null until the matching accessor is called, so code that raises an event
    // must test for null first. Going through the accessor instead would create an event that
    // nobody listens to.
    std::unique_ptr<MyPointerEvent> mOnEventPointerDoubleClick;
    std::unique_ptr<MyPointerEvent> mOnEventPointerClick;
    std::unique_ptr<MyPointerEvent> mOnEventPointerDown;
    std::unique_ptr<MyPointerEvent> mOnEventPointerPress;
    std::unique_ptr<MyPointerEvent> mOnEventPointerUp;
    // Holds its own copy of the data, because the reference given to a handler need not outlive
    // that call. Empty means nothing is stored, and reading it then is undefined.
    std::optional<platform::PointerEventData> mPointerEventDataPress;
    std::optional<platform::PointerEventData> mPointerEventDataClick;
    EEffectType mEffectType = EEffectType::None;
    // The variants that Darken and GrayOut apply, kept apart from mEffectType so that the choice
    // is remembered while another effect, or none, is showing.
    EEffectType mDarkType = EEffectType::Dark;
    EEffectType mGrayType = EEffectType::Gray;
    bool mIsPressAnimationScaleCompleted = false;
    std::int64_t mId = 0;
    float mLastClickTime = 0;
    std::any mAttachedData;
};
