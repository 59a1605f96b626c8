#include "platform/CameraEffect.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

namespace platform {

void CameraEffect::OnEnable() {
    Handle<CameraEffect> self(this);
    // Before the draw list is built, so the pass belongs to this frame's image.
    hookId_ = Engine::Current().AddPhaseHook(FramePhase::Render, [self] {
        if (CameraEffect* effect = self.Get()) effect->RenderImage();
    }, -100);
}

void CameraEffect::OnDisable() {
    if (hookId_ != 0 && Engine::HasCurrent()) Engine::Current().RemovePhaseHook(hookId_);
    hookId_ = 0;
}

void CameraEffect::RenderImage() {
    if (!IsActiveAndEnabled()) return;
    const Camera* camera = GetComponent<Camera>();
    if (camera == nullptr || !camera->Enabled()) return;  // no camera, no image
    OnRenderImage();
}

void CameraEffect::Blit(const std::shared_ptr<Material>& material) {
    lastPass_.material = material;
    lastPass_.floats = material ? material->floats : std::map<std::string, float>{};
    lastPass_.frame = Time::FrameCount();
    ++passCount_;
}

}  // namespace platform
