/*
 * Gives a HUD its views and its place in the lifecycle. OnUGUIInit finds or creates the canvas
 * view and the optional 3D view and leaves them inactive; the base's OnUGUIEnter turns them on and
 * OnUGUIInvisible turns the canvas view off. MyUGUIHUD adds typed versions of the screen and popup
 * notices on top of the untyped ones.
 */
#include "ui/MyUGUIHUDBase.h"

#include "foundation/MyUtilitiesLookup.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "ui/MyUGUIManagerBase.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/MyUGUISceneBase.h"

namespace {

// A missing HUD template leaves the HUD without that view; the resource store
// reports the missing file.
platform::GameObject* InstantiateHUDTemplate(const std::string& name) {
    auto tpl = platform::Resources::Load<platform::Template>(MyUGUIManagerBase::HUD_DIRECTORY + name);
    return tpl ? tpl->Instantiate(nullptr) : nullptr;
}

}  // namespace

MyUGUIHUDBase::MyUGUIHUDBase(std::string prefabName) : MyUGUIBase(std::move(prefabName), std::string()) {}

MyUGUIHUDBase::MyUGUIHUDBase(std::string prefabName, std::string prefabName3D)
    : MyUGUIBase(std::move(prefabName), std::move(prefabName3D)) {}

void MyUGUIHUDBase::OnUGUIInit() {
    // Loaded is set even when no view can be made below, so code that uses the views must still
    // test them for null.
    SetIsLoaded(true);
    platform::GameObject* layer = MyUGUIManagerBase::Instance()->CanvasOnTopHUD();
    // A view already under the HUD layer is reused, so a second init does not create a double.
    platform::GameObject* view = MyUtilities::FindObjectInFirstLayer(layer, _prefabName);
    if (view == nullptr) {
        view = InstantiateHUDTemplate(_prefabName);
        if (view) {
            // The lookup above goes by name, so the new view must carry exactly the prefab name to
            // be found next time.
            view->SetName(_prefabName);
            if (layer) view->GetTransform()->SetParent(layer->GetTransform(), false);
        }
    }
    _gameObjectCanvas = view;
    if (view) view->SetActive(false);

    // An empty 3D name means the HUD has no 3D view. Otherwise the search covers the scene root,
    // as this view is not put under the canvas layer.
    if (!_prefabName3D.empty()) {
        platform::GameObject* view3D = MyUtilities::FindObjectInRoot(_prefabName3D);
        if (view3D == nullptr) {
            view3D = InstantiateHUDTemplate(_prefabName3D);
            if (view3D) view3D->SetName(_prefabName3D);
        }
        _gameObject3D = view3D;
        if (view3D) view3D->SetActive(false);
    }
}

void MyUGUIHUDBase::OnUGUIEnter() { MyUGUIBase::OnUGUIEnter(); }

bool MyUGUIHUDBase::OnUGUIVisible() { return true; }

void MyUGUIHUDBase::OnUGUIUpdate(float) {}

void MyUGUIHUDBase::OnUGUIExit() { MyUGUIBase::OnUGUIExit(); }

bool MyUGUIHUDBase::OnUGUIInvisible() {
    // Exit drops the listeners but leaves the view on; it is switched off here.
    if (platform::GameObject* view = _gameObjectCanvas.Get()) view->SetActive(false);
    return true;
}

void MyUGUIHUDBase::OnUGUIDestroy() { MyUGUIBase::OnUGUIDestroy(); }

void MyUGUIHUDBase::OnUGUISceneSwitch(MyUGUISceneBase*) {}

void MyUGUIHUDBase::OnUGUIPopupShow(MyUGUIPopupBase*) {}

MyUGUIHUD::MyUGUIHUD(std::string prefabName) : MyUGUIHUDBase(std::move(prefabName)) {}

MyUGUIHUD::MyUGUIHUD(std::string prefabNameCanvas, std::string prefabName3D)
    : MyUGUIHUDBase(std::move(prefabNameCanvas), std::move(prefabName3D)) {}

// A screen that is null or not a MyUGUIScene reaches the typed overload as nullptr, so overrides
// must accept null. The popup notice below works the same way.
void MyUGUIHUD::OnUGUISceneSwitch(MyUGUISceneBase* scene) { OnUGUISceneSwitch(dynamic_cast<MyUGUIScene*>(scene)); }

void MyUGUIHUD::OnUGUIPopupShow(MyUGUIPopupBase* popup) { OnUGUIPopupShow(dynamic_cast<MyUGUIPopup*>(popup)); }

void MyUGUIHUD::OnUGUISceneSwitch(MyUGUIScene*) {}

void MyUGUIHUD::OnUGUIPopupShow(MyUGUIPopup*) {}
