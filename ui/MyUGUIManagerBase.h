// The core of the screen manager: one component per process that reads the UI
// configuration assets, owns the engine-scene records, screens, HUD and popups,
// and drives them every frame through the engine-scene, screen, HUD and popup
// machines. It knows no game class: the app side fills in the factories.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MySingleton.h"
#include "platform/AsyncOperation.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "ui/MyUGUIConfig.h"
#include "ui/MyUGUIEngineScene.h"
#include "ui/MyUGUIHUDBase.h"
#include "ui/MyUGUIMessages.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/MyUGUISceneBase.h"

// A forward declaration is enough here, because the header only stores the indicator in a
// shared_ptr and returns the raw pointer. Code that calls a method through
// CurrentLoadingIndicator() needs the full definition.
class MyUGUILoadingIndicator;

// Platform cameras, canvases and game objects are held through Handle, while the UI records are
// held through shared_ptr. The getters hand out plain pointers or references that carry no
// ownership, so read them again when needed instead of storing them across frames.
class MyUGUIManagerBase : public MyMonoSingleton<MyUGUIManagerBase> {
    QM_COMPONENT(MyUGUIManagerBase)
public:
    // A bundle is identified by its address together with a version; the version is 0 until one is
    // set.
    struct AssetBundleConfig {
        std::string URL;
        int Version = 0;
    };
    using Callback = std::function<void()>;
    using PopupCallback = MyUGUIPopupBase::Callback;

    // The directory constants end in a slash, so a name is appended directly: CONFIG_DIRECTORY +
    // CONFIG_POPUPS gives "Configs/UGUI/MyUGUIConfigPopups.asset". Keep the slash when changing a
    // path.
    static inline const std::string CONFIG_DIRECTORY = "Configs/UGUI/";
    static inline const std::string HUD_DIRECTORY = "Prefabs/UGUI/HUDs/";
    static inline const std::string SCENE_DIRECTORY = "Prefabs/UGUI/Scenes/";
    static inline const std::string POPUP_DIRECTORY = "Prefabs/UGUI/Popups/";
    static inline const std::string SPECIALITY_DIRECTORY = "Prefabs/UGUI/Extras/";
    // Storage names of the two configuration assets under CONFIG_DIRECTORY.
    static inline const std::string CONFIG_ENGINE_SCENES = "MyUGUIConfigEngineScenes.asset";
    static inline const std::string CONFIG_POPUPS = "MyUGUIConfigPopups.asset";

    MyUGUIManagerBase() = default;
    ~MyUGUIManagerBase() override;

    // The one manager: the first live one in the scenes (of this class or the
    // app-side MyUGUIManager), else a new persistent MyUGUIManager, whichever
    // of the two Instance() operations is asked first.
    using MyMonoSingleton<MyUGUIManagerBase>::Instance;
    static constexpr bool IS_SINGLETON_DUPLICATE_ERROR = false;
    // The return type is the base class, so this header does not need to know the app-side class
    // that gets created.
    static MyUGUIManagerBase* _CreateSingleton();

