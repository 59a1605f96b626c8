/*
 * Builds the meshes of UI graphics lazily and turns them into draw commands in screen pixels.
 * Setters only mark the vertices dirty; Emit() asks GetMesh(), which rebuilds if needed, and then
 * applies tint, group alpha, clip and material effect to the command and not to the cached mesh.
 * Fading a graphic therefore costs no rebuild, while changing its own colour does. Shadow and
 * outline work during the rebuild by adding moved copies of the vertices, and the rectangle mask
 * computes its clip from the projected corners.
 */
#include "platform/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Template.h"
#include "platform/Tween.h"

namespace platform {

// The material is shared with the source, but the mesh, tint and running tween are not taken over.
// The copy starts dirty and untinted, and builds its own mesh on first use.
Graphic::Graphic(const Graphic& other)
    : Component(other), RectDimensionsListener(other), color_(other.color_), material_(other.material_),
      raycastTarget_(other.raycastTarget_) {}

// The colour is baked into the vertices, so a real change needs a rebuild and an equal one is
// skipped.
void Graphic::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    SetMaterialDirty();
}

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
    SetLayoutDirty();
}
void Graphic::SetVerticesDirty() { verticesDirty_ = true; }
// Nothing to mark: Emit() reads the material afresh for each command.
void Graphic::SetMaterialDirty() {}
// The layout pass runs every frame, so a layout change needs no mark.
void Graphic::SetLayoutDirty() {}

RectTransform* Graphic::GetRectTransform() const { return platform::GetRectTransform(this); }

