// What the window backend needs of the window system below SDL, kept apart
// from the rest so that Xlib's names meet no other header.
#pragma once

struct SDL_Window;

namespace platform {

// The file descriptor of the window's X server connection, or -1 when the
// window is not an X11 window.
int WindowSystemConnection(SDL_Window* window);

// Waits up to `ms` milliseconds for the connection to have something to
// read. 1: it has, 0: the time ran out, -1: the wait failed or the
// connection is closed or broken (waiting on it again would not wait).
int WaitForWindowSystem(int connection, int ms);

}  // namespace platform
