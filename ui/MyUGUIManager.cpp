/*
 * Turns the class names and ids of configuration rows into app objects, and narrows what the core
 * hands back to the app's own types. The factory overrides look a row's script name up in one of
 * three registries, build the object and pass its ownership on through the shared pointer they
 * were given. The typed methods cast an enum id to int, call the core and downcast the result,
 * which gives null for an object of another type. Screens and HUDs have to be registered before
 * the core reads the configuration, because an unknown name is logged and yields nothing.
 */
#include "ui/MyUGUIManager.h"

#include "content/MyContentTypes.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Engine.h"
#include "ui/MyUGUILog.h"
#include "ui/MyUGUIAttachedData.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIPopupDialogs.h"
#include "ui/widgets/MyUGUIButton.h"
#include "ui/widgets/MyUGUIDragDrop.h"
#include "ui/widgets/MyUGUIFitting.h"
#include "ui/widgets/MyUGUICharts.h"
#include "ui/widgets/MyUGUILine.h"
#include "ui/widgets/MyUGUIParticleSystem.h"
#include "ui/widgets/MyUGUIReusableListView.h"
#include "ui/widgets/MyUGUIReusableListView2.h"
#include "ui/widgets/MyUGUIScreenShape.h"
#include "ui/widgets/MyUGUIToggleButton.h"

namespace {
// The same name as in the core's log lines, so one search of the log finds both halves of the
// manager.
constexpr const char* kClass = "MyUGUIManagerBase";
}

// A function-local static is built on the first call, so a registration made from a static
// initializer elsewhere finds the registry ready, whatever the order of initialization.
MyUGUIManager::SceneRegistry& MyUGUIManager::SceneClasses() {
    static SceneRegistry registry;
    return registry;
}

MyUGUIManager::PopupRegistry& MyUGUIManager::PopupClasses() {
    static PopupRegistry registry;
    return registry;
}

MyUGUIManager::HUDRegistry& MyUGUIManager::HUDClasses() {
    static HUDRegistry registry;
    return registry;
}

// _CreateSingleton calls this as well, just before it creates the manager, so the framework's
// classes are known by the time Awake reads the configuration.
void MyUGUIManager::RegisterFrameworkClasses() {
    // The framework's own templates carry the localized labels of the content services.
    RegisterContentComponents();
    auto& components = platform::ComponentTypes();
    components.Ensure<MyUGUIManager>("MyUGUIManager");
    components.Ensure<MyUGUIBooter>("MyUGUIBooter");
    components.Ensure<MyUGUIAttachedData>("MyUGUIAttachedData");
    components.Ensure<MyUGUIButton>("MyUGUIButton");
    components.Ensure<MyUGUITouchZone>("MyUGUITouchZone");
    components.Ensure<MyUGUILine>("MyUGUILine");
    components.Ensure<MyUGUIToggleButton>("MyUGUIToggleButton");
    components.Ensure<MyUGUIAnchor>("MyUGUIAnchor");
    components.Ensure<MyUGUIScaler>("MyUGUIScaler");
    components.Ensure<MyUGUIGridLayoutGroup>("MyUGUIGridLayoutGroup");
    components.Ensure<MyUGUIOrientationAnchor>("MyUGUIOrientationAnchor");
    components.Ensure<MyUGUICanvasScaler>("MyUGUICanvasScaler");
    components.Ensure<MyUGUICanvasScalerCopy>("MyUGUICanvasScalerCopy");
    components.Ensure<MyUGUIFitInParent>("MyUGUIFitInParent");
    components.Ensure<MyUGUIDropdown>("MyUGUIDropdown");
    components.Ensure<MyUGUIDragHandler>("MyUGUIDragHandler");
    components.Ensure<MyUGUIDropHandler>("MyUGUIDropHandler");
    components.Ensure<MyUGUIScrollView>("MyUGUIScrollView");
    components.Ensure<MyUGUISizeFitter>("MyUGUISizeFitter");
    components.Ensure<MyUGUIMask>("MyUGUIMask");
    components.Ensure<MyUGUIReusableListView>("MyUGUIReusableListView");
    components.Ensure<MyUGUIReusableListView2>("MyUGUIReusableListView2");
    components.Ensure<MyUGUIPieChart>("MyUGUIPieChart");
    components.Ensure<MyUGUIRadarChart>("MyUGUIRadarChart");
    components.Ensure<MyUGUICircle>("MyUGUICircle");
    components.Ensure<MyUGUIParticleSystem>("MyUGUIParticleSystem");
    // The dialogs go into the popup registry and not among the components, because _CreatePopup
    // finds them there by the script name of a popup row.
    PopupClasses().Ensure<MyUGUIPopup0Button>("MyUGUIPopup0Button");
    PopupClasses().Ensure<MyUGUIPopup1Button>("MyUGUIPopup1Button");
    PopupClasses().Ensure<MyUGUIPopup2Buttons>("MyUGUIPopup2Buttons");
}

