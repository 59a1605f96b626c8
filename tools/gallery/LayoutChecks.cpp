/*
 * Looks for layout faults in the frame the UI has just laid out, such as cut or hidden texts,
 * distorted pictures, covered or overlapping buttons and bare window areas. CheckLayout builds a
 * Checker, which rebuilds the draw list, records what is visible in it and runs its checks against
 * that record, then sorts and merges the findings. The geometry helpers bring objects into one
 * space, window pixels with the origin at the top left. Some checks compare rectangles, others
 * render single graphics or the whole frame in software and count pixels, and the control checks
 * cast rays as a pointer would.
 */
#include "tools/gallery/LayoutChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/FontLayout.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Text.h"

namespace gallery {

using platform::GameObject;
using platform::Rect;
using platform::Vector2;

// The detail is left out on purpose: two findings with the same key but different numbers in their
// text count as the same problem and are merged by SortAndMerge.
std::string Finding::Key() const { return size + "|" + screen + "|" + check + "|" + path; }

namespace {

// Runs of four or more digits (serial numbers in the names of copies) become
// "#", so that a path keeps its key from run to run.
std::string MaskSerials(const std::string& name) {
    // Walks the name in runs of digits and single other characters. "Level12_00451" becomes
    // "Level12_#": the run of two is copied as it is, the run of five is replaced.
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t j = i;
        while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
        if (j - i >= 4) {
            out += '#';
            i = j;
        } else if (j > i) {
            out.append(name, i, j - i);
            i = j;
        } else {
            out += name[i++];
        }
    }
    return out;
}

}  // namespace

// Joins the names from the root down to the object with "/", without one at the end. Null gives an
// empty path. Since the path is part of a finding's key, the serial numbers are masked in each
// name on the way.
std::string PathOf(const GameObject* go) {
    std::string path;
    for (const platform::Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        const std::string name = MaskSerials(t->GetGameObject()->Name());
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// Each value is rounded on its own, so {10.4, 20.6, 99.5, 50} reads "(10, 21) 100x50". Small
// differences can vanish in the text although a check saw them.
std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ") " << std::lround(r.width) << "x"
        << std::lround(r.height);
    return out.str();
}

// Sorting brings equal keys next to each other, so comparing with the last kept finding is enough.
// The sort is stable, which means that the detail kept is that of the copy reported first. Three
// findings with one key become a single one whose detail ends in "; and 2 more like it".
void SortAndMerge(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.Key() < b.Key(); });
    std::vector<Finding> merged;
    std::map<std::string, int> copies;
    for (auto& f : findings) {
        if (!merged.empty() && merged.back().Key() == f.Key()) {
            ++copies[f.Key()];
            continue;
        }
        merged.push_back(std::move(f));
    }
    // `copies` holds only keys that occurred more than once, so the other findings keep their
    // detail unchanged.
    for (auto& f : merged)
        if (auto it = copies.find(f.Key()); it != copies.end())
            f.detail += (f.detail.empty() ? "" : "; ") + std::string("and ") + std::to_string(it->second) +
                        " more like it";
    findings = std::move(merged);
}

