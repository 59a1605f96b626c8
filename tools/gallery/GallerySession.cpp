/*
 * Boots the real game inside the process and steers it by stepping frames until a condition holds.
 * The constructor wires local services and seeded generators into a GameServices context, applies
 * language and profile, and starts the game; the engine pointer is borrowed from that context.
 * Until is the base of the waiting calls, and Menu, StartGame and PlayToEnd are built on those.
 * Waits are bounded in game time and report failure by false or null, so callers must check the
 * result before going on.
 */
#include "tools/gallery/GallerySession.h"

#include <cmath>
#include <utility>

#include "board/GameBoardView.h"
#include "content/MyLocalizationManager.h"
#include "data/ProfileManager.h"
#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "play/GameScene.h"
#include "screens/GameBoot.h"
#include "screens/MainMenuScene.h"
#include "tools/gallery/LayoutChecks.h"
#include "ui/MyUGUIManager.h"

namespace gallery {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest frame, so 0.5 seconds is 30 frames and 15 seconds is 900; plain truncation
// could lose a frame to float error.
int FramesOf(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

// Every state other than Update and Idle counts as moving, so a state added to the enum makes
// Settle wait by default.
bool InTransition(EBaseState state) {
    return state != EBaseState::Update && state != EBaseState::Idle;
}

}  // namespace

// The popup generator gets the next seed, so its draws neither repeat nor shift those of the main
// one.
Session::Session(SessionOptions options)
    : options_(std::move(options)), random_(options_.seed), popupRandom_(options_.seed + 1) {
    GameBoot::RegisterTypes();
    GameBoot::RegisterGameScreen();
    platform::Random::Default().Seed(options_.seed);

    GameBoot::GameServicesOptions services;  // preferences in memory
#ifdef QM_RESOURCE_ROOT
    services.engine.resourceRoot = QM_RESOURCE_ROOT;
#endif
    // The backend is moved out, so options_.backend is null from here on.
    services.engine.backend = std::move(options_.backend);
    services.screenWidth = options_.width;
    services.screenHeight = options_.height;
    services.wallClockMs = options_.wallClockMs;
    // The context gets pointers to members of this session. They are declared before context_, so
    // they are destroyed after it; keep that order.
    services.services = {&analytics_, &ads_, &games_, &cloud_, &notifications_, nullptr, nullptr};
    services.random = &random_;
    services.popupRandom = &popupRandom_;
    context_ = std::make_unique<GameBoot::GameServices>(std::move(services));
    engine_ = &context_->Engine();

    // The language is set before Start, so that the first screens already use it. An unknown name
    // is logged as an error and the game keeps its own choice.
    if (!options_.language.empty()) {
        auto language = MyLocalizationManagerBase::LanguageFromName(options_.language);
        if (language.has_value())
            MyLocalizationManager::Instance()->SetLanguage(*language);
        else
            platform::Log::Error("[Gallery] Session(): unknown language \"" + options_.language + "\".");
    }
    // The services exist by now but the booter has not run, so values set here are in place when
    // the start-up steps read them.
    if (options_.prepareProfile) options_.prepareProfile();
    GameBoot::Start(*engine_);
}

// The engine goes, then every static the services context wired.
Session::~Session() = default;

MyUGUIManager& Session::Manager() { return *MyUGUIManager::Instance(); }

void Session::Frames(int n) { engine_->RunFrames(n); }

// Headless: whole frames of the fixed step. A window's frames take what they
// take, so there the game clock decides.
void Session::Seconds(float seconds) {
    if (engine_->Headless() != nullptr) {
        Frames(FramesOf(seconds));
        return;
    }
    const double end = engine_->GameTime() + seconds;
    while (engine_->GameTime() < end) engine_->Step();
}

// The condition is tested once more after the time is up, so a change made by the last frame still
// counts.
bool Session::Until(const std::function<bool()>& done, float maxSeconds) {
    if (engine_->Headless() != nullptr) return engine_->RunUntil(done, FramesOf(maxSeconds));
    const double end = engine_->GameTime() + maxSeconds;
    while (engine_->GameTime() < end) {
        if (done()) return true;
        engine_->Step();
    }
    return done();
}

bool Session::UntilScene(ESceneID id, float maxSeconds) {
    return Until(
        [id] {
            auto* manager = MyUGUIManager::Instance();
            auto* scene = manager ? manager->CurrentScene() : nullptr;
            // The state alone is not enough: when the next scene differs from the current one, a
            // change is pending and this scene is about to go.
            return scene && scene->ID() == id && scene->State() == EBaseState::Update &&
                   manager->NextSceneBase() == manager->CurrentSceneBase();
        },
        maxSeconds);
}

bool Session::UntilPopup(EPopupID id, float maxSeconds) {
    return Until(
        [id] {
            auto* manager = MyUGUIManager::Instance();
            auto* popup = manager ? manager->CurrentPopup() : nullptr;
            return popup && popup->ID() == id && popup->State() == EBaseState::Update;
        },
        maxSeconds);
}

// Waits up to 10 seconds for calm and then runs the extra time in either case. The result tells
// just whether the transitions ended.
bool Session::Settle(float seconds) {
    bool calm = Until(
        [] {
            auto* manager = MyUGUIManager::Instance();
            // No manager yet means the game is still starting, so the wait goes on.
            if (manager == nullptr) return false;
            if (manager->NextSceneBase() != manager->CurrentSceneBase()) return false;
            if (auto* scene = manager->CurrentSceneBase(); scene && InTransition(scene->State())) return false;
            for (const auto& popup : manager->ListPopup())
                if (popup && InTransition(popup->State())) return false;
            return true;
        },
        10.0f);
    Seconds(seconds);
    return calm;
}

// Has an effect on the headless backend alone; with a window backend the call does nothing.
void Session::Resize(int width, int height) {
    if (platform::HeadlessBackend* headless = engine_->Headless()) headless->SetScreenSize(width, height);
}

MainMenuScene* Session::Menu() {
    if (!UntilScene(ESceneID::MainMenuScene)) return nullptr;
    return dynamic_cast<MainMenuScene*>(Manager().CurrentScene());
}

// Answers for this moment without waiting and gives null on another screen. Ask again after
// stepping frames, because the scene may have changed.
GameScene* Session::Game() {
    auto* scene = Manager().CurrentScene();
    return scene && scene->ID() == ESceneID::GameScene ? dynamic_cast<GameScene*>(scene) : nullptr;
}

// Waits for the menu through Menu() and calls the handler directly. True means that the handler
// ran, not that a game has started.
bool Session::ClickMode(EGameMode mode) {
    MainMenuScene* menu = Menu();
    if (menu == nullptr) return false;
    platform::PointerEventData click;
    switch (mode) {
        case EGameMode::Challenge: menu->_OnClickChallenge(click); break;
        case EGameMode::Endless: menu->_OnClickEndless(click); break;
        case EGameMode::LimitedTime: menu->_OnClickLimitedTime(click); break;
        case EGameMode::TimeBomb: menu->_OnClickTimeBomb(click); break;
    }
    return true;
}

// The counters must be cleared before the click, since the rule popups would otherwise hold up the
// start. Three waits of up to 15 seconds each follow one another: menu, game screen, running play.
bool Session::StartGame(EGameMode mode) {
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetShowNormalRulePopup(0);
    profile.SetShowLockRulePopup(0);
    if (!ClickMode(mode)) return false;
    if (!UntilScene(ESceneID::GameScene)) return false;
    return Until([this] { return Game() && Game()->IsStarted(); }, 15.0f);
}

bool Session::Tap(const platform::GameObject* go) {
    const platform::Rect r = ScreenRectOf(go);
    if (r.width <= 0 || r.height <= 0) return false;
    // The rectangle is measured from the other vertical end than the pointer, so y is flipped: on
    // a screen 960 high, a centre at 200 becomes 760.
    const platform::Vector2 centre{r.x + r.width * 0.5f, platform::UISystem::Current().ScreenSize().y - r.center().y};
    platform::InputState& input = platform::UISystem::Current().Input();
    input.PointerDown(centre);
    // The frame between down and up lets the game see the press before the release.
    Frames(1);
    input.PointerUp(centre);
    Frames(1);
    return true;
}

// Both tiles are clicked without a frame in between, so the caller has to step frames before the
// board can act on the pair.
bool Session::TapHintedPair() {
    GameScene* game = Game();
    GameBoardView* board = game ? game->BoardView() : nullptr;
    if (board == nullptr) return false;
    auto pair = board->GetValidPairView();
    if (!pair) return false;
    game->_OnClickPieceView(pair->first);
    game->_OnClickPieceView(pair->second);
    return true;
}

// Needs a started game, since one that is not running counts as ended and gives true at once. The
// end is noticed on the pass after the last pair, so maxPairs must be larger than the number of
// pairs.
bool Session::PlayToEnd(int maxPairs) {
    for (int i = 0; i < maxPairs; ++i) {
        GameScene* game = Game();
        if (game == nullptr) return false;
        if (!game->IsStarted()) return true;
        // Tiles are tapped when the board has finished with the previous pair. The level can end
        // during this wait, so the end also stops it and is tested again below.
        if (!Until([this] { return Game() && (!Game()->IsProcessing() || !Game()->IsStarted()); }, 10.0f))
            return false;
        if (!Game()->IsStarted()) return true;
        if (!TapHintedPair()) return false;
        Frames(1);
    }
    return false;
}

}  // namespace gallery
