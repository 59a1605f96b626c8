// The X11 id of an SDL window, for xdotool. Kept apart from the game's
// headers: the X11 headers define macros (None, Bool) that clash with them.
#pragma once

#include <string>

struct SDL_Window;

namespace windowtest {

// The decimal X11 window id; empty (with SDL's error in `error`) when the
// window is not an X11 window.
std::string X11WindowId(SDL_Window* window, std::string& error);

}  // namespace windowtest
