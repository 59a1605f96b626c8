/*
 * Runs the UI from frame to frame: requests mostly note what is wanted, and Update steps the state
 * machines that carry it out. Awake turns the configuration into engine scene records and a popup
 * table. A request sets _nextEngineScene or _nextScene; the engine scene machine then unloads the
 * old scene, loads the new one, builds canvases, camera, fading and overlay, and starts the wanted
 * screen. _listScene keeps the history that Back walks. Methods that use a canvas or layer depend
 * on _InitCanvas having run for the current scene.
 */
#include "ui/MyUGUIManagerBase.h"

#include <sstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "foundation/MyCompileFlag.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScene.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Application.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/InputState.h"
#include "platform/RectTransform.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "ui/MyUGUILoadingIndicator.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUILog.h"

namespace {

constexpr const char* kClass = "MyUGUIManagerBase";

float FrameTime() { return platform::Engine::Current().DeltaTime(); }

// An object marked for destruction may still be reachable through its handle; counting it as gone
// makes the init steps build a new one.
bool Alive(platform::GameObject* go) { return go != nullptr && !go->IsPendingDestroy(); }

}  // namespace

MyUGUIManagerBase::~MyUGUIManagerBase() = default;

void MyUGUIManagerBase::_Trace(const std::string& text) const { MyUGUILog::Trace(kClass, text); }
void MyUGUIManagerBase::_Error(const std::string& text) const { MyUGUILog::Error(kClass, text); }

// The base names its derived class here, so each manager made this way is a MyUGUIManager. It is
// handed back on an inactive object, and switching that on is left to the caller.
MyUGUIManagerBase* MyUGUIManagerBase::_CreateSingleton() {
    // Has to come before AddComponent, because the manager's own component type is among those
    // registered.
    MyUGUIManager::RegisterFrameworkClasses();
    platform::GameObject* go = platform::GameObject::Create("MyUGUIManager");
    go->SetActive(false);
    return go->AddComponent<MyUGUIManager>();
}

// Until this has run _listEngineScene is empty, and _ShowEngineScene finds no record and returns
// without effect.
void MyUGUIManagerBase::Awake() {
    platform::Application::SetKeepAwake(true);
    _InitConfig();
}

// ---------------------------------------------------------------- configuration

void MyUGUIManagerBase::_InitConfig() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kConfig, "_InitConfig()"));
    // Starting from an empty list makes a second call replace the records instead of adding
    // duplicates.
    _listEngineScene.clear();
    auto scenes = MyUGUIConfigEngineScenes::Load(CONFIG_DIRECTORY + CONFIG_ENGINE_SCENES);
    // A missing engine scene file does not end the method: the list stays empty and the popups are
    // still read.
    if (!scenes) {
        _Error("] _InitConfig(): Could not scene config file.");
    } else {
        for (const MyUGUIConfigEngineScene& row : scenes->ListEngineScene) {
            auto record = std::make_shared<MyUGUIEngineSceneBase>(row.ID, row.SceneName);
            if (!row.HUDScriptName.empty()) {
                // A HUD class without a canvas prefab ends the whole load: the records listed so
                // far stay, while this row, the later rows and the popup file are not taken in.
                if (row.HUDPrefabNameCanvas.empty()) {
                    _Error("] _InitConfig(): HUD prefab of " + row.HUDScriptPath +
                           " is empty. Please setup it on Menu Bar.");
                    return;
                }
                _CreateHUD(record, row);
            }
            for (const MyUGUIConfigScene& sceneRow : row.ListScene) _CreateScene(record, sceneRow);
            // The factories get the pointer by reference and may empty it; such a row stays out of
            // the list, so the loops over the list need no null check.
            if (record) _listEngineScene.push_back(record);
        }
    }
    _dictionaryPopupConfig.clear();
    auto popups = MyUGUIConfigPopups::Load(CONFIG_DIRECTORY + CONFIG_POPUPS);
    if (!popups) {
        _Error("] _InitConfig(): Could not load popup config file.");
        return;
    }
    // A later row with the same ID overwrites the earlier one. The table holds copies, which
    // _SetAssetBundleForPopup can change afterwards.
    for (const MyUGUIConfigPopup& row : popups->ListPopup) _dictionaryPopupConfig[row.ID] = row;
}

