// Automatic layout: layout elements give minimum, preferred and flexible
// sizes (-1: none); horizontal, vertical and grid layout groups place and
// size their children; a content-size fitter sizes its own rectangle; an
// aspect-ratio fitter gives its rectangle a width-to-height ratio.
//
// The layout pass runs in the engine's layout phase (after LateUpdate, before
// drawing) over every root canvas: first the widths of every controller
// (parents before children), then the heights, so that texts know their
// width before they report their height. LayoutRebuilder::
// ForceRebuildLayoutImmediate runs the same pass at once for one subtree.
#pragma once

#include "platform/Component.h"
#include "platform/FontLayout.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"

namespace platform {

// A source of layout sizes on an object (text, image, layout element, groups).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float MinWidth() const { return -1.0f; }
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float FlexibleWidth() const { return -1.0f; }
    virtual float MinHeight() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }
    virtual float FlexibleHeight() const { return -1.0f; }
    // Among several sources the highest priority with a value of 0 or more wins.
    virtual int LayoutPriority() const { return 0; }
};

// Places children or sizes the own rectangle along one axis (0 = x, 1 = y).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout(int axis) = 0;
};

class LayoutElement : public Component, public ILayoutElement {
    QM_COMPONENT(LayoutElement)

public:
    bool ignoreLayout = false;
    float minWidth = -1.0f, minHeight = -1.0f;
    float preferredWidth = -1.0f, preferredHeight = -1.0f;
    float flexibleWidth = -1.0f, flexibleHeight = -1.0f;
    int layoutPriority = 1;

    float MinWidth() const override { return minWidth; }
    float PreferredWidth() const override { return preferredWidth; }
    float FlexibleWidth() const override { return flexibleWidth; }
    float MinHeight() const override { return minHeight; }
    float PreferredHeight() const override { return preferredHeight; }
    float FlexibleHeight() const override { return flexibleHeight; }
    int LayoutPriority() const override { return layoutPriority; }

    LayoutElement() = default;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController, public RectDimensionsListener {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Active children with a rectangle that take part in the layout.
    std::vector<RectTransform*> RectChildren() const;
    void OnRectTransformDimensionsChange() override {}
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    RectTransform* OwnRect() const { return GetRectTransform(this); }
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    float MinWidth() const override { return Total(0, 0); }
    float PreferredWidth() const override { return Total(0, 1); }
    float FlexibleWidth() const override { return Total(0, 2); }
    float MinHeight() const override { return Total(1, 0); }
    float PreferredHeight() const override { return Total(1, 1); }
    float FlexibleHeight() const override { return Total(1, 2); }
    void SetLayout(int axis) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    void ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& pref, float& flex) const;
    // which: 0 min, 1 preferred, 2 flexible.
    float Total(int axis, int which) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    QM_COMPONENT(HorizontalLayoutGroup)

public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}

protected:
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    QM_COMPONENT(VerticalLayoutGroup)

public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}

protected:
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

class GridLayoutGroup : public LayoutGroup {
    QM_COMPONENT(GridLayoutGroup)

public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    GridLayoutGroup() = default;
    float MinWidth() const override;
    float PreferredWidth() const override;
    float MinHeight() const override;
    float PreferredHeight() const override;
    void SetLayout(int axis) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    GridLayoutGroup(const GridLayoutGroup&) = default;

private:
    void Counts(int& columns, int& rows) const;
};

class ContentSizeFitter : public Component, public ILayoutController {
    QM_COMPONENT(ContentSizeFitter)

public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    ContentSizeFitter() = default;
    void SetLayout(int axis) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
};

// Keeps its rectangle at `aspectRatio` (width / height). FitInParent and
// EnvelopeParent centre it in the parent and size it to lie inside, or to
// cover the parent wholly (a background that fills any window shape, cut at
// the sides or the top and bottom); the other modes keep one side and set the other.
class AspectRatioFitter : public Component, public ILayoutController {
    QM_COMPONENT(AspectRatioFitter)

public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;

    AspectRatioFitter() = default;
    void SetLayout(int axis) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
    static bool IgnoresLayout(const RectTransform* rect);
};

class LayoutRebuilder {
public:
    // Lays out the subtree of `rect` now (both axes).
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

// The layout phase's pass over every root canvas.
void RunLayoutPass();

}  // namespace platform
