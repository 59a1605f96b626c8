/*
 * Measures rectangles from the size sources on their objects and writes anchors, positions and
 * sizes back to them. Groups ask LayoutUtility for the sizes of their children, and since a group
 * is itself a size source, nested groups answer by measuring their own children in turn.
 * Controllers are collected from an object tree, parents before children, and run over the whole
 * list for x and then for y. That order matters, because children are placed inside a rectangle
 * their parent has already sized, and several heights are worked out from finished widths. Nothing
 * measured is stored between calls; only the controller lists of root canvases are kept.
 */
#include "platform/Layout.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Template.h"

namespace platform {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// value: 0 min, 1 preferred, 2 flexible; axis 0 x, 1 y.
float Query(const RectTransform* rect, int axis, int value, float fallback) {
    // A null rectangle measures 0, whatever the fallback is.
    if (!rect) return 0.0f;
    float best = fallback;
    int bestPriority = -1000000;
    for (const auto& c : rect->GetGameObject()->Components()) {
        if (!c->Enabled()) continue;
        auto* e = detail::ComponentAs<ILayoutElement>(c.get());
        if (!e) continue;
        // An element that opts out of layout also stops giving sizes here, so its numbers never
        // override those of a text or group on the same object.
        if (auto* le = detail::ComponentAs<LayoutElement>(c.get()); le && le->ignoreLayout) continue;
        float v = axis == 0 ? (value == 0 ? e->MinWidth() : value == 1 ? e->PreferredWidth() : e->FlexibleWidth())
                            : (value == 0 ? e->MinHeight() : value == 1 ? e->PreferredHeight() : e->FlexibleHeight());
        // A negative value means no opinion and is dropped before the priority is looked at. A
        // layout element of priority 1 that leaves its width at -1 therefore does not hide the
        // width of a source with priority 0.
        if (v < 0.0f) continue;
        int p = e->LayoutPriority();
        // Priority decides before size: 50 at priority 1 beats 120 at priority 0. Between equal
        // priorities the larger value wins, so 30 and 40 give 40.
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* r, int axis) { return Query(r, axis, 0, 0.0f); }
float LayoutUtility::GetPreferredSize(const RectTransform* r, int axis) {
    // The preferred size is never below the minimum: a minimum of 80 with a preferred size of 50
    // gives 80. The interpolation in SetLayout counts on this order.
    return std::max(Query(r, axis, 0, 0.0f), Query(r, axis, 1, 0.0f));
}
float LayoutUtility::GetFlexibleSize(const RectTransform* r, int axis) { return Query(r, axis, 2, 0.0f); }
// The rectangle must not be null here, unlike in the size queries. One enabled element with the
// flag is enough, and a disabled one has no effect.
bool LayoutUtility::IgnoresLayout(const RectTransform* r) {
    bool ignores = false;
    r->GetGameObject()->ForEachComponent<LayoutElement>([&](LayoutElement* le) {
        if (le->Enabled() && le->ignoreLayout) ignores = true;
    });
    return ignores;
}

// Each field passes its present value as the fallback, so an absent or malformed entry leaves that
// field unchanged.
void LayoutElement::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    ignoreLayout = json::Field(f, "ignoreLayout", ignoreLayout);
    minWidth = json::Field(f, "minWidth", minWidth);
    minHeight = json::Field(f, "minHeight", minHeight);
    preferredWidth = json::Field(f, "preferredWidth", preferredWidth);
    preferredHeight = json::Field(f, "preferredHeight", preferredHeight);
    flexibleWidth = json::Field(f, "flexibleWidth", flexibleWidth);
    flexibleHeight = json::Field(f, "flexibleHeight", flexibleHeight);
    layoutPriority = json::Field(f, "layoutPriority", layoutPriority);
}

// ---- LayoutGroup ----------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : GetTransform()->Children()) {
        auto* rt = detail::ComponentAs<RectTransform>(t);
        // Children left out here are neither measured nor moved, so they take no space and no
        // spacing. The result keeps the order of the child list, which is the order of placement.
        if (!rt || !rt->GetGameObject()->ActiveInHierarchy() || LayoutUtility::IgnoresLayout(rt)) continue;
        out.push_back(rt);
    }
    return out;
}

