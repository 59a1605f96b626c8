/*
 * Sample screen, HUD and popup that log their callbacks and otherwise lean on the framework's base
 * classes. On enter each one binds a click handler to a button in its canvas, and on exit it
 * unbinds it; the click either just logs, goes back through the manager or hides the popup.
 * Handlers hold their sample weakly, so a late click cannot reach a destroyed one.
 * RegisterToolkitSamples must run before the manager's configuration can name these classes.
 */
#include "toolkit/samples/MyUGUISamples.h"

#include "foundation/MyExtension.h"
#include "platform/GameObject.h"
#include "toolkit/MyToolkitComponents.h"
#include "toolkit/samples/MyToolkitSampleComponents.h"
#include "ui/MyUGUIManager.h"
#include "ui/widgets/MyUGUIButton.h"

namespace {

// Callbacks and clicks are logged in different colours, so the two can be told apart in the log.
void LogCallback(const MyUGUIBase& ui, std::string_view name) {
    MyExtension::LogInfo(ui, name, "", ELogColor::DARK_UI);
}

void LogClick(const MyUGUIBase& ui, std::string_view name) { MyExtension::LogInfo(ui, name, "", ELogColor::UI); }

void ManagerBack() {
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->Back();
}

}  // namespace

void MyUGUISampleClick::Bind(platform::GameObject* view, std::string_view path, std::function<void()> onClick) {
    // Dropping the earlier listener first means one object holds at most one, and that a failed
    // lookup below leaves it unbound, not tied to the old button.
    Unbind();
    platform::Transform* t = view ? view->GetTransform()->Find(path) : nullptr;
    MyUGUIButton* button = t ? t->GetGameObject()->GetComponent<MyUGUIButton>() : nullptr;
    if (button == nullptr) return;
    _button = platform::Handle<MyUGUIButton>(button);
    _listenerId = button->OnEventPointerClick().AddListener([onClick = std::move(onClick)](platform::PointerEventData&) {
        // An empty function is allowed and makes the click do nothing.
        if (onClick) onClick();
    });
}

void MyUGUISampleClick::Unbind() {
    // The handle gives null if the button is already gone, in which case there is nothing to
    // remove. An id of 0 stands for no listener.
    if (MyUGUIButton* button = _button.Get(); button != nullptr && _listenerId != 0)
        button->OnEventPointerClick().RemoveListener(_listenerId);
    // Resetting both makes a second Unbind harmless, which Bind relies on when nothing was bound
    // yet.
    _button = {};
    _listenerId = 0;
}

// The handler, run while the sample is alive.
template <class T>
static std::function<void()> Handler(T& self, void (T::*handler)()) {
    // This needs a sample already owned by a shared_ptr, so call it from OnUGUIEnter and not from
    // a constructor, where the weak pointer would be empty and the handler would never run.
    std::weak_ptr<MyUGUIBase> weak = self.weak_from_this();
    return [weak, handler] {
        // The locked pointer also keeps the sample alive until its handler returns, even if the
        // click leads to its release. The static cast is sound because the pointer was taken from
        // a T.
        if (auto alive = std::static_pointer_cast<T>(weak.lock())) ((*alive).*handler)();
    };
}

void RegisterToolkitSamples() {
    // Components go in first, so the layouts' templates can find them by the time the classes
    // below are used.
    RegisterToolkitComponents();
    RegisterToolkitSampleComponents();
    // The strings are the class names that the manager's configuration refers to.
    MyUGUIManager::SceneClasses().Ensure<MyUGUISampleScene>("MyUGUISampleScene");
    MyUGUIManager::HUDClasses().Ensure<MyUGUISampleHUD>("MyUGUISampleHUD");
    MyUGUIManager::PopupClasses().Ensure<MyUGUISamplePopup>("MyUGUISamplePopup");
}

// ---- screen ----

MyUGUISampleScene::MyUGUISampleScene(ESceneID id, std::string prefabNameCanvas, std::string prefabName3D,
                                     bool isInitWhenLoadEngineScene, bool isHideHUD, float fadeInDuration,
                                     float fadeOutDuration)
    : MyUGUIScene(id, std::move(prefabNameCanvas), std::move(prefabName3D), isInitWhenLoadEngineScene, isHideHUD,
                  fadeInDuration, fadeOutDuration) {}

MyUGUISampleScene::MyUGUISampleScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene,
                                     bool isHideHUD, float fadeInDuration, float fadeOutDuration)
    : MyUGUIScene(id, std::move(prefabNameCanvas), isInitWhenLoadEngineScene, isHideHUD, fadeInDuration,
                  fadeOutDuration) {}

void MyUGUISampleScene::OnUGUIInit() {
    LogCallback(*this, "OnUGUIInit");
    MyUGUIScene::OnUGUIInit();
}

void MyUGUISampleScene::OnUGUIEnter() {
    LogCallback(*this, "OnUGUIEnter");
    MyUGUIScene::OnUGUIEnter();
    // Bound after the base's enter and anew on every enter, because OnUGUIExit drops the listener.
    // A canvas without this button is accepted and simply has no click.
    _clickSample.Bind(GameObjectCanvas(), "ButtonSample", Handler(*this, &MyUGUISampleScene::_OnClickSample));
}

