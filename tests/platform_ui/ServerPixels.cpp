/*
 * Fetches a window's contents from the X server as one image and unpacks its pixels by the image's
 * own channel masks.
 */
#include "ServerPixels.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Shifts the mask down to bit 0, where it equals the channel's largest value: 0xF800 becomes 31,
// and a field of 31 gives 255. A zero mask gives 0.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<std::uint8_t>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
}

}  // namespace

bool ReadServerPixels(SDL_Window* window, int& width, int& height, std::vector<std::uint8_t>& rgb) {
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it comes first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            *out++ = Channel(p, image->red_mask);
            *out++ = Channel(p, image->green_mask);
            *out++ = Channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}
