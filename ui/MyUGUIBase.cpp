#include "ui/MyUGUIBase.h"

MyUGUIBase::MyUGUIBase(std::string prefabName, std::string prefabName3D)
    : _prefabName(std::move(prefabName)), _prefabName3D(std::move(prefabName3D)) {}

MyUGUIBase::~MyUGUIBase() = default;

platform::Transform* MyUGUIBase::TransformCanvas() const {
    platform::GameObject* go = _gameObjectCanvas.Get();
    return go ? go->GetTransform() : nullptr;
}

platform::Transform* MyUGUIBase::Transform3D() const {
    platform::GameObject* go = _gameObject3D.Get();
    return go ? go->GetTransform() : nullptr;
}

bool MyUGUIBase::IsActive() const {
    platform::GameObject* go = _gameObjectCanvas.Get();
    return go != nullptr && go->ActiveSelf() && _state != EBaseState::Idle;
}

bool MyUGUIBase::OnUGUILoadAssetBundle() {
    if (_assetBundleURL.empty() || _isAssetBundleLoaded) return true;
    if (_isAssetBundleLoading) return false;
    _isAssetBundleLoading = true;
    // The completion may come during the call (a cached bundle); one that comes
    // after this object went, or after its views were destroyed, is dropped.
    MyUGUIAssetBundleLink::Load(_assetBundleURL, _assetBundleVersion, _life.Bind([this](MyUGUIAssetBundlePtr bundle) {
        _OnLoadAssetBundleComplete(std::move(bundle));
    }));
    return _isAssetBundleLoaded;
}

void MyUGUIBase::SetAssetBundle(const std::string& url, int versionCode) {
    _assetBundleURL = url;
    _assetBundleVersion = versionCode;
}

void MyUGUIBase::_OnLoadAssetBundleComplete(MyUGUIAssetBundlePtr assetBundle) {
    _assetBundle = std::move(assetBundle);
    _isAssetBundleLoaded = true;
}

void MyUGUIBase::OnUGUIInit() { _isLoaded = true; }

void MyUGUIBase::OnUGUIEnter() {
    // Entering again without an exit (a popup shown while open) starts with no
    // listener of the earlier entry.
    RemoveListeners();
    if (platform::GameObject* go = _gameObjectCanvas.Get()) go->SetActive(true);
    if (platform::GameObject* go = _gameObject3D.Get()) go->SetActive(true);
}

bool MyUGUIBase::OnUGUIVisible() { return true; }

void MyUGUIBase::OnUGUIUpdate(float) {}

void MyUGUIBase::OnUGUIExit() { RemoveListeners(); }

bool MyUGUIBase::OnUGUIInvisible() { return true; }

void MyUGUIBase::OnUGUIDestroy() {
    // The views go with their engine scene: work tied to them goes too.
    RemoveListeners();
    _life.Renew();
    _isAssetBundleLoading = false;
    _isAssetBundleLoaded = false;
    _isLoaded = false;
}
