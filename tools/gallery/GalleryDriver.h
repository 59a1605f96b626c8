// The gallery driver: for one window size, every shot of the table in a fresh
// session (booted at the size; for a size that changes mid-game, booted at the
// first size, brought into a level, resized, and back at the main menu), the
// picture of the settled screen, the layout and text findings of its live UI tree
// (TextChecks.h: what the player reads, in the language of the run) and
// the error lines logged on the way; then PNGs and a contact sheet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/SoftwareRenderer.h"
#include "tools/gallery/GalleryShots.h"
#include "tools/gallery/LayoutChecks.h"

namespace gallery {

struct ShotResult {
    std::string size;  // the window size's name
    std::string shot;
    std::string caption;
    bool isReached = false;
    std::string why;  // when not reached
    platform::PixelBuffer pixels;
    std::vector<Finding> findings;  // layout findings and logged errors
};

struct DriverOptions {
    WindowSize size;
    std::string language;  // empty: the game's own choice
    // Shot names to take; empty takes every shot of the table.
    std::vector<std::string> only;
    bool isRenderPictures = true;
    // Runs on each reached, settled shot while its session is alive.
    std::function<void(Session&, const Shot&, ShotResult&)> inspect;
};

struct GalleryRun {
    std::vector<ShotResult> shots;
    // Errors logged while the game starts up to the main menu (screen "boot").
    std::vector<Finding> boot;
    // Every finding (boot first, then shot by shot), each key once.
    std::vector<Finding> AllFindings() const;
    // The same with a "not-reached" finding (object "shot") for each shot
    // that could not be reached: what the list of known findings holds.
    std::vector<Finding> KeyedFindings() const;
};

GalleryRun RunShots(const DriverOptions& options);

// The objects of the screen manager's screens, popups, loading indicator and
// messages: the layers of the layout checks.
std::vector<platform::GameObject*> LayerRootsOfManager();

// One PNG per shot ("<shot>.png"), "contact-sheet.png", "findings.txt" (keys
// with details) and "keys.txt" (the lines of the list of known findings) into
// `folder` (made when missing). False when a file could not be written.
bool WritePictures(const GalleryRun& run, const std::string& folder, const std::string& title);

// Every shot's pictures side by side, scaled down, with captions.
platform::PixelBuffer ContactSheet(const std::vector<ShotResult>& results, const std::string& title);

}  // namespace gallery
