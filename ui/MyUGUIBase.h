// Base of every screen, HUD and popup: the lifecycle state stepped by the
// screen manager's machines, the template names of the canvas and 3D views,
// the views themselves and an optional asset-bundle source for the templates.
//
// Delayed work has one lifetime, Life(): a callback, routine or listener tied
// to it is dropped once the object is freed (a popup closed for good, the
// popup lists cleared by an engine-scene switch) or its views are destroyed
// (OnUGUIDestroy). Listeners added with AddListener are also dropped at exit
// and at the next entry, so a screen adds them in OnUGUIEnter (after the
// base's) and never removes them by hand:
//
//   void PausePopup::OnUGUIEnter() {
//       MyUGUIPopup::OnUGUIEnter();
//       AddListener(_buttonClose->OnEventPointerClick(), [this](platform::PointerEventData&) { _OnClickClose(); });
//       MyCoroutiner::ExecuteAfterDelayTime(0.5f, [this] { _ShowBanner(); }, Life());
//       MyCoroutiner::Start("PausePopup_Blink", _DoBlink(), Life());
//   }
//
// Nothing captured as `this` in such work can then outlive the object.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/MyLifeToken.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "ui/MyUGUIAssetBundleLink.h"
#include "ui/MyUGUITypes.h"

class MyUGUIBase : public std::enable_shared_from_this<MyUGUIBase> {
public:
    MyUGUIBase(std::string prefabName, std::string prefabName3D);
    virtual ~MyUGUIBase();
    MyUGUIBase(const MyUGUIBase&) = delete;
    MyUGUIBase& operator=(const MyUGUIBase&) = delete;

    EBaseState State() const { return _state; }
    void SetState(EBaseState state) { _state = state; }
    bool IsUseAssetBundle() const { return !_assetBundleURL.empty(); }
    const std::string& PrefabName() const { return _prefabName; }
    const std::string& PrefabName3D() const { return _prefabName3D; }
    platform::GameObject* GameObject() const { return _gameObjectCanvas.Get(); }
    void SetGameObject(platform::GameObject* gameObject) { _gameObjectCanvas = gameObject; }
    platform::GameObject* GameObjectCanvas() const { return _gameObjectCanvas.Get(); }
    void SetGameObjectCanvas(platform::GameObject* gameObject) { _gameObjectCanvas = gameObject; }
    platform::GameObject* GameObject3D() const { return _gameObject3D.Get(); }
    void SetGameObject3D(platform::GameObject* gameObject) { _gameObject3D = gameObject; }
    platform::Transform* Transform() const { return TransformCanvas(); }
    platform::Transform* TransformCanvas() const;
    platform::Transform* Transform3D() const;
    const MyUGUIAssetBundlePtr& Bundle() const { return _assetBundle; }
    // The canvas view exists, is itself active, and the state is not Idle.
    bool IsActive() const;
    bool IsLoaded() const { return _isLoaded; }
    void SetIsLoaded(bool isLoaded) { _isLoaded = isLoaded; }
    const std::string& AssetBundleURL() const { return _assetBundleURL; }
    int AssetBundleVersion() const { return _assetBundleVersion; }

    // True once there is no bundle to wait for.
    bool OnUGUILoadAssetBundle();
    void SetAssetBundle(const std::string& url, int versionCode);
    void SetPrefabName3D(const std::string& prefabName3D) { _prefabName3D = prefabName3D; }

    // The life of this object's delayed work (see the top of this file).
    const MyLifeToken& Life() const { return _life; }
    // Adds `fn` to `event`, tied to Life(); the base keeps the scoped listener
    // and drops it at exit (OnUGUIExit), at the next entry (OnUGUIEnter) or
    // when the object goes. Returns the
    // event's id of the listener, for an earlier event.RemoveListener(id).
    template <class... Args, class Fn>
    int AddListener(platform::UIEvent<Args...>& event, Fn&& fn) {
        _listeners.push_back(event.AddScopedListener(std::forward<Fn>(fn), _life.Owner()));
        return _listeners.back().Id();
    }
    // Drops every listener added with AddListener.
    void RemoveListeners() { _listeners.clear(); }

    virtual void OnUGUIInit();
    virtual void OnUGUIEnter();
    virtual bool OnUGUIVisible();
    virtual void OnUGUIUpdate(float deltaTime);
    virtual void OnUGUIExit();
    virtual bool OnUGUIInvisible();
    virtual void OnUGUIDestroy();

protected:
    EBaseState _state = EBaseState::Idle;
    platform::Handle<platform::GameObject> _gameObjectCanvas;
    platform::Handle<platform::GameObject> _gameObject3D;
    MyUGUIAssetBundlePtr _assetBundle;
    std::string _assetBundleURL;
    std::string _prefabName;
    std::string _prefabName3D;
    int _assetBundleVersion = 0;
    bool _isAssetBundleLoading = false;
    bool _isAssetBundleLoaded = false;
    bool _isLoaded = false;

private:
    MyLifeToken _life;
    std::vector<platform::ScopedListener> _listeners;

    void _OnLoadAssetBundleComplete(MyUGUIAssetBundlePtr assetBundle);
};
