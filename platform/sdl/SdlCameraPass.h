// The window backend's camera passes (platform/CameraPass.h): the camera's run
// of draw commands is drawn into a target texture, which is then drawn back
// with SDL_RenderGeometry through each effect: a displaced grid for the
// vertigo, row strips for the shake and the scan-line glitch, a wrapped
// offset for the vertical jump, and three colour-modulated additive copies for
// the colour drift. Texels are read nearest, the way the software renderer
// reads them, so both show the same pixels.
#pragma once

#include <functional>

#include "platform/CameraPass.h"
#include "platform/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlCameraPass {
public:
    explicit SdlCameraPass(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlCameraPass();
    SdlCameraPass(const SdlCameraPass&) = delete;
    SdlCameraPass& operator=(const SdlCameraPass&) = delete;

    // Draws the pass's commands (through `drawCommand`) and its effects onto
    // the window. Without target textures the commands are drawn as they are.
    void Draw(const DrawList& list, const CameraPass& pass, const std::function<void(const DrawCommand&)>& drawCommand);

private:
    bool EnsureTargets(int width, int height);
    void DrawEffect(SDL_Texture* source, const ScreenEffect& effect, int width, int height, double time);

    SDL_Renderer* renderer_;
    SDL_Texture* targets_[2] = {nullptr, nullptr};
    int width_ = 0, height_ = 0;
    bool isFailureReported_ = false;
};

}  // namespace platform
