// Popups: modal views over the current screen. A retainable popup is kept after
// it closes and reused; a repeatable one is made for each showing and destroyed
// when it closes. MyUGUIPopupOverlay is the dim layer kept below the top popup.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/Animator.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "ui/MyUGUIBase.h"

class MyUGUIButton;
class MyUGUIPopupBase;

// An attached-data argument of the popup shows: anything but a callback or a
// bare nullptr, so that a show with callbacks never takes one for the data.
template <class T>
concept MyUGUIAttachedDataArg =
    !std::is_convertible_v<std::decay_t<T>, std::function<void(MyUGUIPopupBase*)>> &&
    !std::is_same_v<std::decay_t<T>, std::nullptr_t>;

class MyUGUIPopupBase : public MyUGUIBase {
public:
    using Callback = std::function<void(MyUGUIPopupBase*)>;

    MyUGUIPopupBase(int id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);
    MyUGUIPopupBase(int id, std::string prefabNameCanvas, std::string prefabName3D, bool isFloat = false,
                    bool isRepeatable = false);

    int ID() const { return _id; }
    const std::any& AttachedData() const { return _attachedData; }
    void SetAttachedData(std::any data) { _attachedData = std::move(data); }
    void SetOnEnterCallback(Callback callback) { _onEnterCallback = std::move(callback); }
    void SetOnCloseCallback(Callback callback) { _onCloseCallback = std::move(callback); }
    // A new showing (the manager's show): its data and callbacks replace the
    // last showing's. Returns the close callback of a showing that had not
    // closed yet, which the caller runs: every showing hears of its close once.
    Callback BeginShowing(std::any attachedData, Callback onEnterCallback, Callback onCloseCallback);
    // Ends a showing that has not closed (its engine scene goes): returns its
    // close callback, which the caller runs; nothing for a closed popup.
    Callback EndShowing();
    // Showings so far; an action that wants to know whether it reopened its
    // own popup compares it before and after.
    int ShowCount() const { return _countShow; }
    bool IsRepeatable() const { return _isRepeatable; }
    bool IsRetainable() const { return _isRetainable; }
    bool IsFloat() const { return _isFloat; }
    // Past Idle, LoadAssetBundle and Init.
    bool IsShowing() const;

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIDestroy() override;
    virtual void OnUGUIBackKey();
    virtual void Hide();
    void HideAndDestroy();

    // Written by the manager when the popup is made from its configuration row.
    void SetPrefabName3DFromConfig(const std::string& name) { _prefabName3D = name; }

protected:
    int _id = 0;
    platform::Handle<platform::Animator> _animator;
    bool _isFloat = false;
    bool _isRepeatable = false;
    bool _isRetainable = true;
    std::any _attachedData;
    Callback _onEnterCallback;
    Callback _onCloseCallback;
    int _countShow = 0;
};

// App-side popup base with a typed id; every configured popup class offers
// the four-argument constructor.
class MyUGUIPopup : public MyUGUIPopupBase {
public:
    MyUGUIPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);
    MyUGUIPopup(EPopupID id, std::string prefabNameCanvas, std::string prefabName3D, bool isFloat = false,
                bool isRepeatable = false);

    EPopupID ID() const { return static_cast<EPopupID>(_id); }
};

class MyUGUIPopupOverlay : public std::enable_shared_from_this<MyUGUIPopupOverlay> {
public:
    static inline const std::string PREFAB_NAME = "PopupOverlay";

    MyUGUIPopupOverlay() = default;

    platform::GameObject* GameObject() const { return _gameObject.Get(); }
    void SetGameObject(platform::GameObject* gameObject) { _gameObject = gameObject; }
    platform::Transform* Transform() const;

    void Show();
    void Hide();
    void _OnClickClose(platform::PointerEventData& eventData);

    static platform::GameObject* CreateTemplate();

private:
    platform::Handle<platform::GameObject> _gameObject;
    platform::Handle<platform::Animator> _animator;
    platform::Handle<MyUGUIButton> _button;
};
