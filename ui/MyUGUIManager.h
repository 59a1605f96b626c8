// The screen manager as the app sees it: the app's id enumerations, the
// factories that build HUDs, screens and popups from the class names of the
// configuration rows (only classes registered here can be built), and typed
// forms of the core operations.
#pragma once

#include <any>
#include <string>

#include "platform/TypeRegistry.h"
#include "ui/MyUGUIManagerBase.h"

// Declares no fields: the state lives in the core, and the forwarding methods here cast ids, call
// the core's underscore method of the same name and narrow the result where there is one. Control
// also runs the other way, as the core calls the protected overrides to build objects and to name
// ids in its trace lines.
class MyUGUIManager : public MyUGUIManagerBase {
    QM_COMPONENT(MyUGUIManager)
public:
    using SceneRegistry = platform::ClassRegistry<MyUGUIScene, ESceneID, std::string, bool, bool, float, float>;
    using PopupRegistry = platform::ClassRegistry<MyUGUIPopup, EPopupID, std::string, bool, bool>;
    using HUDRegistry = platform::ClassRegistry<MyUGUIHUD, std::string>;

    // Needs no arguments, because _CreateSingleton attaches the manager through AddComponent,
    // which passes none.
    MyUGUIManager() = default;

    // The manager of MyUGUIManagerBase::Instance(), which makes this class.
    static MyUGUIManager* Instance();

    // The classes a configuration row may name. The generic dialogs are
    // registered by the framework; the app registers its own before the
    // manager is first made.
    // RegisterFrameworkClasses also registers the framework's components for
    // templates and scenes; call it at start, before the first scene loads.
    static SceneRegistry& SceneClasses();
    // RegisterFrameworkClasses puts its three dialogs in here, so popup rows can name them without
    // any work by the app.
    static PopupRegistry& PopupClasses();
    static HUDRegistry& HUDClasses();
    static void RegisterFrameworkClasses();

    // These six return plain pointers to objects the core owns. They do not keep the object alive,
    // so ask again instead of storing one across a screen change.
    MyUGUIEngineScene* CurrentEngineScene() const;
    MyUGUIHUD* CurrentHUD() const;
    MyUGUIScene* CurrentScene() const;
    MyUGUIScene* PreviousScene() const;
    MyUGUIPopup* CurrentPopup() const;
    MyUGUIPopup* CurrentFloatPopup() const;

    // Only asks for the change. The core's Update carries it out over later frames, so the new
    // engine scene is not running yet when this returns.
    void ShowEngineScene(EEngineSceneID engineSceneID, ESceneID sceneID);
    // The defaults ask for the toast to be hidden on the switch and for the running message to
    // stay.
    void ShowScene(ESceneID sceneID, bool isHideRunningMessageWhenSwitchingScene = false,
                   bool isHideToastWhenSwitchingScene = true, Callback onPreEnterCallback = nullptr,
                   Callback onPostEnterCallback = nullptr, Callback onPostVisibleCallback = nullptr);
    MyUGUIScene* GetScene(ESceneID sceneID);