Canvas* Graphic::GetCanvas() const {
    return GetGameObject() ? GetGameObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

void Graphic::OnEnable() { SetAllDirty(); }
void Graphic::OnDisable() {
    if (tintTween_) {
        tintTween_->Kill();
        tintTween_.reset();
    }
}

// Fills the rectangle with one quad whose texture coordinates run from 0 to 1, with v growing
// along y. Without a RectTransform the mesh stays empty and Emit() draws nothing.
void Graphic::OnPopulateMesh(MeshBuilder& mesh) {
    mesh.Clear();
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    Color32 c = color_.ToColor32();
    mesh.AddQuad({{r.x, r.y, 0}, c, {0, 0, 0, 0}}, {{r.x, r.yMax(), 0}, c, {0, 1, 0, 0}},
                 {{r.xMax(), r.yMax(), 0}, c, {1, 1, 0, 0}}, {{r.xMax(), r.y, 0}, c, {1, 0, 0, 0}});
}

// Enabled modifiers run in component order, each on the result of the one before, so a Shadow
// placed before an Outline gets outlined as well.
void Graphic::Rebuild() {
    RectTransform* rt = GetRectTransform();
    builtRect_ = rt ? rt->GetRect() : Rect{};
    OnPopulateMesh(mesh_);
    if (GameObject* go = GetGameObject())
        for (const auto& c : go->Components())
            if (c->Enabled())
                if (auto* m = detail::ComponentAs<MeshModifier>(c.get())) m->ModifyMesh(mesh_);
    // Cleared last, so a dirty mark set while building does not cause another rebuild.
    verticesDirty_ = false;
    ++rebuildCount_;
}

const MeshBuilder& Graphic::GetMesh() {
    RectTransform* rt = GetRectTransform();
    Rect now = rt ? rt->GetRect() : Rect{};
    if (verticesDirty_ || !(now == builtRect_)) Rebuild();
    return mesh_;
}

// Projects the local points (0,0) and (1,0) and measures the distance: landing at x 100 and 102
// gives 2. A collapsed or non-finite result falls back to 1, so callers can divide by it.
float Graphic::ScreenScale() const {
    RectTransform* rt = GetRectTransform();
    Canvas* canvas = GetCanvas();
    if (!rt || !canvas) return 1.0f;
    Matrix4x4 m = rt->LocalToWorldMatrix();
    Vector2 a = canvas->WorldToScreen(m.MultiplyPoint({0, 0, 0}));
    Vector2 b = canvas->WorldToScreen(m.MultiplyPoint({1, 0, 0}));
    float s = (b - a).Magnitude();
    return s > 1e-6f && std::isfinite(s) ? s : 1.0f;
}

// The test is made in local space, so it also holds for a rotated or scaled rectangle. Points on
// the edges count as inside.
bool Graphic::IsRaycastLocationValid(Vector2 screenPoint) const {
    RectTransform* rt = GetRectTransform();
    Canvas* canvas = GetCanvas();
    if (!rt || !canvas) return false;
    Vector3 world = canvas->ScreenToWorld(screenPoint);
    Vector3 local = rt->InverseTransformPoint(world);
    Rect r = rt->GetRect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

// The previous fade is stopped first, otherwise two tweens would both write tint_. The negated
// comparison sends a NaN duration down the immediate path too, as does the absence of a running
// engine to advance the tween.
void Graphic::CrossFadeColor(Color target, float duration) {
    if (tintTween_) {
        tintTween_->Kill();
        tintTween_.reset();
    }
    if (!(duration > 0.0f) || !Engine::HasCurrent()) {
        tint_ = target;
        return;
    }
    // The tween can outlive this graphic, so the lambdas hold a handle and check it before
    // touching tint_.
    Handle<Graphic> self(this);
    auto t = Tweens::To([self]() { return self ? self->tint_ : Color::White(); },
                        [self](Color c) {
                            if (self) self->tint_ = c;
                        },
                        target, duration);
    t->SetEase(Ease::Linear);
    t->SetTarget(this, [self]() { return static_cast<bool>(self); });
    tintTween_ = t;
}

void Graphic::Emit(DrawList& list, const GraphicDrawContext& ctx) {
    const MeshBuilder& mesh = GetMesh();
    if (mesh.IndexCount() == 0) return;
    DrawCommand cmd = list.Recycle();
    cmd.kind = Kind();
    cmd.object = Name();
    cmd.source = this;
    auto tex = MainTexture();
    cmd.texture = tex;
    // The vertices already contain color_, so they are multiplied only by tint and group alpha.
    // The command's own colour has no such base and gets color_ included.
    Color mul = tint_;
    mul.a *= ctx.alpha;
    cmd.color = color_ * mul;
    cmd.hasClip = ctx.hasClip;
    cmd.clip = ctx.clip;
    cmd.vertices.reserve(mesh.vertices().size());
    // With a white multiplier the bytes are copied as they are, sparing the conversion to float
    // and back.
    bool plainMul = mul == Color::White();
    for (const auto& v : mesh.vertices()) {
        DrawVertex dv;
        dv.position = ctx.worldToScreen(ctx.localToWorld.MultiplyPoint(v.position));
        if (plainMul) {
            dv.color = v.color;
        } else {
            dv.color = Color(v.color.r / 255.0f * mul.r, v.color.g / 255.0f * mul.g, v.color.b / 255.0f * mul.b,
                             v.color.a / 255.0f * mul.a)
                           .ToColor32();
        }
        // Mesh coordinates have v growing upwards and the command wants it growing downwards, so 0
        // becomes 1.
        dv.uv = {v.uv0.x, 1.0f - v.uv0.y};
        cmd.vertices.push_back(dv);
    }
    cmd.indices.reserve(mesh.indices().size());
    for (int i : mesh.indices())
        if (i >= 0 && i < mesh.VertexCount()) cmd.indices.push_back(static_cast<std::uint32_t>(i));
    if (material_ && material_->effect != MaterialEffect::None) {
        Rect screenRect{};
        if (RectTransform* rt = GetRectTransform()) {
            Vector3 corners[4];
            rt->GetWorldCorners(corners);
            Vector2 a = ctx.worldToScreen(corners[0]), b = ctx.worldToScreen(corners[2]);
            // The screen's y axis points down, so either corner may hold the smaller value; min
            // and abs keep the origin at the top left and the size non-negative.
            screenRect = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        }
        BakeMaterialEffect(cmd, *material_, screenRect);
    }
    list.Add(std::move(cmd));
}

// Current values serve as the fallback for fields that are absent. The colour is assigned
// directly, bypassing SetColor(), hence the explicit dirty mark at the end.
void Graphic::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    color_ = json::Field(f, "color", color_);
    raycastTarget_ = json::Field(f, "raycastTarget", raycastTarget_);
    if (f.contains("material") && f["material"].is_string()) material_ = MakeEffectMaterial(f["material"].get<std::string>());
    SetAllDirty();
}

// ---- Shadow and outline ---------------------------------------------------

void Shadow::AddShadow(MeshBuilder& mesh, int start, int end, Vector2 offset) {
    // Copies vertices [start, end) and their triangles, moved and tinted, in front of the list.
    std::vector<UIVertex> verts = mesh.vertices();
    // Copies are needed because the mesh is cleared below and then refilled from them.
    std::vector<int> idx = mesh.indices();
    std::vector<UIVertex> shadow;
    for (int i = start; i < end; ++i) {
        UIVertex v = verts[static_cast<std::size_t>(i)];
        v.position.x += offset.x;
        v.position.y += offset.y;
        Color32 c = effectColor.ToColor32();
        // Scales the shadow's alpha by the vertex's, with 127 added to round to nearest: 128 and
        // 128 give 16511 / 255 = 64.
        if (useGraphicAlpha) c.a = static_cast<std::uint8_t>((c.a * v.color.a + 127) / 255);
        v.color = c;
        shadow.push_back(v);
    }
    mesh.Clear();
    for (const auto& v : shadow) mesh.AddVert(v);
    int n = static_cast<int>(shadow.size());
    // Only triangles lying wholly inside the range are copied, with indices rebased to 0. They
    // come first in the index list, so they are drawn behind the rest.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a >= start && a < end && b >= start && b < end && c >= start && c < end)
            mesh.AddTriangle(a - start, b - start, c - start);
    }
    for (const auto& v : verts) mesh.AddVert(v);
    // The originals now sit after the n shadow vertices. For a single quad the shadow takes 0 to 3
    // and the originals move to 4 to 7.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) mesh.AddTriangle(idx[i] + n, idx[i + 1] + n, idx[i + 2] + n);
}

