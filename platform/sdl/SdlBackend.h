// The SDL2 window backend: a resizable window (a portrait size that fits the
// display unless a size is asked for), mouse and touch as pointers, Escape and the device back key as back,
// minimise / restore as application pause and focus changes as focus, the
// frame's draw list drawn with SDL_RenderGeometry (clip rectangles, colour
// modulation, pictures filtered linearly and labels with nearest texels), SDL2_mixer for sound, PNG capture of the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/CanvasSystem.h"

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

class SdlRenderer;
class SdlCameraPass;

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

private:
    void Attach();
    void PollEvents();
    void UpdateScreenSize();

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> frameRenderer_;
    bool attached_ = false;
    bool quit_ = false;
    bool minimized_ = false;
    std::uint64_t startCounter_ = 0;
    std::uint64_t lastCounter_ = 0;
    std::uint64_t frequency_ = 1;
};

// Draws draw lists with an SDL renderer; keeps the last frame's pixels.
class SdlRenderer : public FrameRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    void Present(const DrawList& list) override;
    // Draws the list without presenting and reads the pixels back.
    bool RenderToPixels(const DrawList& list, int& width, int& height, std::vector<std::uint8_t>& rgba);

    // Keep each presented frame's pixels (for screenshots; off by default).
    bool captureFrames = false;
    const std::vector<std::uint8_t>& LastFrame() const { return lastFrame_; }
    int LastWidth() const { return lastWidth_; }
    int LastHeight() const { return lastHeight_; }
    // Whether a frame was presented since the last call.
    bool TakePresented() { return std::exchange(presented_, false); }

private:
    void Draw(const DrawList& list);
    void DrawOne(const DrawCommand& command);
    struct CachedTexture;
    // The SDL texture of a texture (made and uploaded once), filtered linearly or not.
    void* TextureFor(const std::shared_ptr<const Texture>& texture, bool linear);
    SDL_Renderer* renderer_;
    std::vector<std::unique_ptr<CachedTexture>> cache_;
    std::unique_ptr<SdlCameraPass> cameraPass_;  // target textures, made when a camera pass first comes
    std::vector<std::uint8_t> lastFrame_;
    int lastWidth_ = 0, lastHeight_ = 0;
    bool presented_ = false;
};

}  // namespace platform