// The anchors count row by row through a 3 by 3 table, so the remainder gives the column and the
// quotient the row, each turned into 0, 0.5 or 1. LowerCenter is 7: 7 % 3 = 1 gives 0.5 on x, and
// 7 / 3 = 2 gives 1 on y.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Returns where the content begins, measured from the left or top edge. With a width of 300,
// padding of 10 on both sides and content of 200, the surplus is 80, so centred content starts at
// 10 + 40 = 50. When the content is too large the surplus is negative, and centred content spills
// over both sides evenly.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const RectTransform* own = OwnRect();
    float available = !own ? 0.0f : axis == 0 ? own->GetRect().width : own->GetRect().height;
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// Positions are given from the parent's left edge for x and downwards from its top edge for y,
// which is why the anchors are pinned to 0 and 1. Only the given axis changes; the other keeps its
// values.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    Vector2 amin = child->AnchorMin(), amax = child->AnchorMax();
    if (axis == 0) { amin.x = 0; amax.x = 0; } else { amin.y = 1; amax.y = 1; }
    // With both anchors at one point on this axis, the size delta set below is the size itself.
    if (amin != child->AnchorMin() || amax != child->AnchorMax()) child->SetAnchors(amin, amax);
    Vector2 sd = child->SizeDelta();
    Vector2 ap = child->AnchoredPosition();
    Vector2 pv = child->Pivot();
    if (axis == 0) {
        sd.x = size;
        // The anchored position refers to the pivot, not the edge: pos 10, size 100 and pivot 0.5
        // give 60.
        ap.x = pos + size * pv.x;
    } else {
        sd.y = size;
        // The y axis points up while pos counts down, hence the signs and the pivot measured from
        // the top: pos 10, size 40 and pivot 0.5 give -30.
        ap.y = -pos - size * (1.0f - pv.y);
    }
    child->SetSizeDelta(sd);
    if (ap != child->AnchoredPosition()) child->SetAnchoredPosition(ap);
}

// For children whose size the group does not control: the present size delta is passed back in, so
// only the position changes.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    float size = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
    SetChildAlongAxis(child, axis, pos, size);
}

void LayoutGroup::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    if (f.contains("padding")) {
        const auto& p = f["padding"];
        if (p.is_array() && p.size() == 4) {
            // The array order is left, right, top, bottom, as in RectOffset. A bad number becomes
            // 0.
            padding = {json::ReadInt(p[0], 0), json::ReadInt(p[1], 0), json::ReadInt(p[2], 0), json::ReadInt(p[3], 0)};
        } else if (p.is_object()) {
            // Once a padding object is present, a side missing from it becomes 0 and does not keep
            // its earlier value.
            padding.left = json::Field(p, "left", 0);
            padding.right = json::Field(p, "right", 0);
            padding.top = json::Field(p, "top", 0);
            padding.bottom = json::Field(p, "bottom", 0);
        }
    }
    // The index is cast straight to TextAnchor, so this order must match the enum. A name not in
    // the table leaves the alignment as it was.
    static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    std::string a = json::Field(f, "childAlignment", std::string());
    for (int i = 0; i < 9; ++i)
        if (a == names[i]) childAlignment = static_cast<TextAnchor>(i);
}

