// A camera image pass: a component on a camera's object whose material each
// rendered image is copied through, after the component has set its named
// float parameters. Once a frame, in the render phase, every enabled effect on
// an object with a Camera gets OnRenderImage() and records its pass with
// Blit(); the window backend may apply the recorded material as a full-screen
// effect, the headless one keeps the record.
#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {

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
};

}  // namespace platform