    // ---- read-only state
    platform::Camera* Camera() const { return _cameraUI.Get(); }
    // Inside this class the unqualified name Canvas means this getter, and Camera likewise, so the
    // types have to be written with the platform:: prefix.
    platform::Canvas* Canvas() const { return _canvas.Get(); }
    platform::Canvas* CanvasOnTop() const { return _canvasOnTop.Get(); }
    platform::GameObject* CanvasOnTopHUD() const { return _canvasOnTopHUD.Get(); }
    platform::GameObject* CanvasOnTopPopup() const { return _canvasOnTopPopup.Get(); }
    platform::GameObject* CanvasOnTopFloatPopup() const { return _canvasOnTopFloatPopup.Get(); }
    platform::GameObject* CanvasOnTopLoadingIndicator() const { return _canvasOnTopLoadingIndicator.Get(); }
    MyUGUISceneFading* CurrentSceneFading() const { return _currentSceneFading.get(); }
    // lock() yields null once the owning list has freed the popup. The temporary shared_ptr dies
    // at the end of the expression, so the returned pointer does not keep the popup alive; it
    // stays valid only while something else owns it.
    MyUGUIPopupBase* CurrentPopup() const { return _currentPopup.lock().get(); }
    MyUGUIPopupBase* CurrentFloatPopup() const { return _currentFloatPopup.lock().get(); }
    MyUGUILoadingIndicator* CurrentLoadingIndicator() const { return _currentLoadingIndicator.get(); }
    MyUGUIPopupOverlay* CurrentPopupOverlay() const { return _currentPopupOverlay.get(); }
    MyUGUIEngineSceneBase* CurrentEngineSceneBase() const { return _currentEngineScene.get(); }
    MyUGUISceneBase* CurrentSceneBase() const { return _currentScene.get(); }
    MyUGUISceneBase* PreviousSceneBase() const { return _previousScene.get(); }
    MyUGUISceneBase* NextSceneBase() const { return _nextScene.get(); }
    // This and the list getters below return the live vector, not a snapshot. Adding or removing
    // an entry during a loop can invalidate the iterators, so copy the vector first if the loop
    // body may show or hide something.
    const std::vector<std::shared_ptr<MyUGUISceneBase>>& SceneStack() const { return _listScene; }
    const std::vector<std::shared_ptr<MyUGUIPopupBase>>& ListPopup() const { return _listPopup; }
    const std::vector<std::shared_ptr<MyUGUIPopupBase>>& ListFloatPopup() const { return _listFloatPopup; }
    const std::vector<std::shared_ptr<MyUGUIEngineSceneBase>>& ListEngineScene() const { return _listEngineScene; }
    // The map is const for callers, so operator[] does not compile on it. Use find() for an id
    // that may be absent, since at() throws.
    const std::map<int, MyUGUIConfigPopup>& PopupConfigs() const { return _dictionaryPopupConfig; }
    MyUGUIFlyingMessage* CurrentFlyingMessage() const { return _currentFlyingMessage.get(); }
    MyUGUIRunningMessage* CurrentRunningMessage() const { return _currentRunningMessage.get(); }
    MyUGUIToastMessage* CurrentToastMessage() const { return _currentToastMessage.get(); }
    platform::Vector2 DesignResolution();
    bool IsShowingLoadingIndicator() const;
    bool IsClosePopupByClickingOutside() const { return _isClosePopupByClickingOutside; }
    void SetIsClosePopupByClickingOutside(bool value) { _isClosePopupByClickingOutside = value; }

    // ---- asset bundles
    void _SetAssetBundleForCore(const std::string& url, int version);
    // One setting serves the HUDs as a group, so no id is taken, whereas the scene and popup
    // versions below are addressed by id.
    void _SetAssetBundleForHUDs(const std::string& url, int version);
    void _SetAssetBundleForScene(int sceneID, const std::string& url, int version);
    void _SetAssetBundleForPopup(int popupID, const std::string& url, int version);

    platform::Vector3 _ScreenToWorldPoint(platform::Vector3 screenPoint) const;
    bool _IsPointerOverUIGameObject();
    // The label is taken as a reference to a pointer, so an override may reseat the caller's
    // variable. A temporary such as the result of a Get() call does not bind to it; store the
    // pointer in a variable first.
    virtual void SetAlpha(platform::Text*& label, float alpha);
    // Gives the memory freed by an engine-scene unload back to the system;
    // the engine-scene machine runs it on a short-lived worker thread. It
    // touches nothing of the manager.
    static void _CollectGC();

    // ---- engine scenes
    void _ShowEngineScene(int engineSceneID, int sceneID);

    // ---- screens
    void _ShowScene(int sceneID, bool isHideRunningMessageWhenSwitchingScene = false,
                    bool isHideToastWhenSwitchingScene = true, Callback onPreEnterCallback = nullptr,
                    Callback onPostEnterCallback = nullptr, Callback onPostVisibleCallback = nullptr);
    MyUGUISceneBase* _GetScene(int sceneID);
    bool Back();
    void _AddSceneIntoSceneStack(const std::shared_ptr<MyUGUISceneBase>& scene);