// Without overrides the configuration still loads, but the records get neither HUD nor screens and
// the popup pointer stays as it was.
void MyUGUIManagerBase::_CreateHUD(std::shared_ptr<MyUGUIEngineSceneBase>&, const MyUGUIConfigEngineScene&) {}
void MyUGUIManagerBase::_CreateScene(std::shared_ptr<MyUGUIEngineSceneBase>&, const MyUGUIConfigScene&) {}
void MyUGUIManagerBase::_CreatePopup(std::shared_ptr<MyUGUIPopupBase>&, const MyUGUIConfigPopup&, bool) {}
std::string MyUGUIManagerBase::_GetEngineSceneName(int id) { return std::to_string(id); }
std::string MyUGUIManagerBase::_GetSceneName(int id) { return std::to_string(id); }
std::string MyUGUIManagerBase::_GetPopupName(int id) { return std::to_string(id); }

// ---------------------------------------------------------------- frame steps

void MyUGUIManagerBase::Update() {
    // Goes first because it may set _currentScene and its state, which the screen step can then
    // act on in the same frame.
    _UpdateEngineScene();
    _UpdateScene(FrameTime());
    _UpdateHUD(FrameTime());
    // Runs backwards, so erasing entry i only shifts entries that were already visited.
    for (int i = static_cast<int>(_listPopup.size()) - 1; i >= 0; --i) {
        // A popup's step may shorten the list. If five entries drop to two while i is 4, then 3
        // and 2 are skipped and the loop goes on at 1.
        if (i >= static_cast<int>(_listPopup.size())) continue;
        // Emptied slots are removed here, on a later pass, and not in the middle of a popup's own
        // step.
        if (!_listPopup[static_cast<std::size_t>(i)]) {
            _listPopup.erase(_listPopup.begin() + i);
            continue;
        }
        // The local pointer keeps the popup alive through its step, even if the list lets go of it
        // meanwhile.
        std::shared_ptr<MyUGUIPopupBase> popup = _listPopup[static_cast<std::size_t>(i)];
        _UpdatePopup(popup, FrameTime());
        if (i < static_cast<int>(_listPopup.size())) _listPopup[static_cast<std::size_t>(i)] = popup;
    }
    // The same scheme as above, so the float popups are stepped after the ordinary ones.
    for (int i = static_cast<int>(_listFloatPopup.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(_listFloatPopup.size())) continue;
        if (!_listFloatPopup[static_cast<std::size_t>(i)]) {
            _listFloatPopup.erase(_listFloatPopup.begin() + i);
            continue;
        }
        std::shared_ptr<MyUGUIPopupBase> popup = _listFloatPopup[static_cast<std::size_t>(i)];
        _UpdateFloatPopup(popup, FrameTime());
        if (i < static_cast<int>(_listFloatPopup.size())) _listFloatPopup[static_cast<std::size_t>(i)] = popup;
    }
    if (_currentRunningMessage) _currentRunningMessage->Update(FrameTime());
}

void MyUGUIManagerBase::LateUpdate() {
    if (_currentToastMessage) _currentToastMessage->LateUpdate(FrameTime());
}

// ---------------------------------------------------------------- accessors and services

platform::Vector2 MyUGUIManagerBase::DesignResolution() {
    // Looked up once and then kept. _InitCanvas resets the handle when it takes a new canvas, so
    // the next call reads that canvas's scaler.
    if (!_canvasScaler) {
        platform::Canvas* canvas = _canvas.Get();
        _canvasScaler = canvas ? canvas->GetComponent<platform::CanvasScaler>() : nullptr;
    }
    platform::CanvasScaler* scaler = _canvasScaler.Get();
    // {0, 0} means that no scaler is known, so check the result before dividing by it.
    if (scaler == nullptr) return {0, 0};
    return scaler->referenceResolution;
}

bool MyUGUIManagerBase::IsShowingLoadingIndicator() const {
    return _currentLoadingIndicator && _currentLoadingIndicator->IsActive();
}

