/*
 * Turns the UI framework's enum values into their member names through plain switches. Lifecycle
 * and engine-scene states always yield printable text, while the id lookups return nullptr for a
 * number that matches no member, so they can also test whether an int is a valid id.
 */
#include "ui/MyUGUITypes.h"

// The switch has no default case, so a compiler can warn when a new member is added without a name
// here.
const char* ToString(EBaseState state) {
    switch (state) {
        case EBaseState::Idle: return "Idle";
        case EBaseState::LoadAssetBundle: return "LoadAssetBundle";
        case EBaseState::Init: return "Init";
        case EBaseState::Enter: return "Enter";
        case EBaseState::Visible: return "Visible";
        case EBaseState::Update: return "Update";
        case EBaseState::Exit: return "Exit";
        case EBaseState::Invisible: return "Invisible";
    }
    // Reached only by a value outside the enum, such as one cast from an arbitrary int.
    return "Unknown";
}

const char* ToString(EEngineSceneState state) {
    switch (state) {
        case EEngineSceneState::Idle: return "Idle";
        case EEngineSceneState::Unload: return "Unload";
        case EEngineSceneState::Unloading: return "Unloading";
        case EEngineSceneState::Load: return "Load";
        case EEngineSceneState::Loading: return "Loading";
        case EEngineSceneState::PosLoad: return "PosLoad";
        case EEngineSceneState::Update: return "Update";
    }
    return "Unknown";
}

const char* EnumName(EEngineSceneID id) {
    switch (id) {
        case EEngineSceneID::MainEngineScene: return "MainEngineScene";
    }
    // Callers must test for nullptr before building a std::string from the result, since that is
    // undefined for a null pointer.
    return nullptr;
}

const char* EnumName(ESceneID id) {
    switch (id) {
        case ESceneID::MainMenuScene: return "MainMenuScene";
        case ESceneID::GameScene: return "GameScene";
        case ESceneID::SplashScene: return "SplashScene";
    }
    return nullptr;
}

const char* EnumName(EPopupID id) {
    switch (id) {
        case EPopupID::Dialog0ButtonPopup: return "Dialog0ButtonPopup";
        case EPopupID::Dialog1ButtonPopup: return "Dialog1ButtonPopup";
        case EPopupID::Dialog2ButtonsPopup: return "Dialog2ButtonsPopup";
        case EPopupID::SettingPopup: return "SettingPopup";
        case EPopupID::PausePopup: return "PausePopup";
        case EPopupID::ResultPopup: return "ResultPopup";
        case EPopupID::ExtraStarPopup: return "ExtraStarPopup";
        case EPopupID::ExtraTimePopup: return "ExtraTimePopup";
        case EPopupID::ReloadPopup: return "ReloadPopup";
        case EPopupID::NormalRulePopup: return "NormalRulePopup";
        case EPopupID::LockRulePopup: return "LockRulePopup";
        case EPopupID::FreeGiftPopup: return "FreeGiftPopup";
        case EPopupID::LuckywheelPopup: return "LuckywheelPopup";
        case EPopupID::ConsentPopup: return "ConsentPopup";
        case EPopupID::GamesServicePopup: return "GamesServicePopup";
        case EPopupID::PlaceholderAdPopup: return "PlaceholderAdPopup";
    }
    // The ids have a gap: 12 gives "LuckywheelPopup" and 14 gives "ConsentPopup", but 13 ends here
    // and gives nullptr.
    return nullptr;
}
