/*
 * Feeds scene settings into materials that redraw the camera's image. Deserialize reads the fields
 * of each effect, _Initialize makes the effect's own material at start, and OnRenderImage then has
 * the concrete class write its parameters before the blit. Loading has to come before the start: a
 * shader set afterwards does not reach a material that is already made.
 */
#include "toolkit/MyCameraEffects.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
// How fast the shake and jump clocks run per unit of intensity.
constexpr float kTimeScale = 11.3f;
}  // namespace

void MyCameraImageEffect::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    CameraEffect::Deserialize(fields, ctx);
    const std::string path = platform::json::Field<std::string>(fields, "shader", "");
    if (!path.empty()) {
        _shader = platform::Resources::Load<platform::Material>(path);  // a missing one is logged by the store
    }
}

void MyCameraColorDriftGlitch::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    MyCameraImageEffect::Deserialize(fields, ctx);
    // The current value is passed as the fallback, so a field left out of the scene keeps the
    // member's default, here 0.02.
    _amplitude = platform::json::Field<float>(fields, "amplitude", _amplitude);
    _intensity = platform::json::Field<float>(fields, "intensity", _intensity);
}

void MyCameraHorizontalShake::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    MyCameraImageEffect::Deserialize(fields, ctx);
    _intensity = platform::json::Field<float>(fields, "intensity", _intensity);
}

void MyCameraScanLineGlitch::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    MyCameraImageEffect::Deserialize(fields, ctx);
    _intensity = platform::json::Field<float>(fields, "intensity", _intensity);
}

void MyCameraVerticalJump::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    MyCameraImageEffect::Deserialize(fields, ctx);
    _intensity = platform::json::Field<float>(fields, "intensity", _intensity);
}

void MyCameraVertigo::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    MyCameraImageEffect::Deserialize(fields, ctx);
    mWave = platform::json::Field<float>(fields, "wave", mWave);
    _intensity = platform::json::Field<float>(fields, "intensity", _intensity);
}

void MyCameraImageEffect::_Initialize() {
    if (_shader) {
        // Copies the loaded material, so the parameters written for each image go to this effect's
        // own object and not to the asset.
        _material = std::make_shared<platform::Material>(*_shader);
    } else {
        platform::Log::Error(std::string("[") + TypeName() + "] _Initialize(): no shader is set; using a plain material.");
        _material = std::make_shared<platform::Material>();
    }
}

void MyCameraImageEffect::OnRenderImage() {
    if (!_material) return;  // not started yet: the image passes unchanged
    _SetParameters(*_material);
    Blit(_material);
}

void MyCameraColorDriftGlitch::_SetParameters(platform::Material& material) {
    material.SetFloat(_AMPLITUDE, _amplitude);
    material.SetFloat(_INTENSITY, _intensity);
}

void MyCameraHorizontalShake::_SetParameters(platform::Material& material) {
    // Adds up a scaled time step instead of scaling the total time, so a change of intensity
    // alters the speed without making the phase jump. At intensity 0.1, a frame of 0.02 s adds
    // 0.0226; at intensity 0 the clock stands still.
    _time += platform::Time::DeltaTime() * _intensity * kTimeScale;
    material.SetFloat(_INTENSITY, _intensity);
    material.SetFloat(_SHAKE_TIME, _time);
}

void MyCameraScanLineGlitch::_SetParameters(platform::Material& material) {
    material.SetFloat(_INTENSITY, _intensity);
}

void MyCameraVerticalJump::_SetParameters(platform::Material& material) {
    // Advances once for each image drawn, as in MyCameraHorizontalShake; at intensity 0.3, a frame
    // of 0.02 s adds 0.0678.
    _time += platform::Time::DeltaTime() * _intensity * kTimeScale;
    material.SetFloat(_INTENSITY, _intensity);
    material.SetFloat(_JUMP_TIME, _time);
}

void MyCameraVertigo::_SetParameters(platform::Material& material) {
    material.SetFloat(_WAVE, mWave);
    material.SetFloat(_INTENSITY, _intensity);
}
