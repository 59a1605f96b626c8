// Pointer and key input of a frame. Backends (the window) and tests (the
// headless scripts) queue events; at the start of each frame's input phase the
// queue becomes the frame's events, in order, and the key and pointer state
// follows them. The back key is Escape or the device back key going down in
// this frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

enum class KeyCode {
    None, Escape, Back, Return, Space, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftShift, LeftControl,
};

struct PointerInputEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    int pointerId = 0;  // 0: the mouse or the first touch
    Vector2 position;   // screen pixels, origin lower left, y up
};

class InputState {
public:
    // ---- feeding (backends, tests) ----
    void QueuePointer(PointerInputEvent::Kind kind, Vector2 position, int pointerId = 0);
    void QueueKey(KeyCode key, bool down);

    // Scripted input for headless runs: one event each, delivered next frame.
    void PointerDown(Vector2 position, int pointerId = 0) { QueuePointer(PointerInputEvent::Kind::Down, position, pointerId); }
    void PointerMove(Vector2 position, int pointerId = 0) { QueuePointer(PointerInputEvent::Kind::Move, position, pointerId); }
    void PointerUp(Vector2 position, int pointerId = 0) { QueuePointer(PointerInputEvent::Kind::Up, position, pointerId); }
    void PressKey(KeyCode key) { QueueKey(key, true); QueueKey(key, false); }

    // ---- frame ----
    // Takes the queued events as this frame's.
    void BeginFrame();
    const std::vector<PointerInputEvent>& FramePointerEvents() const { return framePointer_; }

    // ---- reading ----
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool IsBackKeyDown() const { return GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::Back); }

    Vector2 PointerPosition() const { return pointerPosition_; }
    bool GetMouseButton(int button = 0) const;
    bool GetMouseButtonDown(int button = 0) const;
    bool GetMouseButtonUp(int button = 0) const;
    int PointerCount() const;  // pointers now held
    // "Horizontal" / "Vertical": -1, 0 or 1 from the arrows and WASD.
    float GetAxis(const std::string& name) const;

private:
    std::vector<PointerInputEvent> queuedPointer_;
    std::vector<std::pair<KeyCode, bool>> queuedKeys_;
    std::vector<PointerInputEvent> framePointer_;
    std::map<KeyCode, bool> held_;
    std::vector<KeyCode> downThisFrame_, upThisFrame_;
    std::map<int, bool> pointersHeld_;
    bool primaryDownThisFrame_ = false, primaryUpThisFrame_ = false;
    Vector2 pointerPosition_;
};

}  // namespace platform