// Not applied to anything already built. An empty URL counts as having no bundle at all.
void MyUGUIManagerBase::_SetAssetBundleForCore(const std::string& url, int version) {
    _coreAssetBundleConfig = std::make_shared<AssetBundleConfig>(AssetBundleConfig{url, version});
}

void MyUGUIManagerBase::_SetAssetBundleForHUDs(const std::string& url, int version) {
    for (auto& record : _listEngineScene)
        if (record->HUD()) record->HUD()->SetAssetBundle(url, version);
}

// There is no early exit, because a screen id may be listed under more than one engine scene and
// each of them gets the bundle.
void MyUGUIManagerBase::_SetAssetBundleForScene(int sceneID, const std::string& url, int version) {
    for (auto& record : _listEngineScene)
        for (auto& scene : record->ListScene())
            if (scene->ID() == sceneID) scene->SetAssetBundle(url, version);
}

void MyUGUIManagerBase::_SetAssetBundleForPopup(int popupID, const std::string& url, int version) {
    auto it = _dictionaryPopupConfig.find(popupID);
    // An unknown id is ignored; operator[] would add an empty popup row for it.
    if (it == _dictionaryPopupConfig.end()) return;
    it->second.AssetBundleURL = url;
    it->second.AssetBundleVersion = version;
}

platform::Vector3 MyUGUIManagerBase::_ScreenToWorldPoint(platform::Vector3 screenPoint) const {
    platform::Camera* camera = _cameraUI.Get();
    platform::Canvas* canvas = _canvas.Get();
    // The z of screenPoint is not used, as the depth is the canvas's distance from the camera.
    // With planeDistance 10, (100, 50, 7) is looked up as (100, 50, 10).
    const float distance = canvas ? canvas->planeDistance : 0.0f;
    // Without a camera nothing can be projected, so the screen point comes back with only its z
    // replaced.
    if (camera == nullptr) return {screenPoint.x, screenPoint.y, distance};
    return camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, distance});
}

bool MyUGUIManagerBase::_IsPointerOverUIGameObject() {
    auto& events = platform::UISystem::Current().Events();
    if (!events.enabled) return false;
    if (events.IsPointerOverGameObject()) return true;
    // Reached only when the event system reports nothing under the pointer; the raycast then has
    // the last word.
    _listRaycastResult.clear();
    _listRaycastResult = events.RaycastAll(platform::UISystem::Current().Input().PointerPosition());
    return !_listRaycastResult.empty();
}

void MyUGUIManagerBase::SetAlpha(platform::Text*&, float) {}

// Handed to StartThread while the next engine scene loads. It is static and touches none of the
// manager's fields, and has to stay that way to need no lock.
void MyUGUIManagerBase::_CollectGC() {
    MyUGUILog::Trace(kClass, "] _CollectGC()");
    // The allocator keeps freed memory for reuse; the unloaded scene's share
    // goes back to the system here.
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// ---------------------------------------------------------------- engine scenes

void MyUGUIManagerBase::_ShowEngineScene(int engineSceneID, int sceneID) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowEngineScene()",
                          _GetEngineSceneName(engineSceneID) + " | " + _GetSceneName(sceneID)));
    std::shared_ptr<MyUGUIEngineSceneBase> record;
    for (auto& r : _listEngineScene)
        if (r->ID() == engineSceneID) {
            record = r;
            break;
        }
    if (!record) return;
    // On the first request there is nothing to leave, yet the record enters at Unload, so a first
    // start takes the same path as any later switch.
    if (!_currentEngineScene) {
        _currentEngineScene = record;
        _currentEngineScene->SetState(EEngineSceneState::Unload);
    }
    // This assignment triggers the switch: the Update state compares it with _currentEngineScene
    // and starts unloading when they differ.
    _nextEngineScene = record;
    std::shared_ptr<MyUGUISceneBase> scene;
    for (auto& s : record->ListScene())
        if (s->ID() == sceneID) {
            scene = s;
            break;
        }
    if (!scene) return;
    // The leaving screen gets its exit calls at once, because _currentScene is dropped just below
    // and no later step could reach it through that pointer.
    if (_currentScene && _currentScene->IsLoaded()) {
        _currentScene->OnUGUIExit();
        _currentScene->OnUGUIInvisible();
    }
    _currentScene.reset();
    _nextScene = scene;
    // Set before the stack step, which tells entries apart by screen id together with engine scene
    // id.
    _nextScene->SetEngineSceneID(record->ID());
    _AddSceneIntoSceneStack(_nextScene);
}

