/*
 * Builds a screen's views, then drives the black image that covers screen changes. OnUGUIInit
 * finds or instantiates the canvas view and the optional 3D view and leaves both inactive.
 * OnUGUIEnter and OnUGUIExit start a timed fade on the manager's shared fading object, and
 * OnUGUIVisible and OnUGUIInvisible report true once that fade is idle. The fade advances only
 * while the routine started by TurnOnFading is running, one _Step per frame, so that routine must
 * be running before a screen waits on a fade.
 */
#include "ui/MyUGUISceneBase.h"

#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "ui/MyUGUILog.h"
#include "ui/MyUGUIManagerBase.h"

namespace {

float Now() { return static_cast<float>(platform::Engine::Current().GameTime()); }

// Loads a template by path and instantiates it without a parent; the caller attaches it where
// needed. A missing template is logged and gives nullptr, which callers must handle.
platform::GameObject* InstantiateTemplate(const std::string& path) {
    auto tpl = platform::Resources::Load<platform::Template>(path);
    if (!tpl) {
        MyUGUILog::Error("MyUGUISceneBase", "] OnUGUIInit(): Could not find file \"" + path + "\".");
        return nullptr;
    }
    return tpl->Instantiate(nullptr);
}

}  // namespace

// For screens without a 3D part: no 3D name is handed on, so OnUGUIInit skips the 3D lookup.
MyUGUISceneBase::MyUGUISceneBase(int id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene,
                                 bool isHideHUD, float fadeInDuration, float fadeOutDuration)
    : MyUGUISceneBase(id, std::move(prefabNameCanvas), std::string(), isInitWhenLoadEngineScene, isHideHUD,
                      fadeInDuration, fadeOutDuration) {}

MyUGUISceneBase::MyUGUISceneBase(int id, std::string prefabNameCanvas, std::string prefabName3D,
                                 bool isInitWhenLoadEngineScene, bool isHideHUD, float fadeInDuration,
                                 float fadeOutDuration)
    : MyUGUIBase(std::move(prefabNameCanvas), std::move(prefabName3D)),
      _id(id),
      _isInitWhenLoadEngineScene(isInitWhenLoadEngineScene),
      _isHideHUD(isHideHUD),
      _fadeInDuration(fadeInDuration),
      _fadeOutDuration(fadeOutDuration) {}

// Reuses a view already placed under the canvas and creates one only when none is found. If
// loading fails, the stored view is null and init still carries on to the 3D part.
void MyUGUISceneBase::OnUGUIInit() {
    MyUGUIBase::OnUGUIInit();
    MyUGUIManagerBase* manager = MyUGUIManagerBase::Instance();
    platform::Canvas* canvas = manager->Canvas();
    platform::GameObject* canvasObject = canvas ? canvas->GetGameObject() : nullptr;

    platform::GameObject* view = MyUtilities::FindObjectInFirstLayer(canvasObject, _prefabName);
    if (view == nullptr) {
        // A screen set to use an asset bundle gets its view only from that bundle; there is no
        // fallback to the template directory when the bundle is null.
        if (IsUseAssetBundle()) {
            if (!_assetBundle) {
                MyUGUILog::Error("MyUGUISceneBase", "] OnUGUIInit(): Asset bundle null.");
            } else {
                view = MyUGUIAssetBundleLink::Instantiate(_assetBundle, _prefabName);
            }
        } else {
            view = InstantiateTemplate(MyUGUIManagerBase::SCENE_DIRECTORY + _prefabName);
        }
        if (view != nullptr) {
            // The view takes the prefab name because the lookup above searches by that name.
            view->SetName(_prefabName);
            // Passing false keeps the template's local position and scale instead of recalculating
            // them to preserve its world placement.
            if (canvasObject) view->GetTransform()->SetParent(canvasObject->GetTransform(), false);
        }
    }
    _gameObjectCanvas = view;
    if (view) view->SetActive(false);

    if (!_prefabName3D.empty()) {
        // The 3D view is searched for among root objects and stays outside the canvas. When it has
        // to be created, it comes from the template directory even if the canvas view uses a
        // bundle.
        platform::GameObject* view3D = MyUtilities::FindObjectInRoot(_prefabName3D);
        if (view3D == nullptr) view3D = InstantiateTemplate(MyUGUIManagerBase::SCENE_DIRECTORY + _prefabName3D);
        _gameObject3D = view3D;
        if (view3D) view3D->SetActive(false);
    }
}

