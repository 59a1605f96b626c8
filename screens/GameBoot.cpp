/*
 * Builds one run of the game and takes it down again. RegisterTypes and RegisterGameScreen fill
 * the class registries; a GameServices context then makes the engine, points the static facades
 * and managers at their services and pushes undo entries for what it sets; Start adds the engine
 * scene and the booter that leads to the splash screen. Teardown goes the other way: Stop lets
 * components save, and the context's destructor ends the engine first and then runs the undo
 * entries from the back. g_current keeps a second context from touching statics that the first one
 * wired.
 */
#include "screens/GameBoot.h"

#include <memory>
#include <utility>

#include "board/GameBoardView.h"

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
#include "screens/CrossPromotionBanner.h"
#include "screens/FreeGiftPopup.h"
#include "screens/GamesServicePopup.h"
#include "screens/LuckywheelPopup.h"
#include "screens/PausePopup.h"
#include "screens/PlaceholderAdPopup.h"
#include "screens/ResultPopup.h"
#include "screens/ScreenTexts.h"
#include "screens/ScreensRegistration.h"
#include "screens/SplashScene.h"
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "services/ReOpenAdsManager.h"
#include "services/ServicesConfig.h"
#include "services/ServicesHooks.h"
#include "services/ServicesStarter.h"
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

// Closing the dialog without an answer (the back key, a screen change) leaves
// consent required: the consent flow asks again.
bool ShowConsentForm(std::function<void(std::optional<bool>)> onAnswer) {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (manager == nullptr) return false;
    // The answer lives on the heap, shared by the two buttons and the close callback, because all
    // three can run after this function has returned. A button only writes it; onAnswer gets it
    // when the popup closes, empty if no button was clicked.
    auto answer = std::make_shared<std::optional<bool>>();
    auto* dialog = dynamic_cast<MyUGUIPopup2Buttons*>(manager->ShowPopup(
        EPopupID::ConsentPopup, [answer, onAnswer](MyUGUIPopupBase*) { onAnswer(*answer); }));
    if (dialog == nullptr) return false;
    dialog->SetData(ScreenTexts::Text("CONSENT_POPUP_TITLE"), ScreenTexts::Text("CONSENT_POPUP_BODY"),
                    ScreenTexts::Text("BUTTON_DECLINE"), [answer](const std::any&) { *answer = false; },
                    ScreenTexts::Text("BUTTON_AGREE"), [answer](const std::any&) { *answer = true; }, true);
    return true;
}

// ---- the services context ------------------------------------------------------

namespace {

// Set by the one context that wires the statics and cleared in its _Unwire, which also runs when
// wiring throws.
GameServices* g_current = nullptr;

// The booter shows the game once per process; every context is a new start.
class BooterFlag : public MyUGUIBooter {
public:
    static void Clear() { _isBooted = false; }
};

// Wiring and undo share this list, so a popup with its own generator needs its line only here.
// Null puts the popups back on the default generator.
void SetPopupRandoms(platform::Random* random) {
    ResultPopup::SetRandom(random);
    PausePopup::SetRandom(random);
    FreeGiftPopup::SetRandom(random);
    LuckywheelPopup::SetRandom(random);
    CrossPromotionBanner::SetRandom(random);
}

}  // namespace

// The desktop's services, for the life of the context.
struct GameServices::Desktop {
    std::unique_ptr<platform::FileAnalyticsService> analytics;
    std::unique_ptr<platform::StoredConsentService> consent;
    std::unique_ptr<platform::FileGamesService> games;
    std::unique_ptr<platform::FileCloudKeyValueStore> cloud;
    std::unique_ptr<platform::DBusNotificationService> notifications;
    std::unique_ptr<platform::PlaceholderAdsService> ads;
    int flushHook = 0;

