/*
 * Turns SDL's native window information into a decimal id string.
 */
#include "tests/window/X11Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace windowtest {

std::string X11WindowId(SDL_Window* window, std::string& error) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the caller's SDL version is filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) {
        error = SDL_GetError();
        return {};
    }
    if (info.subsystem != SDL_SYSWM_X11) {
        error = "the window is not an X11 window";
        return {};
    }
    return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

}  // namespace windowtest
