/*
 * Puts short texts on screen through game objects whose parts are looked up by child name, so the
 * names the CreateTemplate methods give must match the lookups. A flying message is played by its
 * animator or, without one, by a routine, and counts as playing while its group alpha is above 0.
 * A running message is a state machine: Show and Hide fill or clear the queue and set the state,
 * and Update, called with the frame time, does the moving. A toast runs on a timer that LateUpdate
 * advances until it hides itself.
 */
#include "ui/MyUGUIMessages.h"

#include <algorithm>

#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Engine.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "ui/MyUGUILog.h"
#include "ui/MyUGUIManagerBase.h"

namespace {

using MyUtilities::EAnchorPivot;
using MyUtilities::EAnchorPreset;
using platform::Vector2;

// The object is created with a RectTransform, which the layout helpers below rely on, as they
// dereference the result of Rect without a check. A null parent is allowed and is used for
// templates that are placed later.
platform::GameObject* NewRect(const std::string& name, platform::Transform* parent) {
    return platform::GameObject::Create<platform::RectTransform>(name, parent);
}

platform::RectTransform* Rect(platform::GameObject* go) { return platform::GetRectTransform(go); }

void Stretch(platform::GameObject* go) {
    MyUtilities::Anchor(*Rect(go), EAnchorPreset::DualStretch, EAnchorPivot::MiddleCenter, Vector2{0, 0},
                        Vector2{0, 0});
}

platform::Text* AddLabel(platform::GameObject* go, const std::string& text, int size, platform::TextAnchor alignment,
                         platform::HorizontalWrapMode wrap) {
    // Vertical overflow keeps lines that do not fit the rect visible, and the raycast target is
    // off so that a label does not catch clicks meant for the UI under it.
    auto* label = go->AddComponent<platform::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(alignment);
    label->SetHorizontalOverflow(wrap);
    label->SetVerticalOverflow(platform::VerticalWrapMode::Overflow);
    label->SetColor(platform::Color::White());
    label->SetRaycastTarget(false);
    return label;
}

// A missing rect counts as width 0, so callers that divide by a width must test it first, as the
// running message does with its mask.
float Width(const platform::RectTransform* rt) { return rt ? rt->GetRect().width : 0.0f; }

}  // namespace

// ---------------------------------------------------------------- flying

const char* MyUGUIFlyingMessage::TypeName(EType type) {
    // The result is also the animator state that Show plays, so these strings must stay equal to
    // the state names in the animator. A value outside the enumerators falls back to the first
    // type.
    switch (type) {
        case EType::ShortFlyFromBot: return "ShortFlyFromBot";
        case EType::LongFlyFromBot: return "LongFlyFromBot";
        case EType::ShortFlyFromMid: return "ShortFlyFromMid";
        case EType::LongFlyFromMid: return "LongFlyFromMid";
    }
    return "ShortFlyFromBot";
}

platform::Transform* MyUGUIFlyingMessage::Transform() const {
    platform::GameObject* go = _gameObject.Get();
    return go ? go->GetTransform() : nullptr;
}

// Alpha is the only sign of a running flight: an object that is active but faded to 0 counts as
// free. Before the first successful Show the group handle is empty and the answer is false.
bool MyUGUIFlyingMessage::IsPlaying() const {
    platform::CanvasGroup* group = _canvasGroup.Get();
    return group != nullptr && group->alpha > 0;
}

