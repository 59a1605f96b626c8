/*
 * Takes a popup through one showing: makes or finds its view, plays its Show and Hide animations
 * and reports entering and closing to the caller. BeginShowing stores the data and callbacks;
 * OnUGUIInit then provides the view that the enter, visible, exit and invisible steps work on.
 * Hide only moves _state to Exit, and the close callback runs once the hide animation has ended.
 * BeginShowing, EndShowing and OnUGUIInvisible each take that callback out of the popup, so one
 * showing cannot report its close twice. The overlay is a separate object that hides the manager's
 * current popup when tapped.
 */
#include "ui/MyUGUIPopupBase.h"

#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "ui/MyUGUILoadingIndicator.h"
#include "ui/MyUGUILog.h"
#include "ui/MyUGUIManagerBase.h"
#include "ui/widgets/MyUGUIButton.h"

namespace {

// A missing popup template leaves the popup without that view; the resource
// store reports the missing file.
platform::GameObject* InstantiatePopupTemplate(const std::string& name) {
    auto tpl = platform::Resources::Load<platform::Template>(MyUGUIManagerBase::POPUP_DIRECTORY + name);
    return tpl ? tpl->Instantiate(nullptr) : nullptr;
}

}  // namespace

MyUGUIPopupBase::MyUGUIPopupBase(int id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopupBase(id, std::move(prefabNameCanvas), std::string(), isFloat, isRepeatable) {}

// A popup starts as either repeatable or retainable, not both; HideAndDestroy can later turn the
// retainable flag off.
MyUGUIPopupBase::MyUGUIPopupBase(int id, std::string prefabNameCanvas, std::string prefabName3D, bool isFloat,
                                 bool isRepeatable)
    : MyUGUIBase(std::move(prefabNameCanvas), std::move(prefabName3D)),
      _id(id),
      _isFloat(isFloat),
      _isRepeatable(isRepeatable),
      _isRetainable(!isRepeatable) {}

MyUGUIPopupBase::Callback MyUGUIPopupBase::BeginShowing(std::any attachedData, Callback onEnterCallback,
                                                        Callback onCloseCallback) {
    // The old callback has to be taken out before the new one overwrites it below. In Idle the
    // last showing is already over, so there is nothing to hand back.
    Callback superseded = _state != EBaseState::Idle ? std::move(_onCloseCallback) : nullptr;
    // Counted even when the popup is already open, which is how MyUGUIPopupDialog::_Answer notices
    // that a button's action showed the dialog again.
    ++_countShow;
    _attachedData = std::move(attachedData);
    _onEnterCallback = std::move(onEnterCallback);
    _onCloseCallback = std::move(onCloseCallback);
    return superseded;
}

MyUGUIPopupBase::Callback MyUGUIPopupBase::EndShowing() {
    if (_state == EBaseState::Idle) return nullptr;
    Callback callback = std::move(_onCloseCallback);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly;
    // otherwise OnUGUIInvisible could run the callback a second time.
    _onCloseCallback = nullptr;
    return callback;
}

// Compares enum values, so the answer depends on the order in which EBaseState declares its
// states: whatever comes after Init counts as showing.
bool MyUGUIPopupBase::IsShowing() const { return static_cast<int>(_state) > static_cast<int>(EBaseState::Init); }

// Provides the view in one of two ways: a repeatable popup makes a new one, any other first looks
// for a view of its name in the layer. If nothing can be made, the popup still counts as loaded
// and goes on with a null view, which the later steps check for.
void MyUGUIPopupBase::OnUGUIInit() {
    SetIsLoaded(true);
    MyUGUIManagerBase* manager = MyUGUIManagerBase::Instance();
    platform::GameObject* layer = _isFloat ? manager->CanvasOnTopFloatPopup() : manager->CanvasOnTopPopup();

    platform::GameObject* view = nullptr;
    platform::GameObject* view3D = nullptr;
    auto makeFromBundle = [&] {
        if (!_assetBundle) {
            MyUGUILog::Error("MyUGUIPopupBase", "] OnUGUIInit(): Asset bundle null.");
            return;
        }
        view = MyUGUIAssetBundleLink::Instantiate(_assetBundle, _prefabName);
        if (!_prefabName3D.empty()) view3D = MyUGUIAssetBundleLink::Instantiate(_assetBundle, _prefabName3D);
    };

    if (_isRepeatable) {
        if (IsUseAssetBundle()) {
            makeFromBundle();
        } else {
            view = InstantiatePopupTemplate(_prefabName);
            if (!_prefabName3D.empty()) view3D = InstantiatePopupTemplate(_prefabName3D);
        }
        // Both views get the same number, so a canvas and its 3D view can be matched: with 42, a
        // prefab named Shop becomes "Shop_Reaptable (42)". The number is random, not a counter, so
        // it does not guarantee a unique name.
        const int n = platform::Random::Default().Range(0, 2147483647);
        if (view) view->SetName(_prefabName + "_Reaptable (" + std::to_string(n) + ")");
        if (view3D) view3D->SetName(_prefabName3D + "_Reaptable (" + std::to_string(n) + ")");
    } else {
        // A view found here is used as it is, and no 3D view is made in that case.
        view = MyUtilities::FindObjectInFirstLayer(layer, _prefabName);
        if (view == nullptr) {
            if (IsUseAssetBundle()) {
                makeFromBundle();
            } else {
                view = InstantiatePopupTemplate(_prefabName);
                // The plain prefab name is what the search above looks for, so a later init can
                // find this view in the layer.
                if (view) view->SetName(_prefabName);
                if (!_prefabName3D.empty()) {
                    view3D = InstantiatePopupTemplate(_prefabName3D);
                    if (view3D) view3D->SetName(_prefabName3D);
                }
            }
        }
    }
    if (view && layer) view->GetTransform()->SetParent(layer->GetTransform(), false);
    _gameObjectCanvas = view;
    if (view3D) {
        _gameObject3D = view3D;
        // The 3D view starts switched off and, unlike the canvas view, is not put under the layer
        // here.
        view3D->SetActive(false);
    }
}

namespace {
// A hiding popup's views stop catching the pointer, so that a tap right after
// a close reaches what lies below; an entering popup's views catch it again.
void SetCatchesPointer(platform::GameObject* view, bool catches) {
    if (view == nullptr) return;
    auto* group = view->GetComponent<platform::CanvasGroup>();
    if (group == nullptr) {
        // Without a CanvasGroup nothing blocks the pointer from being caught, so a group is added
        // only when catching has to be turned off.
        if (catches) return;
        group = view->AddComponent<platform::CanvasGroup>();
    }
    group->blocksRaycasts = catches;
}
}  // namespace

void MyUGUIPopupBase::OnUGUIEnter() {
    MyUGUIBase::OnUGUIEnter();
    platform::GameObject* view = _gameObjectCanvas.Get();
    SetCatchesPointer(view, true);
    // The last sibling is drawn on top, so a reused popup rises above the others in its layer.
    if (view) view->GetTransform()->SetAsLastSibling();
    _animator = view ? view->GetComponent<platform::Animator>() : nullptr;
    if (platform::Animator* animator = _animator.Get()) animator->Play("Show");
    // Runs last, when the view is raised and its animation has started. Subclasses that call this
    // method first attach their own listeners only after the callback has returned.
    if (_onEnterCallback) _onEnterCallback(this);
}

// True means the entering is finished. A normalized time of 1 is one full play of the state, so
// 0.4 keeps waiting, while a popup without an animator is visible at once.
bool MyUGUIPopupBase::OnUGUIVisible() {
    platform::Animator* animator = _animator.Get();
    if (animator == nullptr) return true;
    return animator->GetCurrentStateNormalizedTime() >= 1.0f;
}

void MyUGUIPopupBase::OnUGUIUpdate(float deltaTime) { MyUGUIBase::OnUGUIUpdate(deltaTime); }

void MyUGUIPopupBase::OnUGUIExit() {
    MyUGUIBase::OnUGUIExit();
    SetCatchesPointer(_gameObjectCanvas.Get(), false);
    if (platform::Animator* animator = _animator.Get()) animator->Play("Hide");
}

bool MyUGUIPopupBase::OnUGUIInvisible() {
    platform::Animator* animator = _animator.Get();
    platform::GameObject* view = _gameObjectCanvas.Get();
    // Waits only while the animation can still advance. An inactive or lost view would leave the
    // time below 1 for good, and the popup would never finish closing.
    if (animator && animator->GetCurrentStateNormalizedTime() < 1.0f && view && view->ActiveSelf()) return false;
    if (_onCloseCallback) {
        // Cleared before the call, so a callback that shows this popup again keeps its new callback.
        Callback callback = std::move(_onCloseCallback);
        _onCloseCallback = nullptr;
        callback(this);
    }
    return true;
}

void MyUGUIPopupBase::OnUGUIDestroy() { MyUGUIBase::OnUGUIDestroy(); }

// The manager decides what going back means; the popup does not hide itself here.
void MyUGUIPopupBase::OnUGUIBackKey() { MyUGUIManagerBase::Instance()->Back(); }

// Only requests the close. Listeners, animation and close callback are dealt with in OnUGUIExit
// and OnUGUIInvisible.
void MyUGUIPopupBase::Hide() { _state = EBaseState::Exit; }

void MyUGUIPopupBase::HideAndDestroy() {
    // This class does not set the flag back, so the popup stays non-retainable from here on. The
    // state is set directly, so an overridden Hide() is not called.
    _isRetainable = false;
    _state = EBaseState::Exit;
}

// The typed id is kept as an int in the base, and MyUGUIPopup::ID() casts it back.
MyUGUIPopup::MyUGUIPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopupBase(static_cast<int>(id), std::move(prefabNameCanvas), isFloat, isRepeatable) {}

MyUGUIPopup::MyUGUIPopup(EPopupID id, std::string prefabNameCanvas, std::string prefabName3D, bool isFloat,
                         bool isRepeatable)
    : MyUGUIPopupBase(static_cast<int>(id), std::move(prefabNameCanvas), std::move(prefabName3D), isFloat,
                      isRepeatable) {}

// ---------------------------------------------------------------- overlay

platform::Transform* MyUGUIPopupOverlay::Transform() const {
    platform::GameObject* go = _gameObject.Get();
    return go ? go->GetTransform() : nullptr;
}

void MyUGUIPopupOverlay::Show() {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    // Has to come before the animation, since Hide() switches the object off when there is no
    // animator.
    go->SetActive(true);
    if (!_animator) _animator = go->GetComponent<platform::Animator>();
    if (platform::Animator* animator = _animator.Get()) animator->Play("Show");
    if (!_button) {
        MyUGUIButton* button = go->GetComponent<MyUGUIButton>();
        if (button == nullptr) button = go->AddComponent<MyUGUIButton>();
        _button = button;
    }
    if (MyUGUIButton* button = _button.Get()) {
        // Show() can run many times on the same button; without this, one tap would call
        // _OnClickClose once per earlier show.
        button->OnEventPointerClick().RemoveAllListeners();
        // The button's listener does not keep the overlay alive and does nothing once it is gone.
        // This needs the overlay to be owned by a shared_ptr; otherwise the weak pointer is empty
        // and taps have no effect.
        std::weak_ptr<MyUGUIPopupOverlay> self = weak_from_this();
        button->OnEventPointerClick().AddListener([self](platform::PointerEventData& data) {
            if (auto overlay = self.lock()) overlay->_OnClickClose(data);
        });
    }
}

void MyUGUIPopupOverlay::Hide() {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    if (!_animator) _animator = go->GetComponent<platform::Animator>();
    if (platform::Animator* animator = _animator.Get()) {
        // With an animator the object stays active, so that the animation can play.
        animator->Play("Hide");
    } else {
        go->SetActive(false);
    }
}

void MyUGUIPopupOverlay::_OnClickClose(platform::PointerEventData&) {
    MyUGUIManagerBase* manager = MyUGUIManagerBase::Instance();
    MyUGUILoadingIndicator* indicator = manager->CurrentLoadingIndicator();
    if (indicator != nullptr && indicator->IsActive()) return;
    if (!manager->IsClosePopupByClickingOutside()) return;
    MyUGUIPopupBase* popup = manager->CurrentPopup();
    // Only a popup in its Update state closes, so a tap during the show or hide animation is
    // ignored.
    if (popup == nullptr || popup->State() != EBaseState::Update) return;
    popup->Hide();
}

platform::GameObject* MyUGUIPopupOverlay::CreateTemplate() {
    platform::GameObject* go = platform::GameObject::Create<platform::RectTransform>(PREFAB_NAME);
    MyUtilities::Anchor(*platform::GetRectTransform(go), MyUtilities::EAnchorPreset::DualStretch,
                        MyUtilities::EAnchorPivot::MiddleCenter, platform::Vector2{0, 0}, platform::Vector2{0, 0});
    auto* image = go->AddComponent<platform::Image>();
    // Black at half opacity: a white pixel below appears at about half brightness.
    image->SetColor({0, 0, 0, 0.5f});
    // Makes the full-screen image receive taps, which both drives the close and keeps them from
    // the views below.
    image->SetRaycastTarget(true);
    auto* button = go->AddComponent<platform::Button>();
    button->transition = platform::Selectable::Transition::None;
    button->colors.normalColor = platform::Color::White();
    button->colors.highlightedColor = platform::Color::White();
    button->colors.pressedColor = platform::Color::White();
    button->colors.disabledColor = platform::Color::White();
    // Added here so that Show() finds it and need not add one with default sounds and animations.
    auto* myButton = go->AddComponent<MyUGUIButton>();
    myButton->SetSoundResourcePath("");
    myButton->SetPressAnimationType(MyUGUIButton::EAnimationType::None);
    myButton->SetClickAnimationType(MyUGUIButton::EAnimationType::None);
    return go;
}
