#include "ui/MyUGUIAssetBundleLink.h"

#include "content/MyAssetBundleManager.h"
#include "platform/Template.h"

// The UI keeps its bundles for the run: they load in the unremovable cache mode.
namespace MyUGUIAssetBundleLink {

void Load(const std::string& url, int version, std::function<void(MyUGUIAssetBundlePtr)> onComplete) {
    MyAssetBundleManager::Load(url, version, std::move(onComplete), MyAssetBundleManager::ECacheMode::UnremovableCache);
}

MyUGUIAssetBundlePtr Get(const std::string& url, int version) { return MyAssetBundleManager::Get(url, version); }

platform::GameObject* Instantiate(const MyUGUIAssetBundlePtr& bundle, const std::string& name) {
    if (!bundle) return nullptr;
    auto tpl = bundle->LoadTemplate(name);
    return tpl ? tpl->Instantiate(nullptr) : nullptr;
}

}  // namespace MyUGUIAssetBundleLink