void MyUGUIManagerBase::_UpdateEngineScene() {
    if (!_currentEngineScene) return;
    auto& engine = platform::Engine::Current();
    // A state that ends in continue runs on into the next one in the same frame; one that returns
    // waits for the next Update. Once the unused assets are gone, Unloading and Load share a
    // frame, and Loading joins them if the scene is already active.
    while (true) {
        // Fetched anew on each pass, because Unloading replaces _currentEngineScene and its
        // continue has to work on the new record.
        MyUGUIEngineSceneBase& record = *_currentEngineScene;
        const EEngineSceneState state = record.State();
        // Update and Idle are where the machine rests, so tracing them would write a line in each
        // frame.
        if (state != EEngineSceneState::Idle && state != EEngineSceneState::Update)
            _Trace(MyUGUILog::Tag(MyUGUILog::kEngineScene, "_UpdateEngineScene()",
                                  record.Name() + " | " + ToString(state)));
        switch (state) {
            case EEngineSceneState::Unload: {
                // Waits for a running fade to end and tries again in the next frame.
                if (_currentSceneFading && _currentSceneFading->IsFading()) return;
                // Dropped so that _InitPopupOverlay builds a new one on the next scene's popup
                // layer. The fading is not dropped, because its canvas outlives the scene.
                _currentPopupOverlay.reset();
                _currentRunningMessage.reset();
                _currentToastMessage.reset();
                if (record.HUD() && record.HUD()->IsLoaded()) record.HUD()->SetState(EBaseState::Exit);
                for (auto& scene : record.ListScene()) scene->OnUGUIDestroy();
                _EndPopupsOfEngineScene();
                _listRunningMessage.clear();
                _listFlyingMessage.clear();
                _currentFlyingMessage.reset();
                _engineSceneUnloadUnusedAsset = engine.UnloadUnusedAssets();
                record.SetState(EEngineSceneState::Unloading);
                return;
            }
            case EEngineSceneState::Unloading: {
                // An empty operation counts as finished, so the machine cannot get stuck on it.
                if (_engineSceneUnloadUnusedAsset && !_engineSceneUnloadUnusedAsset->IsDone()) return;
                _engineSceneUnloadUnusedAsset.reset();
                MyUtilities::StartThread(&MyUGUIManagerBase::_CollectGC);
                _currentEngineScene = _nextEngineScene;
                _currentEngineScene->SetState(EEngineSceneState::Load);
                continue;
            }
            case EEngineSceneState::Load: {
                // The bundle is asked for but not waited for. If it is not there when the fading
                // and the overlay are built, _InstantiateSpeciality uses the built-in forms.
                if (_coreAssetBundleConfig && !_coreAssetBundleConfig->URL.empty())
                    MyUGUIAssetBundleLink::Load(_coreAssetBundleConfig->URL, _coreAssetBundleConfig->Version, nullptr);
                // A scene that is already active is not loaded again; _engineSceneLoad stays empty
                // then, and Loading passes straight through.
                if (record.Name() != engine.ActiveScene().Name())
                    _engineSceneLoad = engine.LoadSceneAsync(record.Name());
                record.SetState(EEngineSceneState::Loading);
                continue;
            }
            case EEngineSceneState::Loading: {
                if (_engineSceneLoad && !_engineSceneLoad->IsDone()) return;
                _engineSceneLoad.reset();
                // The order matters: the camera step reads _canvas, the fading is put on the
                // fading canvas and the overlay on the popup layer, all three set by _InitCanvas.
                _InitCanvas();
                _InitCamera();
                _InitSceneFading();
                _InitPopupOverlay();
                _previousInitSceneIndex = 0;
                record.SetState(EEngineSceneState::PosLoad);
                return;
            }
            case EEngineSceneState::PosLoad: {
                // At most two screens are initialized per frame, to spread the work; unmarked
                // screens do not count. Five marked screens take three frames, with 2, 2 and 1,
                // and the third goes on to start the wanted screen.
                int count = 0;
                const auto& scenes = record.ListScene();
                while (_previousInitSceneIndex < static_cast<int>(scenes.size())) {
                    auto& scene = scenes[static_cast<std::size_t>(_previousInitSceneIndex)];
                    if (scene->IsInitWhenLoadEngineScene()) {
                        _Trace(MyUGUILog::Tag(MyUGUILog::kEngineScene, "Init", _GetSceneName(scene->ID())));
                        scene->OnUGUIInit();
                        ++count;
                    }
                    ++_previousInitSceneIndex;
                    if (count >= 2) break;
                }
                if (_previousInitSceneIndex < static_cast<int>(scenes.size())) return;
                // _ShowScene may have replaced _nextScene during the load, so the screen asked for
                // last is the one that starts.
                if (_nextScene) {
                    _currentScene = _nextScene;
                    _currentScene->SetState(EBaseState::LoadAssetBundle);
                }
                record.SetState(EEngineSceneState::Update);
                return;
            }
            case EEngineSceneState::Update: {
                // A request that arrives between Load and PosLoad waits until this state is
                // reached, as those states do not compare the two pointers.
                if (_currentEngineScene != _nextEngineScene) record.SetState(EEngineSceneState::Unload);
                return;
            }
            case EEngineSceneState::Idle: return;
        }
        return;
    }
}