// The base class enters first, then the fade starts. Without a fading object the screen simply
// appears, and OnUGUIVisible reports true at once.
void MyUGUISceneBase::OnUGUIEnter() {
    MyUGUIBase::OnUGUIEnter();
    if (auto* fading = MyUGUIManagerBase::Instance()->CurrentSceneFading()) fading->FadeIn(_fadeInDuration);
}

bool MyUGUISceneBase::OnUGUIVisible() {
    auto* fading = MyUGUIManagerBase::Instance()->CurrentSceneFading();
    return fading == nullptr || !fading->IsFading();
}

void MyUGUISceneBase::OnUGUIUpdate(float deltaTime) { MyUGUIBase::OnUGUIUpdate(deltaTime); }

void MyUGUISceneBase::OnUGUIExit() {
    MyUGUIBase::OnUGUIExit();
    if (auto* fading = MyUGUIManagerBase::Instance()->CurrentSceneFading()) fading->FadeOut(_fadeOutDuration);
}

// True once the fade-out has ended. The black image is still enabled then, so the change to the
// next screen stays covered until its FadeIn.
bool MyUGUISceneBase::OnUGUIInvisible() {
    auto* fading = MyUGUIManagerBase::Instance()->CurrentSceneFading();
    return fading == nullptr || !fading->IsFading();
}

void MyUGUISceneBase::OnUGUIDestroy() { MyUGUIBase::OnUGUIDestroy(); }

// Default back-key behaviour is to let the manager go back; a screen with its own handling
// overrides this.
void MyUGUISceneBase::OnUGUIBackKey() { MyUGUIManagerBase::Instance()->Back(); }

MyUGUIScene::MyUGUIScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
                         float fadeInDuration, float fadeOutDuration)
    : MyUGUISceneBase(static_cast<int>(id), std::move(prefabNameCanvas), isInitWhenLoadEngineScene, isHideHUD,
                      fadeInDuration, fadeOutDuration) {}

MyUGUIScene::MyUGUIScene(ESceneID id, std::string prefabNameCanvas, std::string prefabName3D,
                         bool isInitWhenLoadEngineScene, bool isHideHUD, float fadeInDuration, float fadeOutDuration)
    : MyUGUISceneBase(static_cast<int>(id), std::move(prefabNameCanvas), std::move(prefabName3D),
                      isInitWhenLoadEngineScene, isHideHUD, fadeInDuration, fadeOutDuration) {}

// ---------------------------------------------------------------- fading

platform::Transform* MyUGUISceneFading::Transform() const {
    platform::GameObject* go = _gameObject.Get();
    return go ? go->GetTransform() : nullptr;
}

void MyUGUISceneFading::_SwitchImageOff() {
    if (platform::Image* image = _image.Get()) image->SetEnabled(false);
}

// Only records the time span and state; _Step does the drawing. A zero or negative duration skips
// the fade and hides the image immediately, which also keeps _duration positive for the division
// in _Step.
void MyUGUISceneFading::FadeIn(float duration) {
    MyUGUILog::Trace("MyUGUISceneFading", MyUGUILog::Tag(MyUGUILog::kPublic, "FadeIn()") +
                                              ": duration=" + MyUGUILog::Float(duration));
    if (duration > 0) {
        _beginTime = Now();
        _endTime = _beginTime + duration;
        _duration = duration;
        _state = EState::FadeIn;
    } else {
        _SwitchImageOff();
        _state = EState::Idle;
    }
}

