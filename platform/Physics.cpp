/*
 * Answers ray casts against box and sphere colliders and moves rigid bodies. Physics::RaycastAll
 * normalises the direction once, filters the colliders by enabled state and layer, asks each for
 * its nearest entry and sorts the hits; Raycast takes the first. The sphere's arithmetic relies on
 * that unit direction, so a direct call must pass one too. A rigid body hooks its step into the
 * engine's Update phase while enabled.
 */
#include "platform/Physics.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

LayerMask LayerMask::Of(std::vector<std::string> layers) {
    LayerMask m;
    m.layers_ = std::move(layers);
    return m;
}

LayerMask LayerMask::Everything() {
    LayerMask m;
    m.everything_ = true;
    return m;
}

bool LayerMask::Contains(const std::string& layer) const {
    return everything_ || std::find(layers_.begin(), layers_.end(), layer) != layers_.end();
}

// Slab test in local space, where the box is three pairs of parallel planes: the ray is inside
// between the latest entry and the earliest exit over the axes. For an untransformed unit box and
// a ray from (0, 0, -5) along +z, x and y are parallel and inside, z gives 4.5 and 5.5, so the hit
// is at 4.5 with normal (0, 0, -1).
std::optional<RaycastHit> BoxCollider::Raycast(Vector3 origin, Vector3 direction, float maxDistance) const {
    const Transform* t = GetTransform();
    const Matrix4x4 toLocal = t->WorldToLocalMatrix();
    const Vector3 o = toLocal.MultiplyPoint(origin) - center;
    const Vector3 d = toLocal.MultiplyVector(direction);
    const Vector3 half = size * 0.5f;
    const float os[3] = {o.x, o.y, o.z};
    const float ds[3] = {d.x, d.y, d.z};
    const float hs[3] = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    // Inside the box: no hit (the ray leaves it).
    if (std::fabs(o.x) < hs[0] && std::fabs(o.y) < hs[1] && std::fabs(o.z) < hs[2]) return std::nullopt;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < -hs[i] || os[i] > hs[i]) return std::nullopt;  // parallel, outside the slab
            continue;
        }
        float t1 = (-hs[i] - os[i]) / ds[i];
        float t2 = (hs[i] - os[i]) / ds[i];
        float s = -1.0f;  // entering through the negative face
        // A ray running towards negative coordinates meets the positive face first, so the pair is
        // swapped and the normal's sign with it.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t2);
    }
    // A negative entry means the box begins behind the start; an entry after the exit means the
    // ray passes beside the box.
    if (axis < 0 || tEnter < 0.0f || tEnter > tExit) return std::nullopt;
    const float tMin = tEnter;
    // Local parameter -> world point and distance.
    const Vector3 localPoint = o + d * tMin + center;
    const Vector3 world = t->TransformPoint(localPoint);
    // Measured in world space, because maxDistance is in world units while the object's scale
    // stretches local lengths.
    const float distance = Vector3::Distance(world, origin);
    if (distance > maxDistance) return std::nullopt;
    Vector3 localNormal{};
    if (axis == 0) localNormal.x = sign;
    if (axis == 1) localNormal.y = sign;
    if (axis == 2) localNormal.z = sign;
    RaycastHit hit;
    hit.point = world;
    hit.normal = t->TransformDirection(localNormal).Normalized();
    hit.distance = distance;
    hit.collider = const_cast<BoxCollider*>(this);
    return hit;
}

void BoxCollider::Deserialize(const nlohmann::json& fields, TemplateContext& ctx) {
    Collider::Deserialize(fields, ctx);
    center = json::Field<Vector3>(fields, "center", center);
    size = json::Field<Vector3>(fields, "size", size);
}

// Solves |oc + direction * t| = r for the smaller t; the unit direction makes the quadratic's
// leading factor 1. With r = 0.5 at the origin and a ray from (0, 0, -5) along +z, cc = 24.75, b =
// -5, disc = 0.25 and the distance is 5 - 0.5 = 4.5.
std::optional<RaycastHit> SphereCollider::Raycast(Vector3 origin, Vector3 direction, float maxDistance) const {
    const Transform* t = GetTransform();
    const Vector3 c = t->TransformPoint(center);
    const Vector3 s = t->LossyScale();
    const float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const Vector3 oc = origin - c;
    const float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc < 0.0f) return std::nullopt;  // starts inside
    const float b = Vector3::Dot(oc, direction);
    const float disc = b * b - cc;
    if (disc < 0.0f) return std::nullopt;
    const float dist = -b - std::sqrt(disc);
    if (dist < 0.0f || dist > maxDistance) return std::nullopt;
    RaycastHit hit;
    hit.point = origin + direction * dist;
    hit.normal = (hit.point - c).Normalized();
    hit.distance = dist;
    hit.collider = const_cast<SphereCollider*>(this);
    return hit;
}

void SphereCollider::Deserialize(const nlohmann::json& fields, TemplateContext& ctx) {
    Collider::Deserialize(fields, ctx);
    center = json::Field<Vector3>(fields, "center", center);
    radius = json::Field<float>(fields, "radius", radius);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            const LayerMask& mask) {
    std::vector<RaycastHit> hits;
    const Vector3 dir = direction.Normalized();
    // The negated comparison also refuses a NaN distance.
    if (dir == Vector3::Zero() || !(maxDistance >= 0.0f) || !Engine::HasCurrent()) return hits;
    for (Collider* c : Engine::Current().FindAll<Collider>()) {
        if (!c->Enabled() || !mask.Contains(c->GetGameObject()->Layer())) continue;
        if (auto hit = c->Raycast(origin, dir, maxDistance)) hits.push_back(*hit);
    }
    // Stable, so hits at equal distance keep the order in which the colliders were found.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           const LayerMask& mask) {
    auto hits = RaycastAll(origin, direction, maxDistance, mask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

void Rigidbody::Deserialize(const nlohmann::json& fields, TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    velocity = json::Field<Vector3>(fields, "velocity", velocity);
}

void Rigidbody::OnEnable() {
    // The hook holds a handle, not `this`, so a call after the body is gone does nothing.
    Handle<Rigidbody> self(this);
    hookId_ = Engine::Current().AddPhaseHook(FramePhase::Update, [self] {
        if (Rigidbody* body = self.Get()) body->Step();
    });
}

void Rigidbody::OnDisable() {
    if (hookId_ != 0 && Engine::HasCurrent()) Engine::Current().RemovePhaseHook(hookId_);
    hookId_ = 0;
}

void Rigidbody::Step() {
    if (!IsActiveAndEnabled()) return;
    Transform* t = GetTransform();
    t->SetPosition(t->Position() + velocity * Time::DeltaTime());
}

void RegisterPhysicsComponents() {
    ComponentTypes().Ensure<BoxCollider>("BoxCollider");
    ComponentTypes().Ensure<SphereCollider>("SphereCollider");
    ComponentTypes().Ensure<Rigidbody>("Rigidbody");
}

}  // namespace platform