void MyUGUIManagerBase::_InitCanvas() {
    auto& engine = platform::Engine::Current();
    // Canvas and CanvasOnTop are expected in the scene: a missing one is logged and its handle is
    // left as it was. CanvasSceneFading is created when it is missing.
    _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitCanvas()"));
    auto missing = [&](const std::string& name) {
        _Error("] OnUGUIInit(): Could not find \"" + name + "\" in scene \"" + engine.ActiveScene().Name() +
               "\". Please create \"" + name + "\" first.");
    };
    auto makeLayer = [](const std::string& name, platform::Transform* parent) {
        platform::GameObject* layer = platform::GameObject::Create<platform::RectTransform>(name, parent);
        MyUtilities::Anchor(*platform::GetRectTransform(layer), MyUtilities::EAnchorPreset::DualStretch,
                            MyUtilities::EAnchorPivot::MiddleCenter, platform::Vector2{0, 0}, platform::Vector2{0, 0});
        return layer;
    };

    platform::GameObject* canvasObject = engine.FindObjectByName("Canvas");
    platform::Canvas* canvas = canvasObject ? canvasObject->GetComponent<platform::Canvas>() : nullptr;
    if (canvas == nullptr) {
        missing("Canvas");
    } else {
        _canvas = canvas;
        // The sorting orders -1000, 1000 and 10000 put the screens lowest, the popups and other
        // top layers above them, and the fading over both.
        canvas->sortingOrder = -1000;
        _canvasScaler.Reset();
    }

    platform::GameObject* topObject = engine.FindObjectByName("CanvasOnTop");
    platform::Canvas* top = topObject ? topObject->GetComponent<platform::Canvas>() : nullptr;
    if (top == nullptr) {
        missing("CanvasOnTop");
    } else {
        _canvasOnTop = top;
        top->sortingOrder = 1000;
        platform::Transform* parent = topObject->GetTransform();
        // A layer already placed under CanvasOnTop is used as it is; only a missing one is made.
        auto layer = [&](const std::string& name) {
            platform::GameObject* found = MyUtilities::FindObjectInFirstLayer(topObject, name);
            return found ? found : makeLayer(name, parent);
        };
        if (_currentEngineScene && _currentEngineScene->HUD()) {
            _canvasOnTopHUD = layer("HUD");
            _canvasOnTopHUD->GetTransform()->SetAsFirstSibling();
        }
        // Later siblings are drawn above earlier ones. Each call moves its layer to the end, which
        // gives HUD, Popups, FloatPopups and LoadingIndicator from bottom to top, so keep these
        // steps in order.
        _canvasOnTopPopup = layer("Popups");
        _canvasOnTopPopup->GetTransform()->SetAsLastSibling();
        _canvasOnTopFloatPopup = layer("FloatPopups");
        _canvasOnTopFloatPopup->GetTransform()->SetAsLastSibling();
        _canvasOnTopLoadingIndicator = layer("LoadingIndicator");
        _canvasOnTopLoadingIndicator->GetTransform()->SetAsLastSibling();
    }

    // This canvas is marked to survive scene changes, so for later engine scenes it is normally
    // still alive and the block is skipped.
    if (!Alive(_canvasSceneFading.Get())) {
        platform::GameObject* fading = engine.FindObjectByName("CanvasSceneFading");
        if (fading == nullptr) {
            _Error("] OnUGUIInit(): Could not find \"CanvasSceneFading\" in scene \"" + engine.ActiveScene().Name() +
                   "\". A template was created instead.");
            fading = platform::GameObject::Create<platform::RectTransform>("CanvasSceneFading");
            fading->AddComponent<platform::Canvas>();
            fading->AddComponent<platform::CanvasScaler>();
        }
        platform::Canvas* fadingCanvas = fading->GetComponent<platform::Canvas>();
        if (fadingCanvas == nullptr) fadingCanvas = fading->AddComponent<platform::Canvas>();
        fadingCanvas->renderMode = platform::Canvas::RenderMode::ScreenSpaceOverlay;
        fadingCanvas->sortingOrder = 10000;
        platform::DontDestroyOnLoad(fading);
        _canvasSceneFading = fading;
    }
}

