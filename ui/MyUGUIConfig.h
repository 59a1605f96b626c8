// The two UI configuration assets read by the screen manager at start:
// the engine scenes with their HUD and screens, and the popups.
// Stored as JSON config assets ({"kind": "config", ...}) under "Configs/UGUI/".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct MyUGUIConfigScene {
    bool IsFoldOut = false;
    int ID = 0;
    int ScriptPathIndex = 0;
    int PrefabNameIndexCanvas = 0;
    int PrefabNameIndex3D = 0;
    std::string ScriptPath;
    std::string ScriptName;
    std::string PrefabNameCanvas;
    std::string PrefabName3D;
    std::string AssetBundleURL;
    int AssetBundleVersion = 0;
    bool IsInitWhenLoadEngineScene = false;
    bool IsHideHUD = false;
    float FadeInDuration = 0.0f;
    float FadeOutDuration = 0.0f;
};

struct MyUGUIConfigEngineScene {
    bool IsFoldOut = false;
    int ID = 0;
    std::string SceneName;
    int SceneNameIndex = 0;
    int HUDScriptPathIndex = 0;
    int HUDPrefabNameIndexCanvas = 0;
    int HUDPrefabNameIndex3D = 0;
    std::string HUDScriptPath;
    std::string HUDScriptName;
    std::string HUDPrefabNameCanvas;
    std::string HUDPrefabName3D;
    std::vector<MyUGUIConfigScene> ListScene;
};

struct MyUGUIConfigEngineScenes {
    std::vector<MyUGUIConfigEngineScene> ListEngineScene;

    // Reads the asset at "Configs/UGUI/MyUGUIConfigEngineScenes.asset"; nullptr when
    // it is missing or damaged (the resource store logs why). Rows that are not
    // objects are skipped with an error line; fields of the wrong type keep their defaults.
    static std::shared_ptr<MyUGUIConfigEngineScenes> Load(const std::string& path);
    static MyUGUIConfigEngineScenes FromJson(const nlohmann::json& data);
};

struct MyUGUIConfigPopup {
    bool IsFoldOut = false;
    int ID = 0;
    int ScriptPathIndex = 0;
    std::string ScriptPath;
    std::string ScriptName;
    int PrefabNameIndexCanvas = -1;
    int PrefabNameIndex3D = -1;
    std::string PrefabNameCanvas;
    std::string PrefabName3D;
    std::string AssetBundleURL;
    int AssetBundleVersion = 0;
};

struct MyUGUIConfigPopups {
    int NumDefault = 0;
    std::vector<MyUGUIConfigPopup> ListPopup;

    static std::shared_ptr<MyUGUIConfigPopups> Load(const std::string& path);
    static MyUGUIConfigPopups FromJson(const nlohmann::json& data);
};

// Authoring-only groups; the running program never reads them.
struct MyUGUIConfigGroup {
    bool IsFoldOut = false;
    std::string Name;
    int NumDefault = 0;
    std::vector<std::string> ListID;
};

struct MyUGUIConfigGroups {
    std::string Directory = "Assets/";
    std::vector<MyUGUIConfigGroup> ListGroup;
};
