// The SDL2 window backend.
//
// What it does:
//   - a resizable window: the size asked for, else the largest 9:16 portrait
//     window that fits the display; the renderer's pixels are the screen size
//   - SDL's accelerated renderer where SDL offers one, else its software one
//     (or the software one when asked for); a machine without a GPU device,
//     or whose OpenGL driver draws on the processor (Mesa's llvmpipe), gets
//     the software one; the choice is logged, and so is the time of the
//     first frame shown after start
//   - draws only frames whose draw list changed (platform/sdl/SdlRenderer.h:
//     clip rectangles, vertex colours, pictures filtered linearly, labels with
//     nearest texels, camera passes); a frame that drew nothing waits for the
//     next event until its time is up
//   - mouse (left button) and touch fingers as pointers, keys as key codes,
//     Escape and the device back key as back
//   - minimise / restore as application pause, focus changes as focus
//   - sound through SDL_mixer (platform/sdl/SdlAudio.h)
//   - PNG capture of the last presented frame, opening addresses
// What it does not do:
//   - attach itself: the owner calls Attach() once the engine is made
//   - right and middle buttons, the mouse wheel, text input, game pads
//   - high-DPI scaling of the interface (the renderer's pixels are used as
//     they are), full screen, several windows or displays
//   - vsync unless asked for (frames are paced to the target frame rate)
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Backend.h"
#include "platform/CanvasSystem.h"
#include "platform/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// "WxH" (for example "720x1600", as QM_WINDOW gives it): both sides from 64 to
// 16384 pixels; anything else gives nothing.
std::optional<WindowSize> ParseWindowSize(std::string_view text);
// The largest 9:16 portrait window, at most 540x960, whose height takes at
// most 90 % of the display's usable height (taskbars and title bar left out)
// and whose width fits its usable width.
WindowSize FitPortraitWindow(int usableWidth, int usableHeight);

struct SdlOptions {
    // The window's size in screen points; 0 (either side) fits a portrait
    // window to the display's usable bounds (FitPortraitWindow).
    int width = 540;
    int height = 960;
    std::string title = "Quillmere";
    // The software renderer draws the same pixels on every machine.
    bool softwareRenderer = false;
    bool audio = true;
    bool vsync = false;
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(SdlOptions options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Whether the window and renderer were made.
    bool Ok() const { return window_ != nullptr && renderer_ != nullptr; }
    // Whether a display is there (DISPLAY or WAYLAND_DISPLAY set, QM_HEADLESS not set).
    static bool DisplayAvailable();

    bool IsHeadless() const override { return false; }
    double BeginFrame() override;
    void EndFrame() override;
    double RealTimeSinceStartup() const override;
    std::int64_t WallClockUtcMs() const override;
    int LocalUtcOffsetMinutes() const override;
    void OpenURL(const std::string& url) override;
    bool QuitRequested() const override { return quit_; }

    // The last presented frame as RGBA pixels (top row first).
    bool CaptureLastFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) const;
    bool SaveScreenshot(const std::string& path) const;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    SdlRenderer* FrameRendererOf() const { return frameRenderer_.get(); }

    // Makes the window the UI system's screen: its renderer presents the
    // frames, its pointer and key events feed the input, and (when asked
    // for) SDL_mixer plays the sound. Until then frames step unseen.
    void Attach(UISystem& ui);

private:
    void PollEvents();
    void UpdateScreenSize();

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> frameRenderer_;
    bool attached_ = false;
    bool isFirstFrameShown_ = false;
    // The last frame ended by fetching the window system's events and then
    // waiting until its time was up with nothing more coming: the next frame
    // need not ask it again.
    bool isFetchedForFrame_ = false;
    // The X server connection, waited on directly (-1: SDL waits).
    int connection_ = -1;
    bool quit_ = false;
    bool minimized_ = false;
    std::uint64_t startCounter_ = 0;
    std::uint64_t lastCounter_ = 0;
    std::uint64_t frequency_ = 1;
};

}  // namespace platform
