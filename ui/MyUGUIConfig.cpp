/*
 * Turns two JSON config assets into plain row structs. Load fetches an asset by path and hands its
 * data to FromJson, which walks the top list and calls one Read function per row; an engine-scene
 * row walks its own nested screen list in the same way. Bad input costs as little as possible: a
 * bad row is logged and left out while its neighbours are still read. Nothing here checks IDs or
 * names, so rows arrive in list order with duplicates kept.
 */
#include "ui/MyUGUIConfig.h"

#include "platform/Json.h"
#include "platform/Resources.h"
#include "ui/MyUGUILog.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using platform::json::Field;

// Returns a reference, either into obj or to the static empty array, so callers can loop without a
// null test or a copy. The object passed in must outlive the loop.
const json& ListField(const json& obj, const char* key, const char* owner) {
    // Static because the reference is returned; a local array would be gone before the caller's
    // loop began.
    static const json empty = json::array();
    auto it = obj.find(key);
    // An absent list is normal and stays silent, while a key with another type, such as a string,
    // is logged below.
    if (it == obj.end()) return empty;
    if (!it->is_array()) {
        MyUGUILog::Error(owner, std::string("] FromJson(): \"") + key + "\" is not a list; it is read as empty.");
        return empty;
    }
    return *it;
}

// Each field passes the row's own initial value as the fallback, so the defaults are kept in one
// place, the struct. A new field needs both a member there and a line here, or it stays at its
// default.
MyUGUIConfigScene ReadScene(const json& j) {
    MyUGUIConfigScene row;
    row.IsFoldOut = Field<bool>(j, "IsFoldOut", row.IsFoldOut);
    row.ID = Field<int>(j, "ID", row.ID);
    row.ScriptPathIndex = Field<int>(j, "ScriptPathIndex", row.ScriptPathIndex);
    row.PrefabNameIndexCanvas = Field<int>(j, "PrefabNameIndexCanvas", row.PrefabNameIndexCanvas);
    row.PrefabNameIndex3D = Field<int>(j, "PrefabNameIndex3D", row.PrefabNameIndex3D);
    row.ScriptPath = Field<std::string>(j, "ScriptPath", row.ScriptPath);
    row.ScriptName = Field<std::string>(j, "ScriptName", row.ScriptName);
    row.PrefabNameCanvas = Field<std::string>(j, "PrefabNameCanvas", row.PrefabNameCanvas);
    row.PrefabName3D = Field<std::string>(j, "PrefabName3D", row.PrefabName3D);
    row.AssetBundleURL = Field<std::string>(j, "AssetBundleURL", row.AssetBundleURL);
    row.AssetBundleVersion = Field<int>(j, "AssetBundleVersion", row.AssetBundleVersion);
    row.IsInitWhenLoadEngineScene = Field<bool>(j, "IsInitWhenLoadEngineScene", row.IsInitWhenLoadEngineScene);
    row.IsHideHUD = Field<bool>(j, "IsHideHUD", row.IsHideHUD);
    row.FadeInDuration = Field<float>(j, "FadeInDuration", row.FadeInDuration);
    row.FadeOutDuration = Field<float>(j, "FadeOutDuration", row.FadeOutDuration);
    return row;
}

MyUGUIConfigEngineScene ReadEngineScene(const json& j) {
    MyUGUIConfigEngineScene row;
    row.IsFoldOut = Field<bool>(j, "IsFoldOut", row.IsFoldOut);
    row.ID = Field<int>(j, "ID", row.ID);
    row.SceneName = Field<std::string>(j, "SceneName", row.SceneName);
    row.SceneNameIndex = Field<int>(j, "SceneNameIndex", row.SceneNameIndex);
    row.HUDScriptPathIndex = Field<int>(j, "HUDScriptPathIndex", row.HUDScriptPathIndex);
    row.HUDPrefabNameIndexCanvas = Field<int>(j, "HUDPrefabNameIndexCanvas", row.HUDPrefabNameIndexCanvas);
    row.HUDPrefabNameIndex3D = Field<int>(j, "HUDPrefabNameIndex3D", row.HUDPrefabNameIndex3D);
    row.HUDScriptPath = Field<std::string>(j, "HUDScriptPath", row.HUDScriptPath);
    row.HUDScriptName = Field<std::string>(j, "HUDScriptName", row.HUDScriptName);
    row.HUDPrefabNameCanvas = Field<std::string>(j, "HUDPrefabNameCanvas", row.HUDPrefabNameCanvas);
    row.HUDPrefabName3D = Field<std::string>(j, "HUDPrefabName3D", row.HUDPrefabName3D);
    // The row's own fields are read before this loop and do not depend on it: with three entries
    // of which the second is a number, ListScene gets two screens and the engine scene is still
    // returned.
    for (const json& s : ListField(j, "ListScene", "MyUGUIConfigEngineScenes")) {
        if (!s.is_object()) {
            MyUGUILog::Error("MyUGUIConfigEngineScenes", "] FromJson(): a screen row is not an object; it is skipped.");
            continue;
        }
        row.ListScene.push_back(ReadScene(s));
    }
    return row;
}