namespace {

// ---- geometry (screen pixels, origin top left, y down) ----

Rect Intersect(const Rect& a, const Rect& b) {
    // Rectangles that do not meet give a size of zero, not a negative one, so that Area and
    // IsEmpty can be used on the result directly. For 0 to 10 and 20 to 30 the left edge becomes
    // 20 and the width is clamped from -10 to 0.
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float Area(const Rect& r) { return r.width * r.height; }

// A rectangle counts as empty when either side is within the tolerance, so a sliver half a pixel
// wide is ignored however long it is.
bool IsEmpty(const Rect& r, float tolerance = 0.5f) { return r.width <= tolerance || r.height <= tolerance; }

// How far `inner` reaches outside `outer` (0 when inside).
float Overshoot(const Rect& inner, const Rect& outer) {
    // The result is the largest excess over one side, not a sum. An inner span from -5 to 95
    // against an outer one from 0 to 92 sticks out by 5 and by 3, which gives 5.
    return std::max({outer.x - inner.x, inner.xMax() - outer.xMax(), outer.y - inner.y, inner.yMax() - outer.yMax(),
                     0.0f});
}

Rect FromInt(const platform::RectInt& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

// The four points are kept, and not just a box, because an element can be rotated. Their order
// matters: CheckImage measures the width from p[0] to p[3] and the height from p[0] to p[1].
// Bounds() is the upright box around them and is larger than a rotated element.
struct Corners {
    Vector2 p[4];  // lower left, upper left, upper right, lower right (screen)
    Rect Bounds() const {
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const auto& v : p) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

platform::Canvas* RootCanvasOf(const GameObject* go) {
    auto* canvas = go->GetComponentInParent<platform::Canvas>(true);
    return canvas ? canvas->RootCanvas() : nullptr;
}

// A local rectangle of the object's RectTransform on screen.
Corners ScreenCorners(const platform::RectTransform* rt, const Rect& local, float screenHeight) {
    // Goes from local to world space and from there to the screen through the root canvas; without
    // a canvas the world position is taken as the screen position. The screen has its origin at
    // the bottom, so y is turned over: in a window 960 high, 900 becomes 60.
    Corners c;
    platform::Canvas* root = RootCanvasOf(rt->GetGameObject());
    const platform::Matrix4x4 m = rt->LocalToWorldMatrix();
    const platform::Vector3 locals[4] = {{local.x, local.y, 0},
                                         {local.x, local.yMax(), 0},
                                         {local.xMax(), local.yMax(), 0},
                                         {local.xMax(), local.y, 0}};
    for (int i = 0; i < 4; ++i) {
        const platform::Vector3 world = m.MultiplyPoint(locals[i]);
        const Vector2 s = root ? root->WorldToScreen(world) : Vector2{world.x, world.y};
        c.p[i] = {s.x, screenHeight - s.y};
    }
    return c;
}

// Gives an empty rectangle at the origin for an object without a RectTransform, which callers
// treat like something with no area.
Rect ScreenRect(const GameObject* go, float screenHeight) {
    const platform::RectTransform* rt = platform::GetRectTransform(go);
    if (rt == nullptr) return {};
    return ScreenCorners(rt, rt->GetRect(), screenHeight).Bounds();
}

bool IsSelfOrBelow(const GameObject* go, const GameObject* ancestor) {
    for (const platform::Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// A mask that is a scroll view's viewport: cutting its content is how a list scrolls.
bool IsScrollViewport(const GameObject* maskObject) {
    // The ScrollRect may sit on the mask's own object or on its direct parent. On the parent its
    // viewport has to be this object; a viewport that is not set is accepted as well.
    if (maskObject->GetComponent<platform::ScrollRect>() != nullptr) return true;
    const platform::Transform* parent = maskObject->GetTransform()->Parent();
    if (parent == nullptr) return false;
    for (auto* scroll : parent->GetGameObject()->GetComponents<platform::ScrollRect>()) {
        const platform::RectTransform* viewport = scroll->viewport.Get();
        if (viewport == nullptr || viewport->GetGameObject() == maskObject) return true;
    }
    return false;
}

struct MaskClip {
    bool has = false;
    Rect rect;
    bool isScrollOnly = true;  // every mask above is a scroll viewport
};

// Intersects the enabled masks from the object itself up to its root canvas. One mask that is not
// a scroll viewport turns isScrollOnly off for good. Without any mask `has` stays false and `rect`
// means nothing, so callers must test `has` before using it.
MaskClip MasksAbove(const GameObject* go) {
    MaskClip clip;
    platform::Canvas* root = RootCanvasOf(go);
    for (const platform::Transform* t = go->GetTransform(); t; t = t->Parent()) {
        const GameObject* a = t->GetGameObject();
        for (auto* mask : a->GetComponents<platform::RectMask2D>()) {
            if (!mask->Enabled()) continue;
            const Rect r = FromInt(mask->ScreenClip());
            clip.rect = clip.has ? Intersect(clip.rect, r) : r;
            clip.has = true;
            clip.isScrollOnly = clip.isScrollOnly && IsScrollViewport(a);
        }
        // The test comes after the masks of this object were taken in, so a mask on the root
        // canvas itself still counts.
        if (root != nullptr && a->GetComponent<platform::Canvas>() == root) break;
    }
    return clip;
}

// ---- what was drawn ----

struct Drawn {
    // Points into the UI's draw list, so the record is valid only until that list is built again.
    const platform::DrawCommand* command = nullptr;
    const platform::Graphic* graphic = nullptr;
    const GameObject* object = nullptr;
    const GameObject* layer = nullptr;
    // The place in the whole draw list, not in drawn_. A higher value was painted later and lies
    // on top; gaps appear where commands were left out.
    int index = 0;
    Rect bounds;   // the command's vertices
    Rect visible;  // bounds within its clip and the window
    bool isUnder = false;  // wholly under a later-drawn shade or panel of another layer
};

class Checker {
public:
    // Root objects named twice count once, because they go into a set. An empty list is allowed
    // and makes LayerOf fall back to the topmost object. The window size is read once, so the UI
    // must not be resized before Run() is done.
    Checker(platform::UISystem& ui, const std::vector<GameObject*>& layerRoots, const CheckSettings& settings)
        : ui_(ui), settings_(settings), layerRoots_(layerRoots.begin(), layerRoots.end()) {
        const Vector2 size = ui.ScreenSize();
        width_ = size.x;
        height_ = size.y;
        window_ = {0, 0, width_, height_};
    }

    // Meant to be called once, since the findings are moved out at the end. The order matters:
    // CollectDrawn needs the new draw list and fills the tables the later checks read, and isUnder
    // has to be marked before the loop over texts and images that skips by it.
    std::vector<Finding> Run() {
        ui_.BuildDrawList();
        // Holds the order of all collected graphics, including those too faint for drawn_.
        // IsModalBackdrop needs it to place an invisible catcher below or above what is shown.
        for (const platform::OrderedGraphic& og : ui_.CollectGraphics()) order_[og.graphic] = og.drawOrder;
        CollectDrawn();
        CheckCanvases();
        CheckLayers();
        MarkUnderOtherLayers();
        // A text is told from an image by its type, so a graphic of another kind gets no check of
        // its own. It still counts as something that can hide a text or lie over another layer.
        for (const Drawn& d : drawn_) {
            if (d.isUnder) continue;
            if (const auto* text = dynamic_cast<const platform::Text*>(d.graphic)) {
                CheckText(d, *text);
            } else if (const auto* image = dynamic_cast<const platform::Image*>(d.graphic)) {
                CheckImage(d, *image);
            } else if (const auto* raw = dynamic_cast<const platform::RawImage*>(d.graphic)) {
                if (!raw->GetTexture()) Add("untextured-image", d.object, "raw image without a texture at " + Describe(d.visible));
            }
        }
        CheckControls();
        CheckUncovered();
        return std::move(findings_);
    }

private:
    // The size and the screen stay blank, as the checker is told neither. Within one run a finding
    // is therefore identified by its check and its path.
    void Add(const std::string& check, const GameObject* go, std::string detail) {
        findings_.push_back({"", "", check, PathOf(go), std::move(detail)});
    }

    // The screen or popup an object belongs to; a nested canvas that sorts
    // itself above the rest (an open dropdown list) is a layer of its own.
    const GameObject* LayerOf(const GameObject* go) const {
        // Starts at the object itself, and the nearest match on the way up wins. A named root is
        // tested before the canvas rule, so a popup that has a sorting canvas of its own is still
        // recognised as that popup.
        const GameObject* last = go;
        for (const platform::Transform* t = go->GetTransform(); t; t = t->Parent()) {
            const GameObject* a = t->GetGameObject();
            if (layerRoots_.count(a) != 0) return a;
            if (const auto* canvas = a->GetComponent<platform::Canvas>();
                canvas && canvas->overrideSorting && !canvas->IsRootCanvas())
                return a;
            last = a;
        }
        // Not inside any screen or popup: its root canvas counts as the layer
        // when no layers were named, else it belongs to none (shared layers
        // such as the popups' dim overlay).
        return layerRoots_.empty() ? last : nullptr;
    }

    // Records the commands that leave something to see: those with a source graphic, enough alpha
    // and more than a sliver left inside the clip and the window. The other checks work from this
    // record, so what is dropped here can neither be reported as a text or image nor count as
    // covering something.
    void CollectDrawn() {
        const auto& commands = ui_.GetDrawList().commands();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const platform::DrawCommand& cmd = commands[i];
            if (cmd.source == nullptr || cmd.color.a < settings_.minAlpha) continue;
            Drawn d;
            d.command = &cmd;
            d.graphic = cmd.source;
            d.object = cmd.source->GetGameObject();
            d.layer = LayerOf(d.object);
            d.index = static_cast<int>(i);
            d.bounds = cmd.Bounds();
            d.visible = Intersect(d.bounds, window_);
            if (cmd.hasClip) d.visible = Intersect(d.visible, FromInt(cmd.clip));
            if (IsEmpty(d.visible)) continue;
            // The size before the push is the position the new entry will get. If a graphic issues
            // several commands, the entry of the last one is kept.
            drawnIndex_[d.graphic] = drawn_.size();
            // Marks the object and all its ancestors as having something visible in them.
            // CheckLayers and CollectControls use this to pass over screens and controls that show
            // nothing.
            for (const platform::Transform* t = d.object->GetTransform(); t; t = t->Parent())
                visibleBelow_.insert(t->GetGameObject());
            drawn_.push_back(d);
        }
    }

    // A graphic wholly under something of another screen or popup drawn
    // later (a popup's dim layer, a panel) is not what the player looks at.
    void MarkUnderOtherLayers() {
        // One later graphic has to cover the whole visible part, give or take half a pixel; two
        // that cover half each do not count. An alpha of 0.3 is enough, so a dim layer qualifies.
        // The shared overlay has a null layer, which differs from that of any named screen and so
        // takes part too.
        for (Drawn& d : drawn_)
            for (const Drawn& o : drawn_)
                if (o.index > d.index && o.layer != d.layer && o.command->color.a >= 0.3f &&
                    Overshoot(d.visible, o.visible) <= 0.5f) {
                    d.isUnder = true;
                    break;
                }
    }

    // ---- canvases and layers ----

    void CheckCanvases() {
        // A root canvas has to match the window on position and size to within a pixel. Nested
        // canvases are skipped, since they may be of any size.
        for (platform::Canvas* canvas : ui_.GetEngine().FindAll<platform::Canvas>()) {
            if (!canvas->Enabled() || !canvas->IsRootCanvas()) continue;
            const Rect r = ScreenRect(canvas->GetGameObject(), height_);
            if (std::abs(r.x) > 1 || std::abs(r.y) > 1 || std::abs(r.width - width_) > 1 ||
                std::abs(r.height - height_) > 1)
                Add("canvas-cover", canvas->GetGameObject(),
                    "canvas at " + Describe(r) + ", window " + Describe(window_));
        }
    }

    // Only layers meant to fill the window are checked: those anchored to all four sides of their
    // parent or carrying a canvas. A popup with a fixed size is passed over, as is a layer that is
    // inactive or shows nothing.
    void CheckLayers() {
        for (const GameObject* layer : layerRoots_) {
            if (layer == nullptr || !layer->ActiveInHierarchy()) continue;
            const platform::RectTransform* rt = platform::GetRectTransform(layer);
            if (rt == nullptr) continue;
            const bool isStretched = rt->AnchorMin() == Vector2{0, 0} && rt->AnchorMax() == Vector2{1, 1};
            if (!isStretched && layer->GetComponent<platform::Canvas>() == nullptr) continue;
            if (visibleBelow_.count(layer) == 0) continue;
            const Rect r = ScreenRect(layer, height_);
            // The window is passed as the inner rectangle. A layer larger than the window is
            // therefore fine, and one that leaves a strip of it free is reported.
            if (Overshoot(window_, r) > settings_.tolerance)
                Add("layer-cover", layer, "laid out at " + Describe(r) + ", window " + Describe(window_));
        }
    }

    // Pixels where nothing opaque was drawn show the clear colour: black
    // margins or quarters of the window.
    void CheckUncovered() {
        // Works on a copy, so that the UI's own list keeps its clear colour. With a fully
        // transparent background, a pixel that nothing opaque was drawn on stays low in alpha,
        // whereas a black one could not be told from a black picture.
        platform::DrawList list = ui_.GetDrawList();
        list.clearColor = {0, 0, 0, 0};
        const platform::PixelBuffer pixels = platform::SoftwareRenderer::Render(list, list.width, list.height);
        // The box starts inside out, with its left edge at the width and its right edge at -1, so
        // the first pixel found sets all four sides. If none is found the share is 0 and the
        // method returns before the box is used.
        int count = 0, x0 = pixels.width, y0 = pixels.height, x1 = -1, y1 = -1;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                if (pixels.At(x, y).a >= 230) continue;
                ++count;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        const float share = static_cast<float>(count) / std::max(1.0f, width_ * height_);
        // Less than half a percent is let pass, such as thin seams or soft edges. In a window of
        // 540x960 that is anything below 2592 pixels.
        if (share < 0.005f) return;
        const Rect box{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                       static_cast<float>(y1 - y0 + 1)};
        findings_.push_back({"", "", "window-uncovered", "window",
                             std::to_string(std::lround(share * 100)) + "% of the window shows no screen, within " +
                                 Describe(box)});
    }

    // ---- images ----

    void CheckImage(const Drawn& d, const platform::Image& image) {
        const platform::Color c = d.command->color;
        if (!image.GetSprite()) {
            // An image without a sprite draws a plain rectangle. A dark one is taken for a shade
            // laid over the screen on purpose; it is reported when its brightest channel is above
            // the limit. The other checks need a sprite, so both cases end here.
            if (std::max({c.r, c.g, c.b}) > settings_.shadeMaxChannel)
                Add("untextured-image", d.object, "a plain square at " + Describe(d.visible));
            return;
        }
        CheckOutsidePanel(d.object, d.bounds, d.command->hasClip);
        // Pictures that take up 98% or more of the window in either direction are exempt, because
        // backgrounds may reach past the edges. Clipped ones are exempt too, since their bounds do
        // not tell what is shown.
        if (!d.command->hasClip && Overshoot(d.bounds, window_) > settings_.tolerance &&
            d.bounds.width < width_ * 0.98f && d.bounds.height < height_ * 0.98f)
            Add("image-off-window", d.object, "picture at " + Describe(d.bounds) + ", window " + Describe(window_));
        // The comparison of proportions makes sense only for a picture stretched as a whole. Other
        // image types do not draw it that way, and PreserveAspect keeps the proportions by itself.
        if (image.GetType() != platform::Image::Type::Simple || image.PreserveAspect()) return;
        const platform::RectTransform* rt = image.GetRectTransform();
        const auto& sprite = *image.GetSprite();
        if (rt == nullptr || sprite.rect.width <= 0 || sprite.rect.height <= 0) return;
        const Corners corners = ScreenCorners(rt, rt->GetRect(), height_);
        // The sides are measured between corners, so that a rotated picture keeps its true width
        // and height. The upright box around it would give wrong proportions.
        const float w = std::hypot(corners.p[3].x - corners.p[0].x, corners.p[3].y - corners.p[0].y);
        const float h = std::hypot(corners.p[1].x - corners.p[0].x, corners.p[1].y - corners.p[0].y);
        if (w < 16 || h < 16) return;  // small marks (an eye, a dot) change shape as they animate
        const float ratio = (w / h) / (sprite.rect.width / sprite.rect.height);
        // The logarithm treats too wide and too narrow alike: ratios of 2 and 0.5 are equally far
        // from 1. With an allowed error of 0.25 the limits are 1.25 and 0.8. A 100x100 picture
        // drawn at 200x100 has the ratio 2 and is reported as 2.00 times as wide.
        if (std::abs(std::log(ratio)) > std::log(1.0f + settings_.maxAspectError)) {
            std::ostringstream detail;
            detail.precision(2);
            detail << std::fixed << "drawn " << std::lround(w) << "x" << std::lround(h) << " from a "
                   << std::lround(sprite.rect.width) << "x" << std::lround(sprite.rect.height) << " picture ("
                   << ratio << " times as wide)";
            // A border means that the picture was prepared for slicing, so the finding gets a
            // check name of its own and a hint, apart from plain pictures that are out of shape.
            const bool isFramed = sprite.border.x > 0 || sprite.border.y > 0 || sprite.border.z > 0 || sprite.border.w > 0;
            if (isFramed) detail << "; a framed picture: sliced, its corners would keep their shape";
            Add(isFramed ? "stretched-frame" : "squashed-image", d.object, detail.str());
        }
    }

    // A panel is drawn with a framed picture (borders for slicing); an icon
    // with a badge on its corner is not a panel.
    static bool IsFrame(const platform::Image& image) {
        const auto& sprite = image.GetSprite();
        if (!sprite) return false;
        const platform::Vector4 b = sprite->border;
        return image.GetType() == platform::Image::Type::Sliced || b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
    }

    // The nearest panel above: an ancestor drawn with a framed picture,
    // larger than the element.
    void CheckOutsidePanel(const GameObject* element, const Rect& rect, bool isMasked) {
        // Masked elements are left out, because content that has been scrolled away lies outside
        // its panel by design.
        if (isMasked) return;
        for (const platform::Transform* t = element->GetTransform()->Parent(); t; t = t->Parent()) {
            const GameObject* a = t->GetGameObject();
            // The search ends at the layer's root before that object's own image is looked at, so
            // an element is not measured against a panel of another screen.
            if (layerRoots_.count(a) != 0) return;
            const auto* image = a->GetComponent<platform::Image>();
            if (image == nullptr || !IsFrame(*image)) continue;
            auto it = drawnIndex_.find(image);
            if (it == drawnIndex_.end()) continue;
            const Rect panel = OpaqueBounds(drawn_[it->second]);
            // A framed ancestor less than twice as large as the element is not taken for its
            // panel. The search ends here and does not go on to a larger frame further up.
            if (Area(panel) < 2.0f * Area(rect)) return;
            const Vector2 centre = rect.center();
            // Only the centre has to stay within the panel, so a badge or a title that hangs over
            // the edge is accepted. With a panel from 0 to 300 and a centre at 310 the distance is
            // 10, and it is reported if the tolerance is smaller.
            const float out = std::max({panel.x - centre.x, centre.x - panel.xMax(), panel.y - centre.y,
                                        centre.y - panel.yMax()});
            if (out > settings_.tolerance)
                Add("outside-panel", element,
                    "at " + Describe(rect) + ", its panel " + PathOf(a) + " at " + Describe(panel));
            return;
        }
    }

    // The box of the pixels a graphic draws at least half opaque (a frame's
    // picture may have a transparent margin inside its rectangle).
    Rect OpaqueBounds(const Drawn& d) {
        // Rendering is costly and many elements share one panel, so the result is kept for each
        // graphic.
        if (auto it = opaque_.find(d.graphic); it != opaque_.end()) return it->second;
        const Rect area = d.visible;
        // Rounds outwards to whole pixels, so that the buffer holds partly covered edge pixels as
        // well.
        const int x0 = static_cast<int>(std::floor(area.x)), y0 = static_cast<int>(std::floor(area.y));
        const int w = static_cast<int>(std::ceil(area.xMax())) - x0, h = static_cast<int>(std::ceil(area.yMax())) - y0;
        // The visible area is the fallback for a graphic without a single pixel that is at least
        // half opaque.
        Rect box = area;
        if (w > 0 && h > 0) {
            platform::PixelBuffer pixels{w, h, std::vector<platform::Color32>(static_cast<std::size_t>(w) * h)};
            // Draws this one command into a buffer of its own, shifted so that the pixel at (x0,
            // y0) lands on (0, 0). Without other graphics in the buffer its alpha is that of the
            // picture alone.
            platform::SoftwareRenderer::Draw(pixels, *d.command, {static_cast<float>(x0), static_cast<float>(y0)});
            int bx0 = w, by0 = h, bx1 = -1, by1 = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (pixels.At(x, y).a >= 128) {
                        bx0 = std::min(bx0, x);
                        by0 = std::min(by0, y);
                        bx1 = std::max(bx1, x);
                        by1 = std::max(by1, y);
                    }
            if (bx1 >= 0)
                box = {static_cast<float>(x0 + bx0), static_cast<float>(y0 + by0), static_cast<float>(bx1 - bx0 + 1),
                       static_cast<float>(by1 - by0 + 1)};
        }
        opaque_[d.graphic] = box;
        return box;
    }

    // ---- texts ----

    void CheckText(const Drawn& d, const platform::Text& text) {
        // A label that holds nothing but tags and white space draws no glyphs and has nothing to
        // check.
        if (platform::StripRichText(text.GetText()).find_first_not_of(" \t\r\n") == std::string::npos) return;
        const auto glyphs = text.GetLaidOutGlyphs();
        if (!glyphs.isLaidOut) return;
        const platform::RectTransform* rt = text.GetRectTransform();
        const Rect rect = ScreenCorners(rt, rt->GetRect(), height_).Bounds();
        const std::string quoted = "\"" + Shorten(platform::StripRichText(text.GetText())) + "\"";
        if (glyphs.shownLineCount < glyphs.lineCount)
            Add("text-lines-dropped", d.object,
                quoted + ": " + std::to_string(glyphs.shownLineCount) + " of " + std::to_string(glyphs.lineCount) +
                    " lines fit the label " + Describe(rect) + " at size " + std::to_string(text.FontSize()));
        if (!glyphs.hasGlyphs) return;
        // The glyph bounds are in the label's local space, like its rectangle, so both go through
        // the same transform and can be compared on screen.
        const Rect box = ScreenCorners(rt, glyphs.bounds, height_).Bounds();
        if (Overshoot(box, rect) > settings_.tolerance)
            Add("text-spill", d.object, quoted + ": glyphs " + Describe(box) + " outside the label " + Describe(rect));
        // Narrowed to the clip below, so that the window check judges what is left after masking
        // and does not report glyphs that a mask hides already.
        Rect shown = box;
        if (d.command->hasClip) {
            const MaskClip masks = MasksAbove(d.object);
            const Rect clip = FromInt(d.command->clip);
            // One unbounded line cut only at its sides runs through its mask
            // (a running message); a line that overflows a fixed label is
            // found by text-spill.
            const bool isTicker = text.HorizontalOverflow() == platform::HorizontalWrapMode::Overflow &&
                                  glyphs.lineCount == 1 && box.y >= clip.y - settings_.tolerance &&
                                  box.yMax() <= clip.yMax() + settings_.tolerance;
            // A text cut by a mask is reported unless a scrolling list or a ticker explains it. If
            // nothing of it is left inside the clip it counts as hidden and not as cut.
            if (!masks.isScrollOnly && !isTicker && !IsEmpty(Intersect(box, clip)) &&
                Overshoot(box, clip) > settings_.tolerance)
                Add("text-masked", d.object, quoted + ": glyphs " + Describe(box) + " cut by the mask " + Describe(clip));
            shown = Intersect(box, clip);
        }
        // A text wholly outside the window is not reported; only one that is partly visible looks
        // cut off to the player.
        if (!IsEmpty(Intersect(shown, window_)) && Overshoot(shown, window_) > settings_.tolerance)
            Add("text-off-window", d.object,
                quoted + ": glyphs " + Describe(shown) + " cut by the window " + Describe(window_));
        // The panel check uses the label's rectangle and not its glyphs, so its result does not
        // change with the length of the text.
        CheckOutsidePanel(d.object, rect, d.command->hasClip);
        CheckCovered(d, Intersect(shown, window_), quoted);
    }

    static std::string Shorten(const std::string& s) {
        std::string one = s;
        std::replace(one.begin(), one.end(), '\n', ' ');
        // The limit is in bytes, not characters. Longer texts are cut to at most 37 bytes plus
        // three dots; if byte 37 lies inside a character that starts at 36, the cut moves back to
        // 36.
        if (one.size() <= 40) return one;
        std::size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(one[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
        return one.substr(0, cut) + "...";
    }

    // How much of the label's glyphs later-drawn graphics of the same layer hide.
    void CheckCovered(const Drawn& d, const Rect& area, const std::string& quoted) {
        // An object without a layer belongs to the shared overlays, which have no graphics of
        // their own screen to be compared with. Covering by other layers is handled by
        // MarkUnderOtherLayers.
        if (d.layer == nullptr) return;
        const int x0 = static_cast<int>(std::floor(area.x)), y0 = static_cast<int>(std::floor(area.y));
        const int w = static_cast<int>(std::ceil(area.xMax())) - x0, h = static_cast<int>(std::ceil(area.yMax())) - y0;
        if (w <= 0 || h <= 0) return;
        const Vector2 offset{static_cast<float>(x0), static_cast<float>(y0)};
        std::vector<const Drawn*> over;
        for (const Drawn& later : drawn_)
            if (later.index > d.index && later.layer == d.layer && !IsEmpty(Intersect(later.visible, area)))
                over.push_back(&later);
        if (over.empty()) return;
        // The label goes into one buffer and everything that may lie over it into another of the
        // same size, so that equal positions can be compared pixel by pixel. Rectangles alone
        // would not do, since a picture may be transparent just where the glyphs are.
        platform::PixelBuffer mine{w, h, std::vector<platform::Color32>(static_cast<std::size_t>(w) * h)};
        platform::SoftwareRenderer::Draw(mine, *d.command, offset);
        platform::PixelBuffer top{w, h, std::vector<platform::Color32>(static_cast<std::size_t>(w) * h)};
        for (const Drawn* o : over) platform::SoftwareRenderer::Draw(top, *o->command, offset);
        int glyphPixels = 0, hidden = 0;
        for (std::size_t i = 0; i < mine.pixels.size(); ++i) {
            // Only pixels at least half covered by a glyph count. One is hidden when the graphics
            // above reach an alpha of 153 together, which is 60% of 255, so several thin layers
            // can add up to it.
            if (mine.pixels[i].a < 128) continue;
            ++glyphPixels;
            hidden += top.pixels[i].a >= 153 ? 1 : 0;
        }
        // The share is taken of the glyph pixels, not of the label's area: 50 hidden out of 200 is
        // 25%. The test for zero also protects the division in the message below.
        if (glyphPixels == 0 || static_cast<float>(hidden) < settings_.coveredShare * static_cast<float>(glyphPixels))
            return;
        // Name the graphic that hides the most.
        const Drawn* worst = over.back();
        float best = -1;
        for (const Drawn* o : over) {
            // The culprit is chosen by how far its visible rectangle overlaps the text, which is
            // an estimate; the percentage in the message comes from the pixels of all covering
            // graphics together.
            const float a = Area(Intersect(o->visible, area));
            if (a > best) {
                best = a;
                worst = o;
            }
        }
        Add("text-covered", d.object,
            quoted + ": " + std::to_string(100 * hidden / glyphPixels) + "% of the glyphs at " + Describe(area) +
                " hidden under " + PathOf(worst->object) + " at " + Describe(worst->visible));
    }

    // ---- controls ----

    struct Control {
        const GameObject* object = nullptr;
        Rect rect;     // the control's rectangle on screen
        Rect visible;  // within the masks above (scroll viewports)
    };

    // Objects that take clicks or presses without being a Selectable count as controls too, which
    // is why the handler interfaces are asked for as well.
    static bool IsControlComponent(const platform::Component* c) {
        return dynamic_cast<const platform::Selectable*>(c) != nullptr ||
               dynamic_cast<const platform::ScrollRect*>(c) != nullptr ||
               dynamic_cast<const platform::IPointerClickHandler*>(c) != nullptr ||
               dynamic_cast<const platform::IPointerDownHandler*>(c) != nullptr;
    }

    // One enabled Selectable that is not interactable rules the whole object out, even if another
    // component on it could take the pointer. Disabled components are passed over, and the canvas
    // groups have the last word.
    static bool IsInteractive(const GameObject* go) {
        bool any = false;
        for (const auto& c : go->Components()) {
            if (!c->IsActiveAndEnabled() || !IsControlComponent(c.get())) continue;
            if (const auto* s = dynamic_cast<const platform::Selectable*>(c.get()); s && !s->IsInteractable())
                return false;
            any = true;
        }
        return any && platform::CanvasGroup::GroupInteractable(go) && platform::CanvasGroup::GroupBlocksRaycasts(go);
    }

    // Visits the tree from parent to child and leaves out inactive branches. Children are visited
    // even if their parent is a control, so nested controls are all collected.
    void CollectControls(const GameObject* go, std::vector<Control>& out) const {
        if (!go->ActiveInHierarchy()) return;
        // A control with nothing visible in it is not collected, because the player cannot see
        // anything there to aim at.
        if (IsInteractive(go) && visibleBelow_.count(go) != 0) {
            Control c;
            c.object = go;
            c.rect = ScreenRect(go, height_);
            c.visible = c.rect;
            const MaskClip masks = MasksAbove(go);
            if (masks.has) c.visible = Intersect(c.visible, masks.rect);
            // Drops controls that are scrolled fully out of their masks, which would otherwise be
            // tested at a point where they do not show.
            if (!IsEmpty(c.visible)) out.push_back(c);
        }
        for (const platform::Transform* t : go->GetTransform()->Children()) CollectControls(t->GetGameObject(), out);
    }

    // Whether something of another layer is visibly drawn at the point, above
    // the control: the control is under another screen or popup.
    bool IsUnderAnotherLayer(const Control& c, Vector2 point) const {
        // `last` is the topmost thing drawn by the control or its children. What counts is a
        // graphic of another layer drawn after it that contains the point and has an alpha of at
        // least 0.3, the same limit MarkUnderOtherLayers uses.
        const GameObject* layer = LayerOf(c.object);
        int last = -1;
        for (const Drawn& d : drawn_)
            if (IsSelfOrBelow(d.object, c.object)) last = std::max(last, d.index);
        for (const Drawn& d : drawn_)
            if (d.index > last && d.layer != layer && d.command->color.a >= 0.3f && d.visible.Contains(point))
                return true;
        return false;
    }

    // An invisible catcher over the whole window with something shown above
    // it (an open dropdown list): taps beside what it shows close it.
    bool IsModalBackdrop(const platform::RaycastResult& hit, const Control& c) const {
        // The backdrop draws nothing visible, so IsUnderAnotherLayer cannot find it. It is
        // recognised by its size, at least 95% of the window, and by something visible above it in
        // the order that is not its own child.
        const GameObject* backdrop = hit.gameObject.Get();
        if (Area(ScreenRect(backdrop, height_)) < 0.95f * Area(window_)) return false;
        const auto it = order_.find(hit.graphic);
        if (it == order_.end()) return false;
        for (const Drawn& d : drawn_) {
            auto o = order_.find(d.graphic);
            if (o != order_.end() && o->second > it->second && !IsSelfOrBelow(d.object, backdrop)) return true;
        }
        return false;
    }

    // Self is the control or something inside it, Other something that takes its taps, Nothing no
    // target at all, and Under a control behind another screen or popup, which is no fault.
    enum class Hit { Self, Other, Nothing, Under };

    // The point has its y going down, while the raycast expects it going up, so it is turned over:
    // 60 becomes 900 in a window 960 high. `other` is written only when the result is Hit::Other.
    Hit HitAt(const Control& c, Vector2 point, std::string& other) const {
        const auto hits = platform::EventSystem::Current().RaycastAll({point.x, height_ - point.y});
        if (hits.empty() || hits.front().gameObject.Get() == nullptr) return Hit::Nothing;
        const GameObject* hit = hits.front().gameObject.Get();
        // The order of the tests matters. The control's own children count as a hit, then an
        // ancestor means that the pointer fell through, and only an object outside this line is
        // weighed as a cover.
        if (IsSelfOrBelow(hit, c.object)) return Hit::Self;
        // The pointer goes through the control to what it stands on.
        if (IsSelfOrBelow(c.object, hit)) return Hit::Nothing;
        if (LayerOf(hit) != LayerOf(c.object)) {
            if (IsUnderAnotherLayer(c, point)) return Hit::Under;
            if (IsModalBackdrop(hits.front(), c)) return Hit::Under;
        }
        other = PathOf(hit);
        return Hit::Other;
    }

    void CheckControls() {
        std::vector<Control> controls;
        for (platform::Canvas* canvas : ui_.GetEngine().FindAll<platform::Canvas>())
            if (canvas->Enabled() && canvas->IsRootCanvas()) CollectControls(canvas->GetGameObject(), controls);
        std::vector<Control> open;  // not under another screen or popup
        for (const Control& c : controls) {
            // A control over the whole window is a backdrop (a dim layer that
            // closes its popup when tapped), not something to aim at.
            if (Area(c.visible) >= 0.95f * Area(window_)) continue;
            const Vector2 centre = c.visible.center();
            std::string other;
            // The centre of the visible part is used, not that of the whole control, because a
            // control half scrolled out of a list can still be tapped on the part that shows.
            const Hit hit = HitAt(c, centre, other);
            // Controls behind another screen also stay out of `open`, so they are not compared for
            // overlaps with the controls in front of them.
            if (hit == Hit::Under) continue;
            open.push_back(c);
            if (Overshoot(c.visible, window_) > settings_.tolerance)
                Add("control-off-window", c.object, "at " + Describe(c.visible) + ", window " + Describe(window_));
            if (hit == Hit::Nothing) {
                Add("control-no-target", c.object, "nothing catches the pointer at the centre of " + Describe(c.visible));
            } else if (hit == Hit::Other) {
                Add("control-covered", c.object, "at " + Describe(c.visible) + " the pointer hits " + other);
            } else {
                // With the centre reachable, four more points are tried halfway towards the edges:
                // a control 200 wide centred at 100 is probed at 50 and 150. Only a foreign object
                // there counts, and the first such point is enough for one finding.
                const float dx = c.visible.width * 0.25f, dy = c.visible.height * 0.25f;
                for (Vector2 p : {Vector2{centre.x - dx, centre.y}, Vector2{centre.x + dx, centre.y},
                                  Vector2{centre.x, centre.y - dy}, Vector2{centre.x, centre.y + dy}}) {
                    if (HitAt(c, p, other) != Hit::Other) continue;
                    Add("control-partly-covered", c.object,
                        "at " + Describe(c.visible) + " the pointer hits " + other + " at (" +
                            std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")");
                    break;
                }
            }
            CheckOutsidePanel(c.object, c.rect, MasksAbove(c.object).has);
        }
        // Starting j after i compares each pair once. A control inside another one is expected to
        // share its area and is skipped.
        for (std::size_t i = 0; i < open.size(); ++i)
            for (std::size_t j = i + 1; j < open.size(); ++j) {
                const Control& a = open[i];
                const Control& b = open[j];
                if (IsSelfOrBelow(a.object, b.object) || IsSelfOrBelow(b.object, a.object)) continue;
                const Rect shared = Intersect(a.visible, b.visible);
                if (IsEmpty(shared, settings_.tolerance)) continue;
                // The share is taken of the smaller control, so that a small button lost under a
                // large one stands out: 200 shared pixels are half of a button of 400, though just
                // 2% of one of 10000.
                if (Area(shared) <= settings_.overlapShare * std::min(Area(a.visible), Area(b.visible))) continue;
                Add("controls-overlap", a.object,
                    Describe(a.visible) + " shares " + Describe(shared) + " with " + PathOf(b.object) + " at " +
                        Describe(b.visible));
            }
    }

    platform::UISystem& ui_;
    CheckSettings settings_;
    std::unordered_set<const GameObject*> layerRoots_;
    float width_ = 0, height_ = 0;
    Rect window_;
    // In drawing order, so later entries lie on top. The pointers inside it and the keys of the
    // tables below refer to live UI objects and must not outlast them.
    std::vector<Drawn> drawn_;
    // Position in drawn_ for each visible graphic, used to find the drawing of an ancestor's
    // panel.
    std::unordered_map<const platform::Graphic*, std::size_t> drawnIndex_;
    std::unordered_set<const GameObject*> visibleBelow_;
    std::unordered_map<const platform::Graphic*, int> order_;
    std::unordered_map<const platform::Graphic*, Rect> opaque_;  // place in the frame's drawing, every graphic
    std::vector<Finding> findings_;
};

}  // namespace

// Serves callers outside a check run, so it takes the window height from the current UI system.
// Null, an object without a RectTransform and one outside any canvas give an empty rectangle.
Rect ScreenRectOf(const GameObject* go) {
    if (go == nullptr || platform::GetRectTransform(go) == nullptr || RootCanvasOf(go) == nullptr) return {};
    return ScreenRect(go, platform::UISystem::Current().ScreenSize().y);
}

// Uses a new Checker for each call, so nothing is carried over from one frame to the next. The
// UI's draw list is rebuilt on the way, which ends the validity of references into the former one.
std::vector<Finding> CheckLayout(platform::UISystem& ui, const std::vector<GameObject*>& layerRoots,
                                 const CheckSettings& settings) {
    std::vector<Finding> findings = Checker(ui, layerRoots, settings).Run();
    SortAndMerge(findings);
    return findings;
}

}  // namespace gallery
