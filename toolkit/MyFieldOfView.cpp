/*
 * Builds a view cone as a triangle fan and drives a character that can carry it. After each
 * frame's updates, _DrawFieldOfView casts rays through _FindView, has _FindEdge narrow down the
 * places where neighbouring rays disagree, and turns the ordered points into the mesh made by
 * Start. The controller sets facing and velocity in Update, so the cone, drawn in LateUpdate, uses
 * that frame's facing. Angles are in degrees about the vertical axis, with 0 along +z.
 */
#include "toolkit/MyFieldOfView.h"

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/InputState.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using platform::Vector3;

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
// The most rays a cone casts: a full circle at the finest spacing.
constexpr float kMaxRaySteps = 3600.0f;

// Tests the squared length, so points within about 0.00001 of the origin match. _DrawFieldOfView
// uses this to spot an edge point that _FindEdge left at its initial zero.
bool IsOrigin(Vector3 p) { return Vector3::Dot(p, p) < 1e-10f; }

}  // namespace

// The lower bound also keeps _DrawFieldOfView from dividing by zero.
void MyFieldOfView::SetAnglePerDraw(float value) { _anglePerDraw = std::clamp(value, 0.1f, 3.0f); }

void MyFieldOfView::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    _angle = platform::json::Field<float>(fields, "angle", _angle);
    // Goes through the setter so that a scene value is clamped as well.
    SetAnglePerDraw(platform::json::Field<float>(fields, "anglePerDraw", _anglePerDraw));
    _radius = platform::json::Field<float>(fields, "radius", _radius);
    _edgeDistanceThreshold = platform::json::Field<float>(fields, "edgeDistanceThreshold", _edgeDistanceThreshold);
    _cutwayDistance = platform::json::Field<float>(fields, "cutwayDistance", _cutwayDistance);
    // A missing or non-array field keeps the present mask, and entries that are not strings are
    // skipped.
    if (fields.contains("obstacleMask") && fields["obstacleMask"].is_array()) {
        std::vector<std::string> layers;
        for (const auto& l : fields["obstacleMask"]) {
            if (l.is_string()) layers.push_back(l.get<std::string>());
        }
        _obstacleMask = platform::LayerMask::Of(std::move(layers));
    }
    ctx.Ref(fields, "meshFilter", _meshFilter);
}

void MyFieldOfView::OnCloned(platform::CloneMap& map) {
    map.Remap(_meshFilter);
    // The copied pointer would make the clone rebuild the original's mesh. Until its own Start
    // makes a new one, _DrawFieldOfView returns early.
    _mesh.reset();
}

void MyFieldOfView::Start() {
    _mesh = std::make_shared<platform::Mesh>();
    if (platform::MeshFilter* filter = _meshFilter.Get()) {
        filter->mesh = _mesh;
    } else {
        platform::Log::Error("[MyFieldOfView] Start(): no mesh filter is set; the cone is built but not shown.");
    }
}

void MyFieldOfView::LateUpdate() { _DrawFieldOfView(); }

MyFieldOfView::ViewInfo MyFieldOfView::_FindView(float angle) const {
    // Sine goes to x and cosine to z, so 0 degrees looks along +z and 90 along +x, matching the
    // yaw the controller computes with atan2(dx, dz).
    const Vector3 direction{std::sin(angle * kDegToRad), 0.0f, std::cos(angle * kDegToRad)};
    const Vector3 origin = GetTransform()->Position();
    if (auto hit = platform::Physics::Raycast(origin, direction, _radius, _obstacleMask)) {
        return {hit->point, hit->distance, angle, true};
    }
    // A miss reports the full radius as its distance, so two misses do not differ in distance.
    return {origin + direction * _radius, _radius, angle, false};
}

// Halves the gap between two disagreeing rays four times, so a gap of 2 degrees shrinks to 0.125.
// PointA is the last sample that resembled the min view and PointB the last that did not; either
// stays zero if no sample fell on its side.
MyFieldOfView::EdgeInfo MyFieldOfView::_FindEdge(const ViewInfo& min, const ViewInfo& max) const {
    float minAngle = min.Angle;
    float maxAngle = max.Angle;
    Vector3 pointA{};
    Vector3 pointB{};
    for (int i = 0; i < 4; ++i) {
        const float angle = (minAngle + maxAngle) * 0.5f;
        const ViewInfo middle = _FindView(angle);
        // Compares with the original min view and not with the previous sample, so the side a
        // sample belongs to is judged the same way in each round.
        const bool jumped = std::fabs(min.Distance - middle.Distance) > _edgeDistanceThreshold;
        if (jumped || middle.IsHit != min.IsHit) {
            maxAngle = angle;
            pointB = middle.Point;
        } else {
            minAngle = angle;
            pointA = middle.Point;
        }
    }
    return {pointA, pointB};
}

