// Base of every screen, HUD and popup: the lifecycle state stepped by the
// screen manager's machines, the template names of the canvas and 3D views,
// the views themselves and an optional asset-bundle source for the templates.
#pragma once

#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "ui/MyUGUIAssetBundleLink.h"
#include "ui/MyUGUITypes.h"

class MyUGUIBase : public std::enable_shared_from_this<MyUGUIBase> {
public:
    MyUGUIBase(std::string prefabName, std::string prefabName3D);
    virtual ~MyUGUIBase() = default;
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
    void _OnLoadAssetBundleComplete(MyUGUIAssetBundlePtr assetBundle);
};
