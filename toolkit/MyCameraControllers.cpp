/*
 * Moves cameras and feeds a wobble shader, through three components that share no state with each
 * other. The follow camera eases its x and y towards a target in LateUpdate. The orbit camera
 * moves when Rotate is called, which needs a successful Setup first. The liquid component turns
 * its own object's movement into two material values. Each carries velocities, angles or a last
 * pose from one call to the next, so a result depends on the calls before it.
 */
#include "toolkit/MyCameraControllers.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using platform::Vector2;
using platform::Vector3;

// ---- follow camera ----

float MyCameraFollow2D::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);  // a smooth time of 0 would divide by zero
    const float w = 2.0f / smoothTime;
    const float k = w * deltaTime;
    // Approximates exp(-k), the decay of a critically damped spring, and stays between 0 and 1 for
    // k >= 0. With a smooth time of 1 and a step of 0.5, w = 2, k = 1 and e = 1 / 2.715 = 0.368.
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const float c = current - target;
    const float t = (velocity + w * c) * deltaTime;
    velocity = (velocity - w * t) * e;
    float value = target + (c + t) * e;
    // True when the step went past the target from either side. Moving from 0 towards 10, a value
    // of 10.2 becomes 10, and dropping the velocity stops it from swinging back.
    if ((target - current > 0.0f) == (value > target)) {
        value = target;
        velocity = 0.0f;
    }
    return value;
}

void MyCameraFollow2D::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    ctx.Ref(fields, "target", _target);
    _smoothTimeX = platform::json::Field<float>(fields, "smoothTimeX", _smoothTimeX);
    _smoothTimeY = platform::json::Field<float>(fields, "smoothTimeY", _smoothTimeY);
    _isBound = platform::json::Field<bool>(fields, "isBound", _isBound);
    _minPosition = platform::json::Field<Vector2>(fields, "minPosition", _minPosition);
    _maxPosition = platform::json::Field<Vector2>(fields, "maxPosition", _maxPosition);
}

void MyCameraFollow2D::LateUpdate() {
    const platform::Transform* target = _target.Get();
    if (target == nullptr) return;
    platform::Transform* self = GetTransform();
    const float dt = platform::Time::DeltaTime();
    const Vector3 position = self->Position();
    const Vector3 goal = target->Position();
    // SmoothDamp also writes the velocity back, and the next frame continues from it; each axis
    // needs its own.
    float x = SmoothDamp(position.x, goal.x, _velocity.x, _smoothTimeX, dt);
    float y = SmoothDamp(position.y, goal.y, _velocity.y, _smoothTimeY, dt);
    if (_isBound) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires: a minimum of 5 with a maximum of 3 pins x to 5.
        x = std::clamp(x, _minPosition.x, std::max(_minPosition.x, _maxPosition.x));
        y = std::clamp(y, _minPosition.y, std::max(_minPosition.y, _maxPosition.y));
    }
    self->SetPosition(Vector3{x, y, position.z});
}

// ---- orbit camera ----

void MyCameraRotateAround::Setup(platform::Transform* camera, platform::Transform* target, bool isKeepCameraOffset) {
    // Stored before the check, so a Setup with a null also makes later Rotate calls warn and
    // return instead of moving the previous camera.
    _camera = camera;
    _target = target;
    if (camera == nullptr || target == nullptr) {
        platform::Log::Warning("[MyCameraRotateAround] Setup(): a camera and a target are needed.");
        return;
    }
    const Vector3 euler = camera->EulerAngles();
    _cameraOriginalEulerAngles = {euler.x, euler.y};
    if (isKeepCameraOffset) {
        const Vector3 c = camera->Position();
        const Vector3 t = target->Position();
        // Only x and y are kept as an offset; the difference in z counts towards the orbit
        // distance in Rotate.
        _cameraOriginalOffset = {c.x - t.x, c.y - t.y};
    } else {
        _cameraOriginalOffset = {0.0f, 0.0f};
    }
}

// Takes off at most one full turn before limiting: 370 becomes 10, which limits of -80 and 80 then
// leave alone.
float MyCameraRotateAround::_ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) {
        angle += 360.0f;
    } else if (angle > 360.0f) {
        angle -= 360.0f;
    }
    return std::clamp(angle, min, std::max(min, max));
}

