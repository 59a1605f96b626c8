// A camera image pass: a component on a camera's object whose material each
// rendered image is copied through, after the component has set its named
// float parameters. Once a frame, in the render phase and before the draw
// list is built, every enabled effect on an object with a Camera gets
// OnRenderImage() and records its pass with Blit(). The draw list then carries,
// for each run of commands that camera drew, a full-screen pass with the
// recorded effects (platform/CameraPass.h), which both backends draw.
#pragma once

#include "platform/CameraPass.h"
#include "platform/Component.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Camera;
class DrawList;
class Material;

// The full-screen pass of one image: the material and its float parameters at that moment.
struct CameraImagePass {
    std::shared_ptr<Material> material;
    std::map<std::string, float> floats;
    std::int64_t frame = 0;
};

class CameraEffect : public Component {
public:
    // The pass recorded for the latest image (frame 0: none yet).
    const CameraImagePass& LastPass() const { return lastPass_; }
    int PassCount() const { return passCount_; }
    // The recorded pass as a screen effect; nothing before the first pass or
    // when the material names no screen shader (the image passes unchanged).
    std::optional<ScreenEffect> RecordedEffect() const;

    // The effects of the camera's enabled image passes, in component order.
    static std::vector<ScreenEffect> EffectsOf(const Camera& camera);

protected:
    CameraEffect() = default;
    CameraEffect(const CameraEffect& other) : Component(other) {}

    // Called for every rendered image of the camera.
    virtual void OnRenderImage() = 0;
    // Copies the image through `material` (recorded as this frame's pass).
    void Blit(const std::shared_ptr<Material>& material);

    void OnEnable() override;
    void OnDisable() override;

private:
    void RenderImage();
    int hookId_ = 0;
    CameraImagePass lastPass_;
    int passCount_ = 0;
    bool isShaderReported_ = false;
};

// Groups a draw list's commands by the camera that draws them while the list
// is built, and adds a camera pass for each run drawn by a camera with image
// effects. Enter() before the commands of a camera (none: overlays).
class CameraPassRecorder {
public:
    CameraPassRecorder(DrawList& list, double time) : list_(list), time_(time) {}
    void Enter(const Camera* camera);
    void Finish() { Enter(nullptr); }

private:
    DrawList& list_;
    double time_;
    const Camera* camera_ = nullptr;
    std::size_t start_ = 0;
};

}  // namespace platform