    // ---- popups
    MyUGUIPopupBase* _ShowPopup(int popupID);
    // A single callback is the close callback. With two callbacks the enter callback comes first,
    // so adding an argument changes the meaning of the first one.
    MyUGUIPopupBase* _ShowPopup(int popupID, PopupCallback onCloseCallback);
    MyUGUIPopupBase* _ShowPopup(int popupID, PopupCallback onEnterCallback, PopupCallback onCloseCallback);
    // The constraint on T matters for overload choice. An unconstrained T&& would match a lambda
    // exactly and beat PopupCallback, which needs a conversion, so a call with an enter and a
    // close lambda would pack the first one as data. To attach data without any callback, pass
    // nullptr as the last argument.
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopupBase* _ShowPopup(int popupID, T&& attachedData, PopupCallback onCloseCallback) {
        // std::any copies an lvalue, moves an rvalue, and stores the decayed type. The popup must
        // cast to exactly that type: a literal "abc" is stored as const char*, so any_cast to
        // std::string throws. The id decides repeatability here: 2 gives true, 3 gives false.
        return _ShowPopup(popupID, _IsRepeatableID(popupID), std::any(std::forward<T>(attachedData)), nullptr,
                          std::move(onCloseCallback));
    }
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopupBase* _ShowPopup(int popupID, T&& attachedData, PopupCallback onEnterCallback,
                                PopupCallback onCloseCallback) {
        return _ShowPopup(popupID, _IsRepeatableID(popupID), std::any(std::forward<T>(attachedData)),
                          std::move(onEnterCallback), std::move(onCloseCallback));
    }
    // The templates above and below end in this overload, with the missing callbacks filled in as
    // nullptr. The explicit flag takes the place of the id rule, so even id 1 can be requested as
    // not repeatable.
    MyUGUIPopupBase* _ShowPopup(int popupID, bool isRepeatable, std::any attachedData, PopupCallback onEnterCallback,
                                PopupCallback onCloseCallback);
    // This family passes true for repeatability whatever the id is, as the templates below show,
    // so ids above 2 can be repeatable too.
    MyUGUIPopupBase* _ShowRepeatablePopup(int popupID);
    MyUGUIPopupBase* _ShowRepeatablePopup(int popupID, PopupCallback onCloseCallback);
    MyUGUIPopupBase* _ShowRepeatablePopup(int popupID, PopupCallback onEnterCallback, PopupCallback onCloseCallback);
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopupBase* _ShowRepeatablePopup(int popupID, T&& attachedData) {
        return _ShowPopup(popupID, true, std::any(std::forward<T>(attachedData)), nullptr, nullptr);
    }
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopupBase* _ShowRepeatablePopup(int popupID, T&& attachedData, PopupCallback onCloseCallback) {
        return _ShowPopup(popupID, true, std::any(std::forward<T>(attachedData)), nullptr, std::move(onCloseCallback));
    }
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopupBase* _ShowRepeatablePopup(int popupID, T&& attachedData, PopupCallback onEnterCallback,
                                          PopupCallback onCloseCallback) {
        return _ShowPopup(popupID, true, std::any(std::forward<T>(attachedData)), std::move(onEnterCallback),
                          std::move(onCloseCallback));
    }
    // An empty std::any stands for no data, so test has_value() or use the pointer form of
    // any_cast before reading it. Since std::any accepts nearly any value, _ShowFloatPopup(5,
    // true) selects this overload and attaches true as data; setting repeatability takes the
    // three-argument overload.
    MyUGUIPopupBase* _ShowFloatPopup(int popupID, std::any attachedData = {});
    MyUGUIPopupBase* _ShowRepeatableFloatPopup(int popupID, std::any attachedData = {});
    MyUGUIPopupBase* _ShowFloatPopup(int popupID, bool isRepeatable, std::any attachedData);
    void _HideCurrentPopup();
    void _HideCurrentFloatPopup();
    void _HideAllPopups(bool isHidePopup = true, bool isHideFloatPopup = true);
    void UpdatePopupOverlay();

    // ---- loading indicator and messages
    int _ShowLoadingIndicator();
    int _ShowLoadingIndicator(float timeout, Callback timeoutCallback = nullptr);
    void _ShowLoadingIndicatorWithTips(const std::string& tips, const std::string& description, bool isThreeDots,
                                       Callback cancelCallback = nullptr);
    // With a fourth argument, a number selects this overload and is the timeout, while a callable
    // selects the one above and is the cancel callback. Here the timeout callback comes before the
    // cancel callback, so a lone callable after the timeout is not the cancel callback.
    void _ShowLoadingIndicatorWithTips(const std::string& tips, const std::string& description, bool isThreeDots,
                                       float timeout, Callback timeoutCallback = nullptr,
                                       Callback cancelCallback = nullptr);
    void _HideLoadingIndicator(float minLiveTime = 0.15f);
    // The argument type picks the overload: 2 is a loading id, 2.0f is a minimum live time. A
    // plain double such as 0.5 converts equally well to both and is rejected as ambiguous, so keep
    // the f suffix.
    void _HideLoadingIndicator(int loadingID, float minLiveTime = 0.15f);
    void _ShowFlyingMessage(const std::string& content,
                            MyUGUIFlyingMessage::EType type = MyUGUIFlyingMessage::EType::ShortFlyFromMid);
    void _SetRunningMessageMaxQueue(MyUGUIRunningMessage::EType type = MyUGUIRunningMessage::EType::Default,
                                    int maxQueue = -1);
    void _ShowRunningMessage(const std::string& content, ERunningMessageSpeed speed = ERunningMessageSpeed::Normal,
                             MyUGUIRunningMessage::EType type = MyUGUIRunningMessage::EType::Default);
    void _HideRunningMessage();
    void _ShowToastMessage(const std::string& content,
                           EToastMessageDuration duration = EToastMessageDuration::Medium);
    // A numeric duration lands here, since a number does not convert implicitly to the enum.
    // Leaving the duration out selects the overload above with Medium.
    void _ShowToastMessage(const std::string& content, float duration);
    void _HideToastMessage();