void MyCameraRotateAround::Rotate(float deltaX, float deltaY) {
    platform::Transform* camera = _camera.Get();
    const platform::Transform* target = _target.Get();
    if (camera == nullptr || target == nullptr) {
        platform::Log::Warning("[MyCameraRotateAround] Rotate(): call Setup() with a camera and a target first.");
        return;
    }
    const Vector3 c = camera->Position();
    const Vector3 t = target->Position();
    // The offset is taken out before measuring and added again at the end. Left in, it would count
    // towards the distance and make it change from call to call.
    const Vector3 toCamera{c.x - _cameraOriginalOffset.x - t.x, c.y - _cameraOriginalOffset.y - t.y, c.z - t.z};
    const float distance = toCamera.Magnitude();

    // Angles accumulate in the stored values instead of being read back from the camera. Vertical
    // input turns about x, horizontal input about y.
    _cameraOriginalEulerAngles.x = _ClampAngle(_cameraOriginalEulerAngles.x + deltaY, _limitXAxis.x, _limitXAxis.y);
    _cameraOriginalEulerAngles.y = _ClampAngle(_cameraOriginalEulerAngles.y + deltaX, _limitYAxis.x, _limitYAxis.y);

    const Vector3 euler{_cameraOriginalEulerAngles.x, _cameraOriginalEulerAngles.y, 0.0f};
    const platform::Matrix4x4 rotation = platform::Matrix4x4::TRS(Vector3{}, euler, Vector3::One());
    camera->SetEulerAngles(euler);
    // The arm is turned by the same angles as the camera, so the two stay aligned. With both
    // angles 0 and a distance of 10, the camera sits at the centre's z - 10.
    camera->SetPosition(t + Vector3{_cameraOriginalOffset.x, _cameraOriginalOffset.y, 0.0f} +
                        rotation.MultiplyVector(Vector3{0.0f, 0.0f, -distance}));
}

// ---- liquid wobble ----

namespace {

float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 below.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a;
}

Vector3 Wrap360(Vector3 e) { return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)}; }

}  // namespace

void MyShaderLiquidWobble::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    _range = platform::json::Field<float>(fields, "range", _range);
    _speed = platform::json::Field<float>(fields, "speed", _speed);
    _recovery = platform::json::Field<float>(fields, "recovery", _recovery);
}

void MyShaderLiquidWobble::Start() { _renderer = GetComponent<platform::MeshRenderer>(); }

void MyShaderLiquidWobble::Update() {
    const float dt = platform::Time::DeltaTime();
    // The upper limit matters on long frames: a recovery of 1 and a step of 2 would give 2 and
    // flip the wobble's sign instead of ending it.
    const float fade = std::clamp(dt * _recovery, 0.0f, 1.0f);
    _extraX += (0.0f - _extraX) * fade;
    _extraZ += (0.0f - _extraZ) * fade;

    _time += dt;
    // Converts cycles per unit of time into radians for the sine.
    _pulse = 2.0f * 3.14159265358979323846f * _speed;
    const float s = std::sin(_pulse * _time);
    _x = _extraX * s;
    _z = _extraZ * s;
    if (platform::MeshRenderer* renderer = _renderer.Get()) {
        const auto material = renderer->GetMaterial();
        material->SetFloat(_WOBBLE_X, _x);
        material->SetFloat(_WOBBLE_Z, _z);
    }

    const platform::Transform* t = GetTransform();
    const Vector3 position = t->Position();
    const Vector3 euler = Wrap360(t->EulerAngles());
    // A frame without time (a paused clock) has no speed.
    _velocity = dt > 0.0f ? (_lastPosition - position) / dt : Vector3{};
    _angularVelocity = euler - _lastEulerAngle;

    // The clamp bounds one frame's push, not the running sum: a range of 0.5 and a velocity of 4
    // give 2, cut to 0.5. The range must not be negative, or the bounds would be reversed. The
    // material was set above, so this push shows in the next frame.
    _extraX += std::clamp((_velocity.x + 0.2f * _angularVelocity.z) * _range, -_range, _range);
    _extraZ += std::clamp((_velocity.z + 0.2f * _angularVelocity.x) * _range, -_range, _range);

    // Must follow the velocity calculations, which compare this pose with the previous one.
    _lastPosition = position;
    _lastEulerAngle = euler;
}