// ---- Horizontal / vertical ------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                                                 float& pref, float& flex) const {
    // A child that is not controlled counts with its present size as both minimum and preferred,
    // so it neither shrinks nor grows.
    if (!control) {
        min = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
        pref = min;
        flex = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives every child at least one share of the spare space; a child that asks
    // for 3 shares keeps 3.
    if (expand) flex = std::max(flex, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::Total(int axis, int which) const {
    // True for x in a horizontal group and for y in a vertical one. Along that axis the children's
    // sizes add up; across it the largest child decides.
    bool along = (axis == 1) == vertical_;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    float tMin = 0, tPref = 0, tFlex = 0;
    auto children = RectChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        float mn, pf, fl;
        ChildSizes(children[i], axis, control, expand, mn, pf, fl);
        if (along) {
            // Spacing falls only between children: three of 100 with spacing 10 add up to 320.
            float sp = i > 0 ? spacing : 0.0f;
            tMin += mn + sp;
            tPref += pf + sp;
            tFlex += fl;
        } else {
            tMin = std::max(tMin, mn);
            tPref = std::max(tPref, pf);
            tFlex = std::max(tFlex, fl);
        }
    }
    tPref = std::max(tMin, tPref);
    // Padding belongs to the minimum and preferred sizes, but not to the flexible total below,
    // which is a sum of shares and not a length.
    if (which == 0) return tMin + pad;
    if (which == 1) return tPref + pad;
    return tFlex;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* rt = OwnRect();
    if (!rt) return;
    Rect r = rt->GetRect();
    float size = axis == 0 ? r.width : r.height;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = AlignmentOnAxis(axis);
    bool along = (axis == 1) == vertical_;
    auto children = RectChildren();
    float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    if (!along) {
        float inner = size - pad;
        for (RectTransform* child : children) {
            float mn, pf, fl;
            ChildSizes(child, axis, control, expand, mn, pf, fl);
            // A child with flexible shares may fill the inner space, while any other stops at its
            // preferred size. With size 200, padding 20 in all, minimum 20 and preferred 60, the
            // first gets 180 and the second 60.
            float required = std::clamp(inner, mn, fl > 0.0f ? size : pf);
            if (required < mn) required = mn;
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float actual = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
                // The child keeps its own size and is aligned inside its slot. A centred child of
                // 50 in a slot of 200 moves in by 75.
                float offset = (required - actual) * alignment;
                SetChildAlongAxis(child, axis, start + offset);
            }
        }
        return;
    }
    float tMin = Total(axis, 0), tPref = Total(axis, 1), tFlex = Total(axis, 2);
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    // Alignment shifts the row only when no child can take up the spare space. The totals include
    // padding and StartOffset adds it again, so it is subtracted here.
    if (tFlex == 0.0f && tPref < size) pos = StartOffset(axis, tPref - pad);
    float minMaxLerp = 0.0f;
    // Between the minimum and preferred totals all children grow by the same fraction: totals of
    // 100 and 300 in a size of 200 give 0.5. Below the minimum the fraction is 0 and the children
    // overflow. Equal totals are skipped, as they would divide by zero.
    if (tMin != tPref) minMaxLerp = Clamp01((size - tMin) / (tPref - tMin));
    float flexMul = 0.0f;
    // Length per flexible share: 400 available, 300 preferred and 2 shares give 50 each.
    if (size > tPref && tFlex > 0.0f) flexMul = (size - tPref) / tFlex;
    for (RectTransform* child : children) {
        float mn, pf, fl;
        ChildSizes(child, axis, control, expand, mn, pf, fl);
        float childSize = mn + (pf - mn) * minMaxLerp + fl * flexMul;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float actual = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
            float offset = (childSize - actual) * alignment;
            SetChildAlongAxis(child, axis, pos + offset);
        }
        // The step is the slot size even when the child does not fill its slot, so later children
        // stay where the totals put them.
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    LayoutGroup::Deserialize(f, ctx);
    if (!f.is_object()) return;
    spacing = json::Field(f, "spacing", spacing);
    childForceExpandWidth = json::Field(f, "childForceExpandWidth", childForceExpandWidth);
    childForceExpandHeight = json::Field(f, "childForceExpandHeight", childForceExpandHeight);
    childControlWidth = json::Field(f, "childControlWidth", childControlWidth);
    childControlHeight = json::Field(f, "childControlHeight", childControlHeight);
}

// ---- Grid -----------------------------------------------------------------

