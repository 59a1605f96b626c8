/*
 * Adds press and click animations, double clicks, sounds and dark or gray effects to a button.
 * Pointer callbacks store the event data and start routines that scale the button away from
 * mOriginalScale and back. A click is raised at once or left pending in mPointerEventDataClick
 * until an animation ends; whoever raises it empties that slot, so one click is delivered once.
 * The image, icon and label are looked up on first use and cached. Routines hold a handle and
 * fetch the button again after each wait, since it may be gone by then.
 */
#include "ui/widgets/MyUGUIButton.h"

#include "foundation/MyCoroutiner.h"
#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/RectTransform.h"
#include "ui/widgets/MyUGUIContentLink.h"

#include <nlohmann/json.hpp>

namespace {

double Now() { return platform::Engine::Current().GameTime(); }
float Dt() { return platform::Engine::Current().DeltaTime(); }

platform::Vector3 Scaled(platform::Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

// Leaves the mesh empty, so the zone draws nothing.
void MyUGUITouchZone::OnPopulateMesh(platform::MeshBuilder& mesh) { mesh.Clear(); }

// Copies the settings only. Cached parts, listeners, pending pointer data and the current effect
// are left out, so the copy starts with their defaults and finds its own parts instead of pointing
// at those of the source.
MyUGUIButton::MyUGUIButton(const MyUGUIButton& other)
    : platform::Component(other),
      mOriginalScale(other.mOriginalScale),
      mPressAnimationType(other.mPressAnimationType),
      mPressAnimationScaleBy(other.mPressAnimationScaleBy),
      mPressAnimationDelayTime(other.mPressAnimationDelayTime),
      mPressAnimationDownDuration(other.mPressAnimationDownDuration),
      mPressAnimationUpDuration(other.mPressAnimationUpDuration),
      mPressAnimationUseExtraTouchZone(other.mPressAnimationUseExtraTouchZone),
      mClickAnimationType(other.mClickAnimationType),
      mClickAnimationScaleBy(other.mClickAnimationScaleBy),
      mClickAnimationDelayTime(other.mClickAnimationDelayTime),
      mClickAnimationDownDuration(other.mClickAnimationDownDuration),
      mClickAnimationUpDuration(other.mClickAnimationUpDuration),
      mClickSoundType(other.mClickSoundType),
      mClickSoundResourcePath(other.mClickSoundResourcePath),
      mClickSoundAudioClip(other.mClickSoundAudioClip),
      mClickSoundDelayTime(other.mClickSoundDelayTime),
      mClickSoundLocalVolume(other.mClickSoundLocalVolume),
      mIsTriggerClickEventAfterAnimationComplete(other.mIsTriggerClickEventAfterAnimationComplete),
      mDarkType(other.mDarkType),
      mGrayType(other.mGrayType) {}

// This scale is the rest position for every animation. A scale set on the button later is not
// picked up, and the next animation returns the button to this one.
void MyUGUIButton::Awake() { mOriginalScale = GetTransform()->LocalScale(); }

void MyUGUIButton::Update() {
    // Press data exists from OnPointerDown to OnPointerUp, so the press event repeats on each
    // update while the pointer is held.
    if (mOnEventPointerPress && mPointerEventDataPress) {
        // Listeners get a copy, because one of them may end the press and clear the stored data
        // during the call.
        platform::PointerEventData data = *mPointerEventDataPress;
        mOnEventPointerPress->Invoke(data);
    }
}

// ---------------------------------------------------------------- parts

platform::Button* MyUGUIButton::Button() {
    // Looked up again on each call while the handle is empty, so a toolkit button added later is
    // still found.
    if (!mButton) mButton = GetComponent<platform::Button>();
    return mButton.Get();
}

// Prefers the image on the object of the toolkit button's target graphic, which may be a child,
// and falls back to this object when there is no target.
void MyUGUIButton::_FindImage() {
    if (mImage) return;
    platform::Button* button = Button();
    platform::Graphic* target = button ? button->targetGraphic.Get() : nullptr;
    if (target != nullptr)
        mImage = target->GetComponent<platform::Image>();
    else
        mImage = GetComponent<platform::Image>();
}

// A direct child named "Icon" decides the result, even if it has no image. Only without such a
// child is the first child carrying an image taken.
void MyUGUIButton::_FindIcon() {
    if (mIcon) return;
    if (platform::GameObject* icon = MyUtilities::FindObjectInFirstLayer(GetGameObject(), "Icon")) {
        mIcon = icon->GetComponent<platform::Image>();
        return;
    }
    for (platform::Transform* child : GetTransform()->Children()) {
        if (auto* image = child->GetGameObject()->GetComponent<platform::Image>()) {
            mIcon = image;
            return;
        }
    }
}

// Stores either a rich or a plain text, with rich preferred at each place searched. One found
// label ends later searches.
void MyUGUIButton::_FindText() {
    if (mTextRich || mText) return;
    platform::GameObject* label = MyUtilities::FindObjectInFirstLayer(GetGameObject(), "Text");
    // Without a child named "Text", the label is expected on the button object itself.
    if (label == nullptr) {
        if (auto* rich = GetComponent<platform::RichText>())
            mTextRich = rich;
        else
            mText = GetComponent<platform::Text>();
        return;
    }
    if (auto* rich = label->GetComponent<platform::RichText>()) {
        mTextRich = rich;
        return;
    }
    if (auto* text = label->GetComponent<platform::Text>()) {
        mText = text;
        return;
    }
    // The "Text" child exists but carries no text component, so the first child that has one is
    // used.
    for (platform::Transform* child : GetTransform()->Children()) {
        platform::GameObject* go = child->GetGameObject();
        if (auto* rich = go->GetComponent<platform::RichText>()) {
            mTextRich = rich;
            return;
        }
        if (auto* text = go->GetComponent<platform::Text>()) {
            mText = text;
            return;
        }
    }
}

// Returns the cached label without searching, so callers that need one run _FindText first.
platform::Text* MyUGUIButton::_Label() const {
    if (platform::RichText* rich = mTextRich.Get()) return rich;
    return mText.Get();
}

platform::Image* MyUGUIButton::Image() {
    _FindImage();
    return mImage.Get();
}

platform::Image* MyUGUIButton::Icon() {
    _FindIcon();
    return mIcon.Get();
}

platform::RichText* MyUGUIButton::TextRich() {
    _FindText();
    return mTextRich.Get();
}

platform::Text* MyUGUIButton::Text() {
    _FindText();
    return mText.Get();
}

// ---------------------------------------------------------------- events

namespace {
// Events are created on first request. A null pointer therefore means that nobody has asked for
// the event, and the raising code can skip it.
MyUGUIButton::MyPointerEvent& Made(std::unique_ptr<MyUGUIButton::MyPointerEvent>& event) {
    if (!event) event = std::make_unique<MyUGUIButton::MyPointerEvent>();
    return *event;
}
}  // namespace

MyUGUIButton::MyPointerEvent& MyUGUIButton::OnEventPointerClick() { return Made(mOnEventPointerClick); }
// Asking for this event also switches on the double-click timing in OnPointerClick, even if no
// listener is added.
MyUGUIButton::MyPointerEvent& MyUGUIButton::OnEventPointerDoubleClick() { return Made(mOnEventPointerDoubleClick); }
MyUGUIButton::MyPointerEvent& MyUGUIButton::OnEventPointerDown() { return Made(mOnEventPointerDown); }
MyUGUIButton::MyPointerEvent& MyUGUIButton::OnEventPointerPress() { return Made(mOnEventPointerPress); }
MyUGUIButton::MyPointerEvent& MyUGUIButton::OnEventPointerUp() { return Made(mOnEventPointerUp); }

// ---------------------------------------------------------------- state

bool MyUGUIButton::IsEnable() const {
    if (!Enabled()) return false;
    // Only parts already cached are considered, and one that accepts raycasts is enough. SetEnable
    // looks the parts up beforehand.
    if (platform::Image* image = mImage.Get(); image && image->RaycastTarget()) return true;
    if (platform::Image* icon = mIcon.Get(); icon && icon->RaycastTarget()) return true;
    if (platform::Text* label = _Label(); label && label->RaycastTarget()) return true;
    return false;
}

bool MyUGUIButton::IsDark() const {
    // Depends on the enum's numbering: values 1 to 3 count as dark and 4 to 6 as gray, so new
    // effects must not be inserted between them.
    int e = static_cast<int>(mEffectType);
    return e >= 1 && e <= 3;
}

bool MyUGUIButton::IsGray() const {
    int e = static_cast<int>(mEffectType);
    return e >= 4 && e <= 6;
}

platform::GameObject* MyUGUIButton::ExtraTouchZone() const {
    // Null until the first press animation has created the zone.
    platform::Transform* zone = mPressAnimationExtraTouchZone.Get();
    return zone ? zone->GetGameObject() : nullptr;
}

void MyUGUIButton::SetActive(bool isActive) { GetGameObject()->SetActive(isActive); }

// Switches both this component and the toolkit button. The second matters for clicks, as
// OnPointerClick and SelfClick check whether that button is interactable.
void MyUGUIButton::SetEnable(bool isEnable) {
    _FindImage();
    _FindIcon();
    _FindText();
    SetEnabled(isEnable);
    if (platform::Button* button = Button()) button->SetInteractable(isEnable);
}

void MyUGUIButton::SetImage(std::shared_ptr<platform::Sprite> sprite) {
    if (platform::Image* image = Image()) image->SetSprite(std::move(sprite));
}

void MyUGUIButton::SetIcon(std::shared_ptr<platform::Sprite> sprite) {
    if (platform::Image* icon = Icon()) icon->SetSprite(std::move(sprite));
}

void MyUGUIButton::SetText(const std::string& text) {
    _FindText();
    if (platform::Text* label = _Label()) label->SetText(text);
}

// Picks one material for image and icon and one for the label, then assigns both, null included.
// Going from Dark to GrayTextOnly therefore takes the dark material off the image while the label
// gets the grayscale one.
void MyUGUIButton::SetEffect(EEffectType effectType) {
    if (effectType == mEffectType) return;
    _FindImage();
    _FindIcon();
    _FindText();
    std::shared_ptr<platform::Material> imageMaterial;
    std::shared_ptr<platform::Material> labelMaterial;
    switch (effectType) {
        case EEffectType::None: break;
        case EEffectType::Dark:
            imageMaterial = labelMaterial = MyUGUIContentLink::GetMaterialDarkening();
            break;
        case EEffectType::DarkImageOnly: imageMaterial = MyUGUIContentLink::GetMaterialDarkening(); break;
        case EEffectType::DarkTextOnly: labelMaterial = MyUGUIContentLink::GetMaterialDarkening(); break;
        case EEffectType::Gray:
            imageMaterial = labelMaterial = MyUGUIContentLink::GetMaterialGrayscale();
            break;
        case EEffectType::GrayImageOnly: imageMaterial = MyUGUIContentLink::GetMaterialGrayscale(); break;
        case EEffectType::GrayTextOnly: labelMaterial = MyUGUIContentLink::GetMaterialGrayscale(); break;
    }
    if (platform::Image* image = mImage.Get()) image->SetMaterial(imageMaterial);
    if (platform::Image* icon = mIcon.Get()) icon->SetMaterial(imageMaterial);
    if (platform::Text* label = _Label()) label->SetMaterial(labelMaterial);
    mEffectType = effectType;
}

// Changes alpha alone and keeps each part's colour. The value is passed on without clamping.
void MyUGUIButton::SetOpacity(float alpha) {
    _FindImage();
    _FindIcon();
    _FindText();
    auto fade = [alpha](platform::Graphic* g) {
        if (g == nullptr) return;
        platform::Color c = g->GetColor();
        c.a = alpha;
        g->SetColor(c);
    };
    fade(mImage.Get());
    fade(mIcon.Get());
    fade(_Label());
}

void MyUGUIButton::Normalize() {
    SetEffect(EEffectType::None);
    SetOpacity(1);
}

// Switching off acts only if a dark effect is showing, so SetDark(false) leaves a gray button
// gray. Switching on replaces whatever effect is present.
void MyUGUIButton::SetDark(bool isDark) {
    if (isDark) {
        SetEffect(mDarkType);
    } else if (IsDark()) {
        // Leaving the effect also resets opacity to 1, discarding any value set through
        // SetOpacity.
        SetEffect(EEffectType::None);
        SetOpacity(1);
    }
}

// Only chooses what the next SetDark(true) will apply; the current look does not change. With both
// flags false, SetDark(true) removes the current effect.
void MyUGUIButton::SetDarkMode(bool isDarkImage, bool isDarkText) {
    mDarkType = isDarkImage && isDarkText ? EEffectType::Dark
                : isDarkImage             ? EEffectType::DarkImageOnly
                : isDarkText              ? EEffectType::DarkTextOnly
                                          : EEffectType::None;
}

// Mirrors SetDark: switching off touches only a gray effect and leaves a dark one in place.
void MyUGUIButton::SetGray(bool isGray) {
    if (isGray) {
        SetEffect(mGrayType);
    } else if (IsGray()) {
        SetEffect(EEffectType::None);
        SetOpacity(1);
    }
}

// Takes effect at the next SetGray(true), as with SetDarkMode.
void MyUGUIButton::SetGrayMode(bool isGrayImage, bool isGrayText) {
    mGrayType = isGrayImage && isGrayText ? EEffectType::Gray
                : isGrayImage             ? EEffectType::GrayImageOnly
                : isGrayText              ? EEffectType::GrayTextOnly
                                          : EEffectType::None;
}

// ---------------------------------------------------------------- pointer

// The button's own identity comes first: buttons pressed in the same
// millisecond, or never pressed with an animation (id 0), keep their routines apart.
std::string MyUGUIButton::_Key(const std::string& prefix) const {
    return prefix + std::to_string(InstanceId()) + "_" + std::to_string(mId);
}

void MyUGUIButton::OnPointerDown(platform::PointerEventData& eventData) {
    mPointerEventDataPress = eventData;
    // A click still pending from an earlier press is dropped, so it cannot be raised when this
    // press ends.
    mPointerEventDataClick.reset();
    mIsPressAnimationScaleCompleted = false;
    if (mOnEventPointerDown) mOnEventPointerDown->Invoke(eventData);
    if (mPressAnimationType == EAnimationType::Scale) {
        // The id must be renewed before the key is built. OnPointerUp builds its keys from the
        // same id and so stops exactly this press's routine.
        mId = MyLocalTime::CurrentUnixTime();
        MyPrivateCoroutiner::Start(_Key(DO_PRESS_SCALE_DOWN_ANIMATION), _DoPressScaleDownAnimation(this));
    }
}

void MyUGUIButton::OnPointerUp(platform::PointerEventData& eventData) {
    mPointerEventDataPress.reset();
    if (mOnEventPointerUp) mOnEventPointerUp->Invoke(eventData);
    if (mPressAnimationType == EAnimationType::Scale) {
        // The shrinking routine has to stop before the return starts, or both would change the
        // scale in the same frames.
        MyPrivateCoroutiner::Stop(_Key(DO_PRESS_SCALE_DOWN_ANIMATION));
        MyPrivateCoroutiner::Start(_Key(DO_PRESS_SCALE_UP_ANIMATION), _DoPressScaleUpAnimation(this));
    }
}

// Delivers a click that _ProcessClick left waiting for the press animation. If the click was
// already raised, the slot is empty and nothing happens; with a click animation, that routine is
// responsible instead.
void MyUGUIButton::_OnPressUpComplete() {
    mIsPressAnimationScaleCompleted = true;
    if (mClickAnimationType == EAnimationType::None && mOnEventPointerClick && mPointerEventDataClick) {
        mPointerEventDataClick->pointerPress = GetGameObject();
        platform::PointerEventData data = *mPointerEventDataClick;
        // Cleared before the call, so a listener that starts another click finds an empty slot and
        // its new data is not wiped afterwards.
        mPointerEventDataClick.reset();
        mOnEventPointerClick->Invoke(data);
    }
}

void MyUGUIButton::OnPointerClick(platform::PointerEventData& eventData) {
    platform::Button* button = Button();
    // Without a toolkit button on the object the click is accepted.
    if (button != nullptr && !button->IsInteractable()) return;
    mPointerEventDataClick = eventData;
    if (mOnEventPointerDoubleClick) {
        const float now = static_cast<float>(Now());
        // A last click time of 0 means no earlier click. Clicks at 10.0 and 10.4 are 0.4 apart and
        // form a double click; at 10.0 and 10.7 they are two single clicks, and 10.7 becomes the
        // new start.
        if (mLastClickTime != 0 && now - mLastClickTime <= 0.5f) {
            // Resetting keeps a quick third click from pairing with the second; it starts a new
            // pair. The first click of a pair has already been processed as a single click.
            mLastClickTime = 0;
            _ProcessClick(true);
            return;
        }
        mLastClickTime = now;
    }
    _ProcessClick(false);
}

// Clicks from code are ignored on a non-interactable button, as pointer clicks are, but they
// bypass double-click timing and the pointer down and up events.
void MyUGUIButton::SelfClick() {
    platform::Button* button = Button();
    if (button != nullptr && !button->IsInteractable()) return;
    platform::PointerEventData data;
    data.pointerPress = GetGameObject();
    mPointerEventDataClick = data;
    // A click made by code reaches the toolkit button only through its submit.
    if (button != nullptr) button->Submit();
    _ProcessClick(false);
}

// Takes the pending data and raises the chosen event. The data is used up even if nobody has asked
// for that event.
void MyUGUIButton::_RaiseEvent(bool isDoubleClick) {
    MyPointerEvent* event = isDoubleClick ? mOnEventPointerDoubleClick.get() : mOnEventPointerClick.get();
    std::optional<platform::PointerEventData> data = std::move(mPointerEventDataClick);
    // Moving from an optional leaves it holding a value, so without this reset the click would
    // still look pending.
    mPointerEventDataClick.reset();
    if (event && data) event->Invoke(*data);
}

void MyUGUIButton::_ProcessClick(bool isDoubleClick) {
    // The toolkit button on this object has already received this pointer click
    // itself, so its listeners are not run a second time here.
    if (mClickAnimationType == EAnimationType::Scale) {
        // Raised before the animation unless it is meant to wait, in which case
        // _DoClickScaleAnimation raises it at the end.
        if (!mIsTriggerClickEventAfterAnimationComplete) _RaiseEvent(isDoubleClick);
        MyPrivateCoroutiner::Start(_Key(DO_CLICK_SCALE_ANIMATION), _DoClickScaleAnimation(this, isDoubleClick));
    } else if (mPressAnimationType == EAnimationType::None || !mIsTriggerClickEventAfterAnimationComplete ||
               mIsPressAnimationScaleCompleted) {
        // Reached when there is no press animation, when clicks need not wait, or when the release
        // animation has already finished. Otherwise the data stays stored for _OnPressUpComplete.
        _RaiseEvent(isDoubleClick);
    }
    // The sound plays with the click itself, even when the event is still waiting for an
    // animation.
    if (mClickSoundType == ESoundType::AudioClip && mClickSoundAudioClip) {
        MyUGUIContentLink::PlaySFX(mClickSoundAudioClip, mClickSoundDelayTime, mClickSoundLocalVolume);
    } else if (mClickSoundType == ESoundType::ResourcesPath && !mClickSoundResourcePath.empty()) {
        MyUGUIContentLink::PlaySFX(mClickSoundResourcePath, mClickSoundDelayTime, mClickSoundLocalVolume);
    }
    _ShowExtraTouchZone(false);
}

// ---------------------------------------------------------------- animation

void MyUGUIButton::_CreateExtraTouchZone() {
    // Created once, on the first animated press, and reused afterwards.
    if (mPressAnimationExtraTouchZone) return;
    platform::GameObject* zone =
        platform::GameObject::Create<platform::RectTransform>("ExtraTouchZone", GetTransform());
    zone->AddComponent<MyUGUITouchZone>();
    // As last sibling the zone lies above the button's other children.
    zone->GetTransform()->SetAsLastSibling();
    auto* rt = platform::GetRectTransform(zone);
    // Matches the button's own size, so the zone covers the area the button has at rest.
    if (auto* own = platform::GetRectTransform(GetGameObject())) rt->SetSizeDelta(own->SizeDelta());
    rt->SetLocalPosition({0, 0, 0});
    rt->SetLocalScale({1, 1, 1});
    mPressAnimationExtraTouchZone = rt;
}

void MyUGUIButton::_ShowExtraTouchZone(bool isShow) {
    if (platform::GameObject* zone = ExtraTouchZone()) zone->SetActive(isShow);
}

// The zone is a child and would shrink with the button, so it is scaled the opposite way. With an
// original scale of 1 and a current 0.8 it gets 1.25, and 0.8 * 1.25 = 1 keeps its full size under
// the pointer.
void MyUGUIButton::_CounterScaleTouchZone() {
    platform::Transform* zone = mPressAnimationExtraTouchZone.Get();
    if (zone == nullptr) return;
    platform::Vector3 s = GetTransform()->LocalScale();
    // An axis scaled to zero gives 0 instead of a division by zero.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    zone->SetLocalScale({div(mOriginalScale.x, s.x), div(mOriginalScale.y, s.y), div(mOriginalScale.z, s.z)});
}

// Scales the button from its current size to mOriginalScale plus mPressAnimationScaleBy, after an
// optional delay.
platform::Routine MyUGUIButton::_DoPressScaleDownAnimation(platform::Handle<MyUGUIButton> self) {
    MyUGUIButton* b = self.Get();
    if (b == nullptr) co_return;
    b->_CreateExtraTouchZone();
    b->_ShowExtraTouchZone(b->mPressAnimationUseExtraTouchZone);
    co_await platform::WaitForSeconds(b->mPressAnimationDelayTime);
    // The button may have been destroyed during the wait, so the old pointer must not be used.
    b = self.Get();
    if (b == nullptr) co_return;
    const float duration = b->mPressAnimationDownDuration;
    const float speed = duration > 0 ? 1.0f / duration : 0.0f;
    const double end = Now() + duration;
    while (Now() < end) {
        b = self.Get();
        if (b == nullptr) co_return;
        platform::Transform* t = b->GetTransform();
        // Each frame adds its share of the change. For a change of -0.1 over 0.1 seconds, a frame
        // of 0.02 adds -0.1 * 0.02 * 10 = -0.02.
        t->SetLocalScale(t->LocalScale() + Scaled(b->mPressAnimationScaleBy, Dt() * speed));
        b->_CounterScaleTouchZone();
        co_await platform::WaitForNextFrame();
    }
    b = self.Get();
    if (b == nullptr) co_return;
    // Frame times rarely add up to the exact duration, so the end value is set outright. With a
    // zero duration the loop is skipped and this is the whole animation.
    b->GetTransform()->SetLocalScale(b->mOriginalScale + b->mPressAnimationScaleBy);
    b->_CounterScaleTouchZone();
}

// Returns the button to its original scale from wherever the press left it, then completes the
// press.
platform::Routine MyUGUIButton::_DoPressScaleUpAnimation(platform::Handle<MyUGUIButton> self) {
    MyUGUIButton* b = self.Get();
    if (b == nullptr) co_return;
    b->_CreateExtraTouchZone();
    b->_ShowExtraTouchZone(b->mPressAnimationUseExtraTouchZone);
    const float duration = b->mPressAnimationUpDuration;
    const float speed = duration > 0 ? 1.0f / duration : 0.0f;
    const double end = Now() + duration;
    while (Now() < end) {
        b = self.Get();
        if (b == nullptr) break;
        platform::Transform* t = b->GetTransform();
        platform::Vector3 s = t->LocalScale() - Scaled(b->mPressAnimationScaleBy, Dt() * speed);
        t->SetLocalScale(s);
        const platform::Vector3 by = b->mPressAnimationScaleBy;
        const platform::Vector3 o = b->mOriginalScale;
        // A short press may have scaled the button only partly. At 0.95 with a change of -0.1, the
        // original 1.0 is reached halfway through, and continuing would enlarge the button beyond
        // it. The sign of the change tells which side counts as past; only x and y are compared.
        const bool overshoot = (by.x < 0 && s.x >= o.x) || (by.x > 0 && s.x <= o.x) || (by.y < 0 && s.y >= o.y) ||
                               (by.y > 0 && s.y <= o.y);
        if (overshoot) {
            t->SetLocalScale(o);
            if (platform::Transform* zone = b->mPressAnimationExtraTouchZone.Get()) zone->SetLocalScale({1, 1, 1});
            break;
        }
        b->_CounterScaleTouchZone();
        co_await platform::WaitForNextFrame();
    }
    b = self.Get();
    if (b == nullptr) co_return;
    b->GetTransform()->SetLocalScale(b->mOriginalScale);
    if (platform::Transform* zone = b->mPressAnimationExtraTouchZone.Get()) zone->SetLocalScale({1, 1, 1});
    b->_ShowExtraTouchZone(false);
    // Comes last, once scale and zone are restored, because a click listener may do anything,
    // including destroying the button.
    b->_OnPressUpComplete();
}

// Applies the change and takes it back in two timed halves. The double-click flag travels along so
// that a delayed event is raised as the right kind.
platform::Routine MyUGUIButton::_DoClickScaleAnimation(platform::Handle<MyUGUIButton> self, bool isDoubleClick) {
    MyUGUIButton* b = self.Get();
    if (b == nullptr) co_return;
    co_await platform::WaitForSeconds(b->mClickAnimationDelayTime);
    b = self.Get();
    if (b == nullptr) co_return;
    // Starts from the original scale, so a press animation still under way does not add to this
    // one.
    b->GetTransform()->SetLocalScale(b->mOriginalScale);
    float duration = b->mClickAnimationDownDuration;
    float speed = duration > 0 ? 1.0f / duration : 0.0f;
    double end = Now() + duration;
    // The handle is read again in the loop condition, so the loop also ends when the button
    // disappears.
    while (Now() < end && (b = self.Get()) != nullptr) {
        platform::Transform* t = b->GetTransform();
        t->SetLocalScale(t->LocalScale() + Scaled(b->mClickAnimationScaleBy, Dt() * speed));
        co_await platform::WaitForNextFrame();
    }
    b = self.Get();
    if (b == nullptr) co_return;
    duration = b->mClickAnimationUpDuration;
    speed = duration > 0 ? 1.0f / duration : 0.0f;
    end = Now() + duration;
    while (Now() < end && (b = self.Get()) != nullptr) {
        platform::Transform* t = b->GetTransform();
        // Subtracts the same total change over its own duration, which may differ from the first
        // half.
        t->SetLocalScale(t->LocalScale() - Scaled(b->mClickAnimationScaleBy, Dt() * speed));
        co_await platform::WaitForNextFrame();
    }
    b = self.Get();
    if (b == nullptr) co_return;
    // Removes the remainder left by uneven frame times, so repeated clicks do not make the scale
    // drift.
    b->GetTransform()->SetLocalScale(b->mOriginalScale);
    if (b->mIsTriggerClickEventAfterAnimationComplete) b->_RaiseEvent(isDoubleClick);
}

// ---------------------------------------------------------------- template

void MyUGUIButton::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    using platform::json::Field;
    // The base fields are read first. Each setting below passes its current value as the default,
    // so a key absent from the template leaves that setting unchanged.
    platform::Component::Deserialize(f, ctx);
    // Enums are stored in the template as ints, so renumbering their members would change the
    // meaning of existing templates.
    mPressAnimationType = static_cast<EAnimationType>(
        Field<int>(f, "pressAnimationType", static_cast<int>(mPressAnimationType)));
    mPressAnimationScaleBy = Field<platform::Vector3>(f, "pressAnimationScaleBy", mPressAnimationScaleBy);
    mPressAnimationDelayTime = Field<float>(f, "pressAnimationDelayTime", mPressAnimationDelayTime);
    mPressAnimationDownDuration = Field<float>(f, "pressAnimationDownDuration", mPressAnimationDownDuration);
    mPressAnimationUpDuration = Field<float>(f, "pressAnimationUpDuration", mPressAnimationUpDuration);
    mPressAnimationUseExtraTouchZone =
        Field<bool>(f, "pressAnimationUseExtraTouchZone", mPressAnimationUseExtraTouchZone);
    mClickAnimationType = static_cast<EAnimationType>(
        Field<int>(f, "clickAnimationType", static_cast<int>(mClickAnimationType)));
    mClickAnimationScaleBy = Field<platform::Vector3>(f, "clickAnimationScaleBy", mClickAnimationScaleBy);
    mClickAnimationDelayTime = Field<float>(f, "clickAnimationDelayTime", mClickAnimationDelayTime);
    mClickAnimationDownDuration = Field<float>(f, "clickAnimationDownDuration", mClickAnimationDownDuration);
    mClickAnimationUpDuration = Field<float>(f, "clickAnimationUpDuration", mClickAnimationUpDuration);
    mClickSoundType =
        static_cast<ESoundType>(Field<int>(f, "clickSoundType", static_cast<int>(mClickSoundType)));
    mClickSoundResourcePath = Field<std::string>(f, "clickSoundResourcePath", mClickSoundResourcePath);
    mClickSoundDelayTime = Field<float>(f, "clickSoundDelayTime", mClickSoundDelayTime);
    mClickSoundLocalVolume = Field<float>(f, "clickSoundLocalVolume", mClickSoundLocalVolume);
    mIsTriggerClickEventAfterAnimationComplete = Field<bool>(f, "isTriggerClickEventAfterAnimationComplete",
                                                             mIsTriggerClickEventAfterAnimationComplete);
}
