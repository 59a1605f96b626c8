/*
 * Stores, once a frame, the material and parameters a camera effect copies its image through, and
 * turns those records into camera passes on the draw list. A render-phase hook leads to
 * OnRenderImage(), where a subclass calls Blit() to store its pass; CameraPassRecorder then
 * collects the stored passes through EffectsOf() whenever the drawing camera changes. The order
 * matters: a pass recorded after the list is built misses that image.
 */
#include "platform/CameraEffect.h"

#include "platform/Canvas.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {

void CameraEffect::OnEnable() {
    // The hook holds a handle, not a bare pointer, so a call after the component is gone finds
    // nothing.
    Handle<CameraEffect> self(this);
    // Before the UI system builds the draw list (order -100), so the pass
    // belongs to this frame's image.
    hookId_ = Engine::Current().AddPhaseHook(FramePhase::Render, [self] {
        if (CameraEffect* effect = self.Get()) effect->RenderImage();
    }, -101);
}

void CameraEffect::OnDisable() {
    // Id 0 means no hook; the engine may already be gone at shutdown.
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
    // Copied, so later changes to the material's floats leave this pass as it was.
    lastPass_.floats = material ? material->floats : std::map<std::string, float>{};
    lastPass_.frame = Time::FrameCount();
    ++passCount_;
    if (!isShaderReported_ && !RecordedEffect()) {
        isShaderReported_ = true;
        const std::string shader = material ? material->shader : std::string();
        Log::Error(std::string("[") + TypeName() + "] Blit(): the material names no screen shader (\"" +
                   Log::StripControlCharacters(shader) + "\"); the image passes unchanged.");
    }
}

std::optional<ScreenEffect> CameraEffect::RecordedEffect() const {
    if (lastPass_.frame == 0 || !lastPass_.material) return std::nullopt;
    auto shader = ScreenShaderFromName(lastPass_.material->shader);
    if (!shader) return std::nullopt;
    return ScreenEffect{*shader, lastPass_.floats};
}

std::vector<ScreenEffect> CameraEffect::EffectsOf(const Camera& camera) {
    std::vector<ScreenEffect> effects;
    for (const CameraEffect* effect : camera.GetGameObject()->GetComponents<CameraEffect>()) {
        if (!effect->IsActiveAndEnabled()) continue;
        if (auto e = effect->RecordedEffect()) effects.push_back(std::move(*e));
    }
    return effects;
}

void CameraPassRecorder::Enter(const Camera* camera) {
    const std::size_t now = list_.size();
    if (camera == camera_) return;  // the same run goes on
    // Closes the previous run unless it is empty: Enter(A) at 0, then Enter(B) at 4, gives A the
    // pass [0, 4).
    if (camera_ != nullptr && now > start_ && camera_->IsActiveAndEnabled()) {
        std::vector<ScreenEffect> effects = CameraEffect::EffectsOf(*camera_);
        if (!effects.empty())
            list_.cameraPasses.push_back({start_, now, std::move(effects), time_, camera_->GetGameObject()->Name()});
    }
    camera_ = camera;
    start_ = now;
}

}  // namespace platform