namespace {

// a / b rounded up, for a >= 0 and b >= 1, without overflow.
int CeilDiv(int a, int b) { return static_cast<int>((static_cast<std::int64_t>(a) + b - 1) / b); }

}  // namespace

// Works out the grid's shape from the child count. A fixed count is raised to at least 1 because
// it becomes the divisor: 7 children in 3 columns need 3 rows.
void GridLayoutGroup::Counts(int& columns, int& rows) const {
    int n = static_cast<int>(RectChildren().size());
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        rows = CeilDiv(n, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = CeilDiv(n, rows);
    } else {
        // One spacing is added to the width because the last column has no gap after it. Cells of
        // 100 with spacing 10 in a width of 320 give 330.001 / 110, so 3 columns; the small addend
        // keeps an exact fit from rounding down to 2.
        float width = OwnRect() ? OwnRect()->GetRect().width : 0.0f;
        // Counted as a float first (cells of no width give an infinite quotient);
        // at least one column, and no more than there are children.
        const float fit = std::floor((width - static_cast<float>(padding.Horizontal()) + spacing.x + 0.001f) /
                                     (cellSize.x + spacing.x));
        // The negated test also sends a NaN quotient to one column. The upper bound is checked
        // before the cast, since converting a float outside the range of int is undefined.
        columns = !(fit >= 1.0f) ? 1 : fit < static_cast<float>(std::max(n, 1)) ? static_cast<int>(fit) : std::max(n, 1);
        rows = CeilDiv(n, columns);
    }
    rows = std::max(rows, n > 0 ? 1 : 0);
}

// A flexible grid can wrap down to a single column, so that is its minimum. The present width is
// not consulted, which keeps the answer independent of the size being decided.
float GridLayoutGroup::MinWidth() const {
    int n = static_cast<int>(RectChildren().size());
    int cols = constraint == Constraint::FixedColumnCount ? std::max(1, constraintCount)
               : constraint == Constraint::FixedRowCount  ? CeilDiv(n, std::max(1, constraintCount))
                                                          : 1;
    return static_cast<float>(padding.Horizontal()) + (cellSize.x + spacing.x) * static_cast<float>(cols) - spacing.x;
}

float GridLayoutGroup::PreferredWidth() const {
    int n = static_cast<int>(RectChildren().size());
    // Without a constraint the preferred shape is close to a square: 10 children give a root of
    // about 3.16 and so 4 columns.
    int cols = constraint == Constraint::FixedColumnCount ? std::max(1, constraintCount)
               : constraint == Constraint::FixedRowCount
                   ? CeilDiv(n, std::max(1, constraintCount))
                   : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    return static_cast<float>(padding.Horizontal()) + (cellSize.x + spacing.x) * static_cast<float>(cols) - spacing.x;
}

// For a flexible grid the row count follows from the present width, so the height is right only
// after the x axis has been laid out.
float GridLayoutGroup::MinHeight() const {
    int cols, rows;
    Counts(cols, rows);
    return static_cast<float>(padding.Vertical()) + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
}

float GridLayoutGroup::PreferredHeight() const { return MinHeight(); }

void GridLayoutGroup::SetLayout(int axis) {
    if (!OwnRect()) return;
    auto children = RectChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    int cols, rows;
    Counts(cols, rows);
    // Counts only the columns and rows that hold children, so alignment works on the filled part.
    // Three children under a fixed count of 5 columns use 3. Five children under 4 fixed rows get
    // 2 columns and fill 3 rows.
    int actualX = std::clamp(cols, 1, n);
    int actualY = std::clamp(rows, 1, (n + actualX - 1) / actualX);
    float required = axis == 0 ? static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x
                               : static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
    float start = StartOffset(axis, required);
    for (int i = 0; i < n; ++i) {
        // Cells fill row by row under every constraint: with 3 columns, child 4 lands in column 1
        // of row 1.
        int px = i % actualX, py = i / actualX;
        if (axis == 0) SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0, start + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
        else SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1, start + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
    }
}