    // Ids 0 to 2, the generic dialogs, are repeatable unless a show says otherwise.
    static bool _IsRepeatableID(int popupID) { return popupID >= 0 && popupID <= 2; }

    // The speciality template of that name: from the resource store, or from
    // the core bundle when one is configured; `bundleError` is logged and the
    // code-built form used when the bundle is missing.
    platform::GameObject* _InstantiateSpeciality(const std::string& name, const std::string& operation,
                                                 const std::string& bundleError,
                                                 const std::function<platform::GameObject*()>& createTemplate);

protected:
    // Copies no state on purpose of the initializer list: the base is default-constructed and the
    // members take their in-class defaults, so a copy starts with empty lists and null pointers
    // and never shares screens or popups with its source. Defaulting this constructor would change
    // that. Give a new plain member an initializer, or it is left indeterminate in a copy.
    MyUGUIManagerBase(const MyUGUIManagerBase&) : MyMonoSingleton<MyUGUIManagerBase>() {}

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // ---- factories filled in by the app side
    virtual void _CreateHUD(std::shared_ptr<MyUGUIEngineSceneBase>& engineSceneBase,
                            const MyUGUIConfigEngineScene& engineSceneConfig);
    virtual void _CreateScene(std::shared_ptr<MyUGUIEngineSceneBase>& engineSceneBase,
                              const MyUGUIConfigScene& sceneConfig);
    // The factories return nothing; a result travels back only through the shared_ptr reference.
    // An override that does not recognise the id and assigns nothing leaves the caller's pointer
    // as it was.
    virtual void _CreatePopup(std::shared_ptr<MyUGUIPopupBase>& popupBase, const MyUGUIConfigPopup& popupConfig,
                              bool isRepeatable);
    virtual std::string _GetEngineSceneName(int id);
    virtual std::string _GetSceneName(int id);
    virtual std::string _GetPopupName(int id);

    void _InitConfig();
    void _UpdateEngineScene();
    void _UpdateScene(float deltaTime);
    void _UpdateHUD(float deltaTime);
    // The popup is passed as a reference to the owning pointer, so the step can reset it. If the
    // argument is an element of a popup list, growing or erasing from that vector during the call
    // can invalidate the reference.
    void _UpdatePopup(std::shared_ptr<MyUGUIPopupBase>& popup, float deltaTime);
    void _UpdateFloatPopup(std::shared_ptr<MyUGUIPopupBase>& popup, float deltaTime);
    void _InitCanvas();
    void _InitCamera();
    void _InitSceneFading();
    void _InitPopupOverlay();
    void _InitLoadingIndicator();
    void _InitFlyingMessage();
    void _InitRunningMessage(MyUGUIRunningMessage::EType type = MyUGUIRunningMessage::EType::Default);
    void _InitToastMessage();

    // Being static, the routine has no this pointer and reaches the manager through self, which it
    // holds by value. Keep member access going through the handle, because time may pass between
    // its steps.
    static platform::Routine _DoUpdatePopupOverlay(platform::Handle<MyUGUIManagerBase> self);
    void _PlaceOverlayOnLoadingIndicator();
    void _PlaceOverlayUnderTopPopup();
    void _AttachOverlayToPopupLayer();

    void _Trace(const std::string& text) const;
    void _Error(const std::string& text) const;

