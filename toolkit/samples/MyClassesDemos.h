// Two tiny material demos, a dissolve ramp and a steady spin, and the swing
// that carries the liquid demo's flask to and fro.
#pragma once

#include "platform/Component.h"
#include "platform/Resources.h"

#include <memory>

// Ramps its renderer's "_Alpha_Clip_Threshold" from 0 to 1 every `_duration` seconds.
class MyClasses_Dissolve_Script_Dissolve : public platform::Component {
    QM_COMPONENT(MyClasses_Dissolve_Script_Dissolve)

public:
    static constexpr const char* _ALPHA_CLIP_THRESHOLD = "_Alpha_Clip_Threshold";

    MyClasses_Dissolve_Script_Dissolve() = default;
    float _duration = 1.0f;

    const std::shared_ptr<platform::Material>& GetMaterial() const { return _material; }
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyClasses_Dissolve_Script_Dissolve(const MyClasses_Dissolve_Script_Dissolve&) = default;
    void Start() override;
    void Update() override;

private:
    float _time = 0.0f;
    std::shared_ptr<platform::Material> _material;
};

// Turns its object about the vertical axis at `_speed` degrees per second.
class MyClasses_Electricity_Script_Rotate : public platform::Component {
    QM_COMPONENT(MyClasses_Electricity_Script_Rotate)

public:
    MyClasses_Electricity_Script_Rotate() = default;
    float _speed = 5.0f;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyClasses_Electricity_Script_Rotate(const MyClasses_Electricity_Script_Rotate&) = default;
    void Update() override;
};

// Carries its object to and fro along world x (`_amplitude` units, one swing
// every `_period` seconds) for `_moveSeconds`, then holds it still for
// `_restSeconds`, over and over: the liquid demo's flask, whose wobble grows
// while it swings and dies down while it rests.
class MyClasses_LiquidWobble_Script_Swing : public platform::Component {
    QM_COMPONENT(MyClasses_LiquidWobble_Script_Swing)

public:
    MyClasses_LiquidWobble_Script_Swing() = default;
    float _amplitude = 1.5f;
    float _period = 1.2f;
    float _moveSeconds = 2.4f;
    float _restSeconds = 2.4f;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyClasses_LiquidWobble_Script_Swing(const MyClasses_LiquidWobble_Script_Swing&) = default;
    void Start() override;
    void Update() override;

private:
    float _time = 0.0f;
    float _startX = 0.0f;
};
