#include "screens/GameBoot.h"

#include <memory>

#include "content/MyContentTypes.h"
#include "content/MyLocalizationManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyTime.h"
#include "platform/AdsService.h"
#include "platform/AnalyticsService.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/ConsentService.h"
#include "platform/DBusNotificationService.h"
#include "platform/Engine.h"
#include "platform/GamesService.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/ServiceFiles.h"
#include "play/GameScene.h"
#include "play/PlayTypes.h"
#include "screens/GamesServicePopup.h"
#include "screens/PlaceholderAdPopup.h"
#include "screens/ScreenTexts.h"
#include "screens/ScreensRegistration.h"
#include "screens/SplashScene.h"
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "services/ReOpenAdsManager.h"
#include "services/ServicesHooks.h"
#include "toolkit/samples/MyUGUISamples.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"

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

// The desktop's services, for the run of the app.
struct DesktopServices {
    std::unique_ptr<platform::FileAnalyticsService> analytics;
    std::unique_ptr<platform::StoredConsentService> consent;
    std::unique_ptr<platform::FileGamesService> games;
    std::unique_ptr<platform::FileCloudKeyValueStore> cloud;
    std::unique_ptr<platform::DBusNotificationService> notifications;
    std::unique_ptr<platform::PlaceholderAdsService> ads;
    int flushHook = 0;
};

std::unique_ptr<DesktopServices>& Desktop() {
    static std::unique_ptr<DesktopServices> services;
    return services;
}

}  // namespace

void RegisterTypes() {
    platform::RegisterUIComponents();
    RegisterContentComponents();
    MyUGUIManager::RegisterFrameworkClasses();
    AssetManager::RegisterTypes();
    ServicesHooks::RegisterComponents();
    ScreensRegistration::RegisterClasses();
    RegisterToolkitSamples();  // the samples engine scene of the configuration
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
    profile.ShowMessage = [](const std::string& text) {
        if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowToastMessage(text, EToastMessageDuration::Long);
    };
    ProfileManager::SetInstance(std::make_unique<ProfileManager>(std::move(profile)));
    ServicesHooks::Install();
    ReOpenAdsManager::SetIsSplashSceneCurrent([] {
        MyUGUIManager* manager = MyUGUIManager::Instance();
        return manager != nullptr && dynamic_cast<SplashScene*>(manager->CurrentScene()) != nullptr;
    });
}

void InstallDesktopServices(platform::Engine& engine) {
    UninstallDesktopServices();
    auto services = std::make_unique<DesktopServices>();
    const std::string folder = platform::ServiceFiles::DataDirectory();

    platform::FileAnalyticsService::Options analytics;
    analytics.directory = folder;
    services->analytics = std::make_unique<platform::FileAnalyticsService>(std::move(analytics));
    AnalyticsManager::SetService(services->analytics.get());

    services->consent = std::make_unique<platform::StoredConsentService>(engine.Preferences());
    services->consent->SetPresenter(ShowConsentForm);
    GDPR::SetService(services->consent.get());

    services->games = std::make_unique<platform::FileGamesService>(folder, GameCenterManager::AchievementDefinitions(),
                                                                   GameCenterManager::LeaderboardIds());
    platform::FileGamesService* games = services->games.get();
    games->SetPresenter([games](platform::FileGamesService::Screen screen) { GamesServicePopup::Open(*games, screen); });
    GameCenterManager::SetService(games);

    services->cloud = std::make_unique<platform::FileCloudKeyValueStore>(folder);
    GameCenterManager::SetCloud(services->cloud.get());

    const bool isSystemdTimers = platform::DBusNotificationService::SystemdTimersAvailable();
    platform::DBusNotificationService::Options notifications;
    notifications.appName = "Quillmere";
    notifications.useSystemdTimers = isSystemdTimers;
    notifications.localNowMs = [] {
        return MyLocalTime::CurrentUnixTime() + platform::Engine::Current().LocalUtcOffsetMinutes() * 60000LL;
    };
    services->notifications = std::make_unique<platform::DBusNotificationService>(std::move(notifications));
    LocalNotificationManager::SetService(services->notifications.get());

    services->ads = std::make_unique<platform::PlaceholderAdsService>();
    services->ads->SetPresenter(PlaceholderAdPopup::Open);
    MyAdsManager::SetService(services->ads.get());

    // The account and the cloud copy reach their files at the end of the frame that changed them.
    platform::FileCloudKeyValueStore* cloud = services->cloud.get();
    services->flushHook = engine.AddPhaseHook(platform::FramePhase::EndOfFrame, [games, cloud] {
        if (games->IsDirty()) games->Flush();
        if (cloud->IsDirty()) cloud->Flush();
    });
    platform::Log::Info("[GameBoot] InstallDesktopServices(): services keep their files in \"" + folder + "\"" +
                        (isSystemdTimers ? "; reminders wait in systemd timers." : "."));
    Desktop() = std::move(services);
}

// Closing the dialog without an answer (the back key, a screen change) leaves
// consent required: the consent flow asks again.
bool ShowConsentForm(std::function<void(std::optional<bool>)> onAnswer) {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (manager == nullptr) return false;
    auto answer = std::make_shared<std::optional<bool>>();
    auto* dialog = dynamic_cast<MyUGUIPopup2Buttons*>(manager->ShowPopup(
        EPopupID::ConsentPopup, [answer, onAnswer](MyUGUIPopupBase*) { onAnswer(*answer); }));
    if (dialog == nullptr) return false;
    dialog->SetData(ScreenTexts::Text("CONSENT_POPUP_TITLE"), ScreenTexts::Text("CONSENT_POPUP_BODY"),
                    ScreenTexts::Text("BUTTON_DECLINE"), [answer](const std::any&) { *answer = false; },
                    ScreenTexts::Text("BUTTON_AGREE"), [answer](const std::any&) { *answer = true; }, true);
    return true;
}

void UninstallDesktopServices() {
    auto& services = Desktop();
    if (!services) return;
    if (platform::Engine::HasCurrent() && services->flushHook != 0)
        platform::Engine::Current().RemovePhaseHook(services->flushHook);
    // Reminders asked for on the way out reach their timers before the service goes.
    services->notifications->WaitIdle();
    services->games->Flush();
    services->cloud->Flush();
    GameCenterManager::Reset();
    if (ProfileManager::HasInstance()) ProfileManager::Instance().SetCloud(nullptr);
    AnalyticsManager::SetService(nullptr);
    GDPR::SetService(nullptr);
    GameCenterManager::SetService(nullptr);
    GameCenterManager::SetCloud(nullptr);
    LocalNotificationManager::SetService(nullptr);
    MyAdsManager::SetService(nullptr);
    services.reset();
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

void Stop(platform::Engine& engine) {
    engine.SendApplicationPause(true);
    engine.Preferences().Flush();
}

std::string CurrentSceneName() {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    MyUGUIScene* scene = manager != nullptr ? manager->CurrentScene() : nullptr;
    if (scene == nullptr) return "none";
    const char* name = EnumName(scene->ID());
    return name != nullptr ? name : "unknown";
}

}  // namespace GameBoot