void MyUGUIFlyingMessage::Show(const std::string& content, EType type) {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    // The group is required because IsPlaying and the fade both work on it. Without it Show gives
    // up before it activates the object.
    if (!_canvasGroup) {
        _canvasGroup = go->GetComponent<platform::CanvasGroup>();
        if (!_canvasGroup) {
            MyUGUILog::Error("MyUGUIFlyingMessage", "] Show(): Could not find Canvas Group component.");
            return;
        }
    }
    // A rich text wins over a plain one, and just one of the two handles gets filled. If neither
    // is found, the message still plays with the text it has, and the next Show searches again.
    if (!_textRich && !_text) {
        if (platform::GameObject* label = MyUtilities::FindObjectInAllLayers(go, "Text")) {
            _textRich = label->GetComponent<platform::RichText>();
            if (!_textRich) _text = label->GetComponent<platform::Text>();
        }
    }
    go->SetActive(true);
    if (platform::RichText* rich = _textRich.Get())
        rich->SetText(content);
    else if (platform::Text* text = _text.Get())
        text->SetText(content);
    // Must come after the new text is set, because the width is measured from the text now in the
    // label.
    _FitWidth();
    if (!_animator) _animator = go->GetComponent<platform::Animator>();
    if (platform::Animator* animator = _animator.Get()) {
        animator->Play(TypeName(type));
        // The first pose lifts the group alpha now, so that a second show in
        // the same frame sees this message as playing and takes another one.
        animator->ApplyPose();
        return;
    }
    // No animator (the code-built template): the message makes the motion of
    // its type itself and ends it at alpha 0, so that it is reused.
    _canvasGroup->alpha = 1;
    platform::GameObject* label = _textRich ? _textRich->GetGameObject() : (_text ? _text->GetGameObject() : nullptr);
    // The instance id gives each message object its own routine name, so messages in flight at the
    // same time do not share one. Alpha is already 1 here, so IsPlaying is true before the routine
    // takes its first step.
    MyPrivateCoroutiner::Start("MyUGUIFlyingMessage_DoFly" + std::to_string(go->InstanceId()),
                               _DoFly(_canvasGroup.Get(), label, type), go);
}

platform::Routine MyUGUIFlyingMessage::_DoFly(platform::Handle<platform::CanvasGroup> group,
                                              platform::Handle<platform::GameObject> label, EType type) {
    const bool isLong = type == EType::LongFlyFromBot || type == EType::LongFlyFromMid;
    const bool isFromBot = type == EType::ShortFlyFromBot || type == EType::LongFlyFromBot;
    const float duration = isLong ? 1.6f : 1.0f;
    const float rise = isLong ? 320.0f : 160.0f;
    const float startY = isFromBot ? -400.0f : 0.0f;
    // Progress is computed from the start time rather than added up per frame, so uneven frames do
    // not change the path. The subtraction is done in double before the cast to float, which keeps
    // small steps exact even after a long run time.
    const double begin = platform::Engine::Current().GameTime();
    while (true) {
        // The handles are resolved again after each wait, since the object can be destroyed
        // between two frames. A lost group ends the routine, while a lost label only stops the
        // movement.
        platform::CanvasGroup* g = group.Get();
        if (g == nullptr) co_return;
        const float f = std::min(1.0f, static_cast<float>(platform::Engine::Current().GameTime() - begin) / duration);
        // For ShortFlyFromBot at 0.75 s, f is 0.75, so y is -400 + 160 * 0.75 = -280 and alpha is
        // 2 * 0.25 = 0.5. At f = 0.5 the fade formula gives 1, so there is no jump in brightness.
        if (platform::RectTransform* rt = Rect(label.Get())) rt->SetAnchoredPosition({0, startY + rise * f});
        // Fully seen for the first half, then fading out.
        g->alpha = f < 0.5f ? 1.0f : 2.0f * (1.0f - f);
        if (f >= 1.0f) {
            g->alpha = 0;
            co_return;
        }
        co_await platform::WaitForNextFrame();
    }
}

void MyUGUIFlyingMessage::_FitWidth() {
    // The element that limits the width sits on the label's parent, not on the label.
    // CreateTemplate adds no layout element to that parent, so for its messages this returns early
    // and the label wraps in its own rect.
    platform::Text* label = _textRich ? static_cast<platform::Text*>(_textRich.Get()) : _text.Get();
    platform::Transform* box = label ? label->GetTransform()->Parent() : nullptr;
    auto* element = box ? box->GetGameObject()->GetComponent<platform::LayoutElement>() : nullptr;
    platform::RectTransform* area = platform::GetRectTransform(_gameObject.Get());
    platform::RectTransform* boxRect = box ? platform::GetRectTransform(box->GetGameObject()) : nullptr;
    if (element == nullptr || area == nullptr || boxRect == nullptr) return;
    // The limit of an earlier text is removed first, otherwise the measurement below would return
    // that limit and not the width the new text wants. With an area 1000 wide, a box that wants
    // 1200 is set to 900, and one that wants 600 stays free.
    element->preferredWidth = -1;
    const float room = 0.9f * area->GetRect().width;
    if (room > 0 && platform::LayoutUtility::GetPreferredWidth(boxRect) > room) element->preferredWidth = room;
}

