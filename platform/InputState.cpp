/*
 * Collects input events in queues and turns them into per-frame state when BeginFrame runs. The
 * queries read that state, so an event queued during a frame is not visible until the next
 * BeginFrame. Held state lasts across frames, while the down and up edges are rebuilt each time.
 */
#include "platform/InputState.h"

#include <algorithm>

namespace platform {

void InputState::QueuePointer(PointerInputEvent::Kind kind, Vector2 position, int pointerId) {
    queuedPointer_.push_back({kind, pointerId, position});
}

void InputState::QueueKey(KeyCode key, bool down) { queuedKeys_.push_back({key, down}); }

void InputState::BeginFrame() {
    framePointer_ = std::move(queuedPointer_);
    // A moved-from vector has no guaranteed content, so it is cleared before new events are added.
    queuedPointer_.clear();
    downThisFrame_.clear();
    upThisFrame_.clear();
    for (auto [key, down] : queuedKeys_) {
        if (down) {
            // A repeated down event for a held key yields no second edge. A press and release in
            // one batch yields both edges and leaves the key not held.
            if (!held_[key]) downThisFrame_.push_back(key);
            held_[key] = true;
        } else {
            if (held_[key]) upThisFrame_.push_back(key);
            held_[key] = false;
        }
    }
    queuedKeys_.clear();
    primaryDownThisFrame_ = primaryUpThisFrame_ = false;
    for (const auto& e : framePointer_) {
        // Down, move and up events all carry a position; the last one of pointer 0 in the batch
        // wins.
        if (e.pointerId == 0) pointerPosition_ = e.position;
        if (e.kind == PointerInputEvent::Kind::Down) {
            pointersHeld_[e.pointerId] = true;
            if (e.pointerId == 0) primaryDownThisFrame_ = true;
        } else if (e.kind == PointerInputEvent::Kind::Up) {
            pointersHeld_[e.pointerId] = false;
            if (e.pointerId == 0) primaryUpThisFrame_ = true;
        }
    }
}

bool InputState::GetKey(KeyCode key) const {
    auto it = held_.find(key);
    // The second test makes a key that was pressed and released within one frame still count as
    // held in that frame.
    return (it != held_.end() && it->second) || GetKeyDown(key);
}
bool InputState::GetKeyDown(KeyCode key) const {
    return std::find(downThisFrame_.begin(), downThisFrame_.end(), key) != downThisFrame_.end();
}
bool InputState::GetKeyUp(KeyCode key) const {
    return std::find(upThisFrame_.begin(), upThisFrame_.end(), key) != upThisFrame_.end();
}

bool InputState::GetMouseButton(int button) const {
    if (button != 0) return false;
    auto it = pointersHeld_.find(0);
    // Covers a click that begins and ends in the same frame, as GetKey does for keys.
    return (it != pointersHeld_.end() && it->second) || primaryDownThisFrame_;
}
bool InputState::GetMouseButtonDown(int button) const { return button == 0 && primaryDownThisFrame_; }
bool InputState::GetMouseButtonUp(int button) const { return button == 0 && primaryUpThisFrame_; }

int InputState::PointerCount() const {
    // Released pointers stay in the map with the value false, so the map's size would be too high.
    return static_cast<int>(std::count_if(pointersHeld_.begin(), pointersHeld_.end(), [](const auto& p) { return p.second; }));
}

float InputState::GetAxis(const std::string& name) const {
    if (name == "Horizontal") {
        float v = 0.0f;
        // An arrow and its letter together still add just 1, and opposite directions cancel to 0.
        if (GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D)) v += 1.0f;
        if (GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A)) v -= 1.0f;
        return v;
    }
    if (name == "Vertical") {
        float v = 0.0f;
        if (GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W)) v += 1.0f;
        if (GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S)) v -= 1.0f;
        return v;
    }
    return 0.0f;
}

}  // namespace platform