    platform::Handle<platform::Camera> _cameraUI;
    platform::Handle<platform::Canvas> _canvas;
    platform::Handle<platform::Canvas> _canvasOnTop;
    platform::Handle<platform::CanvasScaler> _canvasScaler;
    platform::Handle<platform::GameObject> _canvasOnTopHUD;
    platform::Handle<platform::GameObject> _canvasOnTopPopup;
    platform::Handle<platform::GameObject> _canvasOnTopFloatPopup;
    platform::Handle<platform::GameObject> _canvasOnTopLoadingIndicator;
    platform::Handle<platform::GameObject> _canvasSceneFading;
    std::shared_ptr<AssetBundleConfig> _coreAssetBundleConfig;
    std::map<int, MyUGUIConfigPopup> _dictionaryPopupConfig;
    std::vector<std::shared_ptr<MyUGUIEngineSceneBase>> _listEngineScene;
    std::vector<std::shared_ptr<MyUGUISceneBase>> _listScene;
    std::vector<std::shared_ptr<MyUGUIPopupBase>> _listPopup;
    std::vector<std::shared_ptr<MyUGUIPopupBase>> _listFloatPopup;
    std::vector<std::shared_ptr<MyUGUIFlyingMessage>> _listFlyingMessage;
    std::vector<std::shared_ptr<MyUGUIRunningMessage>> _listRunningMessage;
    // Unlike the current popups, the current and next records are strong references. Removing a
    // record or screen from its list does not free it while one of these members still points at
    // it.
    std::shared_ptr<MyUGUIEngineSceneBase> _currentEngineScene;
    std::shared_ptr<MyUGUIEngineSceneBase> _nextEngineScene;
    std::shared_ptr<MyUGUISceneBase> _previousScene;
    std::shared_ptr<MyUGUISceneBase> _nextScene;
    std::shared_ptr<MyUGUISceneBase> _currentScene;
    std::shared_ptr<MyUGUISceneFading> _currentSceneFading;
    std::shared_ptr<MyUGUIPopupOverlay> _currentPopupOverlay;
    // The popup lists own the popups; the current ones are only pointed at, so
    // a popup freed by its list is never current.
    std::weak_ptr<MyUGUIPopupBase> _currentPopup;
    // Lock this into a local shared_ptr and test it before use; the local also keeps the popup
    // alive if its list drops it midway.
    std::weak_ptr<MyUGUIPopupBase> _currentFloatPopup;
    std::shared_ptr<MyUGUILoadingIndicator> _currentLoadingIndicator;
    std::shared_ptr<MyUGUIFlyingMessage> _currentFlyingMessage;
    std::shared_ptr<MyUGUIRunningMessage> _currentRunningMessage;
    std::shared_ptr<MyUGUIToastMessage> _currentToastMessage;
    // Keyed by message type. Reading a missing type with operator[] would insert 0, which differs
    // from the -1 that _SetRunningMessageMaxQueue takes by default, so look it up with find().
    std::map<MyUGUIRunningMessage::EType, int> _dictionaryRunningMessageMaxQueue;
    // Asynchronous operations can outlast the frame that starts them, so they are kept as members
    // instead of locals.
    platform::AsyncOperationPtr _engineSceneUnloadUnusedAsset;
    platform::AsyncOperationPtr _engineSceneLoad;
    // There is one slot per phase for the whole manager, not one per screen, so the callbacks of
    // only one screen switch can be held at a time.
    Callback _onScenePreEnterCallback;
    Callback _onScenePostEnterCallback;
    Callback _onScenePostVisibleCallback;
    bool _isClosePopupByClickingOutside = false;
    bool _isHideRunningMessageWhenSwitchingScene = false;
    // Starts as false although _ShowScene defaults its matching argument to true, so the two
    // differ until a value is assigned.
    bool _isHideToastWhenSwitchingScene = false;
    int _previousInitSceneIndex = 0;
    std::vector<platform::RaycastResult> _listRaycastResult;

private:
    // The lifecycle machine shared by screens, the HUD and popups, with the
    // hooks of each kind (MyUGUIManagerBaseSteps.cpp).
    class _Kind;
    class _SceneKind;
    class _HUDKind;
    class _PopupKind;
    // One non-template body serves the different kinds: the lifecycle state comes in with base and
    // the kind-specific behaviour with kind. A change here reaches screens, the HUD and popups
    // alike, so put a difference between them into the hooks.
    void _Step(MyUGUIBase& base, _Kind& kind, float deltaTime);
    // Returns an owning pointer, unlike CurrentPopup(), so the popup stays alive for as long as
    // the caller holds the result, even if its list lets go of it.
    std::shared_ptr<MyUGUIPopupBase> _TopShowingPopup() const;
    void _EndPopupsOfEngineScene();
    static bool _IsBackKeyDown();
};
