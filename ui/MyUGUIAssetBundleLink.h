// The UI framework's link to the asset-bundle service: templates of screens,
// popups and the manager's own objects may come from a bundle instead of the
// resource store. The UI loads its bundles in the unremovable cache mode.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/AssetBundle.h"
#include "platform/GameObject.h"

using MyUGUIAssetBundle = AssetBundle;
using MyUGUIAssetBundlePtr = std::shared_ptr<MyUGUIAssetBundle>;

namespace MyUGUIAssetBundleLink {

// Asks for the bundle; onComplete receives it (nullptr after a failure), during
// the call when it is cached already.
void Load(const std::string& url, int version, std::function<void(MyUGUIAssetBundlePtr)> onComplete);
// The bundle already loaded under that url and version, or nullptr.
MyUGUIAssetBundlePtr Get(const std::string& url, int version);
// A copy of the bundle's template asset named `name`, or nullptr.
platform::GameObject* Instantiate(const MyUGUIAssetBundlePtr& bundle, const std::string& name);

}  // namespace MyUGUIAssetBundleLink