// A timed fade-out ends with the image opaque, but a zero or negative duration switches the image
// off, so nothing covers the screen change.
void MyUGUISceneFading::FadeOut(float duration) {
    MyUGUILog::Trace("MyUGUISceneFading", MyUGUILog::Tag(MyUGUILog::kPublic, "FadeOut()") +
                                              ": duration=" + MyUGUILog::Float(duration));
    if (duration > 0) {
        _beginTime = Now();
        _endTime = _beginTime + duration;
        _duration = duration;
        _state = EState::FadeOut;
    } else {
        _SwitchImageOff();
        _state = EState::Idle;
    }
}

// Stopping the old routine under the same key first keeps two routines from stepping one fade. The
// object must be owned by a shared_ptr, or the weak pointer is empty and the routine ends on its
// first step.
void MyUGUISceneFading::TurnOnFading() {
    const std::string key = "MyUGUISceneFading_HandleFading";
    MyPrivateCoroutiner::Stop(key);
    MyPrivateCoroutiner::Start(key, _DoFading(weak_from_this()));
}

void MyUGUISceneFading::_Step(bool first) {
    if (first) {
        if (!_image) {
            platform::GameObject* go = _gameObject.Get();
            _image = go ? go->GetComponent<platform::Image>() : nullptr;
        }
        if (platform::Image* image = _image.Get()) {
            image->SetRaycastTarget(true);
            image->SetEnabled(false);
            // The colour is remembered once so that later steps replace only the alpha and keep
            // the template's red, green and blue.
            _color = image->GetColor();
        }
    }
    platform::Image* image = _image.Get();
    switch (_state) {
        case EState::FadeIn: {
            // Falls from 1 to 0. With a duration of 0.2, 0.05 seconds after the start gives 0.15 /
            // 0.2 = 0.75.
            float alpha = (_endTime - Now()) / _duration;
            if (image) {
                image->SetColor({_color.r, _color.g, _color.b, alpha});
                image->SetEnabled(true);
            }
            if (alpha <= 0) {
                // Alpha can drop below 0 on the last frame, so the image is disabled rather than
                // left transparent, where it could still catch pointer input.
                _SwitchImageOff();
                _state = EState::Idle;
            }
            break;
        }
        case EState::FadeOut: {
            // Rises from 0 to 1. With a duration of 0.2, 0.05 seconds after the start gives 0.25.
            float alpha = (Now() - _beginTime) / _duration;
            if (image) {
                image->SetColor({_color.r, _color.g, _color.b, alpha});
                image->SetEnabled(true);
            }
            // Only the state changes here; the image stays enabled to keep the screen black.
            if (alpha >= 1) _state = EState::Idle;
            break;
        }
        case EState::Idle: break;
    }
}

// Static and holding only a weak pointer, so a running routine does not keep the fading object
// alive.
platform::Routine MyUGUISceneFading::_DoFading(std::weak_ptr<MyUGUISceneFading> self) {
    bool first = true;
    while (true) {
        auto fading = self.lock();
        if (!fading) co_return;
        fading->_Step(first);
        first = false;
        // The strong reference must go before the wait; held across it, the object could never be
        // destroyed and the loop would never end.
        fading.reset();
        co_await platform::WaitForNextFrame();
    }
}

platform::GameObject* MyUGUISceneFading::CreateTemplate() {
    platform::GameObject* go = platform::GameObject::Create<platform::RectTransform>(PREFAB_NAME);
    auto* rt = platform::GetRectTransform(go);
    // Stretches over the whole parent with zero offsets. The image starts disabled, so a new
    // instance hides nothing until a fade runs.
    MyUtilities::Anchor(*rt, MyUtilities::EAnchorPreset::DualStretch, MyUtilities::EAnchorPivot::MiddleCenter,
                        platform::Vector2{0, 0}, platform::Vector2{0, 0});
    auto* image = go->AddComponent<platform::Image>();
    image->SetColor({0, 0, 0, 1});
    image->SetRaycastTarget(true);
    image->SetEnabled(false);
    return go;
}
