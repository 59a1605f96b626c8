// Full-screen image effects for cameras: each passes the camera's image through
// a material made from its shader, after setting a few animated parameters.
// The shaders are assets of their own; these components only drive them.
#pragma once

#include "platform/CameraEffect.h"
#include "platform/Resources.h"

#include <memory>

// The shape shared by the effects: the shader set in the scene and the material made from it at start.
class MyCameraImageEffect : public platform::CameraEffect {
public:
    std::shared_ptr<platform::Material> _shader;
    const std::shared_ptr<platform::Material>& GetEffectMaterial() const { return _material; }
    // "shader": the material path of the shader (e.g. "Materials/Camera/MyCameraVertigo").
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyCameraImageEffect() = default;
    MyCameraImageEffect(const MyCameraImageEffect& other) : CameraEffect(other), _shader(other._shader) {}

    void Start() override { _Initialize(); }
    void _Initialize();
    void OnRenderImage() override;
    // Sets the effect's parameters on the material for this image.
    virtual void _SetParameters(platform::Material& material) = 0;

    std::shared_ptr<platform::Material> _material;
};

class MyCameraColorDriftGlitch : public MyCameraImageEffect {
    QM_COMPONENT(MyCameraColorDriftGlitch)

public:
    static constexpr const char* _AMPLITUDE = "_Amplitude";
    static constexpr const char* _INTENSITY = "_Intensity";
    MyCameraColorDriftGlitch() = default;
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    float _amplitude = 0.02f;
    float _intensity = 0.1f;

protected:
    MyCameraColorDriftGlitch(const MyCameraColorDriftGlitch&) = default;
    void _SetParameters(platform::Material& material) override;
};

class MyCameraHorizontalShake : public MyCameraImageEffect {
    QM_COMPONENT(MyCameraHorizontalShake)

public:
    static constexpr const char* _INTENSITY = "_Intensity";
    static constexpr const char* _SHAKE_TIME = "_ShakeTime";
    MyCameraHorizontalShake() = default;
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    float _intensity = 0.1f;
    float _time = 0.0f;

protected:
    MyCameraHorizontalShake(const MyCameraHorizontalShake&) = default;
    void _SetParameters(platform::Material& material) override;
};

class MyCameraScanLineGlitch : public MyCameraImageEffect {
    QM_COMPONENT(MyCameraScanLineGlitch)

public:
    static constexpr const char* _INTENSITY = "_Intensity";
    MyCameraScanLineGlitch() = default;
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    float _intensity = 0.3f;

protected:
    MyCameraScanLineGlitch(const MyCameraScanLineGlitch&) = default;
    void _SetParameters(platform::Material& material) override;
};

class MyCameraVerticalJump : public MyCameraImageEffect {
    QM_COMPONENT(MyCameraVerticalJump)

public:
    static constexpr const char* _INTENSITY = "_Intensity";
    static constexpr const char* _JUMP_TIME = "_JumpTime";
    MyCameraVerticalJump() = default;
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    float _intensity = 0.3f;
    float _time = 0.0f;

protected:
    MyCameraVerticalJump(const MyCameraVerticalJump&) = default;
    void _SetParameters(platform::Material& material) override;
};

class MyCameraVertigo : public MyCameraImageEffect {
    QM_COMPONENT(MyCameraVertigo)

public:
    static constexpr const char* _WAVE = "_Wave";
    static constexpr const char* _INTENSITY = "_Intensity";
    MyCameraVertigo() = default;
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    float mWave = 0.01f;
    float _intensity = 0.01f;

protected:
    MyCameraVertigo(const MyCameraVertigo&) = default;
    void _SetParameters(platform::Material& material) override;
};