    // Needs a live engine: consent keeps its answer in the engine's preferences, and the flush
    // hook is registered with the engine.
    explicit Desktop(platform::Engine& engine) {
        const std::string folder = platform::ServiceFiles::DataDirectory();
        platform::FileAnalyticsService::Options analyticsOptions;
        analyticsOptions.directory = folder;
        analytics = std::make_unique<platform::FileAnalyticsService>(std::move(analyticsOptions));
        consent = std::make_unique<platform::StoredConsentService>(engine.Preferences());
        consent->SetPresenter(ShowConsentForm);
        games = std::make_unique<platform::FileGamesService>(folder, GameCenterManager::AchievementDefinitions(),
                                                             GameCenterManager::LeaderboardIds());
        platform::FileGamesService* account = games.get();
        games->SetPresenter(
            [account](platform::FileGamesService::Screen screen) { GamesServicePopup::Open(*account, screen); });
        cloud = std::make_unique<platform::FileCloudKeyValueStore>(folder);
        const bool isSystemdTimers = platform::DBusNotificationService::SystemdTimersAvailable();
        platform::DBusNotificationService::Options notificationOptions;
        notificationOptions.appName = "Quillmere";
        notificationOptions.useSystemdTimers = isSystemdTimers;
        // Local time for the reminders' wording; UTC once the engine has gone.
        notificationOptions.localNowMs = [] {
            // Minutes to milliseconds: an offset of 120 adds 7,200,000. The LL suffix keeps the
            // product in 64 bits.
            const std::int64_t offset =
                platform::Engine::HasCurrent() ? platform::Engine::Current().LocalUtcOffsetMinutes() * 60000LL : 0;
            return MyLocalTime::CurrentUnixTime() + offset;
        };
        notifications = std::make_unique<platform::DBusNotificationService>(std::move(notificationOptions));
        ads = std::make_unique<platform::PlaceholderAdsService>();
        ads->SetPresenter(PlaceholderAdPopup::Open);
        // The account and the cloud copy reach their files at the end of the frame that changed them.
        platform::FileCloudKeyValueStore* store = cloud.get();
        // Several changes within one frame cost one flush each for the account and the cloud copy,
        // and a frame that leaves both clean flushes nothing.
        flushHook = engine.AddPhaseHook(platform::FramePhase::EndOfFrame, [account, store] {
            if (account->IsDirty()) account->Flush();
            if (store->IsDirty()) store->Flush();
        });
        platform::Log::Info("[GameServices] GameServices(): services keep their files in \"" + folder + "\"" +
                            (isSystemdTimers ? "; reminders wait in systemd timers." : "."));
    }

    OutsideServices Services() const {
        return {analytics.get(), ads.get(), games.get(), cloud.get(), notifications.get(), consent.get(), nullptr};
    }

    // While the engine still runs: reminders asked for on the way out reach
    // their timers, and the account and the cloud copy their files.
    void Release(platform::Engine& engine) {
        // The hook goes while the engine is still there to take it back; _Unwire calls this
        // between joining the workers and destroying the engine. The two flushes stand in for the
        // frame end that will no longer come.
        if (flushHook != 0) engine.RemovePhaseHook(flushHook);
        flushHook = 0;
        notifications->WaitIdle();
        games->Flush();
        cloud->Flush();
    }
};

GameServices* GameServices::Current() { return g_current; }

GameServices::GameServices(GameServicesOptions options) {
    // A second context still gets its own engine, so Engine() works, but it leaves g_current and
    // _isActive alone, and its destructor therefore runs no undo.
    if (g_current != nullptr) {
        platform::Log::Error("[GameServices] GameServices(): another services context is alive; this one wires "
                             "nothing.");
        _engine = std::make_unique<platform::Engine>(std::move(options.engine));
        return;
    }
    g_current = this;
    _isActive = true;
    try {
        _Wire(options);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the entries already pushed must be
        // run here before the exception goes on.
        _Unwire();
        throw;
    }
}

GameServices::~GameServices() {
    if (_isActive) {
        _Unwire();
    } else if (_engine) {
        _engine->Workers().JoinAll();
        _engine.reset();
    }
}

