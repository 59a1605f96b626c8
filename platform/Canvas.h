// Canvases (the roots of UI drawing), their scalers, canvas groups and the
// camera of camera-mode canvases.
//
// Screen space: pixels, origin at the lower-left corner, y up (as pointer
// positions are reported). An overlay canvas's world space is screen space;
// a camera canvas lies in front of its camera and is scaled so that it fills
// the camera's view.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/Template.h"

namespace platform {

class Camera : public Component {
    QM_COMPONENT(Camera)

public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    // Layer names drawn by this camera; empty draws every layer.
    std::vector<std::string> cullingLayers;

    bool DrawsLayer(const std::string& layer) const;

    // World units per screen pixel.
    float UnitsPerPixel() const;
    // Screen pixels (z = distance in front of the camera) to world, and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    static Camera* Main();  // the first active camera

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
};

// A root canvas drives its rectangle (screen size, scale, centre); the values
// it had before are kept and given back when the canvas is moved under
// another canvas, so that a layout made at the root (a template instantiated
// without a parent, then attached) keeps its own anchors, size and scale.
class Canvas : public Component, public RectDimensionsListener {
    QM_COMPONENT(Canvas)

public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // A nested canvas with its own sorting order; otherwise it draws as part of its parent.
    bool overrideSorting = false;
    Handle<Camera> worldCamera;
    float planeDistance = 100.0f;

    // Set by the canvas scaler of a root canvas (1 without one); a nested canvas
    // takes its root's, its own scaler does nothing.
    float ScaleFactor() const;
    void SetScaleFactor(float f);

    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // The sorting order that counts: the own one when root or overriding, else the parent canvas's.
    int EffectiveSortingOrder() const;
    // The camera of the root canvas in camera mode (nullptr in overlay mode).
    Camera* EffectiveCamera() const;

    // Places a root canvas over the screen: size = screen / scale factor.
    // A nested canvas that was placed as a root gets its own placement back.
    void UpdateRootPlacement();
    void OnRectTransformDimensionsChange() override;

    // Screen point (pixels) to the canvas's world space and back.
    Vector3 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector3 world) const;

    // Runs the scalers, root placements and the layout pass now.
    static void ForceUpdateCanvases();

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
    void OnCloned(CloneMap& map) override { map.Remap(worldCamera); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void RestoreOwnPlacement();

    float scaleFactor_ = 1.0f;
    // The rectangle's own values while the canvas drives it as a root.
    struct OwnPlacement {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        Vector3 anchoredPosition, localScale;
    };
    bool drivesRect_ = false;
    OwnPlacement own_{};
};

class CanvasScaler : public Component {
    QM_COMPONENT(CanvasScaler)

public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // How ScaleWithScreenSize meets a screen of another shape than the reference:
    // MatchWidthOrHeight blends the two by `matchWidthOrHeight`; Expand takes the
    // smaller scale, so the reference area always lies wholly inside the canvas
    // (the canvas grows on the other axis); Shrink takes the larger one.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0: width counts, 1: height counts; the scale is
    // 2^lerp(log2(screenW/refW), log2(screenH/refH), match).
    float matchWidthOrHeight = 0.0f;

    float ComputeScale(Vector2 screen) const;
    // Sets the canvas's scale factor from the screen size.
    void Handle();

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
};

class CanvasGroup : public Component {
    QM_COMPONENT(CanvasGroup)

public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of this object's groups and its ancestors' (up to an ignoring group).
    static float GroupAlpha(const GameObject* go);
    // Whether the groups above let pointers hit this object / allow interaction.
    static bool GroupBlocksRaycasts(const GameObject* go);
    static bool GroupInteractable(const GameObject* go);

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
};

}  // namespace platform