void MyUGUIManagerBase::_InitCamera() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitCamera()"));
    if (!_cameraUI) {
        platform::GameObject* cameraObject = MyUtilities::FindObjectInRoot("UICamera");
        platform::Camera* camera = cameraObject ? cameraObject->GetComponent<platform::Camera>() : nullptr;
        if (camera == nullptr) {
            cameraObject = platform::GameObject::Create("UICamera");
            cameraObject->GetTransform()->SetLocalPosition({0, 1, -10});
            camera = cameraObject->AddComponent<platform::Camera>();
            camera->clearFlags = platform::Camera::ClearFlags::Nothing;
            camera->cullingLayers.push_back("UI");
            platform::Canvas* canvas = _canvas.Get();
            // An overlay canvas is drawn without a camera, so the one made here is switched off,
            // though its handle is still kept.
            if (canvas && canvas->renderMode == platform::Canvas::RenderMode::ScreenSpaceOverlay)
                cameraObject->SetActive(false);
        }
        _cameraUI = camera;
    }
    platform::Canvas* canvas = _canvas.Get();
    platform::Camera* camera = _cameraUI.Get();
    if (canvas && camera && canvas->renderMode == platform::Canvas::RenderMode::ScreenSpaceCamera) {
        canvas->worldCamera = camera;
        platform::Vector2 reference = DesignResolution();
        // With a reference of 1920 x 1080 and a planeDistance of 100 the camera goes to (960, 540,
        // -100): the middle of the design area, one plane distance before z = 0.
        camera->GetTransform()->SetPosition({reference.x * 0.5f, reference.y * 0.5f, -canvas->planeDistance});
    }
}

// With a core bundle URL the prefab is taken from the bundle, otherwise from the resources; a
// source that lacks it is logged and createTemplate steps in. When a bundle is set, the resources
// are not tried.
platform::GameObject* MyUGUIManagerBase::_InstantiateSpeciality(
    const std::string& name, const std::string& operation, const std::string& bundleError,
    const std::function<platform::GameObject*()>& createTemplate) {
    if (!_coreAssetBundleConfig || _coreAssetBundleConfig->URL.empty()) {
        auto tpl = platform::Resources::Load<platform::Template>(SPECIALITY_DIRECTORY + name);
        if (tpl) return tpl->Instantiate(nullptr);
        // A missing speciality template falls back to the built-in form.
        _Error("] " + operation + "(): Could not find \"" + SPECIALITY_DIRECTORY + name +
               "\". A template was created instead.");
        return createTemplate();
    }
    MyUGUIAssetBundlePtr bundle = MyUGUIAssetBundleLink::Get(_coreAssetBundleConfig->URL, _coreAssetBundleConfig->Version);
    platform::GameObject* go = bundle ? MyUGUIAssetBundleLink::Instantiate(bundle, name) : nullptr;
    if (go == nullptr) {
        _Error(bundleError);
        return createTemplate();
    }
    return go;
}