void GridLayoutGroup::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    LayoutGroup::Deserialize(f, ctx);
    if (!f.is_object()) return;
    cellSize = json::Field(f, "cellSize", cellSize);
    spacing = json::Field(f, "spacing", spacing);
    // An absent or unknown constraint goes back to Flexible, while an absent constraintCount keeps
    // its value.
    std::string c = json::Field(f, "constraint", std::string("Flexible"));
    constraint = c == "FixedColumnCount" ? Constraint::FixedColumnCount
                 : c == "FixedRowCount"  ? Constraint::FixedRowCount
                                         : Constraint::Flexible;
    constraintCount = json::Field(f, "constraintCount", constraintCount);
}

// ---- Fitter ---------------------------------------------------------------

void ContentSizeFitter::SetLayout(int axis) {
    RectTransform* rt = GetRectTransform(this);
    if (!rt) return;
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    // The sizes come from the sources on the fitter's own object, such as a text or a layout group
    // beside it, so a group there makes the rectangle wrap its children.
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    auto mode = [&](const char* key) {
        // A missing or unknown mode name turns the fitting off for that axis.
        std::string m = json::Field(f, key, std::string("Unconstrained"));
        return m == "MinSize" ? FitMode::MinSize : m == "PreferredSize" ? FitMode::PreferredSize : FitMode::Unconstrained;
    };
    horizontalFit = mode("horizontalFit");
    verticalFit = mode("verticalFit");
}

// ---- AspectRatioFitter ------------------------------------------------------

void AspectRatioFitter::SetLayout(int axis) {
    RectTransform* rt = GetRectTransform(this);
    // The negated comparison rejects NaN along with zero and negative ratios, so the divisions
    // below have a usable divisor.
    if (!rt || aspectMode == AspectMode::None || !(aspectRatio > 0.0f) || !std::isfinite(aspectRatio)) return;
    Rect r = rt->GetRect();
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            // Acts in the y run, when the widths of the pass are already set.
            if (axis == 1) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.width / aspectRatio);
            return;
        case AspectMode::HeightControlsWidth:
            // Acts in the x run and so uses the height the rectangle has before this pass lays out
            // y.
            if (axis == 0) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.height * aspectRatio);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            if (axis != 0) return;  // both sides at once
            Rect parent = rt->ParentRect();
            if (!(parent.width > 0.0f) || !(parent.height > 0.0f)) return;
            // A parent of 1600 by 900 is wider than a ratio of 1. Fitting then goes by height and
            // gives 900 by 900; enveloping goes by width and gives 1600 by 1600.
            bool parentWider = parent.width / parent.height > aspectRatio;
            // Fit: the parent's narrower side decides; envelope: the wider one.
            bool byHeight = (aspectMode == AspectMode::FitInParent) == parentWider;
            Vector2 size = byHeight ? Vector2{parent.height * aspectRatio, parent.height}
                                    : Vector2{parent.width, parent.width / aspectRatio};
            // Both anchors must meet at the centre before the size delta can serve as the full
            // size.
            if (rt->AnchorMin() != Vector2{0.5f, 0.5f} || rt->AnchorMax() != Vector2{0.5f, 0.5f})
                rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            if (rt->AnchoredPosition() != Vector2{}) rt->SetAnchoredPosition({});
            rt->SetSizeDelta(size);
            return;
        }
        case AspectMode::None: return;
    }
}

void AspectRatioFitter::Deserialize(const nlohmann::json& f, TemplateContext&) {
    if (!f.is_object()) return;
    // The order must match AspectMode, since the index is cast to it. A name not found leaves
    // None, set just before the search.
    static const char* const kModes[] = {"None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent",
                                         "EnvelopeParent"};
    std::string m = json::Field(f, "aspectMode", std::string("None"));
    aspectMode = AspectMode::None;
    for (int i = 0; i < 5; ++i)
        if (m == kModes[i]) aspectMode = static_cast<AspectMode>(i);
    aspectRatio = json::Field(f, "aspectRatio", aspectRatio);
}

