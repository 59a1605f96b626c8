#include "screens/GameBoot.h"

#include <memory>

#include "content/MyContentTypes.h"
#include "content/MyLocalizationManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "play/GameScene.h"
#include "play/PlayTypes.h"
#include "screens/ScreensRegistration.h"
#include "services/ServicesHooks.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"

namespace GameBoot {

namespace {

constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;

void MakeCanvas(const char* name, int sortingOrder) {
    auto* go = platform::GameObject::Create<platform::RectTransform>(name);
    go->SetLayer("UI");
    auto* canvas = go->AddComponent<platform::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<platform::CanvasScaler>();
    scaler->uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {kDesignWidth, kDesignHeight};
    // The whole design area stays on screen at every window shape; the canvas
    // grows along the axis the window has to spare, and the screens' stretched
    // backgrounds fill that margin.
    scaler->screenMatchMode = platform::CanvasScaler::ScreenMatchMode::Expand;
}

}  // namespace

void RegisterTypes() {
    platform::RegisterUIComponents();
    RegisterContentComponents();
    MyUGUIManager::RegisterFrameworkClasses();
    AssetManager::RegisterTypes();
    ServicesHooks::RegisterComponents();
    ScreensRegistration::RegisterClasses();
}

void RegisterGameScreen() {
    RegisterPlayTypes();
    MyUGUIManager::SceneClasses().Ensure<GameScene>("GameScene");
}

void InstallSingletons(platform::Engine& engine) {
    MyLocalizationManager::Instance();
    AssetManager* assets = AssetManager::Instance();
    assets->LoadLists();

    DataManagerContext data;
    data.Preferences = &engine.Preferences();
    data.BackgroundQuantity = AssetManager::BackgroundQuantityFunction();
    DataManager::SetInstance(std::make_unique<DataManager>(std::move(data)));
    ProfileManagerContext profile;
    profile.Preferences = &engine.Preferences();
    profile.BackgroundQuantity = AssetManager::BackgroundQuantityFunction();
    ProfileManager::SetInstance(std::make_unique<ProfileManager>(std::move(profile)));
    ServicesHooks::Install();
}

void BuildEngineScene(platform::Scene&) {
    MakeCanvas("Canvas", 0);
    MakeCanvas("CanvasOnTop", 100);
    MakeCanvas("CanvasSceneFading", 200);
}

void Start(platform::Engine& engine) {
    engine.RegisterScene(ENGINE_SCENE_NAME, BuildEngineScene);
    auto* booter = platform::GameObject::Create("MyUGUIBooter")->AddComponent<MyUGUIBooter>();
    booter->_defaultEngineSceneID = EEngineSceneID::MainEngineScene;
    booter->_defaultSceneID = ESceneID::SplashScene;
}

std::string CurrentSceneName() {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    MyUGUIScene* scene = manager != nullptr ? manager->CurrentScene() : nullptr;
    if (scene == nullptr) return "none";
    const char* name = EnumName(scene->ID());
    return name != nullptr ? name : "unknown";
}

}  // namespace GameBoot
