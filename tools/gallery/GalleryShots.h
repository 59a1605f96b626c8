// The screen gallery's table of named shots and of window sizes.
//
// A shot is a name (the PNG's file name), a caption and a routine that brings
// a fresh session (the game booted headless, at the main menu or still on the
// splash screen) to the screen it shows, through the game's own entry points.
// The driver settles the session after the routine (screen and popup
// transitions finished, `settleSeconds` more of tweens and animators) and
// then takes the picture and walks the UI tree for the layout checks.
//
// More screens join the gallery by adding shots before the driver runs:
//
//   gallery::ShotTable::Instance().Add({"sample-hud", "A sample HUD",
//       [](gallery::Session& s, std::string& why) { ...; return true; }});
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gallery {

class Session;

struct Shot {
    std::string name;     // lowercase words and dashes: "menu", "popup-pause"
    std::string caption;  // what the picture shows, for the contact sheet
    // Brings the session to the screen; false with a reason in `why` when it
    // could not (the driver reports it and goes on with the next shot).
    std::function<bool(Session&, std::string& why)> reach;
    // Seen only at start (the splash screen): not taken in a resized run.
    bool isAtStart = false;
    // Seconds of tweens and animators after the transitions have finished;
    // a negative value takes the picture at once (a moment mid-animation).
    float settleSeconds = 1.5f;
    // Paths (from the root canvas, e.g. "CanvasOnTop/ToastMessage") of what
    // the shot is about: only findings on objects below them count. Empty:
    // everything on screen. A message over the main menu need not repeat
    // the menu's own findings.
    std::vector<std::string> focus;
};

class ShotTable {
public:
    // The process-wide table; the game's shots are in it from the start.
    static ShotTable& Instance();

    void Add(Shot shot);
    const std::vector<Shot>& All() const { return shots_; }
    const Shot* Find(const std::string& name) const;

private:
    std::vector<Shot> shots_;
};

// The game's scenes and popups and the framework's dialogs and messages.
void AddGameShots(ShotTable& table);
// The framework's sample screens and toolkit demos (tools/gallery/SampleShots.cpp).
void AddSampleShots(ShotTable& table);

// A window size, or a start size that changes to another mid-game.
struct WindowSize {
    int width = 540;
    int height = 960;
    int resizeWidth = 0;  // 0: no change
    int resizeHeight = 0;

    bool Resizes() const { return resizeWidth > 0 && resizeHeight > 0; }
    // "540x960", or "540x960-to-1280x720" for a change mid-game.
    std::string Name() const;
};

// "WxH" or "WxH-to-WxH"; none for anything else.
std::optional<WindowSize> ParseWindowSize(const std::string& text);

// The sizes the gallery covers: portrait phones and tablet, a landscape
// desktop window, and a portrait window made landscape mid-game.
const std::vector<WindowSize>& StandardSizes();

}  // namespace gallery