void MyUGUIManagerBase::_InitSceneFading() {
    // One fading serves all engine scenes for as long as its object lives.
    if (_currentSceneFading && Alive(_currentSceneFading->GameObject())) return;
    _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitSceneFading()"));
    auto fading = std::make_shared<MyUGUISceneFading>();
    platform::Canvas* top = _canvasOnTop.Get();
    // A fading object placed under CanvasOnTop in the scene takes precedence over the prefab.
    platform::GameObject* go =
        top ? MyUtilities::FindObjectInFirstLayer(top->GetGameObject(), MyUGUISceneFading::PREFAB_NAME) : nullptr;
    if (go == nullptr)
        go = _InstantiateSpeciality(MyUGUISceneFading::PREFAB_NAME, "_InitSceneFading",
                                    "] _InitSceneFading(): Could not get asset bundle which contains Scene Fading. A "
                                    "template was created instead.",
                                    &MyUGUISceneFading::CreateTemplate);
    go->SetName(MyUGUISceneFading::PREFAB_NAME);
    // Moved to the canvas that survives scene changes, so the fading is still there while the old
    // scene is replaced.
    if (platform::GameObject* canvas = _canvasSceneFading.Get()) go->GetTransform()->SetParent(canvas->GetTransform(), false);
    fading->SetGameObject(go);
    _currentSceneFading = fading;
    fading->TurnOnFading();
}

void MyUGUIManagerBase::_InitPopupOverlay() {
    if (_currentPopupOverlay && Alive(_currentPopupOverlay->GameObject())) return;
    _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitPopupOverlay()"));
    auto overlay = std::make_shared<MyUGUIPopupOverlay>();
    platform::GameObject* layer = _canvasOnTopPopup.Get();
    platform::GameObject* go = MyUtilities::FindObjectInFirstLayer(layer, MyUGUIPopupOverlay::PREFAB_NAME);
    if (go == nullptr)
        go = _InstantiateSpeciality(MyUGUIPopupOverlay::PREFAB_NAME, "_InitPopupOverlay",
                                    "] _InitPopupOverlay(): Could not get asset bundle which contains Popup Overlay. A "
                                    "template was created instead.",
                                    &MyUGUIPopupOverlay::CreateTemplate);
    // The fixed name lets the lookup above find this object again if the step is repeated on the
    // same layer.
    go->SetName(MyUGUIPopupOverlay::PREFAB_NAME);
    // Starts hidden, so the overlay does not cover the screen while no popup is open.
    go->SetActive(false);
    if (layer) go->GetTransform()->SetParent(layer->GetTransform(), false);
    overlay->SetGameObject(go);
    _currentPopupOverlay = overlay;
}

// ---------------------------------------------------------------- screens