void MyUGUIFlyingMessage::Hide() {
    if (platform::GameObject* go = _gameObject.Get()) go->SetActive(false);
}

platform::GameObject* MyUGUIFlyingMessage::CreateTemplate() {
    platform::GameObject* go = NewRect(PREFAB_NAME, nullptr);
    Stretch(go);
    auto* group = go->AddComponent<platform::CanvasGroup>();
    // The group fades the text together with its outline and shadow, and with raycasts off the
    // full-screen rect does not block the UI beneath it.
    group->alpha = 1;
    group->interactable = false;
    group->blocksRaycasts = false;
    platform::GameObject* textObject = NewRect("Text", go->GetTransform());
    MyUtilities::Anchor(*Rect(textObject), EAnchorPreset::HorizontalStretchMiddle, EAnchorPivot::MiddleCenter);
    // On a horizontally stretched rect the x size is relative to the parent, so -400 leaves 200
    // free on each side: a parent 1920 wide gives a label 1520 wide. Longer texts wrap there.
    Rect(textObject)->SetSizeDelta({-400, 50});
    Rect(textObject)->SetAnchoredPosition({0, 0});
    AddLabel(textObject, "This is flying message", 50, platform::TextAnchor::MiddleCenter,
             platform::HorizontalWrapMode::Wrap);
    auto* outline = textObject->AddComponent<platform::Outline>();
    outline->effectColor = platform::Color::Black();
    outline->effectDistance = {2, 2};
    outline->useGraphicAlpha = false;
    auto* shadow = textObject->AddComponent<platform::Shadow>();
    shadow->effectColor = platform::Color::Black();
    shadow->effectDistance = {1, -2};
    shadow->useGraphicAlpha = false;
    return go;
}

// ---------------------------------------------------------------- running

const char* MyUGUIRunningMessage::TypeName(EType type) {
    switch (type) {
        case EType::Default: return "Default";
        case EType::Custom: return "Custom";
        case EType::Custom2: return "Custom2";
        case EType::Custom3: return "Custom3";
    }
    return "Default";
}

std::string MyUGUIRunningMessage::GetGameObjectName(EType type) {
    // The default type keeps the plain prefab name and the others get a suffix, for example
    // RunningMessage_Custom2.
    if (type == EType::Default) return PREFAB_NAME;
    return PREFAB_NAME + "_" + TypeName(type);
}

platform::Transform* MyUGUIRunningMessage::Transform() const {
    platform::GameObject* go = _gameObject.Get();
    return go ? go->GetTransform() : nullptr;
}

// Stays false between Show and the next Update, because the object is activated only in the
// PreShow step.
bool MyUGUIRunningMessage::IsShow() const {
    platform::GameObject* go = _gameObject.Get();
    return go != nullptr && go->ActiveSelf();
}

// A negative value stands for a practically unlimited queue. The limit is only stored here and is
// applied when Show adds a text.
void MyUGUIRunningMessage::SetMaxQueue(int maxQueue) { _maxContentQueue = maxQueue < 0 ? 999 : maxQueue; }

void MyUGUIRunningMessage::Show(const std::string& content, float minSpeed, float maxSpeed) {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    // The newest text always enters at the back and the oldest waiting one gives way: with a limit
    // of 3, adding d to a, b, c leaves b, c, d. The text now scrolling has already left the list
    // and is not counted.
    _listContent.push_back(content);
    if (static_cast<int>(_listContent.size()) > _maxContentQueue) _listContent.erase(_listContent.begin());
    // The new limits take effect when the next text is measured, and the text already scrolling
    // keeps its speed.
    _minSpeed = minSpeed;
    _maxSpeed = maxSpeed;
    // Only a hidden message has to be started, since an active one takes the next text from the
    // queue itself. The state is set after _Init because _Init may reset it to Idle.
    if (!go->ActiveSelf()) {
        _Init();
        _state = EState::PreShow;
    }
}

