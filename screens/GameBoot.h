// The game's start: the type registrations, the static data and profile wired
// to the services, and the engine scene "MainEngineScene" with its canvases
// and the booter that shows the splash screen.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {
class Engine;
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
// Makes the static data, the profile, the asset lists and the localization,
// plugs the services into the data and the profile, and tells the
// return-from-background component when the splash screen is current.
void InstallSingletons(platform::Engine& engine);
// The outside services as the desktop has them, all on this computer (in the
// data folder): the consent modal with its stored answer, the analytics log
// and remote values file, the games account, the cloud copy file, the
// desktop's notifications (over the session bus) and the placeholder ads.
// Call before InstallSingletons; tests keep the in-memory stand-ins instead.
void InstallDesktopServices(platform::Engine& engine);
// Writes what the desktop services still hold and lets them go.
void UninstallDesktopServices();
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
