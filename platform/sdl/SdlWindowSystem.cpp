#include "platform/sdl/SdlWindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>

namespace platform {

int WindowSystemConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

int WaitForWindowSystem(int connection, int ms) {
    pollfd p{connection, POLLIN, 0};
    const int n = poll(&p, 1, ms);
    if (n < 0) return errno == EINTR ? 1 : -1;  // a signal: the frame looks at the events (a quit)
    if (n == 0) return 0;
    // A connection that is closed or broken answers at once, every time.
    return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLIN) ? -1 : 1;
}

}  // namespace platform
