// Shared enumerations of the UI framework: lifecycle states of screens, popups
// and HUDs, the engine-scene machine's states and the app's id enumerations.
#pragma once

#include <cstdint>
#include <string>

enum class EBaseState : std::int32_t {
    Idle = 0,
    LoadAssetBundle = 1,
    Init = 2,
    Enter = 3,
    Visible = 4,
    Update = 5,
    Exit = 6,
    Invisible = 7,
};

enum class EEngineSceneState : std::int32_t {
    Idle = 0,
    Unload = 1,
    Unloading = 2,
    Load = 3,
    Loading = 4,
    PosLoad = 5,
    Update = 6,
};

// The app's ids: the core screen manager sees them only as ints.
enum class EEngineSceneID : std::int32_t {
    MainEngineScene = 0,
};

enum class ESceneID : std::int32_t {
    MainMenuScene = 0,
    GameScene = 1,
    SplashScene = 2,
};

enum class EPopupID : std::int32_t {
    Dialog0ButtonPopup = 0,
    Dialog1ButtonPopup = 1,
    Dialog2ButtonsPopup = 2,
    SettingPopup = 3,
    PausePopup = 4,
    ResultPopup = 5,
    ExtraStarPopup = 6,
    ExtraTimePopup = 7,
    ReloadPopup = 8,
    NormalRulePopup = 9,
    LockRulePopup = 10,
    FreeGiftPopup = 11,
    LuckywheelPopup = 12,
    // 13 is the framework samples' popup.
    ConsentPopup = 14,
    GamesServicePopup = 15,
    PlaceholderAdPopup = 16,
};

const char* ToString(EBaseState state);
const char* ToString(EEngineSceneState state);
// The member name, or nullptr when no member has that value.
const char* EnumName(EEngineSceneID id);
const char* EnumName(ESceneID id);
const char* EnumName(EPopupID id);
