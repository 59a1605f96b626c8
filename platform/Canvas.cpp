/*
 * Converts between screen pixels and world units, fits root canvases to the screen, and combines
 * canvas group settings up the hierarchy. UpdateRootPlacement() is the centre: it saves the
 * rectangle's own values, lets the scaler set the scale factor, then derives size, scale and
 * position from that factor and the screen. Nested canvases take scale and camera from their root,
 * and get their saved rectangle back if they were once placed as a root. The screen size is read
 * from the UI system on each use, so a placement holds only until that size changes.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Template.h"

namespace platform {

// ---- Camera ---------------------------------------------------------------

bool Camera::DrawsLayer(const std::string& layer) const {
    return cullingLayers.empty() || std::find(cullingLayers.begin(), cullingLayers.end(), layer) != cullingLayers.end();
}

float Camera::UnitsPerPixel() const {
    Vector2 s = UISystem::Current().ScreenSize();
    // Size 5 on a screen 1000 pixels high gives 0.01 units per pixel. A screen without height
    // gives 1 in place of a division by zero.
    return s.y > 0.0f ? orthographicSize * 2.0f / s.y : 1.0f;
}

// The camera's position lies at the middle of the screen: at 0.01 units per pixel and width 2000,
// pixel 1500 is 5 units right of the camera. Only position and size count, not rotation.
// WorldToScreenPoint() is the exact reverse and must change along with this.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 s = UISystem::Current().ScreenSize();
    float upp = UnitsPerPixel();
    Vector3 cam = GetTransform()->Position();
    return {cam.x + (screen.x - s.x * 0.5f) * upp, cam.y + (screen.y - s.y * 0.5f) * upp, cam.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 s = UISystem::Current().ScreenSize();
    float upp = UnitsPerPixel();
    Vector3 cam = GetTransform()->Position();
    return {(world.x - cam.x) / upp + s.x * 0.5f, (world.y - cam.y) / upp + s.y * 0.5f, world.z - cam.z};
}

Camera* Camera::Main() { return Engine::Current().FindFirst<Camera>(); }

void Camera::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    orthographicSize = json::Field(f, "orthographicSize", orthographicSize);
    backgroundColor = json::Field(f, "backgroundColor", backgroundColor);
    depth = json::Field(f, "depth", depth);
    // Unlike the fields above, a missing or unknown flag resets to SolidColor instead of keeping
    // the current value.
    std::string flags = json::Field(f, "clearFlags", std::string("SolidColor"));
    clearFlags = flags == "Depth" ? ClearFlags::Depth : flags == "Nothing" ? ClearFlags::Nothing : ClearFlags::SolidColor;
    // An array replaces the whole list, and an empty one makes the camera draw every layer.
    // Anything else leaves the list alone.
    if (f.contains("cullingLayers") && f["cullingLayers"].is_array()) {
        cullingLayers.clear();
        for (const auto& l : f["cullingLayers"])
            if (l.is_string()) cullingLayers.push_back(l.get<std::string>());
    }
}

// ---- Canvas ---------------------------------------------------------------

void Canvas::Awake() {
    // A canvas always carries a rectangle (templates usually give one).
    if (!GetRectTransform(this) && GetGameObject()) GetGameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() { UpdateRootPlacement(); }

void Canvas::SetScaleFactor(float f) {
    // Written as a negated comparison so that NaN is caught too. The factor must stay positive and
    // finite because UpdateRootPlacement() divides by it.
    if (!(f > 0.0f) || !std::isfinite(f)) f = 1.0f;
    scaleFactor_ = f;
}

float Canvas::ScaleFactor() const { return IsRootCanvas() ? scaleFactor_ : RootCanvas()->scaleFactor_; }

bool Canvas::IsRootCanvas() const {
    Transform* p = GetTransform() ? GetTransform()->Parent() : nullptr;
    // The search starts at the parent's object, so the canvas cannot find itself.
    return !p || !p->GetGameObject()->GetComponentInParent<Canvas>(true);
}

// Climbs one canvas at a time. The parent and its canvas need no null check, because
// IsRootCanvas() has just returned false for this one.
Canvas* Canvas::RootCanvas() const {
    const Canvas* c = this;
    while (!c->IsRootCanvas()) c = c->GetTransform()->Parent()->GetGameObject()->GetComponentInParent<Canvas>(true);
    return const_cast<Canvas*>(c);
}

// Climbs to the nearest canvas that overrides, or to the root: under a root of order 3 and an
// overriding canvas of order 10, a plain nested canvas gets 10 whatever its own order.
int Canvas::EffectiveSortingOrder() const {
    if (IsRootCanvas() || overrideSorting) return sortingOrder;
    return GetTransform()->Parent()->GetGameObject()->GetComponentInParent<Canvas>(true)->EffectiveSortingOrder();
}

Camera* Canvas::EffectiveCamera() const {
    const Canvas* root = RootCanvas();
    if (root->renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    // Can be null in camera mode as well, when no camera is set; callers then treat the canvas as
    // an overlay.
    return root->worldCamera.Get();
}

void Canvas::OnRectTransformDimensionsChange() {
    // Attached under another canvas: the rectangle is the layout's again at once,
    // before anyone reads positions from it.
    if (drivesRect_ && !IsRootCanvas()) RestoreOwnPlacement();
}

void Canvas::RestoreOwnPlacement() {
    // Cleared before the setters run, so a dimension change they report finds nothing to restore
    // and does not come back in here.
    drivesRect_ = false;
    RectTransform* rt = GetRectTransform(this);
    if (!rt) return;
    rt->SetAnchors(own_.anchorMin, own_.anchorMax);
    rt->SetPivot(own_.pivot);
    rt->SetSizeDelta(own_.sizeDelta);
    rt->SetAnchoredPosition3D(own_.anchoredPosition);
    rt->SetLocalScale(own_.localScale);
}

void Canvas::UpdateRootPlacement() {
    if (!IsRootCanvas()) {
        if (drivesRect_) RestoreOwnPlacement();
        return;
    }
    RectTransform* rt = GetRectTransform(this);
    if (!rt) return;
    // Saved only on taking over. Saving on every call would replace the layout's own values with
    // the driven ones, and they could not be restored.
    if (!drivesRect_) {
        own_ = {rt->AnchorMin(), rt->AnchorMax(), rt->Pivot(), rt->SizeDelta(), rt->AnchoredPosition3D(), rt->LocalScale()};
        drivesRect_ = true;
    }
    // Must come before the scale factor is read below, since Handle() sets it. With the scaler
    // disabled, the last factor stays in force.
    if (auto* scaler = GetGameObject()->GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) scaler->Handle();
    Vector2 screen = UISystem::Current().ScreenSize();
    float s = scaleFactor_;
    // The size is in canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540.
    Vector2 size{screen.x / s, screen.y / s};
    if (rt->AnchorMin() != Vector2{0.5f, 0.5f} || rt->AnchorMax() != Vector2{0.5f, 0.5f}) rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (rt->Pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    if (cam) {
        float upp = cam->UnitsPerPixel();
        Vector3 cp = cam->GetTransform()->Position();
        // The scale undoes the division above and turns pixels into world units. With 0.01 units
        // per pixel, 960 x 540 at scale 0.02 covers 19.2 x 10.8 units, just the camera's view.
        Vector3 scale{s * upp, s * upp, s * upp};
        if (rt->LocalScale() != scale) rt->SetLocalScale(scale);
        Vector2 ap{cp.x, cp.y};
        if (rt->AnchoredPosition() != ap || rt->AnchoredPosition3D().z != cp.z + planeDistance)
            rt->SetAnchoredPosition3D({cp.x, cp.y, cp.z + planeDistance});
    } else {
        Vector3 scale{s, s, 1.0f};
        if (rt->LocalScale() != scale) rt->SetLocalScale(scale);
        // With a centred pivot, half the screen puts the lower-left corner at the origin, so world
        // positions equal pixels. Camera mode without a camera ends up here too.
        Vector2 ap{screen.x * 0.5f, screen.y * 0.5f};
        if (rt->AnchoredPosition() != ap) rt->SetAnchoredPosition(ap);
    }
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
    if (Camera* cam = EffectiveCamera()) {
        // The plane distance is the root's, because only the root is placed in front of the
        // camera; a nested canvas's own value has no effect.
        float z = RootCanvas()->planeDistance;
        Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, z});
        return w;
    }
    return {screen.x, screen.y, 0.0f};
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
    if (Camera* cam = EffectiveCamera()) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

void Canvas::ForceUpdateCanvases() { UISystem::Current().UpdateCanvases(); }

void Canvas::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    if (!f.is_object()) return;
    std::string mode = json::Field(f, "renderMode", std::string("ScreenSpaceOverlay"));
    // A missing or unknown mode selects the overlay, even if another mode was set before.
    renderMode = mode == "ScreenSpaceCamera" ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay;
    sortingOrder = json::Field(f, "sortingOrder", sortingOrder);
    overrideSorting = json::Field(f, "overrideSorting", overrideSorting);
    planeDistance = json::Field(f, "planeDistance", planeDistance);
    ctx.Ref(f, "worldCamera", worldCamera);
}

// ---- CanvasScaler ---------------------------------------------------------

float CanvasScaler::ComputeScale(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Rejects zero, negative and NaN sizes, which would break the divisions and logarithms below.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f))
        return 1.0f;
    float sw = screen.x / referenceResolution.x, sh = screen.y / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(sw, sh);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(sw, sh);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal opposites. With reference 800 x
    // 600, a 1600 x 300 screen at match 0.5 gives 2^0 = 1, where a plain average of 2 and 0.5
    // would give 1.25.
    return std::pow(2.0f, lw + (lh - lw) * m);
}

// Only stores the factor; the rectangle follows when UpdateRootPlacement() goes on. On a nested
// canvas it does nothing.
void CanvasScaler::Handle() {
    auto* canvas = GetGameObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas()) return;
    canvas->SetScaleFactor(ComputeScale(UISystem::Current().ScreenSize()));
}

void CanvasScaler::Deserialize(const nlohmann::json& f, TemplateContext&) {
    // The two modes fall back to fixed defaults when missing or unknown; the numeric fields pass
    // their current values as the fallback.
    if (!f.is_object()) return;
    std::string mode = json::Field(f, "uiScaleMode", std::string("ConstantPixelSize"));
    uiScaleMode = mode == "ScaleWithScreenSize" ? ScaleMode::ScaleWithScreenSize : ScaleMode::ConstantPixelSize;
    scaleFactor = json::Field(f, "scaleFactor", scaleFactor);
    referenceResolution = json::Field(f, "referenceResolution", referenceResolution);
    std::string match = json::Field(f, "screenMatchMode", std::string("MatchWidthOrHeight"));
    screenMatchMode = match == "Expand"   ? ScreenMatchMode::Expand
                      : match == "Shrink" ? ScreenMatchMode::Shrink
                                          : ScreenMatchMode::MatchWidthOrHeight;
    matchWidthOrHeight = json::Field(f, "matchWidthOrHeight", matchWidthOrHeight);
}

// ---- CanvasGroup ----------------------------------------------------------

namespace {
// Visits the enabled groups from the object upwards. A group that ignores its parents still counts
// itself, and so do the others on its object; the walk stops only after that object. A disabled
// group is skipped along with its ignore flag. A null object visits nothing, so callers return
// their starting value.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        bool stop = false;
        t->GetGameObject()->ForEachComponent<CanvasGroup>([&](CanvasGroup* g) {
            if (!g->Enabled()) return;
            f(*g);
            if (g->ignoreParentGroups) stop = true;
        });
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1.0f;
    // Each alpha is clamped before multiplying, so a group at 2 cannot undo a parent's fade: 0.5
    // under 0.5 gives 0.25.
    ForGroups(go, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::GroupBlocksRaycasts(const GameObject* go) {
    bool b = true;
    // One group that says no decides the result; a group further down cannot allow it again,
    // except by ignoring its parents.
    ForGroups(go, [&](const CanvasGroup& g) { b = b && g.blocksRaycasts; });
    return b;
}

bool CanvasGroup::GroupInteractable(const GameObject* go) {
    bool b = true;
    ForGroups(go, [&](const CanvasGroup& g) { b = b && g.interactable; });
    return b;
}

void CanvasGroup::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    alpha = json::Field(f, "alpha", alpha);
    interactable = json::Field(f, "interactable", interactable);
    blocksRaycasts = json::Field(f, "blocksRaycasts", blocksRaycasts);
    ignoreParentGroups = json::Field(f, "ignoreParentGroups", ignoreParentGroups);
}

}  // namespace platform
