// Looking at the live UI tree the way a player meets it: where an object is
// on screen, what a tap at a point reaches, what the frame drew for a label,
// and taps and drags sent through the real input queue.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputState.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"

namespace liveui {

using platform::Rect;
using platform::Vector2;

// The corners of an object's RectTransform on screen in pixels, y up (the
// pointer's space): lower left, upper left, upper right, lower right.
inline bool ScreenCorners(const platform::GameObject* go, Vector2 out[4]) {
    platform::RectTransform* rt = go ? platform::GetRectTransform(go) : nullptr;
    platform::Canvas* canvas = go ? go->GetComponentInParent<platform::Canvas>(true) : nullptr;
    if (rt == nullptr || canvas == nullptr) return false;
    platform::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    for (int i = 0; i < 4; ++i) out[i] = canvas->RootCanvas()->WorldToScreen(corners[i]);
    return true;
}

// The box around an object's corners on screen.
inline Rect ScreenRect(const platform::GameObject* go) {
    Vector2 s[4];
    if (!ScreenCorners(go, s)) return {};
    const float x0 = std::min({s[0].x, s[1].x, s[2].x, s[3].x}), x1 = std::max({s[0].x, s[1].x, s[2].x, s[3].x});
    const float y0 = std::min({s[0].y, s[1].y, s[2].y, s[3].y}), y1 = std::max({s[0].y, s[1].y, s[2].y, s[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// The same for a turned object: its own rectangle around its centre, as if unturned.
inline Rect UnturnedScreenRect(const platform::GameObject* go) {
    Vector2 s[4];
    if (!ScreenCorners(go, s)) return {};
    const float w = std::hypot(s[3].x - s[0].x, s[3].y - s[0].y), h = std::hypot(s[1].x - s[0].x, s[1].y - s[0].y);
    const Vector2 c{(s[0].x + s[2].x) * 0.5f, (s[0].y + s[2].y) * 0.5f};
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

inline bool Inside(const Rect& outer, const Rect& inner, float tolerance = 1.0f) {
    return inner.xMin() >= outer.xMin() - tolerance && inner.xMax() <= outer.xMax() + tolerance &&
           inner.yMin() >= outer.yMin() - tolerance && inner.yMax() <= outer.yMax() + tolerance;
}

inline bool Overlap(const Rect& a, const Rect& b, float tolerance = 1.0f) {
    return a.xMin() < b.xMax() - tolerance && b.xMin() < a.xMax() - tolerance && a.yMin() < b.yMax() - tolerance &&
           b.yMin() < a.yMax() - tolerance;
}

inline std::string Describe(const Rect& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "[" + n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height) + "]";
}

// Slash-separated path of an object from its root.
inline std::string PathOf(const platform::GameObject* go) {
    std::string path;
    for (platform::Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
        path = t->GetGameObject()->Name() + (path.empty() ? "" : "/" + path);
    return path;
}

inline bool IsUnder(const platform::GameObject* go, const platform::GameObject* ancestor) {
    for (platform::Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// The object a tap at a screen point (y up) reaches first, or nullptr.
inline platform::GameObject* TopHit(Vector2 point) {
    auto hits = platform::EventSystem::Current().RaycastAll(point);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

// Whether a tap at the centre of `go` lands on it or on one of its children.
inline bool ReachesItself(const platform::GameObject* go) {
    return IsUnder(TopHit(ScreenRect(go).center()), go);
}

// The frame's drawing of a label (its glyphs' box, y up), or an empty rect
// when nothing of it was drawn. Labels of the same name and text are told
// apart by the distance of the drawing from the label's rectangle.
inline Rect DrawnText(const platform::Text* text) {
    auto& ui = platform::UISystem::Current();
    ui.BuildDrawList();
    const platform::DrawList& list = ui.GetDrawList();
    const Vector2 centre = ScreenRect(text->GetGameObject()).center();
    const float h = static_cast<float>(list.height);
    Rect best{};
    float bestDistance = 1e30f;
    for (const auto& c : list.commands()) {
        if (c.kind != platform::DrawKind::Text || c.object != text->GetGameObject()->Name() ||
            c.text != text->GetText())
            continue;
        const Rect b = c.Bounds();
        Rect up{b.x, h - b.yMax(), b.width, b.height};
        if (c.hasClip) {  // what a mask lets through
            const float x0 = std::max(up.x, static_cast<float>(c.clip.x));
            const float x1 = std::min(up.xMax(), static_cast<float>(c.clip.x + c.clip.width));
            const float y0 = std::max(up.y, h - static_cast<float>(c.clip.y + c.clip.height));
            const float y1 = std::min(up.yMax(), h - static_cast<float>(c.clip.y));
            up = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        const float d = std::hypot(up.center().x - centre.x, up.center().y - centre.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = up;
        }
    }
    return best;
}

// Pointer input through the engine's queue, as the window backend sends it.
class Pointer {
public:
    explicit Pointer(platform::Engine& engine) : engine_(engine) {}

    void Tap(Vector2 point) {
        Input().PointerDown(point);
        engine_.RunFrames(1);
        Input().PointerUp(point);
        engine_.RunFrames(1);
    }
    void Tap(const platform::GameObject* go) { Tap(ScreenRect(go).center()); }

    // Presses at `from`, moves to `to` in steps, one frame each, and releases.
    void Drag(Vector2 from, Vector2 to, int steps = 8) {
        Input().PointerDown(from);
        engine_.RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            Input().PointerMove({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            engine_.RunFrames(1);
        }
        Input().PointerUp(to);
        engine_.RunFrames(1);
    }

private:
    platform::InputState& Input() { return platform::UISystem::Current().Input(); }
    platform::Engine& engine_;
};

}  // namespace liveui
