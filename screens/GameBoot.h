// The game's start: the type registrations, the services context that makes
// the engine and wires the static data, the profile and the services' facades,
// and the engine scene "MainEngineScene" with its canvases and the booter that
// shows the splash screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"

struct DataManagerContext;
struct ProfileManagerContext;

namespace platform {
class AdsService;
class AnalyticsService;
class CloudKeyValueStore;
class ConsentService;
class GamesService;
class NotificationService;
class OnlineServicesCore;
class Random;
class Scene;
}  // namespace platform

namespace GameBoot {

inline constexpr const char* ENGINE_SCENE_NAME = "MainEngineScene";

// Registers every component and screen class the game's templates and
// configuration rows name. Safe to call again.
void RegisterTypes();
// Registers the game screen of the play library and its components (left out
// of RegisterTypes so that tests can stand in for it).
void RegisterGameScreen();
// The outside services a run of the game talks to, none owned by the
// services context. An entry left none is the facade's process-wide
// in-memory stand-in.
struct OutsideServices {
    platform::AnalyticsService* analytics = nullptr;
    platform::AdsService* ads = nullptr;
    platform::GamesService* games = nullptr;
    platform::CloudKeyValueStore* cloud = nullptr;
    platform::NotificationService* notifications = nullptr;
    platform::ConsentService* consent = nullptr;
    platform::OnlineServicesCore* onlineCore = nullptr;
};

struct GameServicesOptions {
    // The backend (headless by default), the resource root, the preference store.
    platform::EngineOptions engine;
    // Headless only: the screen size (0: the backend's own) and the wall
    // clock at start in UTC milliseconds (none: the backend's own).
    int screenWidth = 0;
    int screenHeight = 0;
    std::optional<std::int64_t> wallClockMs;
    // Runs once the engine is made, before any static is wired (a window
    // attaches to the UI system here).
    std::function<void(platform::Engine&)> onEngine;
    // The desktop's services, made on the engine and owned by the context, in
    // place of `services`: the consent modal with its stored answer, the
    // analytics log and remote values file, the games account, the cloud
    // copy file (all in the data folder), the desktop's notifications (over
    // the session bus) and the placeholder ads.
    bool isDesktopServices = false;
    OutsideServices services;
    // The lucky rolls of the games service and the digits of the reminder
    // texts (none: the engine's default generator).
    platform::Random* random = nullptr;
    // The popups' draws: chests, theme proposals, gifts, the wheel and the
    // cross-promotion banner (none: the engine's default generator).
    platform::Random* popupRandom = nullptr;
    // Reminder texts by localization key (none: the localization manager).
    std::function<std::string(const std::string&)> notificationTexts;
    // The screens run: the localization manager and the asset lists are made,
    // the profile shows its messages as toasts and the return-from-background
    // component asks the screen manager for the splash screen. Off for a run
    // of the services alone.
    bool isScreens = true;
    // Change the static data's and the profile's context before they are
    // made (by default: the engine's preference store and, with the screens,
    // the asset lists' background count).
    std::function<void(DataManagerContext&)> data;
    std::function<void(ProfileManagerContext&)> profile;
};

// One run's services context: making it makes the engine and wires every
// static the game reaches (the booter's once-per-process flag, the tester's
// lock switch, the facades' services, generators and flags, the services'
// configuration, the popups' generators, the localization and asset lists,
// the static data, the profile, the hooks between them and the splash
// query) in one fixed order; destroying it joins the workers, lets the
// desktop services write what they hold, destroys the engine (its
// components still meet the services they were made with) and then resets
// every static in the reverse order, back to its state at process start.
// What a failed or partial start wired is undone the same way.
//
// At most one context is alive: a second one logs an error, makes its own
// engine and wires nothing (IsActive() is false).
class GameServices {
public:
    explicit GameServices(GameServicesOptions options);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    platform::Engine& Engine() { return *_engine; }
    bool IsActive() const { return _isActive; }
    // The alive context that wired the statics, or none.
    static GameServices* Current();

private:
    struct Desktop;
    void _Wire(GameServicesOptions& options);
    void _Unwire();

    std::unique_ptr<Desktop> _desktop;
    std::unique_ptr<platform::Engine> _engine;
    // What was wired, undone from the back.
    std::vector<std::function<void()>> _undo;
    bool _isActive = false;
};

// The desktop's consent form: a two-button dialog over whatever shows.
// `onAnswer` runs once it has closed: agreed, declined, or none when it was
// closed without an answer. False when the dialog could not open.
bool ShowConsentForm(std::function<void(std::optional<bool>)> onAnswer);
// The roots of the engine scene: "Canvas" (Canvas + CanvasScaler),
// "CanvasOnTop" and "CanvasSceneFading".
void BuildEngineScene(platform::Scene& scene);
// Registers the engine scene and puts the booter into the current scene; the
// booter shows the engine scene and the splash screen on its first frames.
void Start(platform::Engine& engine);
// The game's end, as on a phone going to the background before the process
// goes: every component hears the application pause (the level in play pauses
// and saves), then every value still in memory is flushed.
void Stop(platform::Engine& engine);
// "SplashScene", "MainMenuScene", ... or "none".
std::string CurrentSceneName();

}  // namespace GameBoot
