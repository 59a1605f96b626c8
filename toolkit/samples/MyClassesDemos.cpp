/*
 * Three small per-frame animations whose settings come from template fields. Each Deserialize
 * falls back to the member's present value, so a field that is left out keeps its default. The
 * dissolve and the swing keep a wrapped clock and need Start first, to fetch the material or the
 * resting x; the spin keeps no state beyond the transform itself.
 */
#include "toolkit/samples/MyClassesDemos.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Mesh.h"

#include <cmath>

void MyClasses_Dissolve_Script_Dissolve::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    _duration = platform::json::Field<float>(fields, "duration", _duration);
}

void MyClasses_Dissolve_Script_Dissolve::Start() {
    // Without a renderer the material stays null, and Update then does nothing after this one
    // error.
    if (platform::MeshRenderer* renderer = GetComponent<platform::MeshRenderer>()) {
        _material = renderer->GetMaterial();
    } else {
        platform::Log::Error("[MyClasses_Dissolve_Script_Dissolve] Start(): no renderer on \"" + Name() + "\".");
    }
}

void MyClasses_Dissolve_Script_Dissolve::Update() {
    if (!_material) return;
    if (!(_duration > 0.0f)) return;  // no ramp without a duration
    // The remainder is carried over instead of restarting at 0: with a duration of 1, a time of
    // 0.9 plus a frame of 0.25 gives 0.15. The ratio below therefore stays under 1.
    _time = std::fmod(_time + platform::Time::DeltaTime(), _duration);
    _material->SetFloat(_ALPHA_CLIP_THRESHOLD, _time / _duration);
}

void MyClasses_Electricity_Script_Rotate::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    _speed = platform::json::Field<float>(fields, "speed", _speed);
}

void MyClasses_Electricity_Script_Rotate::Update() {
    platform::Transform* t = GetTransform();
    platform::Vector3 euler = t->LocalEulerAngles();
    euler.y += platform::Time::DeltaTime() * _speed;
    t->SetLocalEulerAngles(euler);
}

void MyClasses_LiquidWobble_Script_Swing::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    _amplitude = platform::json::Field<float>(fields, "amplitude", _amplitude);
    _period = platform::json::Field<float>(fields, "period", _period);
    _moveSeconds = platform::json::Field<float>(fields, "moveSeconds", _moveSeconds);
    _restSeconds = platform::json::Field<float>(fields, "restSeconds", _restSeconds);
}

void MyClasses_LiquidWobble_Script_Swing::Start() { _startX = GetTransform()->Position().x; }

void MyClasses_LiquidWobble_Script_Swing::Update() {
    const float cycle = _moveSeconds + _restSeconds;
    // Both are divisors below; the negated comparisons also turn away NaN.
    if (!(cycle > 0.0f) || !(_period > 0.0f)) return;
    _time = std::fmod(_time + platform::Time::DeltaTime(), cycle);
    // Resting uses phase 0, whose sine is 0, so the object sits at its start x. The defaults move
    // for 2.4 s, two whole periods of 1.2 s, so the swing ends there too; a move time that is no
    // multiple of half the period makes it jump.
    const float phase = _time < _moveSeconds ? _time : 0.0f;
    platform::Vector3 p = GetTransform()->Position();
    // 6.2831853 is a full turn in radians: at phase 0.3 with period 1.2 the sine is 1, so x is the
    // start plus 1.5.
    p.x = _startX + _amplitude * std::sin(6.2831853f * phase / _period);
    GetTransform()->SetPosition(p);
}