void MyUGUIRunningMessage::_Init() {
    platform::GameObject* go = _gameObject.Get();
    // Does its work once, then returns here as long as all three parts are alive. If one is
    // missing or was destroyed, the next call searches again.
    if (go == nullptr || (_container && _mask && _text)) return;
    go->SetActive(false);
    _container = MyUtilities::FindObjectInFirstLayer(go, "Container");
    platform::GameObject* mask = MyUtilities::FindObjectInFirstLayer(_container.Get(), "Mask");
    _mask = mask ? platform::GetRectTransform(mask) : nullptr;
    platform::GameObject* text = MyUtilities::FindObjectInFirstLayer(mask, "Text");
    _text = text ? text->GetComponent<platform::Text>() : nullptr;
    // The original colour is kept because PreShow sets the label's alpha to 0 and the Show step
    // needs the real one back.
    if (platform::Text* label = _text.Get()) _colorText = label->GetColor();
    _state = EState::Idle;
}

void MyUGUIRunningMessage::Hide() {
    if (!_gameObject) return;
    _Init();
    // Waiting texts are dropped, and the hiding itself happens in the next Update.
    _listContent.clear();
    _state = EState::Hide;
}

void MyUGUIRunningMessage::HideImmedialy() {
    if (!_gameObject) return;
    _Init();
    _listContent.clear();
    // Without an animator the Hide step takes its direct branch, so the Update call below
    // deactivates the object and reaches Idle at once instead of playing the closing animation.
    _animator.Reset();
    _state = EState::Hide;
    Update(platform::Engine::Current().DeltaTime());
}

void MyUGUIRunningMessage::_Place() {
    if (platform::Text* label = _text.Get()) label->GetTransform()->SetLocalPosition(_currentPosition);
}

// Runs at most one state per call. It must also be called while the object is inactive, because
// PreShow is what activates it. Until _Init has found the label, nothing happens.
void MyUGUIRunningMessage::Update(float dt) {
    platform::Text* label = _text.Get();
    platform::GameObject* go = _gameObject.Get();
    if (label == nullptr || go == nullptr) return;
    const float w = Width(platform::GetRectTransform(label));
    const float m = Width(_mask.Get());
    switch (_state) {
        case EState::PreShow: {
            if (_listContent.empty()) break;
            // The label is made transparent because its width is not yet known and it still stands
            // at its old place. The widths above were read before the text changed, so placing it
            // waits for the next call. An empty queue keeps the state at PreShow.
            label->SetColor({_colorText.r, _colorText.g, _colorText.b, 0});
            label->SetText(_listContent.front());
            _listContent.erase(_listContent.begin());
            go->SetActive(true);
            _animator = go->GetComponent<platform::Animator>();
            if (platform::Animator* animator = _animator.Get()) animator->Play("Show");
            _state = EState::Show;
            break;
        }
        case EState::Show: {
            // Longer texts run faster, within the limits. With limits 100 and 200, a mask 800 wide
            // and a text 1200 wide, the speed is 100 * 1200 / 800 = 150. The upper limit is
            // applied last, so it wins if the two conflict.
            _speed = m > 0 ? _minSpeed * w / m : _minSpeed;
            if (_speed < _minSpeed) _speed = _minSpeed;
            if (_speed > _maxSpeed) _speed = _maxSpeed;
            // Positions are those of the text's centre. In the same example, with a centred mask,
            // the end is -400 - 600 = -1000, where the right edge of the text reaches the left
            // edge of the mask. The start is 600 + 400 + 75 = 1075, half a second of travel
            // outside the right edge.
            const float maskLeft = _mask ? _mask->GetRect().x : -m / 2;
            _endX = maskLeft - w / 2;
            _currentPosition = {w / 2 + m / 2 + _speed * 0.5f, 0, 0};
            label->SetColor(_colorText);
            _Place();
            _state = EState::Update;
            break;
        }
        case EState::Update: {
            _currentPosition.x -= _speed * dt;
            _Place();
            if (_currentPosition.x < _endX) {
                // The next text goes back to Show and not to PreShow, because the band is already
                // open and the label is out of sight beyond the left edge while it is measured
                // again.
                if (!_listContent.empty()) {
                    label->SetText(_listContent.front());
                    _listContent.erase(_listContent.begin());
                    _state = EState::Show;
                } else {
                    _animator = go->GetComponent<platform::Animator>();
                    _state = EState::Hide;
                }
            }
            break;
        }
        case EState::Hide: {
            // Moves the text out beyond the right edge of the mask, so that a message hidden
            // halfway shows only the band closing.
            _currentPosition.x = m / 2 + w;
            _Place();
            if (platform::Animator* animator = _animator.Get()) {
                animator->Play("Hide");
                _state = EState::Hiding;
            } else {
                go->SetActive(false);
                _state = EState::Idle;
            }
            break;
        }
        case EState::Hiding: {
            platform::Animator* animator = _animator.Get();
            // Waits until the closing animation has played through once. If the animator is gone,
            // the message is closed right away so that it cannot stay in this state.
            if (animator == nullptr || animator->GetCurrentStateNormalizedTime() >= 1.0f) {
                go->SetActive(false);
                _state = EState::Idle;
            }
            break;
        }
        case EState::Idle: break;
    }
}