// Null has two causes: the core has no manager, which passes silently, or its manager is of
// another class, which is logged. Callers have to be ready for both.
MyUGUIManager* MyUGUIManager::Instance() {
    MyUGUIManagerBase* manager = MyUGUIManagerBase::Instance();
    auto* app = dynamic_cast<MyUGUIManager*>(manager);
    if (app == nullptr && manager != nullptr)
        MyUGUILog::Error(kClass, "] Instance(): The manager in the scene is not a MyUGUIManager.");
    return app;
}

// ---------------------------------------------------------------- factories

void MyUGUIManager::_CreateHUD(std::shared_ptr<MyUGUIEngineSceneBase>& engineSceneBase,
                               const MyUGUIConfigEngineScene& engineSceneConfig) {
    // The lookup gives a list; when a script name matches more than one class, the first entry is
    // used.
    auto names = MyUtilities::FindTypesByName(HUDClasses(), engineSceneConfig.HUDScriptName);
    if (names.empty()) {
        MyUGUILog::Error(kClass, "] _CreateHUD(): \"" + platform::Log::StripControlCharacters(engineSceneConfig.HUDScriptName) +
                                     "\" is not a registered HUD class.");
        return;
    }
    // The canvas prefab name is the only constructor argument in the registry's signature, so the
    // 3D prefab name has to be set separately afterwards.
    std::unique_ptr<MyUGUIHUD> hud = HUDClasses().Create(names.front(), engineSceneConfig.HUDPrefabNameCanvas);
    if (!hud) return;
    hud->SetPrefabName3D(engineSceneConfig.HUDPrefabName3D);
    // Ownership moves to the record and hud is empty afterwards, so anything still to be set on it
    // must come before this line.
    engineSceneBase->SetHUD(std::shared_ptr<MyUGUIHUDBase>(std::move(hud)));
}

// Runs once per screen row. A row that fails is logged and left out, and the engine scene keeps
// its other screens.
void MyUGUIManager::_CreateScene(std::shared_ptr<MyUGUIEngineSceneBase>& engineSceneBase,
                                 const MyUGUIConfigScene& sceneConfig) {
    auto names = MyUtilities::FindTypesByName(SceneClasses(), sceneConfig.ScriptName);
    if (names.empty()) {
        MyUGUILog::Error(kClass, "] _CreateScene(): \"" + platform::Log::StripControlCharacters(sceneConfig.ScriptName) +
                                     "\" is not a registered screen class.");
        return;
    }
    // The arguments follow the SceneRegistry signature. The two flags share a type, and so do the
    // two fade durations, so a swapped pair would compile unnoticed.
    std::unique_ptr<MyUGUIScene> scene =
        SceneClasses().Create(names.front(), static_cast<ESceneID>(sceneConfig.ID), sceneConfig.PrefabNameCanvas,
                              sceneConfig.IsInitWhenLoadEngineScene, sceneConfig.IsHideHUD,
                              sceneConfig.FadeInDuration, sceneConfig.FadeOutDuration);
    if (!scene) return;
    scene->SetPrefabName3D(sceneConfig.PrefabName3D);
    engineSceneBase->AddScene(std::shared_ptr<MyUGUISceneBase>(std::move(scene)));
}

// On an unknown name or a failed build popupBase stays as it was passed in, so a pointer that came
// in empty is still empty.
void MyUGUIManager::_CreatePopup(std::shared_ptr<MyUGUIPopupBase>& popupBase, const MyUGUIConfigPopup& popupConfig,
                                 bool isRepeatable) {
    auto names = MyUtilities::FindTypesByName(PopupClasses(), popupConfig.ScriptName);
    if (names.empty()) {
        MyUGUILog::Error(kClass, "] _CreatePopup(): \"" + platform::Log::StripControlCharacters(popupConfig.ScriptName) +
                                     "\" is not a registered popup class.");
        return;
    }
    // Of the two flags at the end, the first is fixed to false here and the second carries
    // isRepeatable; both are bool, so their order matters.
    std::unique_ptr<MyUGUIPopup> popup = PopupClasses().Create(names.front(), static_cast<EPopupID>(popupConfig.ID),
                                                               popupConfig.PrefabNameCanvas, false, isRepeatable);
    if (popup) popupBase = std::shared_ptr<MyUGUIPopupBase>(std::move(popup));
}

// An id without an enumerator falls back to its number: if EnumName gives null for 42, the result
// is "42".
std::string MyUGUIManager::_GetEngineSceneName(int id) {
    const char* name = EnumName(static_cast<EEngineSceneID>(id));
    return name ? name : std::to_string(id);
}

std::string MyUGUIManager::_GetSceneName(int id) {
    const char* name = EnumName(static_cast<ESceneID>(id));
    return name ? name : std::to_string(id);
}

std::string MyUGUIManager::_GetPopupName(int id) {
    const char* name = EnumName(static_cast<EPopupID>(id));
    return name ? name : std::to_string(id);
}

// ---------------------------------------------------------------- typed views

MyUGUIEngineScene* MyUGUIManager::CurrentEngineScene() const {
    // The core builds plain records, so this is empty once an engine scene runs.
    return dynamic_cast<MyUGUIEngineScene*>(_currentEngineScene.get());
}