    MyUGUIPopup* ShowPopup(EPopupID popupID);
    // A lone callback is taken as the closing one. An enter callback passed here would compile
    // too, since both have the type PopupCallback.
    MyUGUIPopup* ShowPopup(EPopupID popupID, PopupCallback onCloseCallback);
    MyUGUIPopup* ShowPopup(EPopupID popupID, PopupCallback onEnterCallback, PopupCallback onCloseCallback);
    // This form and the one with two callbacks take the same number of arguments, so the concept
    // on T has to tell data from a callback. An unconstrained T&& would take a lambda as data,
    // because an exact match beats the conversion to PopupCallback.
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopup* ShowPopup(EPopupID popupID, T&& attachedData, PopupCallback onCloseCallback) {
        // Forwarding keeps a temporary an rvalue, so the core can move the data instead of copying
        // it.
        return _Typed(_ShowPopup(static_cast<int>(popupID), std::forward<T>(attachedData), std::move(onCloseCallback)));
    }
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopup* ShowPopup(EPopupID popupID, T&& attachedData, PopupCallback onEnterCallback,
                           PopupCallback onCloseCallback) {
        return _Typed(_ShowPopup(static_cast<int>(popupID), std::forward<T>(attachedData), std::move(onEnterCallback),
                                 std::move(onCloseCallback)));
    }
    MyUGUIPopup* ShowRepeatablePopup(EPopupID popupID);
    MyUGUIPopup* ShowRepeatablePopup(EPopupID popupID, PopupCallback onCloseCallback);
    MyUGUIPopup* ShowRepeatablePopup(EPopupID popupID, PopupCallback onEnterCallback, PopupCallback onCloseCallback);
    // Data without any callback is a form that ShowPopup does not offer; there, data comes with at
    // least a close callback.
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopup* ShowRepeatablePopup(EPopupID popupID, T&& attachedData) {
        return _Typed(_ShowRepeatablePopup(static_cast<int>(popupID), std::forward<T>(attachedData)));
    }
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopup* ShowRepeatablePopup(EPopupID popupID, T&& attachedData, PopupCallback onCloseCallback) {
        return _Typed(
            _ShowRepeatablePopup(static_cast<int>(popupID), std::forward<T>(attachedData), std::move(onCloseCallback)));
    }
    template <MyUGUIAttachedDataArg T>
    MyUGUIPopup* ShowRepeatablePopup(EPopupID popupID, T&& attachedData, PopupCallback onEnterCallback,
                                     PopupCallback onCloseCallback) {
        return _Typed(_ShowRepeatablePopup(static_cast<int>(popupID), std::forward<T>(attachedData),
                                           std::move(onEnterCallback), std::move(onCloseCallback)));
    }
    // Data travels as std::any with an empty default, so one method serves calls with and without
    // data and no template is needed.
    MyUGUIPopup* ShowFloatPopup(EPopupID popupID, std::any attachedData = {});
    MyUGUIPopup* ShowRepeatableFloatPopup(EPopupID popupID, std::any attachedData = {});
    void HideCurrentPopup() { _HideCurrentPopup(); }
    void HideCurrentFloatPopup() { _HideCurrentFloatPopup(); }
    // HideAllPopups(true, false) asks for the ordinary popups only, HideAllPopups(false, true) for
    // the float ones only.
    void HideAllPopups(bool isHidePopup = true, bool isHideFloatPopup = true) {
        _HideAllPopups(isHidePopup, isHideFloatPopup);
    }

    // The core reads this when it loads an engine scene and when it builds the fading and the
    // popup overlay, so set it before the first ShowEngineScene.
    void SetAssetBundleForCore(const std::string& url, int version) { _SetAssetBundleForCore(url, version); }
    // Reaches the HUDs that exist at the time of the call, so it must come after the configuration
    // has been read.
    void SetAssetBundleForHUDs(const std::string& url, int version) { _SetAssetBundleForHUDs(url, version); }
    void SetAssetBundleForScene(ESceneID sceneID, const std::string& url, int version) {
        _SetAssetBundleForScene(static_cast<int>(sceneID), url, version);
    }
    void SetAssetBundleForPopup(EPopupID popupID, const std::string& url, int version) {
        _SetAssetBundleForPopup(static_cast<int>(popupID), url, version);
    }
    bool IsPointerOverUIGameObject() { return _IsPointerOverUIGameObject(); }
    platform::Vector3 ScreenToWorldPoint(platform::Vector3 screenPoint) const { return _ScreenToWorldPoint(screenPoint); }