platform::GameObject* MyUGUIRunningMessage::CreateTemplate(EType type) {
    // Needs the UI manager to exist. If it has no top canvas, the object is created without a
    // parent.
    platform::Canvas* top = MyUGUIManagerBase::Instance()->CanvasOnTop();
    platform::GameObject* go = NewRect(GetGameObjectName(type), top ? top->GetTransform() : nullptr);
    go->SetLayer("UI");
    go->AddComponent<platform::Canvas>();
    Stretch(go);
    platform::GameObject* container = NewRect("Container", go->GetTransform());
    container->SetLayer("UI");
    auto* band = container->AddComponent<platform::Image>();
    band->SetColor({0, 0, 0, 0.5f});
    band->SetRaycastTarget(false);
    MyUtilities::Anchor(*Rect(container), EAnchorPreset::HorizontalStretchTop, EAnchorPivot::TopCenter,
                        Vector2{200, -160}, Vector2{-200, -80});
    platform::GameObject* mask = NewRect("Mask", container->GetTransform());
    mask->SetLayer("UI");
    mask->AddComponent<platform::RectMask2D>();
    MyUtilities::Anchor(*Rect(mask), EAnchorPreset::DualStretch, EAnchorPivot::MiddleCenter, Vector2{100, 0},
                        Vector2{-100, 0});
    platform::GameObject* text = NewRect("Text", mask->GetTransform());
    text->SetLayer("UI");
    // The centred anchor and pivot are what the half-width sums in Update rest on. Another pivot
    // would make texts start or end at the wrong place.
    MyUtilities::Anchor(*Rect(text), EAnchorPreset::MiddleCenter, EAnchorPivot::MiddleCenter);
    Rect(text)->SetAnchoredPosition({0, 0});
    AddLabel(text, "This is running message", 50, platform::TextAnchor::MiddleLeft,
             platform::HorizontalWrapMode::Overflow);
    // Makes the label as wide as its text, which is the width that Update reads for speed and end
    // position.
    auto* fitter = text->AddComponent<platform::ContentSizeFitter>();
    fitter->horizontalFit = platform::ContentSizeFitter::FitMode::PreferredSize;
    return go;
}

// ---------------------------------------------------------------- toast

platform::Transform* MyUGUIToastMessage::Transform() const {
    platform::GameObject* go = _gameObject.Get();
    return go ? go->GetTransform() : nullptr;
}

void MyUGUIToastMessage::Show(const std::string& content, float duration) {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    if (!_text) {
        platform::GameObject* label = MyUtilities::FindObjectInAllLayers(go, "Text");
        _text = label ? label->GetComponent<platform::Text>() : nullptr;
        if (!_text) {
            MyUGUILog::Error("MyUGUIToastMessage", "] Show(): Could not find Text component.");
            return;
        }
    }
    // Lifts the width limit a longer earlier text may have left on the box, so the new text is
    // measured at its natural size.
    platform::Transform* parent = _text->GetTransform()->Parent();
    if (parent != nullptr)
        if (auto* element = parent->GetGameObject()->GetComponent<platform::LayoutElement>())
            element->preferredWidth = -1;
    // A second Show while the toast is visible replaces the timer, so the full duration starts
    // again. It is set only after the text was found, so a failed first Show does not count as
    // showing.
    _timer = MyTimer(duration);
    go->SetActive(true);
    _text->SetText(content);
    if (!_animator) _animator = go->GetComponent<platform::Animator>();
    if (platform::Animator* animator = _animator.Get()) animator->Play("Show");
    // The box takes its new size from the layout after the text has changed, so LateUpdate checks
    // the width in its next three calls and not here.
    _numFrameNeedResize = 3;
}