// Null without an engine scene, without a HUD on its record, or with a HUD of another type. The
// HUD comes from the record, so a result does not mean that it is loaded.
MyUGUIHUD* MyUGUIManager::CurrentHUD() const {
    if (!_currentEngineScene) return nullptr;
    return dynamic_cast<MyUGUIHUD*>(_currentEngineScene->HUD().get());
}

// A dynamic_cast of null gives null, so "no screen" and "a screen of another type" look the same
// to the caller.
MyUGUIScene* MyUGUIManager::CurrentScene() const { return dynamic_cast<MyUGUIScene*>(_currentScene.get()); }
MyUGUIScene* MyUGUIManager::PreviousScene() const { return dynamic_cast<MyUGUIScene*>(_previousScene.get()); }
// The qualified name selects the core's method; without it this method would call itself without
// end.
MyUGUIPopup* MyUGUIManager::CurrentPopup() const { return dynamic_cast<MyUGUIPopup*>(MyUGUIManagerBase::CurrentPopup()); }
MyUGUIPopup* MyUGUIManager::CurrentFloatPopup() const {
    return dynamic_cast<MyUGUIPopup*>(MyUGUIManagerBase::CurrentFloatPopup());
}

void MyUGUIManager::ShowEngineScene(EEngineSceneID engineSceneID, ESceneID sceneID) {
    _ShowEngineScene(static_cast<int>(engineSceneID), static_cast<int>(sceneID));
}

// The core keeps the callbacks in single slots, so those of a later successful request replace the
// ones still waiting from an earlier one.
void MyUGUIManager::ShowScene(ESceneID sceneID, bool isHideRunningMessageWhenSwitchingScene,
                              bool isHideToastWhenSwitchingScene, Callback onPreEnterCallback,
                              Callback onPostEnterCallback, Callback onPostVisibleCallback) {
    _ShowScene(static_cast<int>(sceneID), isHideRunningMessageWhenSwitchingScene, isHideToastWhenSwitchingScene,
               std::move(onPreEnterCallback), std::move(onPostEnterCallback), std::move(onPostVisibleCallback));
}

// Searches only the screens of the current engine scene, and may return one that has not been
// opened yet.
MyUGUIScene* MyUGUIManager::GetScene(ESceneID sceneID) {
    return dynamic_cast<MyUGUIScene*>(_GetScene(static_cast<int>(sceneID)));
}

namespace {
// The templates in the header need the same cast but cannot see this namespace, which is why
// _Typed exists there too.
MyUGUIPopup* Typed(MyUGUIPopupBase* popup) { return dynamic_cast<MyUGUIPopup*>(popup); }
int Id(EPopupID id) { return static_cast<int>(id); }
}  // namespace

// The overloads below differ only in what they pass on: a single callback is the closing one, and
// of two the first is for entering.
MyUGUIPopup* MyUGUIManager::ShowPopup(EPopupID popupID) { return Typed(_ShowPopup(Id(popupID))); }
MyUGUIPopup* MyUGUIManager::ShowPopup(EPopupID popupID, PopupCallback onCloseCallback) {
    return Typed(_ShowPopup(Id(popupID), std::move(onCloseCallback)));
}
MyUGUIPopup* MyUGUIManager::ShowPopup(EPopupID popupID, PopupCallback onEnterCallback, PopupCallback onCloseCallback) {
    return Typed(_ShowPopup(Id(popupID), std::move(onEnterCallback), std::move(onCloseCallback)));
}
MyUGUIPopup* MyUGUIManager::ShowRepeatablePopup(EPopupID popupID) { return Typed(_ShowRepeatablePopup(Id(popupID))); }
MyUGUIPopup* MyUGUIManager::ShowRepeatablePopup(EPopupID popupID, PopupCallback onCloseCallback) {
    return Typed(_ShowRepeatablePopup(Id(popupID), std::move(onCloseCallback)));
}
MyUGUIPopup* MyUGUIManager::ShowRepeatablePopup(EPopupID popupID, PopupCallback onEnterCallback,
                                                PopupCallback onCloseCallback) {
    return Typed(_ShowRepeatablePopup(Id(popupID), std::move(onEnterCallback), std::move(onCloseCallback)));
}
MyUGUIPopup* MyUGUIManager::ShowFloatPopup(EPopupID popupID, std::any attachedData) {
    return Typed(_ShowFloatPopup(Id(popupID), std::move(attachedData)));
}
MyUGUIPopup* MyUGUIManager::ShowRepeatableFloatPopup(EPopupID popupID, std::any attachedData) {
    return Typed(_ShowRepeatableFloatPopup(Id(popupID), std::move(attachedData)));
}

// The colour is read, changed and written back whole, so red, green and blue keep their values. A
// null label is ignored.
void MyUGUIManager::SetAlpha(platform::Text*& label, float alpha) {
    if (label == nullptr) return;
    platform::Color c = label->GetColor();
    c.a = alpha;
    label->SetColor(c);
}

// Replaces all four channels, so the alpha of the given colour overrides one set earlier through
// SetAlpha.
void MyUGUIManager::SetColor(platform::Text*& label, platform::Color color) {
    if (label != nullptr) label->SetColor(color);
}