// ---- Pass -----------------------------------------------------------------

namespace {

// The layout controllers of an active subtree in the order they run: on each
// object its fitters first (they size their own rectangle before groups
// place the children), then its other controllers; disabled ones included,
// for the caller to skip.
struct Controller {
    // Both pointers refer to one object through two base classes: this one answers Enabled, the
    // other runs SetLayout. Neither owns it, so an entry is valid only while the component lives.
    Component* component;
    ILayoutController* controller;
};

void CollectControllers(GameObject* go, std::vector<Controller>& out) {
    // An inactive object drops out with its whole subtree.
    if (!go->ActiveInHierarchy()) return;
    for (const auto& c : go->Components())
        if (auto* f = detail::ComponentAs<ContentSizeFitter>(c.get())) out.push_back({c.get(), f});
    // An aspect-ratio fitter is picked up here, in component order with the groups; only
    // content-size fitters go ahead.
    for (const auto& c : go->Components())
        if (!detail::ComponentAs<ContentSizeFitter>(c.get()))
            if (auto* l = detail::ComponentAs<ILayoutController>(c.get())) out.push_back({c.get(), l});
    // Descending after the object's own controllers puts every parent before its children in the
    // list.
    for (Transform* t : go->GetTransform()->Children()) CollectControllers(t->GetGameObject(), out);
}

void RunControllers(const std::vector<Controller>& all) {
    // Enabled when the pass starts, as a collected list would be.
    std::vector<ILayoutController*> controllers;
    // The enabled state is read once, before anything runs, so a change made during the pass waits
    // for the next one. Kept lists also pass through here, so switching a component on or off
    // needs no new collection.
    controllers.reserve(all.size());
    for (const Controller& c : all)
        if (c.component->Enabled()) controllers.push_back(c.controller);
    if (controllers.empty()) return;
    // The axis is the outer loop so that every width in the tree is settled before the first
    // height is computed.
    for (int axis = 0; axis < 2; ++axis)
        for (ILayoutController* c : controllers) c->SetLayout(axis);
}

void RunOn(GameObject* root) {
    std::vector<Controller> controllers;
    CollectControllers(root, controllers);
    RunControllers(controllers);
}

// The pass over the root canvases runs every frame: each root's controllers
// are kept until its engine's hierarchy changes. Hierarchy serials are never
// shared between engines, so a kept list of another engine or of a root gone
// since never matches.
struct KeptControllers {
    // A new entry holds 0, which must never be a real serial, or its empty list would pass for a
    // current one.
    std::uint64_t serial = 0;
    std::vector<Controller> controllers;
};

void RunOnRoot(GameObject* root, std::uint64_t serial) {
    // Each thread has its own map, so no lock is needed.
    thread_local std::unordered_map<const GameObject*, KeptControllers> kept;
    // Entries of roots that no longer exist are not removed one by one; dropping the whole map
    // past 64 bounds it, at the cost of collecting again. This must come before the reference
    // below is taken.
    if (kept.size() > 64) kept.clear();
    KeptControllers& k = kept[root];
    // The list holds raw pointers and only active objects, so this relies on the serial changing
    // whenever a component goes away or an object's active state changes.
    if (k.serial != serial) {
        k.controllers.clear();
        CollectControllers(root, k.controllers);
        k.serial = serial;
    }
    RunControllers(k.controllers);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    // Collects afresh without touching the kept lists, and does nothing for null. Objects above
    // the rectangle are not laid out again.
    if (rect) RunOn(rect->GetGameObject());
}

void RunLayoutPass() {
    Engine& engine = Engine::Current();
    // Nested canvases are skipped because the walk from their root already reaches them. The
    // serial is read again for each root, so a hierarchy change made while laying out one is seen
    // by the next.
    for (Canvas* c : engine.FindAll<Canvas>())
        if (c->Enabled() && c->IsRootCanvas()) RunOnRoot(c->GetGameObject(), engine.HierarchySerial());
}

}  // namespace platform
