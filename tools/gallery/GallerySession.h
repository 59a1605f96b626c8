// One run of the real game on the headless engine, for the screen gallery and
// its layout checks: the same boot as the executable (type registrations,
// singletons, the engine scene with its booter, the splash screen's start-up
// steps), with preferences in memory, every outside service in its local form,
// a fixed wall clock and seeded generators, so that two runs with the same
// options draw the same pixels.
//
// A session drives the game only through its own entry points: the screens'
// click handlers and the screen manager's show calls; it steps frames on the
// headless clock until what it waits for has happened.
//
//   gallery::Session session({.width = 540, .height = 960});
//   session.UntilScene(ESceneID::MainMenuScene);
//   session.Settle();
//   platform::UISystem::Current().SaveScreenshot("menu.png");
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/GameEnums.h"
#include "platform/AdsService.h"
#include "platform/AnalyticsService.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/Engine.h"
#include "platform/GamesService.h"
#include "platform/NotificationService.h"
#include "platform/Random.h"
#include "screens/GameBoot.h"
#include "ui/MyUGUITypes.h"

class GameScene;
namespace platform {
class GameObject;
}
class MainMenuScene;
class MyUGUIManager;
class MyUGUIPopup;

namespace gallery {

struct SessionOptions {
    int width = 540;
    int height = 960;
    // A language name of the localization table ("English", "Arabic", ...);
    // empty keeps the game's own choice (the device language, English).
    std::string language;
    std::uint64_t seed = 20261227;
    // The wall clock at start (UTC milliseconds).
    std::int64_t wallClockMs = 1'800'000'000'000;
    // Runs after the profile exists and before the booter starts (values the
    // caller wants in place at start).
    std::function<void()> prepareProfile;
    // Another backend (the SDL window) in place of the headless one; the size
    // and the wall clock above are then the backend's own.
    std::unique_ptr<platform::Backend> backend;
};

class Session {
public:
    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const SessionOptions& Options() const { return options_; }
    platform::Engine& Engine() { return *engine_; }
    MyUGUIManager& Manager();

    // Whole frames (of 1/60 s on the headless clock).
    void Frames(int n);
    // Frames for that much game time.
    void Seconds(float seconds);
    // Steps frames until `done` answers true; false after `maxSeconds` of game time.
    bool Until(const std::function<bool()>& done, float maxSeconds);
    // The screen is current and past its show transition.
    bool UntilScene(ESceneID id, float maxSeconds = 15.0f);
    // The popup is the top popup and past its show transition.
    bool UntilPopup(EPopupID id, float maxSeconds = 10.0f);
    // Waits until no screen or popup is in a transition, then lets tweens and
    // animators run for `seconds` more.
    bool Settle(float seconds = 1.5f);

    // The window changes size (the game lays out again in the next frame).
    void Resize(int width, int height);

    // The main menu, once it is the current screen (waits for it).
    MainMenuScene* Menu();
    // The game screen when it is the current screen.
    GameScene* Game();
    // From the main menu: the mode's button handler, as a tap on it runs it.
    bool ClickMode(EGameMode mode);
    // A new game of the mode from the main menu, waiting until play runs
    // (the banner and any rule popup are past: the rule counters are cleared).
    bool StartGame(EGameMode mode);
    // Taps the two tiles of a joinable pair the board offers (through the
    // screen's tap handler); false when none.
    bool TapHintedPair();
    // Plays hinted pairs until the level ends; false when it does not.
    bool PlayToEnd(int maxPairs = 200);

    // A tap at the centre of the object through the input queue (pointer
    // down, then up a frame later), as a finger would; false when the object
    // has no rectangle on a canvas.
    bool Tap(const platform::GameObject* go);

    // Local services, visible to shots that want to steer them.
    platform::LocalAdsService& Ads() { return ads_; }
    platform::Random& Random() { return random_; }

private:
    SessionOptions options_;
    platform::LocalAnalyticsService analytics_;
    platform::LocalAdsService ads_;
    platform::LocalGamesService games_;
    platform::LocalCloudKeyValueStore cloud_;
    platform::LocalNotificationService notifications_;
    platform::Random random_;
    platform::Random popupRandom_;
    std::unique_ptr<GameBoot::GameServices> context_;
    platform::Engine* engine_ = nullptr;
};

}  // namespace gallery
