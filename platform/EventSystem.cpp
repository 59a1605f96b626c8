/*
 * Turns the frame's pointer records into handler calls on scene objects. Process refreshes the
 * data kept for each pointer id, raycasts at its position and hands it to the down, move or up
 * step. These steps share that data: the down picks the press and drag targets, a move can turn
 * the press into a drag, and the up delivers the outcome and clears the targets. Targets are held
 * as handles and read again between calls, because a handler may destroy objects.
 */
#include "platform/EventSystem.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Graphic.h"
#include "platform/InputState.h"

namespace platform {

EventSystem& EventSystem::Current() { return UISystem::Current().Events(); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) const {
    std::vector<RaycastResult> hits;
    for (const OrderedGraphic& og : UISystem::Current().CollectGraphics()) {
        Graphic* g = og.graphic;
        GameObject* go = g->GetGameObject();
        if (!g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
        if (!CanvasGroup::GroupBlocksRaycasts(go)) continue;
        Canvas* root = og.canvas->RootCanvas();
        if (Camera* cam = root->EffectiveCamera(); cam && !cam->DrawsLayer(go->Layer())) continue;
        if (!g->IsRaycastLocationValid(p)) continue;
        bool clipped = false;
        // The walk starts at the graphic's own object, so a mask there clips it too; one enabled
        // mask that excludes the point is enough.
        for (Transform* t = go->GetTransform(); t && !clipped; t = t->Parent()) {
            t->GetGameObject()->ForEachComponent<RectMask2D>([&](RectMask2D* m) {
                if (m->Enabled() && !m->Contains(p)) clipped = true;
            });
        }
        if (clipped) continue;
        hits.push_back({Handle<GameObject>(go), g, og.sortingOrder, og.drawOrder, p});
    }
    // The graphic drawn last is on top: the draw order already holds the
    // canvases' sorting (camera canvases under overlays).
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.drawOrder > b.drawOrder; });
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    int id = pointerId < 0 ? 0 : pointerId;
    auto it = pointers_.find(id);
    Vector2 p = it != pointers_.end() ? it->second.position : UISystem::Current().Input().PointerPosition();
    return !RaycastAll(p).empty();
}

// Takes the id as it is, with no mapping of negative ids, and gives null before that pointer's
// first event.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Process(const InputState& input) {
    if (!enabled) return;
    for (const PointerInputEvent& ev : input.FramePointerEvents()) {
        PointerEventData& e = pointers_[ev.pointerId];
        e.pointerId = ev.pointerId;
        e.delta = ev.position - e.position;
        e.position = ev.position;
        e.used = false;
        auto hits = RaycastAll(ev.position);
        e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        e.pointerCurrentRaycast.screenPosition = ev.position;
        e.pointerEnter = e.pointerCurrentRaycast.gameObject;
        switch (ev.kind) {
            case PointerInputEvent::Kind::Down:
                if (pointerHeld_[ev.pointerId]) HandleUp(e);  // a lost release
                pointerHeld_[ev.pointerId] = true;
                HandleDown(e);
                break;
            case PointerInputEvent::Kind::Move:
                if (pointerHeld_[ev.pointerId]) HandleMove(e);
                break;
            case PointerInputEvent::Kind::Up:
                if (pointerHeld_[ev.pointerId]) {
                    // A release that also moved runs the move first, so a drag reaches its final
                    // position before it ends. With the default threshold of 10, a press at (0, 0)
                    // released at (12, 0) can begin a drag and end it, without a click.
                    if (e.delta != Vector2{}) HandleMove(e);
                    HandleUp(e);
                }
                pointerHeld_[ev.pointerId] = false;
                break;
        }
    }
}

void EventSystem::HandleDown(PointerEventData& e) {
    GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
    e.eligibleForClick = true;
    e.dragging = false;
    e.delta = {};
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.rawPointerPress = hit;
    // An object that handles only clicks still becomes the press target, though OnPointerDown is
    // not called; HandleUp clicks only an object that is the press target.
    GameObject* press = GetEventHandler<IPointerDownHandler>(hit);
    if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    else press = GetEventHandler<IPointerClickHandler>(hit);
    // Presses on the same object within 0.3 s count up.
    double now = Engine::Current().GameTime();
    // Each press is timed from the one before, not from the first: presses at 1.0, 1.2 and 1.4 s
    // count 1, 2 and 3, and one at 1.8 s starts again at 1.
    if (press && press == lastPress_[e.pointerId].Get() && now - e.clickTime < 0.3) ++e.clickCount;
    else e.clickCount = 1;
    e.clickTime = now;
    // Kept apart from pointerPress, which HandleUp clears before the next press can be compared
    // with it.
    lastPress_[e.pointerId] = press;
    e.pointerPress = press;
    e.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (GameObject* d = e.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::HandleMove(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    // Measured in a straight line from the press, not summed over moves: an offset of (6, 8) gives
    // 10 and starts a drag at the default threshold.
    if (!e.dragging && (e.position - e.pressPosition).Magnitude() >= dragThreshold) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // A drag is never a click; the pressed object hears its release now.
        if (GameObject* press = e.pointerPress.Get(); press && press != drag)
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // When one object takes both the press and the drag, it stays the press target and gets
        // its OnPointerUp from HandleUp; clearing eligibleForClick is what stops its click.
        if (e.pointerPress.Get() != drag) e.pointerPress = nullptr;
        e.eligibleForClick = false;
    }
    // The move that begins a drag also delivers its first OnDrag.
    if (e.dragging && (drag = e.pointerDrag.Get()) != nullptr)
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::HandleUp(PointerEventData& e) {
    GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
    if (GameObject* press = e.pointerPress.Get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
        if (e.eligibleForClick && clickHandler && clickHandler == e.pointerPress.Get())
            Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging) {
        if (GameObject* dropTarget = GetEventHandler<IDropHandler>(hit))
            Execute<IDropHandler>(dropTarget, [&](IDropHandler& h) { h.OnDrop(e); });
        if (GameObject* drag = e.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // clickCount and clickTime are left alone, since the next HandleDown compares against them.
    e.eligibleForClick = false;
    e.dragging = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
}

}  // namespace platform
