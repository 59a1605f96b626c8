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
#include <memory>
#include <utility>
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
        if (c->IsActiveAndEnabled() && detail::ComponentAs<T>(c.get())) targets.push_back(c.get());
    bool any = false;
    for (auto& h : targets) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        any = true;
        detail::Guarded(c, "pointer event", [&] { fn(*detail::ComponentAs<T>(c)); });
    }
    return any;
}

template <class T>
GameObject* EventSystem::GetEventHandler(GameObject* start) {
    for (Transform* t = start ? start->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        if (!go->ActiveInHierarchy()) continue;
        for (const auto& c : go->Components())
            if (c->IsActiveAndEnabled() && detail::ComponentAs<T>(c.get())) return go;
    }
    return nullptr;
}

}  // namespace platform

namespace platform {

namespace detail {
// What a scoped listener needs of its event: removal by id.
class ListenerList {
public:
    virtual ~ListenerList() = default;
    virtual void Remove(int id) = 0;
    virtual bool Contains(int id) const = 0;
};
}  // namespace detail

// One listener of a UIEvent, removed when this goes (or at Reset). It may
// outlive its event: it then removes nothing. Move-only.
//
//   platform::ScopedListener tap = button->OnEventPointerClick().AddScopedListener(
//       [this](platform::PointerEventData&) { _OnClickClose(); });
class ScopedListener {
public:
    ScopedListener() = default;
    ScopedListener(std::weak_ptr<detail::ListenerList> list, int id) : list_(std::move(list)), id_(id) {}
    ScopedListener(ScopedListener&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    ScopedListener& operator=(ScopedListener&& other) noexcept {
        if (this != &other) {
            Reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;
    ~ScopedListener() { Reset(); }

    // Removes the listener now (nothing when its event is gone or it was removed).
    void Reset() {
        if (auto list = list_.lock(); list && id_ != 0) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    // Whether the event still exists and still holds the listener.
    bool IsConnected() const {
        auto list = list_.lock();
        return list && id_ != 0 && list->Contains(id_);
    }
    // The event's id of the listener (for UIEvent::RemoveListener); 0 when none.
    int Id() const { return id_; }

private:
    std::weak_ptr<detail::ListenerList> list_;
    int id_ = 0;
};

// An event with listeners run in the order added. A listener added while the
// event runs waits for the next Invoke; one removed while it runs is skipped.
// A listener tied to an owner (a component, an object, or a life of
// MyLifeToken) is skipped and dropped once the owner is gone. A copy of an
// event (a cloned component) starts with copies of the listeners; scoped
// listeners of the original do not reach them.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() : list_(std::make_shared<List>()) {}
    UIEvent(const UIEvent& other) : list_(std::make_shared<List>(*other.list_)) { list_->depth = 0; }
    UIEvent& operator=(const UIEvent& other) {
        if (this != &other) {
            list_ = std::make_shared<List>(*other.list_);
            list_->depth = 0;
        }
        return *this;
    }

    // Returns the listener's id for RemoveListener.
    int AddListener(Listener fn, Handle<Object> owner = {}) {
        List& l = *list_;
        int id = l.nextId++;
        bool tied = !owner.IsEmpty();
        l.entries.push_back({id, std::move(fn), true, tied, std::move(owner)});
        return id;
    }
    // The same, removed again when the returned listener goes.
    [[nodiscard]] ScopedListener AddScopedListener(Listener fn, Handle<Object> owner = {}) {
        int id = AddListener(std::move(fn), std::move(owner));
        return ScopedListener(std::weak_ptr<detail::ListenerList>(list_), id);
    }
    void RemoveListener(int id) { list_->Remove(id); }
    void RemoveAllListeners() {
        for (auto& e : list_->entries) e.live = false;
        list_->CompactIfIdle();
    }
    int ListenerCount() const {
        int n = 0;
        for (const auto& e : list_->entries) n += e.IsLive() ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        std::shared_ptr<List> keep = list_;  // a listener may free the event's holder
        List& l = *keep;
        std::size_t count = l.entries.size();
        ++l.depth;
        for (std::size_t i = 0; i < count && i < l.entries.size(); ++i) {
            if (!l.entries[i].IsLive() || !l.entries[i].fn) continue;
            Listener fn = l.entries[i].fn;
            fn(args...);
        }
        --l.depth;
        l.CompactIfIdle();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool live;
        bool tied;
        Handle<Object> owner;
        bool IsLive() const { return live && !(tied && owner.IsDestroyed()); }
    };
    struct List final : detail::ListenerList {
        std::vector<Entry> entries;
        int nextId = 1;
        int depth = 0;
        void Remove(int id) override {
            for (auto& e : entries)
                if (e.id == id) e.live = false;
            CompactIfIdle();
        }
        bool Contains(int id) const override {
            for (const auto& e : entries)
                if (e.id == id) return e.IsLive();
            return false;
        }
        void CompactIfIdle() {
            if (depth == 0) std::erase_if(entries, [](const Entry& e) { return !e.IsLive(); });
        }
    };
    std::shared_ptr<List> list_;
};

}  // namespace platform