void MyUGUIToastMessage::Hide() {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    // Ends IsShowing at once, even while the closing animation still plays. With an animator the
    // object is left active here, and without one it is switched off directly.
    _timer.reset();
    if (platform::Animator* animator = _animator.Get())
        animator->Play("Hide");
    else
        go->SetActive(false);
}

void MyUGUIToastMessage::LateUpdate(float dt) {
    if (!_timer) return;
    if (_numFrameNeedResize > 0) {
        platform::GameObject* go = _gameObject.Get();
        platform::Text* text = _text.Get();
        platform::Transform* parent = text ? text->GetTransform()->Parent() : nullptr;
        if (go != nullptr && parent != nullptr) {
            platform::Canvas* top = MyUGUIManagerBase::Instance()->CanvasOnTop();
            auto* scaler = top ? top->GetComponent<platform::CanvasScaler>() : nullptr;
            auto* rect = platform::GetRectTransform(parent->GetGameObject());
            if (scaler != nullptr && rect != nullptr) {
                // The box is anchored to a single point, so its size delta is its real width.
                const float width = rect->SizeDelta().x;
                // 95 % of the reference width, or of the canvas when the window makes it narrower.
                float room = scaler->referenceResolution.x;
                if (auto* own = platform::GetRectTransform(go); own != nullptr && own->GetRect().width > 0)
                    room = std::min(room, own->GetRect().width);
                // With a reference width of 1920 and a canvas 1600 wide, room is 1600 and the
                // limit 1520, so a box of 1700 is narrowed to 1520 and its text wraps. A box
                // within the limit is left alone.
                const float limit = 0.95f * room;
                if (width > 0 && width > limit)
                    if (auto* element = parent->GetGameObject()->GetComponent<platform::LayoutElement>())
                        element->preferredWidth = limit;
            }
        }
        --_numFrameNeedResize;
    }
    _timer->Update(dt);
    // Hide empties the timer, so nothing after this call may use it.
    if (_timer->IsJustDone()) Hide();
}

platform::GameObject* MyUGUIToastMessage::CreateTemplate() {
    platform::GameObject* go = NewRect(PREFAB_NAME, nullptr);
    Stretch(go);
    platform::GameObject* container = NewRect("Container", go->GetTransform());
    MyUtilities::Anchor(*Rect(container), EAnchorPreset::BottomCenter, EAnchorPivot::BottomCenter, 500, 80, 0, 40);
    auto* box = container->AddComponent<platform::Image>();
    box->SetColor({0, 0, 0, 0.5f});
    box->SetRaycastTarget(false);
    // This element carries the width limit that Show clears and LateUpdate sets. Its minimum keeps
    // the box at least 80 by 80 for very short texts.
    auto* element = container->AddComponent<platform::LayoutElement>();
    element->minWidth = 80;
    element->minHeight = 80;
    auto* group = container->AddComponent<platform::HorizontalLayoutGroup>();
    // The padding counts towards the box: a text 300 wide gives a box of 340, and under a limit of
    // 1520 the text itself gets 1480.
    group->padding = {20, 20, 20, 20};
    group->childAlignment = platform::TextAnchor::MiddleCenter;
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = true;
    group->childForceExpandHeight = true;
    // Lets the box follow the preferred size of its content in both directions, so it grows in
    // height when the text wraps.
    auto* fitter = container->AddComponent<platform::ContentSizeFitter>();
    fitter->horizontalFit = platform::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = platform::ContentSizeFitter::FitMode::PreferredSize;
    auto* canvasGroup = container->AddComponent<platform::CanvasGroup>();
    canvasGroup->alpha = 1;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    platform::GameObject* text = NewRect("Text", container->GetTransform());
    AddLabel(text, "This is toast message", 50, platform::TextAnchor::MiddleCenter,
             platform::HorizontalWrapMode::Wrap);
    return go;
}