void Shadow::ModifyMesh(MeshBuilder& mesh) {
    if (mesh.VertexCount() == 0) return;
    AddShadow(mesh, 0, mesh.VertexCount(), effectDistance);
}

void Outline::ModifyMesh(MeshBuilder& mesh) {
    // The original count is remembered because every call enlarges the mesh: a quad grows from 4
    // to 8, 12, 16 and 20 vertices. Using the current count instead would shadow the earlier
    // shadows too.
    int n = mesh.VertexCount();
    if (n == 0) return;
    Vector2 d = effectDistance;
    // Each call puts a shadow of the original vertices (now at the end) in front.
    AddShadow(mesh, mesh.VertexCount() - n, mesh.VertexCount(), {d.x, d.y});
    AddShadow(mesh, mesh.VertexCount() - n, mesh.VertexCount(), {d.x, -d.y});
    AddShadow(mesh, mesh.VertexCount() - n, mesh.VertexCount(), {-d.x, d.y});
    AddShadow(mesh, mesh.VertexCount() - n, mesh.VertexCount(), {-d.x, -d.y});
}

void Shadow::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    effectColor = json::Field(f, "effectColor", effectColor);
    effectDistance = json::Field(f, "effectDistance", effectDistance);
    useGraphicAlpha = json::Field(f, "useGraphicAlpha", useGraphicAlpha);
}

// ---- RectMask2D -----------------------------------------------------------

RectInt RectMask2D::ScreenClip() const {
    // Takes the bounding box of the four projected corners, so a rotated mask clips to its upright
    // box. Without a canvas the result is an empty rectangle.
    RectTransform* rt = GetRectTransform(this);
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    if (!rt || !canvas) return {};
    Vector3 c[4];
    rt->GetWorldCorners(c);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& w : c) {
        Vector2 s = canvas->WorldToScreen(w);
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    float h = UISystem::Current().ScreenSize().y;
    int ix0 = static_cast<int>(std::lround(x0)), ix1 = static_cast<int>(std::lround(x1));
    // Flips y from bottom-up to top-down: on a screen 1000 high, 200 to 700 becomes top 300 and
    // bottom 800. Edges are rounded before the size is taken, so masks sharing an edge meet on the
    // same pixel.
    int top = static_cast<int>(std::lround(h - y1)), bottom = static_cast<int>(std::lround(h - y0));
    return {ix0, top, std::max(0, ix1 - ix0), std::max(0, bottom - top)};
}

// Tests against the same rounded rectangle that drawing is clipped to, after flipping the point's
// y to match. All four edges count as inside.
bool RectMask2D::Contains(Vector2 p) const {
    RectInt r = ScreenClip();
    float h = UISystem::Current().ScreenSize().y;
    float y = h - p.y;
    return p.x >= static_cast<float>(r.x) && p.x <= static_cast<float>(r.x + r.width) && y >= static_cast<float>(r.y) &&
           y <= static_cast<float>(r.y + r.height);
}

}  // namespace platform