void MyUGUIManagerBase::_ShowScene(int sceneID, bool isHideRunningMessageWhenSwitchingScene,
                                   bool isHideToastWhenSwitchingScene, Callback onPreEnterCallback,
                                   Callback onPostEnterCallback, Callback onPostVisibleCallback) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowScene()", _GetSceneName(sceneID)));
    if (!_currentEngineScene) return;
    std::shared_ptr<MyUGUISceneBase> scene;
    for (auto& s : _currentEngineScene->ListScene())
        if (s->ID() == sceneID) {
            scene = s;
            break;
        }
    if (!scene) return;
    // Stored only once the screen has been found, so a request with an unknown id leaves the flags
    // and callbacks of an earlier one untouched.
    _isHideRunningMessageWhenSwitchingScene = isHideRunningMessageWhenSwitchingScene;
    _isHideToastWhenSwitchingScene = isHideToastWhenSwitchingScene;
    _onScenePreEnterCallback = std::move(onPreEnterCallback);
    _onScenePostEnterCallback = std::move(onPostEnterCallback);
    _onScenePostVisibleCallback = std::move(onPostVisibleCallback);
    // While the engine scene loads, its machine starts the last asked screen
    // once the canvases are there.
    if (!_currentScene && _currentEngineScene->State() == EEngineSceneState::Update) {
        _currentScene = scene;
        _currentScene->SetState(EBaseState::LoadAssetBundle);
    }
    // If the screen was started just above, both pointers are now equal; otherwise _nextScene
    // holds the request until the change is carried out.
    _nextScene = scene;
    _nextScene->SetEngineSceneID(_currentEngineScene->ID());
    _AddSceneIntoSceneStack(_nextScene);
}

// Showing a screen that is already in the stack cuts the stack from that entry on and adds it
// again, so no pair of screen and engine scene occurs twice. From [1,2,3,4] within one engine
// scene, showing 2 gives [1,2] and showing 5 gives [1,2,3,4,5].
void MyUGUIManagerBase::_AddSceneIntoSceneStack(const std::shared_ptr<MyUGUISceneBase>& scene) {
    auto ids = [this] {
        std::string out;
        for (auto& s : _listScene) out.append(out.empty() ? "" : ",").append(std::to_string(s->ID()));
        return out;
    };
    // Taken before the change, as the old order is lost afterwards, and only with tracing on, to
    // spare the string work.
    const std::string before = MyCompileFlag::DEBUG_MY_UI ? ids() : std::string();
    for (std::size_t i = 0; i < _listScene.size(); ++i) {
        if (_listScene[i]->ID() == scene->ID() && _listScene[i]->EngineSceneID() == scene->EngineSceneID()) {
            _listScene.erase(_listScene.begin() + static_cast<std::ptrdiff_t>(i), _listScene.end());
            break;
        }
    }
    _listScene.push_back(scene);
    if (MyCompileFlag::DEBUG_MY_UI)
        _Trace("] _AddSceneIntoSceneStack(): " + _GetEngineSceneName(scene->EngineSceneID()) + " | " +
               _GetSceneName(scene->ID()) + " | [" + before + "] -> [" + ids() + "]");
}

// The record keeps ownership of the returned screen. Null means no engine scene yet, or an id that
// is not part of the current one.
MyUGUISceneBase* MyUGUIManagerBase::_GetScene(int sceneID) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_GetScene()", _GetSceneName(sceneID)));
    if (!_currentEngineScene) return nullptr;
    for (auto& s : _currentEngineScene->ListScene())
        if (s->ID() == sceneID) return s.get();
    return nullptr;
}

bool MyUGUIManagerBase::Back() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_Back()"));
    // An active loading indicator blocks going back and gives false, just as an empty history
    // does. A caller that takes false as "nothing left" has to ask IsShowingLoadingIndicator
    // first.
    if (_currentLoadingIndicator && _currentLoadingIndicator->IsActive()) return false;
    // An open popup is closed before any screen changes, so one call undoes one step.
    if (MyUGUIPopupBase* popup = CurrentPopup(); popup != nullptr && popup->IsActive()) {
        _HideCurrentPopup();
        return true;
    }
    // The last entry is the newest screen, so at least two are needed. With [1,2,3] the target is
    // 2; showing it shortens the stack to [1,2], and the next call goes to 1.
    if (_listScene.size() < 2) return false;
    std::shared_ptr<MyUGUISceneBase> entry = _listScene[_listScene.size() - 2];
    // A target in the running engine scene needs only a screen change; one from another goes
    // through the full unload and load.
    if (_currentEngineScene && entry->EngineSceneID() == _currentEngineScene->ID())
        _ShowScene(entry->ID(), false, true, nullptr, nullptr, nullptr);
    else
        _ShowEngineScene(entry->EngineSceneID(), entry->ID());
    return true;
}
