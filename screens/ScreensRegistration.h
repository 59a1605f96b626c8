// Makes the game's screens and popups known to the screen manager's factories
// by the class names of the configuration rows.
#pragma once

namespace ScreensRegistration {

// Call once at start, after MyUGUIManager::RegisterFrameworkClasses() and
// before the screen manager is made. Safe to call again.
void RegisterClasses();

}  // namespace ScreensRegistration