// Popup prefab indexes start at -1, unlike the 0 of screens, so a popup row without these keys
// keeps -1.
MyUGUIConfigPopup ReadPopup(const json& j) {
    MyUGUIConfigPopup row;
    row.IsFoldOut = Field<bool>(j, "IsFoldOut", row.IsFoldOut);
    row.ID = Field<int>(j, "ID", row.ID);
    row.ScriptPathIndex = Field<int>(j, "ScriptPathIndex", row.ScriptPathIndex);
    row.ScriptPath = Field<std::string>(j, "ScriptPath", row.ScriptPath);
    row.ScriptName = Field<std::string>(j, "ScriptName", row.ScriptName);
    row.PrefabNameIndexCanvas = Field<int>(j, "PrefabNameIndexCanvas", row.PrefabNameIndexCanvas);
    row.PrefabNameIndex3D = Field<int>(j, "PrefabNameIndex3D", row.PrefabNameIndex3D);
    row.PrefabNameCanvas = Field<std::string>(j, "PrefabNameCanvas", row.PrefabNameCanvas);
    row.PrefabName3D = Field<std::string>(j, "PrefabName3D", row.PrefabName3D);
    row.AssetBundleURL = Field<std::string>(j, "AssetBundleURL", row.AssetBundleURL);
    row.AssetBundleVersion = Field<int>(j, "AssetBundleVersion", row.AssetBundleVersion);
    return row;
}

}  // namespace

MyUGUIConfigEngineScenes MyUGUIConfigEngineScenes::FromJson(const json& data) {
    MyUGUIConfigEngineScenes asset;
    // Data that is no object, such as a bare list, gives an asset with no rows and no log line
    // here.
    if (!data.is_object()) return asset;
    for (const json& r : ListField(data, "ListEngineScene", "MyUGUIConfigEngineScenes")) {
        if (!r.is_object()) {
            MyUGUILog::Error("MyUGUIConfigEngineScenes",
                             "] FromJson(): an engine-scene row is not an object; it is skipped.");
            continue;
        }
        asset.ListEngineScene.push_back(ReadEngineScene(r));
    }
    return asset;
}

// Callers can tell two cases apart: nullptr means the asset could not be loaded, while a non-null
// result with an empty list means it loaded but held no usable rows.
std::shared_ptr<MyUGUIConfigEngineScenes> MyUGUIConfigEngineScenes::Load(const std::string& path) {
    auto config = platform::Resources::Load<platform::ConfigAsset>(path);
    if (!config) return nullptr;
    return std::make_shared<MyUGUIConfigEngineScenes>(FromJson(config->data));
}

// NumDefault is read on its own and is not compared with the number of rows, so it can differ from
// the size of ListPopup after bad rows are skipped.
MyUGUIConfigPopups MyUGUIConfigPopups::FromJson(const json& data) {
    MyUGUIConfigPopups asset;
    if (!data.is_object()) return asset;
    asset.NumDefault = Field<int>(data, "NumDefault", asset.NumDefault);
    for (const json& r : ListField(data, "ListPopup", "MyUGUIConfigPopups")) {
        if (!r.is_object()) {
            MyUGUILog::Error("MyUGUIConfigPopups", "] FromJson(): a popup row is not an object; it is skipped.");
            continue;
        }
        asset.ListPopup.push_back(ReadPopup(r));
    }
    return asset;
}

std::shared_ptr<MyUGUIConfigPopups> MyUGUIConfigPopups::Load(const std::string& path) {
    auto config = platform::Resources::Load<platform::ConfigAsset>(path);
    if (!config) return nullptr;
    // The rows are copied out of the JSON, so the result does not depend on the loaded config
    // staying in memory.
    return std::make_shared<MyUGUIConfigPopups>(FromJson(config->data));
}
