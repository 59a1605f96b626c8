// The game's start: the type registrations, the static data and profile wired
// to the services, and the engine scene "MainEngineScene" with its canvases
// and the booter that shows the splash screen.
#pragma once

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
// and plugs the services into the data and the profile.
void InstallSingletons(platform::Engine& engine);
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