bool MyUGUISampleScene::OnUGUIVisible() {
    const bool done = MyUGUIScene::OnUGUIVisible();
    // Only the call in which the base reports completion is logged; calls returning false leave no
    // line. The result must be passed on unchanged, as it is the base's answer to the caller.
    if (done) LogCallback(*this, "OnUGUIVisible");
    return done;
}

void MyUGUISampleScene::OnUGUIUpdate(float) {}

void MyUGUISampleScene::OnUGUIExit() {
    LogCallback(*this, "OnUGUIExit");
    MyUGUIScene::OnUGUIExit();
    // Pairs with the Bind in OnUGUIEnter, so the button does not react once the screen has been
    // left.
    _clickSample.Unbind();
}

bool MyUGUISampleScene::OnUGUIInvisible() {
    const bool done = MyUGUIScene::OnUGUIInvisible();
    // As with OnUGUIVisible, only the finishing call is logged.
    if (done) LogCallback(*this, "OnUGUIInvisible");
    return done;
}

void MyUGUISampleScene::OnUGUIBackKey() {
    LogCallback(*this, "OnUGUIBackKey");
    // Leaves the choice of where to go to the manager, as the HUD's back button does.
    ManagerBack();
}

void MyUGUISampleScene::_OnClickSample() { LogClick(*this, "_OnClickSample"); }

// ---- HUD ----

MyUGUISampleHUD::MyUGUISampleHUD(std::string prefabNameCanvas, std::string prefabName3D)
    : MyUGUIHUD(std::move(prefabNameCanvas), std::move(prefabName3D)) {}

MyUGUISampleHUD::MyUGUISampleHUD(std::string prefabNameCanvas) : MyUGUIHUD(std::move(prefabNameCanvas)) {}

void MyUGUISampleHUD::OnUGUIInit() {
    LogCallback(*this, "OnUGUIInit");
    MyUGUIHUD::OnUGUIInit();
}

void MyUGUISampleHUD::OnUGUIEnter() {
    LogCallback(*this, "OnUGUIEnter");
    MyUGUIHUD::OnUGUIEnter();
    // The path has two steps, so the button must sit directly under "Bar" in the HUD's canvas;
    // moving it in the layout needs a change here.
    _clickBack.Bind(GameObjectCanvas(), "Bar/ButtonBack", Handler(*this, &MyUGUISampleHUD::_OnClickBack));
}

void MyUGUISampleHUD::OnUGUIUpdate(float) {}

void MyUGUISampleHUD::OnUGUIExit() {
    LogCallback(*this, "OnUGUIExit");
    MyUGUIHUD::OnUGUIExit();
    _clickBack.Unbind();
}

void MyUGUISampleHUD::OnUGUISceneSwitch(MyUGUIScene&) { LogCallback(*this, "OnUGUISceneSwitch"); }

void MyUGUISampleHUD::OnUGUIPopupShow(MyUGUIPopup&) { LogCallback(*this, "OnUGUIPopupShow"); }

void MyUGUISampleHUD::_OnClickBack() {
    LogClick(*this, "_OnClickBack");
    ManagerBack();
}

// ---- popup ----

MyUGUISamplePopup::MyUGUISamplePopup(EPopupID id, std::string prefabNameCanvas, std::string prefabName3D,
                                     bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), std::move(prefabName3D), isFloat, isRepeatable) {}

MyUGUISamplePopup::MyUGUISamplePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void MyUGUISamplePopup::OnUGUIInit() {
    LogCallback(*this, "OnUGUIInit");
    MyUGUIPopup::OnUGUIInit();
}

void MyUGUISamplePopup::OnUGUIEnter() {
    LogCallback(*this, "OnUGUIEnter");
    MyUGUIPopup::OnUGUIEnter();
    // The close button is looked up inside "Container", again on each enter.
    _clickClose.Bind(GameObjectCanvas(), "Container/ButtonClose", Handler(*this, &MyUGUISamplePopup::_OnClickClose));
}

bool MyUGUISamplePopup::OnUGUIVisible() {
    const bool done = MyUGUIPopup::OnUGUIVisible();
    // The log line marks the end of the base's showing step, not each call.
    if (done) LogCallback(*this, "OnUGUIVisible");
    return done;
}

void MyUGUISamplePopup::OnUGUIUpdate(float) {}

void MyUGUISamplePopup::OnUGUIExit() {
    LogCallback(*this, "OnUGUIExit");
    MyUGUIPopup::OnUGUIExit();
    // Removes the close listener; the next enter binds it again.
    _clickClose.Unbind();
}

bool MyUGUISamplePopup::OnUGUIInvisible() {
    const bool done = MyUGUIPopup::OnUGUIInvisible();
    if (done) LogCallback(*this, "OnUGUIInvisible");
    return done;
}

void MyUGUISamplePopup::OnUGUIBackKey() {
    LogCallback(*this, "OnUGUIBackKey");
    ManagerBack();
}

void MyUGUISamplePopup::_OnClickClose() {
    LogClick(*this, "_OnClickClose");
    // Closing hides this very popup, while the back key above goes through the manager's Back.
    Hide();
}
