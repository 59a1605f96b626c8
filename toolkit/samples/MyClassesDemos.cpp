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
    if (platform::MeshRenderer* renderer = GetComponent<platform::MeshRenderer>()) {
        _material = renderer->GetMaterial();
    } else {
        platform::Log::Error("[MyClasses_Dissolve_Script_Dissolve] Start(): no renderer on \"" + Name() + "\".");
    }
}

void MyClasses_Dissolve_Script_Dissolve::Update() {
    if (!_material) return;
    if (!(_duration > 0.0f)) return;  // no ramp without a duration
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