// The one order of the game's statics. Each step that sets something pushes
// what undoes it; _Unwire runs those from the back.
void GameServices::_Wire(GameServicesOptions& options) {
    BooterFlag::Clear();
    GameBoardView::SetCheatDisableLock(false);
    // First in, so last out: these flags are cleared once everything else is undone.
    _undo.push_back([] {
        GameBoardView::SetCheatDisableLock(false);
        BooterFlag::Clear();
    });

    _engine = std::make_unique<platform::Engine>(std::move(options.engine));
    // Null when the backend is not the headless one, which leaves the size and clock options
    // without effect. A size counts only when both sides are above zero: 1080 by 0 keeps the
    // backend's own.
    if (platform::HeadlessBackend* headless = _engine->Headless()) {
        if (options.screenWidth > 0 && options.screenHeight > 0)
            headless->SetScreenSize(options.screenWidth, options.screenHeight);
        if (options.wallClockMs) headless->SetWallClock(*options.wallClockMs);
    }
    if (options.onEngine) options.onEngine(*_engine);
    OutsideServices services = options.services;
    // Replaces the caller's services as a whole; entries in options.services are not merged in.
    // The Desktop is built on the engine made above, after onEngine has had its turn with it.
    if (options.isDesktopServices) {
        _desktop = std::make_unique<Desktop>(*_engine);
        services = _desktop->Services();
    }

    AnalyticsManager::Reset();
    AnalyticsManager::SetService(services.analytics);
    _undo.push_back([] {
        AnalyticsManager::Reset();
        AnalyticsManager::SetService(nullptr);
    });
    GameCenterManager::Reset();
    GameCenterManager::SetService(services.games);
    GameCenterManager::SetCloud(services.cloud);
    GameCenterManager::SetRandom(options.random);
    _undo.push_back([] {
        GameCenterManager::Reset();
        GameCenterManager::SetService(nullptr);
        GameCenterManager::SetCloud(nullptr);
        GameCenterManager::SetRandom(nullptr);
    });
    MyAdsManager::SetService(services.ads);
    _undo.push_back([] { MyAdsManager::SetService(nullptr); });
    GDPR::SetService(services.consent);
    _undo.push_back([] { GDPR::SetService(nullptr); });
    LocalNotificationManager::Reset();
    LocalNotificationManager::SetService(services.notifications);
    LocalNotificationManager::SetRandom(options.random);
    LocalNotificationManager::SetTextSource(std::move(options.notificationTexts));
    _undo.push_back([] {
        LocalNotificationManager::Reset();
        LocalNotificationManager::SetService(nullptr);
        LocalNotificationManager::SetRandom(nullptr);
        LocalNotificationManager::SetTextSource(nullptr);
    });
    ServicesStarter::SetService(services.onlineCore);
    _undo.push_back([] { ServicesStarter::SetService(nullptr); });
    // Read again from this engine's resources at its first use.
    ServicesConfig::SetCurrent(nullptr);
    _undo.push_back([] { ServicesConfig::SetCurrent(nullptr); });
    SetPopupRandoms(options.popupRandom);
    _undo.push_back([] { SetPopupRandoms(nullptr); });

    // The localization and the asset lists are components of the engine and go with it.
    if (options.isScreens) {
        // Comes before the data and profile contexts, which take their background count from
        // AssetManager.
        MyLocalizationManager::Instance();
        AssetManager::Instance()->LoadLists();
    }
    DataManagerContext data;
    data.Preferences = &_engine->Preferences();
    if (options.isScreens) data.BackgroundQuantity = AssetManager::BackgroundQuantityFunction();
    // The caller's change comes after the defaults and before the move, so it can replace them: a
    // test may set its own BackgroundQuantity here and the manager is built with it. The profile
    // below works alike.
    if (options.data) options.data(data);
    DataManager::SetInstance(std::make_unique<DataManager>(std::move(data)));
    _undo.push_back([] { DataManager::SetInstance(nullptr); });
    ProfileManagerContext profile;
    profile.Preferences = &_engine->Preferences();
    if (options.isScreens) {
        profile.BackgroundQuantity = AssetManager::BackgroundQuantityFunction();
        profile.ShowMessage = [](const std::string& text) {
            // Looked up for each message, as no screen manager need exist at wiring time; without
            // one the message is dropped.
            if (MyUGUIManager* manager = MyUGUIManager::Instance())
                manager->ShowToastMessage(text, EToastMessageDuration::Long);
        };
    }
    if (options.profile) options.profile(profile);
    ProfileManager::SetInstance(std::make_unique<ProfileManager>(std::move(profile)));
    _undo.push_back([] { ProfileManager::SetInstance(nullptr); });
    // Both managers must exist by now. The undo entry is pushed after theirs and so runs before
    // they are removed; its HasInstance checks cover the case that one has already gone.
    ServicesHooks::Install();
    _undo.push_back([] {
        if (DataManager::HasInstance() && ProfileManager::HasInstance())
            ServicesHooks::Uninstall(DataManager::Instance(), ProfileManager::Instance());
    });
    if (options.isScreens) {
        ReOpenAdsManager::SetIsSplashSceneCurrent([] {
            MyUGUIManager* manager = MyUGUIManager::Instance();
            return manager != nullptr && dynamic_cast<SplashScene*>(manager->CurrentScene()) != nullptr;
        });
        _undo.push_back([] { ReOpenAdsManager::SetIsSplashSceneCurrent(nullptr); });
    }
}

