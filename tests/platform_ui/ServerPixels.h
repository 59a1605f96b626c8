// Reads back what the X server shows of an SDL window (Xlib's names stay in
// ServerPixels.cpp, away from the platform headers).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

// Red, green, blue bytes per pixel, top row first; false when the window is
// not an X11 window or cannot be read.
bool ReadServerPixels(SDL_Window* window, int& width, int& height, std::vector<std::uint8_t>& rgb);