void MyFieldOfView::_DrawFieldOfView() {
    if (!_mesh) return;
    const platform::Transform* t = GetTransform();
    // A cone wider than a full circle or a spacing set below its limit is held to
    // a full circle's worth of rays at the finest spacing.
    float steps = _angle / _anglePerDraw;
    // Written as a negated test so that NaN, as from 0 / 0, is caught along with negative values;
    // converting NaN to int would be undefined.
    if (!(steps >= 0.0f)) steps = 0.0f;
    steps = std::min(steps, kMaxRaySteps);
    // The added one guarantees at least one ray and a nonzero divisor below. An angle of 120 with
    // a spacing of 2 gives 61 rays about 1.97 degrees apart.
    const int count = static_cast<int>(steps) + 1;
    const float step = _angle / static_cast<float>(count);
    const float start = t->EulerAngles().y - _angle * 0.5f;

    _points.clear();
    ViewInfo previous{};
    for (int i = 0; i < count; ++i) {
        const ViewInfo view = _FindView(start + step * static_cast<float>(i));
        if (i > 0) {
            const bool distanceJump = std::fabs(previous.Distance - view.Distance) > _edgeDistanceThreshold;
            if (previous.IsHit != view.IsHit || (previous.IsHit && view.IsHit && distanceJump)) {
                const EdgeInfo edge = _FindEdge(previous, view);
                // Edge points go in before the current ray's point, keeping _points in order of
                // angle, which the fan's triangles depend on.
                if (!IsOrigin(edge.PointA)) _points.push_back(edge.PointA);
                if (!IsOrigin(edge.PointB)) _points.push_back(edge.PointB);
            }
        }
        _points.push_back(view.Point);
        previous = view;
    }

    std::vector<Vector3> vertices;
    vertices.reserve(_points.size() + 1);
    vertices.push_back(Vector3{});
    const Vector3 cutway{0.0f, 0.0f, _cutwayDistance};
    // Hit points are in world space and the mesh is in this object's local space. The offset then
    // moves the outline forward along local z, while the apex at vertex 0 stays put.
    for (const Vector3& p : _points) vertices.push_back(t->InverseTransformPoint(p) + cutway);
    std::vector<int> triangles;
    if (_points.size() >= 2) {
        triangles.reserve((_points.size() - 1) * 3);
        for (std::size_t k = 0; k + 1 < _points.size(); ++k) {
            // Point k is vertex k + 1 because the apex comes first, so three points give the
            // triangles (0, 1, 2) and (0, 2, 3).
            triangles.push_back(0);
            triangles.push_back(static_cast<int>(k + 1));
            triangles.push_back(static_cast<int>(k + 2));
        }
    }
    // Cleared first so that the old triangles do not refer to vertices missing from a shorter new
    // list.
    _mesh->Clear();
    _mesh->SetVertices(std::move(vertices));
    _mesh->SetTriangles(std::move(triangles));
    _mesh->RecalculateNormals();
}

// ---- demo character ----

void MyClasses_FieldOfView_Script_CharacterController::Deserialize(const nlohmann::json& fields,
                                                                    platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    _moveSpeed = platform::json::Field<float>(fields, "moveSpeed", _moveSpeed);
    ctx.Ref(fields, "rigidbody", _rigidbody);
}

void MyClasses_FieldOfView_Script_CharacterController::OnCloned(platform::CloneMap& map) { map.Remap(_rigidbody); }

void MyClasses_FieldOfView_Script_CharacterController::Update() {
    platform::InputState& input = platform::UISystem::Current().Input();
    platform::Transform* t = GetTransform();

    if (const platform::Camera* camera = platform::Camera::Main()) {
        const platform::Vector2 mouse = input.PointerPosition();
        // For a camera looking straight down, its height is the distance to the plane y = 0.
        const float depth = camera->GetTransform()->Position().y;
        const Vector3 world = platform::CameraScreenToWorld(*camera, Vector3{mouse.x, mouse.y, depth});
        const Vector3 position = t->Position();
        const float dx = world.x - position.x;
        // With the pointer exactly on the character there is no direction to face, and the present
        // facing is kept.
        const float dz = world.z - position.z;
        // Looking at the point at the character's own height: a turn about the vertical axis only.
        if (dx * dx + dz * dz > 0.0f) t->SetEulerAngles(Vector3{0.0f, std::atan2(dx, dz) * kRadToDeg, 0.0f});
    }

    Vector3 move{input.GetAxis("Horizontal"), 0.0f, input.GetAxis("Vertical")};
    const float length = move.Magnitude();
    // Scales any input to length 1, so a diagonal (1, 1) is no faster than a single key. The
    // threshold avoids dividing by zero when no key is held.
    move = length > 0.00001f ? move / length : Vector3{};
    if (platform::Rigidbody* body = _rigidbody.Get()) body->velocity = move * _moveSpeed;
}
