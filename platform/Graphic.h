// The base of everything the UI draws: a colour, a material, a raycast-target
// flag and a mesh built in its rectangle when marked dirty. Derived graphics
// replace OnPopulateMesh; mesh modifiers on the same object (outline, shadow)
// change the mesh afterwards; a RectMask2D clips the graphics below it.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/GraphicMaterial.h"
#include "platform/GraphicTexture.h"
#include "platform/Math.h"
#include "platform/MeshBuilder.h"
#include "platform/RectTransform.h"

namespace platform {

class Canvas;

class Graphic : public Component, public RectDimensionsListener {
public:
    Graphic() = default;

    Color GetColor() const { return color_; }
    virtual void SetColor(Color c);
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m);
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // The texture the mesh samples (nullptr: plain colour).
    virtual std::shared_ptr<const Texture> MainTexture() const { return nullptr; }
    virtual DrawKind Kind() const { return DrawKind::Mesh; }

    void SetAllDirty();
    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetLayoutDirty();
    bool IsVerticesDirty() const { return verticesDirty_; }

    RectTransform* GetRectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* GetCanvas() const;

    // The mesh in local space, rebuilt when dirty or when the rectangle changed.
    const MeshBuilder& GetMesh();
    // Rebuilds now (also counted, for tests).
    void Rebuild();
    int RebuildCount() const { return rebuildCount_; }

    // Whether the screen point (pixels, y up) lies inside the rectangle.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const;

    // Tints the colour over time (used by the button's colour transitions);
    // a duration of 0 or less sets it at once.
    void CrossFadeColor(Color target, float duration);
    // The tint applied on top of the colour by a control's transition.
    Color TransitionTint() const { return tint_; }

    // Screen pixels per local unit along x (for text sharpness).
    float ScreenScale() const;

    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

    // Extra draw commands of this graphic (texts give their glyph texture);
    // the default emits the mesh.
    virtual void Emit(DrawList& list, const struct GraphicDrawContext& ctx);

protected:
    Graphic(const Graphic& other);
    virtual void OnPopulateMesh(MeshBuilder& mesh);
    void OnEnable() override;
    void OnDisable() override;

    Color color_ = Color::White();
    std::shared_ptr<Material> material_;
    bool raycastTarget_ = true;

private:
    friend class UISystem;
    bool verticesDirty_ = true;
    int rebuildCount_ = 0;
    Rect builtRect_{};
    Color tint_ = Color::White();
    std::shared_ptr<class Tween> tintTween_;
    MeshBuilder mesh_;
};

// What a graphic needs to turn its local mesh into screen pixels.
struct GraphicDrawContext {
    Matrix4x4 localToWorld;
    // World to screen pixels (origin top left, y down).
    std::function<Vector2(Vector3)> worldToScreen;
    float alpha = 1.0f;  // canvas-group alpha
    bool hasClip = false;
    RectInt clip;
    int screenHeight = 0;
};

// Changes a graphic's mesh after it was built (outline, shadow).
class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(MeshBuilder& mesh) = 0;
};

// A copy of the mesh behind the original, moved and tinted.
class Shadow : public Component, public MeshModifier {
    QM_COMPONENT(Shadow)

public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;

    void ModifyMesh(MeshBuilder& mesh) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    Shadow(const Shadow&) = default;
    void AddShadow(MeshBuilder& mesh, int start, int end, Vector2 offset);

public:
    Shadow() = default;
};

// Four shadows at the corners of the distance.
class Outline : public Shadow {
    QM_COMPONENT(Outline)

public:
    Outline() { effectDistance = {1.0f, -1.0f}; }
    void ModifyMesh(MeshBuilder& mesh) override;

protected:
    Outline(const Outline&) = default;
};

// Clips every graphic below it to its rectangle.
class RectMask2D : public Component {
    QM_COMPONENT(RectMask2D)

public:
    RectMask2D() = default;
    // The clip rectangle on screen (pixels, origin top left).
    RectInt ScreenClip() const;
    // Whether a screen point (pixels, y up) is inside.
    bool Contains(Vector2 screenPoint) const;

protected:
    RectMask2D(const RectMask2D&) = default;
};

}  // namespace platform
