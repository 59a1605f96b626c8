// What a player would object to in an open popup, read from the live UI tree
// and the frame's drawing: a part outside the window, a label or a control
// outside its frame or half under it, a picture drawn without its sprite or
// out of its proportions, labels on top of each other or too small to read,
// and a control that a tap at its centre does not reach.
#pragma once

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Dropdown.h"
#include "platform/Resources.h"
#include "platform/Slider.h"
#include "platform/SoftwareRenderer.h"
#include "tests/screens/LiveUI.h"

namespace popupcheck {

using liveui::Rect;

// What the check needs to know of one popup.
struct Frame {
    platform::GameObject* root = nullptr;   // the popup's canvas view
    platform::GameObject* panel = nullptr;  // the object whose picture frames the content; none: only the window
    platform::GameObject* content = nullptr;  // what must lie inside the frame; none: what is under the panel
    // Names of objects (with what is under them) that may lie on or beyond the frame.
    std::set<std::string> outside;
};

// Smallest readable glyph size on screen, in pixels.
constexpr float kMinReadablePixels = 10.0f;

inline bool Shown(const platform::Graphic* g) {
    if (!g->IsActiveAndEnabled() || g->GetColor().a <= 0.01f) return false;
    const platform::Vector3 scale = g->GetTransform()->LossyScale();
    if (std::abs(scale.x) < 1e-3f || std::abs(scale.y) < 1e-3f) return false;  // scaled away until it shows
    return platform::CanvasGroup::GroupAlpha(g->GetGameObject()) > 0.01f;
}

// Screen pixels per layout unit of an object.
inline float PixelsPerUnit(const platform::GameObject* go) {
    platform::RectTransform* rt = platform::GetRectTransform(go);
    if (rt == nullptr || rt->GetRect().width <= 0.0f) return 1.0f;
    return liveui::ScreenRect(go).width / rt->GetRect().width;
}

// The part of an image inside its drawn border: the frame's inside.
inline Rect InnerRect(const platform::Image* image) {
    const Rect r = liveui::ScreenRect(image->GetGameObject());
    const auto& sprite = image->GetSprite();
    if (!sprite || sprite->rect.width <= 0.0f || sprite->rect.height <= 0.0f) return r;
    const platform::Vector4 b = sprite->border;  // left, bottom, right, top
    float l, bottom, right, top;
    if (image->GetType() == platform::Image::Type::Sliced) {
        const float k = 100.0f / std::max(sprite->pixelsPerUnit, 0.0001f) * PixelsPerUnit(image->GetGameObject());
        l = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
        if (l + right > r.width && l + right > 0) {
            const float s = r.width / (l + right);
            l *= s, right *= s;
        }
        if (bottom + top > r.height && bottom + top > 0) {
            const float s = r.height / (bottom + top);
            bottom *= s, top *= s;
        }
    } else {
        const float kx = r.width / sprite->rect.width, ky = r.height / sprite->rect.height;
        l = b.x * kx, right = b.z * kx, bottom = b.y * ky, top = b.w * ky;
    }
    return {r.x + l, r.y + bottom, std::max(0.0f, r.width - l - right), std::max(0.0f, r.height - bottom - top)};
}

inline bool IsControl(const platform::GameObject* go) {
    return go->GetComponent<platform::Button>() || go->GetComponent<platform::Slider>() ||
           go->GetComponent<platform::Dropdown>();
}

// The nearest object at or above `go` (below `stop`) carrying a control.
inline platform::GameObject* ControlOf(platform::GameObject* go, const platform::GameObject* stop) {
    for (platform::Transform* t = go->GetTransform(); t && t->GetGameObject() != stop; t = t->Parent())
        if (IsControl(t->GetGameObject())) return t->GetGameObject();
    return nullptr;
}

inline bool UnderNamed(const platform::GameObject* go, const std::set<std::string>& names,
                       const platform::GameObject* stop) {
    for (platform::Transform* t = go->GetTransform(); t && t->GetGameObject() != stop; t = t->Parent())
        if (names.count(t->GetGameObject()->Name())) return true;
    return false;
}

template <class T>
void Collect(platform::GameObject* go, std::vector<T*>& out) {
    if (!go->ActiveInHierarchy()) return;
    for (T* c : go->GetComponents<T>()) out.push_back(c);
    for (platform::Transform* t : go->GetTransform()->Children()) Collect(t->GetGameObject(), out);
}

inline std::string Rel(const platform::GameObject* go, const platform::GameObject* root) {
    std::string path;
    for (platform::Transform* t = go->GetTransform(); t && t->GetGameObject() != root; t = t->Parent())
        path = t->GetGameObject()->Name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Relative luminance of a colour (0 black .. 1 white).
inline float Luminance(float r, float g, float b) {
    auto lin = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}

// The frame drawn without its labels: what each label stands on.
inline platform::PixelBuffer BackdropOfLabels() {
    auto& ui = platform::UISystem::Current();
    ui.BuildDrawList();
    platform::DrawList list;
    const platform::DrawList& drawn = ui.GetDrawList();
    list.clearColor = drawn.clearColor;
    list.width = drawn.width;
    list.height = drawn.height;
    for (const auto& c : drawn.commands())
        if (c.kind != platform::DrawKind::Text) list.Add(c);
    return platform::SoftwareRenderer::Render(list, list.width, list.height);
}

// Contrast of a label's colour against the mean of what lies under its glyphs (1 none .. 21).
inline float Contrast(const platform::PixelBuffer& backdrop, const platform::Text* text, const Rect& box) {
    double sum = 0;
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(box.xMin())), x1 = std::min(backdrop.width, static_cast<int>(box.xMax()));
    const int y0 = std::max(0, backdrop.height - static_cast<int>(box.yMax()));
    const int y1 = std::min(backdrop.height, backdrop.height - static_cast<int>(box.yMin()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const platform::Color32 p = backdrop.At(x, y);
            sum += Luminance(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f);
            ++n;
        }
    if (n == 0) return 21.0f;
    const float under = static_cast<float>(sum / n);
    const platform::Color c = text->GetColor();
    const float own = Luminance(c.r, c.g, c.b);
    return (std::max(own, under) + 0.05f) / (std::min(own, under) + 0.05f);
}

// Lowest contrast a label may have against what it stands on.
constexpr float kMinContrast = 1.5f;

// Every finding of an open popup, one line each, naming the object and the rectangles.
inline std::vector<std::string> Check(const Frame& f) {
    std::vector<std::string> findings;
    if (f.root == nullptr) return {"no popup"};
    const Rect window{0, 0, platform::UISystem::Current().ScreenSize().x, platform::UISystem::Current().ScreenSize().y};
    const platform::Image* panel = f.panel ? f.panel->GetComponent<platform::Image>() : nullptr;
    const Rect frame = panel ? liveui::ScreenRect(f.panel) : window;
    const Rect inside = panel ? InnerRect(panel) : window;
    auto add = [&](const platform::GameObject* go, const std::string& what) {
        findings.push_back(Rel(go, f.root) + ": " + what);
    };
    if (panel && !liveui::Inside(window, frame)) add(f.panel, "frame " + liveui::Describe(frame) + " leaves the window");

    std::vector<platform::Graphic*> graphics;
    Collect(f.root, graphics);
    const platform::PixelBuffer backdrop = BackdropOfLabels();
    std::vector<std::pair<const platform::GameObject*, Rect>> labels;
    for (platform::Graphic* g : graphics) {
        if (!Shown(g)) continue;
        platform::GameObject* go = g->GetGameObject();
        const bool free = UnderNamed(go, f.outside, f.root);
        const bool framed = panel && go != f.panel && liveui::IsUnder(go, f.content ? f.content : f.panel) && !free;
        auto* text = dynamic_cast<platform::Text*>(g);
        const Rect box = text ? liveui::DrawnText(text) : liveui::UnturnedScreenRect(go);
        if (text && box.width <= 0.0f) {
            // A label with something to say that draws nothing: its rectangle is too low for a line.
            if (text->GetText().find_first_not_of(" \n") != std::string::npos)
                add(go, "text \"" + text->GetText() + "\" is not drawn in " + liveui::Describe(liveui::ScreenRect(go)));
            continue;
        }
        if (!liveui::Inside(window, box)) add(go, liveui::Describe(box) + " leaves the window");
        if (text && !liveui::Inside(liveui::ScreenRect(go), box, 2.0f))
            add(go, "glyphs " + liveui::Describe(box) + " spill out of the label " + liveui::Describe(liveui::ScreenRect(go)));
        if (framed && !liveui::Inside(inside, box))
            add(go, liveui::Describe(box) + " is not inside the frame " + liveui::Describe(inside));
        if (text) {
            const platform::Text::LaidOutGlyphs laid = text->GetLaidOutGlyphs();
            if (laid.isLaidOut && laid.shownLineCount < laid.lineCount)
                add(go, "text \"" + text->GetText() + "\" shows " + std::to_string(laid.shownLineCount) + " of " +
                            std::to_string(laid.lineCount) + " lines");
            // Inside the control it labels.
            if (platform::GameObject* control = ControlOf(go, f.root)) {
                const Rect c = liveui::ScreenRect(control);
                if (!liveui::Inside(c, box)) add(go, liveui::Describe(box) + " spills out of " + liveui::Describe(c));
            }
            const float pixels = static_cast<float>(text->DrawnFontSize()) * PixelsPerUnit(go);
            if (pixels < kMinReadablePixels)
                add(go, "text \"" + text->GetText() + "\" is " + std::to_string(static_cast<int>(pixels)) + " px");
            if (const float contrast = Contrast(backdrop, text, box); contrast < kMinContrast)
                add(go, "text \"" + text->GetText() + "\" hardly stands out (contrast " +
                            std::to_string(contrast).substr(0, 4) + ")");
            labels.emplace_back(go, box);
            continue;
        }
        auto* image = dynamic_cast<platform::Image*>(g);
        if (image == nullptr) continue;
        const auto& sprite = image->GetSprite();
        if (!sprite) {
            add(go, "drawn without a picture (a plain box) " + liveui::Describe(box));
            continue;
        }
        if (image->GetType() == platform::Image::Type::Simple && !image->PreserveAspect() && box.height > 0 &&
            sprite->rect.height > 0 && !free) {
            const float drawn = box.width / box.height, own = sprite->rect.width / sprite->rect.height;
            if (std::abs(std::log(drawn / own)) > 0.08f)
                add(go, "picture " + sprite->Path() + " drawn at " + std::to_string(drawn).substr(0, 4) +
                            " instead of " + std::to_string(own).substr(0, 4) + " wide per high");
        }
    }
    // A label running under a control that is not its own (the corner close button).
    std::vector<platform::Selectable*> others;
    Collect(f.root, others);
    for (const auto& [label, box] : labels)
        for (platform::Selectable* s : others) {
            platform::GameObject* control = s->GetGameObject();
            if (!s->IsActiveAndEnabled() || liveui::IsUnder(label, control) || liveui::IsUnder(control, label)) continue;
            if (control->GetTransform()->LossyScale().x <= 0.01f) continue;
            if (liveui::Overlap(box, liveui::ScreenRect(control), 2.0f))
                add(label, "runs under " + Rel(control, f.root) + " " + liveui::Describe(box) + " " +
                               liveui::Describe(liveui::ScreenRect(control)));
        }
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            if (liveui::Overlap(labels[i].second, labels[j].second, 2.0f))
                add(labels[i].first, "overlaps " + Rel(labels[j].first, f.root) + " " +
                                         liveui::Describe(labels[i].second) + " " + liveui::Describe(labels[j].second));

    // Every control answers a tap at its centre.
    std::vector<platform::Selectable*> controls;
    Collect(f.root, controls);
    for (platform::Selectable* s : controls) {
        platform::GameObject* go = s->GetGameObject();
        if (!s->IsActiveAndEnabled() || platform::CanvasGroup::GroupAlpha(go) <= 0.01f) continue;
        if (go->GetTransform()->LossyScale().x <= 0.01f) continue;  // scaled away until it shows
        if (!liveui::ReachesItself(go)) {
            const Rect r = liveui::ScreenRect(go);
            platform::GameObject* hit = liveui::TopHit(r.center());
            add(go, "a tap at its centre " + liveui::Describe(r) + " reaches " + (hit ? liveui::PathOf(hit) : "nothing"));
        }
    }
    return findings;
}

}  // namespace popupcheck