    // Keep the returned number: HideLoadingIndicator needs it to end this one showing.
    int ShowLoadingIndicator() { return _ShowLoadingIndicator(); }
    int ShowLoadingIndicator(float timeout, Callback timeoutCallback = nullptr) {
        return _ShowLoadingIndicator(timeout, std::move(timeoutCallback));
    }
    void ShowLoadingIndicatorWithTips(const std::string& tips, const std::string& description, bool isThreeDots,
                                      Callback cancelCallback = nullptr) {
        _ShowLoadingIndicatorWithTips(tips, description, isThreeDots, std::move(cancelCallback));
    }
    // With a time-out given, the first callback is for the time-out and the second for cancelling;
    // in the shorter form the only callback is the cancel one.
    void ShowLoadingIndicatorWithTips(const std::string& tips, const std::string& description, bool isThreeDots,
                                      float timeout, Callback timeoutCallback = nullptr,
                                      Callback cancelCallback = nullptr) {
        _ShowLoadingIndicatorWithTips(tips, description, isThreeDots, timeout, std::move(timeoutCallback),
                                      std::move(cancelCallback));
    }
    void HideLoadingIndicator(float minLiveTime = 0.15f) { _HideLoadingIndicator(minLiveTime); }
    // An int as the first argument selects this overload: HideLoadingIndicator(1) names showing 1,
    // while HideLoadingIndicator(1.0f) is a minimum live time. A double such as 0.5 fits both
    // equally and does not compile, so write the f.
    void HideLoadingIndicator(int loadingID, float minLiveTime = 0.15f) { _HideLoadingIndicator(loadingID, minLiveTime); }
    void ShowFlyingMessage(const std::string& content,
                           MyUGUIFlyingMessage::EType type = MyUGUIFlyingMessage::EType::ShortFlyFromMid) {
        _ShowFlyingMessage(content, type);
    }
    void SetRunningMessageMaxQueue(MyUGUIRunningMessage::EType type = MyUGUIRunningMessage::EType::Default,
                                   int maxQueue = -1) {
        _SetRunningMessageMaxQueue(type, maxQueue);
    }
    void ShowRunningMessage(const std::string& content, ERunningMessageSpeed speed = ERunningMessageSpeed::Normal,
                            MyUGUIRunningMessage::EType type = MyUGUIRunningMessage::EType::Default) {
        _ShowRunningMessage(content, speed, type);
    }
    void HideRunningMessage() { _HideRunningMessage(); }
    void ShowToastMessage(const std::string& content, EToastMessageDuration duration = EToastMessageDuration::Medium) {
        _ShowToastMessage(content, duration);
    }
    // The duration has no default here, so ShowToastMessage(content) can only mean the enum form
    // with Medium.
    void ShowToastMessage(const std::string& content, float duration) { _ShowToastMessage(content, duration); }
    void HideToastMessage() { _HideToastMessage(); }

    // The core's version does nothing; this override gives callers that hold the base type a
    // working one.
    void SetAlpha(platform::Text*& label, float alpha) override;
    void SetColor(platform::Text*& label, platform::Color color);

protected:
    // Protected, so outside code cannot copy the manager and end up with two. Declaring it also
    // suppresses the implicit default constructor, which is why that one is spelled out above.
    MyUGUIManager(const MyUGUIManager& other) : MyUGUIManagerBase(other) {}

    // Called from the core's _InitConfig for each row. The record comes by reference and is left
    // as it was when the class is unknown.
    void _CreateHUD(std::shared_ptr<MyUGUIEngineSceneBase>& engineSceneBase,
                    const MyUGUIConfigEngineScene& engineSceneConfig) override;
    void _CreateScene(std::shared_ptr<MyUGUIEngineSceneBase>& engineSceneBase,
                      const MyUGUIConfigScene& sceneConfig) override;
    void _CreatePopup(std::shared_ptr<MyUGUIPopupBase>& popupBase, const MyUGUIConfigPopup& popupConfig,
                      bool isRepeatable) override;
    std::string _GetEngineSceneName(int id) override;
    std::string _GetSceneName(int id) override;
    std::string _GetPopupName(int id) override;

private:
    // Defined in the class because the templates above are compiled in whichever file calls them.
    static MyUGUIPopup* _Typed(MyUGUIPopupBase* popup) { return dynamic_cast<MyUGUIPopup*>(popup); }
};
