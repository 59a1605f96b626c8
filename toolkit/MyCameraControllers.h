// Camera controllers: a smoothed 2D follow camera and an orbit camera driven by
// drag deltas; and the wobble of the liquid in a moving container.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Template.h"
#include "platform/Transform.h"

// Follows its target's x and y with critically damped smoothing, after every frame's updates.
class MyCameraFollow2D : public platform::Component {
    QM_COMPONENT(MyCameraFollow2D)

public:
    MyCameraFollow2D() = default;

    platform::Handle<platform::Transform> _target;
    float _smoothTimeX = 0.05f;
    float _smoothTimeY = 0.05f;
    bool _isBound = false;
    platform::Vector2 _minPosition{-10.0f, -5.0f};
    platform::Vector2 _maxPosition{10.0f, 5.0f};

    platform::Vector2 Velocity() const { return _velocity; }

    // One step of the usual critically damped smoothing (no speed limit).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override { map.Remap(_target); }

protected:
    MyCameraFollow2D(const MyCameraFollow2D&) = default;
    void LateUpdate() override;

private:
    platform::Vector2 _velocity{};
};

// Orbits a camera around a target at a constant distance.
class MyCameraRotateAround : public platform::Component {
    QM_COMPONENT(MyCameraRotateAround)

public:
    MyCameraRotateAround() = default;

    platform::Transform* Camera() const { return _camera.Get(); }
    platform::Transform* Target() const { return _target.Get(); }
    platform::Vector2 LimitXAxis() const { return _limitXAxis; }
    platform::Vector2 LimitYAxis() const { return _limitYAxis; }
    platform::Vector2 CameraOriginalEulerAngles() const { return _cameraOriginalEulerAngles; }
    platform::Vector2 CameraOriginalOffset() const { return _cameraOriginalOffset; }

    void Setup(platform::Transform* camera, platform::Transform* target, bool isKeepCameraOffset);
    // Limits the rotation about the X axis.
    void SetVerticalAxisLimit(float min, float max) { _limitXAxis = {min, max}; }
    // Limits the rotation about the Y axis.
    void SetHorizontalAxisLimit(float min, float max) { _limitYAxis = {min, max}; }
    void Rotate(float deltaX, float deltaY);

    static float _ClampAngle(float angle, float min, float max);

    void OnCloned(platform::CloneMap& map) override {
        map.Remap(_camera);
        map.Remap(_target);
    }

protected:
    MyCameraRotateAround(const MyCameraRotateAround&) = default;

private:
    platform::Handle<platform::Transform> _camera;
    platform::Handle<platform::Transform> _target;
    platform::Vector2 _limitXAxis{-2147483648.0f, 2147483648.0f};
    platform::Vector2 _limitYAxis{-2147483648.0f, 2147483648.0f};
    platform::Vector2 _cameraOriginalEulerAngles{};
    platform::Vector2 _cameraOriginalOffset{};
};

// Makes the liquid of a container wobble when the container moves or tilts,
// through the "_Wobble_X" and "_Wobble_Z" parameters of its renderer's material.
class MyShaderLiquidWobble : public platform::Component {
    QM_COMPONENT(MyShaderLiquidWobble)

public:
    static constexpr const char* _WOBBLE_X = "_Wobble_X";
    static constexpr const char* _WOBBLE_Z = "_Wobble_Z";

    MyShaderLiquidWobble() = default;

    float _range = 0.03f;
    float _speed = 1.0f;
    float _recovery = 1.0f;

    float ExtraX() const { return _extraX; }
    float ExtraZ() const { return _extraZ; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyShaderLiquidWobble(const MyShaderLiquidWobble&) = default;
    void Start() override;
    void Update() override;

private:
    platform::Handle<platform::MeshRenderer> _renderer;
    platform::Vector3 _velocity{};
    platform::Vector3 _angularVelocity{};
    platform::Vector3 _lastPosition{};
    platform::Vector3 _lastEulerAngle{};
    float _time = 0.0f;
    float _pulse = 0.0f;
    float _x = 0.0f;
    float _z = 0.0f;
    float _extraX = 0.0f;
    float _extraZ = 0.0f;
};