// Also handles a half-finished start: without an engine or a Desktop those steps are skipped, and
// just the entries pushed so far run. Components may still call services while the engine is being
// destroyed, so the facades keep their pointers until it is gone.
void GameServices::_Unwire() {
    if (_engine) {
        _engine->Workers().JoinAll();
        if (_desktop) _desktop->Release(*_engine);
        _engine.reset();
    }
    while (!_undo.empty()) {
        auto undo = std::move(_undo.back());
        // Taken off the list before it runs, so no entry can run twice.
        _undo.pop_back();
        undo();
    }
    // Only now, since the facades held raw pointers into the Desktop until the undo entries set
    // them to null.
    _desktop.reset();
    if (g_current == this) g_current = nullptr;
    _isActive = false;
}

void BuildEngineScene(platform::Scene&) {
    // Higher sorting orders draw over lower ones, so the fading canvas covers the on-top canvas,
    // which covers the main one. The gaps leave room for orders in between.
    MakeCanvas("Canvas", 0);
    MakeCanvas("CanvasOnTop", 100);
    MakeCanvas("CanvasSceneFading", 200);
}

void Start(platform::Engine& engine) {
    // Registered before the booter exists, because the booter asks for this scene by its ID on its
    // first frames.
    engine.RegisterScene(ENGINE_SCENE_NAME, BuildEngineScene);
    auto* booter = platform::GameObject::Create("MyUGUIBooter")->AddComponent<MyUGUIBooter>();
    booter->_defaultEngineSceneID = EEngineSceneID::MainEngineScene;
    booter->_defaultSceneID = ESceneID::SplashScene;
}

void Stop(platform::Engine& engine) {
    // Pause comes first: what components save on it can reach the preferences, and the flush then
    // writes that too. The other way round it could stay in memory.
    engine.SendApplicationPause(true);
    engine.Preferences().Flush();
}

std::string CurrentSceneName() {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    MyUGUIScene* scene = manager != nullptr ? manager->CurrentScene() : nullptr;
    // "none" means no manager or no current scene; "unknown" means a scene whose ID has no enum
    // name.
    if (scene == nullptr) return "none";
    const char* name = EnumName(scene->ID());
    return name != nullptr ? name : "unknown";
}

}  // namespace GameBoot
