/*
 * Records where a moving object has been as timed points and turns them into a strip of coloured
 * triangles in screen coordinates. OnEnable registers a drawer with the UI system, LateUpdate
 * drops old points and adds new ones, and the drawer calls Draw, which builds the world-space mesh
 * and projects it. A nonzero drawerId_ means a drawer is registered.
 */
#include "platform/TrailRenderer.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Mesh.h"

namespace platform {

TrailRenderer::TrailRenderer() {
    widthCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    colorGradient.SetKeys({{Color::White(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
}

// Copies the settings only. points_ and drawerId_ keep their defaults, so the copy starts with no
// trail and registers a drawer of its own.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Component(o), time(o.time), widthCurve(o.widthCurve), widthMultiplier(o.widthMultiplier),
      colorGradient(o.colorGradient), minVertexDistance(o.minVertexDistance), emitting(o.emitting) {}

TrailRenderer::~TrailRenderer() {
    if (drawerId_ && Engine::HasCurrent())
        if (UISystem* s = UISystem::Find(Engine::Current())) s->RemoveWorldDrawer(drawerId_);
}

void TrailRenderer::OnEnable() {
    if (drawerId_) return;
    // The drawer holds a handle instead of a bare pointer and looks the component up at each call,
    // drawing nothing when Get() yields null.
    Handle<TrailRenderer> self(this);
    drawerId_ = UISystem::Current().AddWorldDrawer([self](DrawList& list) {
        if (TrailRenderer* t = self.Get(); t && t->IsActiveAndEnabled()) t->Draw(list);
    });
}

void TrailRenderer::OnDisable() {
    if (drawerId_ && Engine::HasCurrent())
        if (UISystem* s = UISystem::Find(Engine::Current())) s->RemoveWorldDrawer(drawerId_);
    drawerId_ = 0;
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    double now = Engine::Current().GameTime();
    // Runs before the emitting test, so an existing trail still runs out after emission stops.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > static_cast<double>(time); });
    if (!emitting) return;
    Vector3 pos = GetTransform()->Position();
    // Distance is measured from the last stored point, so small steps add up. With 0.1 as the
    // minimum, being 0.04 away only renews that point's time, while 0.12 away stores a new one.
    if (points_.empty() || Vector3::Distance(points_.back().position, pos) >= minVertexDistance) points_.push_back({pos, now});
    else points_.back().born = now;  // the head stays with the object
}

void TrailRenderer::BuildMesh(MeshBuilder& mesh) const {
    mesh.Clear();
    if (points_.size() < 2) return;
    double now = Engine::Current().GameTime();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const Point& p = points_[i];
        // The last point has no successor and uses the segment before it, which is why two points
        // are required. A direction of (1, 0) gives the normal (0, 1).
        Vector3 dir = i + 1 < points_.size() ? points_[i + 1].position - p.position : p.position - points_[i - 1].position;
        Vector2 n = Vector2{-dir.y, dir.x}.Normalized();
        float age = time > 0.0f ? static_cast<float>(std::clamp((now - p.born) / static_cast<double>(time), 0.0, 1.0)) : 0.0f;
        // Halved because the offset goes to both sides: a curve value of 1 with multiplier 0.2
        // puts the edges 0.1 from the path.
        float w = std::max(0.0f, widthCurve.Evaluate(age)) * widthMultiplier * 0.5f;
        Color c = colorGradient.Evaluate(age);
        Vector3 off{n.x * w, n.y * w, 0.0f};
        mesh.AddVert(p.position + off, c, Vector2{});
        mesh.AddVert(p.position - off, c, Vector2{});
        if (i > 0) {
            // Joins the previous pair of vertices to this one. At v = 4 the triangles are (0, 1,
            // 3) and (3, 2, 0).
            int v = mesh.VertexCount();
            mesh.AddTriangle(v - 4, v - 3, v - 1);
            mesh.AddTriangle(v - 1, v - 2, v - 4);
        }
    }
}

void TrailRenderer::Draw(DrawList& list) {
    MeshBuilder mesh;
    BuildMesh(mesh);
    if (mesh.IndexCount() == 0) return;
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    Camera* cam = canvas ? nullptr : Camera::Main();
    float h = UISystem::Current().ScreenSize().y;
    DrawCommand cmd;
    cmd.kind = DrawKind::Mesh;
    cmd.object = Name();
    for (const auto& v : mesh.vertices()) {
        Vector2 s;
        if (canvas) s = canvas->WorldToScreen(v.position);
        else if (cam) {
            Vector3 p = CameraWorldToScreen(*cam, v.position);
            s = {p.x, p.y};
        } else {
            s = {v.position.x, v.position.y};
        }
        // Flips y between bottom-up and top-down coordinates: at height 1080, a y of 1000 becomes
        // 80.
        cmd.vertices.push_back({{s.x, h - s.y}, v.color, {0, 0}});
    }
    for (int i : mesh.indices()) cmd.indices.push_back(static_cast<std::uint32_t>(i));
    list.Add(std::move(cmd));
}

}  // namespace platform
