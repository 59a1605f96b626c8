// Pointer events of the UI. For each pointer event of the frame the event
// system raycasts the graphics and delivers, to every enabled component of
// the active object that handles it (found from the hit object upwards):
//   down   to the first object up from the hit that handles down (or click);
//   up     to the object that took the down;
//   click  when released over the object that took the down, unless a drag began;
//   begin drag, once the pointer has moved the drag threshold from the press,
//          to the first object up from the pressed hit that handles drag;
//   drag   at each move while dragging;
//   drop   at release, to the first object up from the hit that handles drop;
//   end drag after the drop, to the dragged object.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace platform {

class Graphic;
class InputState;

struct RaycastResult {
    Handle<GameObject> gameObject;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int drawOrder = 0;
    Vector2 screenPosition;
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, y up
    Vector2 delta;          // since the last event of this pointer
    Vector2 pressPosition;  // where the pointer went down
    Handle<GameObject> pointerEnter;    // the object under the pointer
    Handle<GameObject> pointerPress;    // the object that took the down
    Handle<GameObject> rawPointerPress; // the hit object at the down
    Handle<GameObject> pointerDrag;     // the object that handles the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool used = false;
    int clickCount = 0;
    double clickTime = 0.0;
    void Use() { used = true; }
};

class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
class IDropHandler { public: virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData& e) = 0; };

class EventSystem {
public:
    // The event system of the current engine.
    static EventSystem& Current();

    // Pixels the pointer must move from the press before a drag begins.
    float dragThreshold = 10.0f;
    bool enabled = true;

    // Every graphic under the screen point, topmost first: higher canvas
    // sorting order first, then later drawn first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // Whether the pointer (-1: the primary one) is over a UI object now.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Delivers the frame's pointer events (the input phase calls it).
    void Process(const InputState& input);

    // The first object from `start` upwards with an enabled handler of T.
    template <class T>
    static GameObject* GetEventHandler(GameObject* start);
    // Runs `fn` on every enabled component of `go` implementing T; false when none.
    template <class T>
    static bool Execute(GameObject* go, const std::function<void(T&)>& fn);

    const PointerEventData* GetPointer(int pointerId) const;

private:
    void HandleDown(PointerEventData& e);
    void HandleMove(PointerEventData& e);
    void HandleUp(PointerEventData& e);
    std::map<int, PointerEventData> pointers_;
    std::map<int, bool> pointerHeld_;
    std::map<int, Handle<GameObject>> lastPress_;
};

template <class T>
bool EventSystem::Execute(GameObject* go, const std::function<void(T&)>& fn) {
    if (!go || !go->ActiveInHierarchy()) return false;
    std::vector<Handle<Component>> targets;
    for (const auto& c : go->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get())) targets.push_back(c.get());
    bool any = false;
    for (auto& h : targets) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        any = true;
        detail::Guarded(c, "pointer event", [&] { fn(*dynamic_cast<T*>(c)); });
    }
    return any;
}

template <class T>
GameObject* EventSystem::GetEventHandler(GameObject* start) {
    for (Transform* t = start ? start->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        if (!go->ActiveInHierarchy()) continue;
        for (const auto& c : go->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get())) return go;
    }
    return nullptr;
}

}  // namespace platform

namespace platform {

// An event with listeners run in the order added. A listener added while the
// event runs waits for the next Invoke; one removed while it runs is skipped.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    int AddListener(Listener fn) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(fn), true});
        return id;
    }
    void RemoveListener(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.live = false;
        if (depth_ == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.live = false;
        if (depth_ == 0) Compact();
    }
    int ListenerCount() const {
        int n = 0;
        for (const auto& l : listeners_) n += l.live ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        std::size_t count = listeners_.size();
        ++depth_;
        for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
            if (!listeners_[i].live || !listeners_[i].fn) continue;
            Listener fn = listeners_[i].fn;
            fn(args...);
        }
        if (--depth_ == 0) Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool live;
    };
    void Compact() { std::erase_if(listeners_, [](const Entry& e) { return !e.live; }); }
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace platform
