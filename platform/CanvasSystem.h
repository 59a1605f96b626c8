// The UI runtime of one engine: it hooks the engine's frame phases
//   Input     pointer and key state of the frame, then pointer events
//   Tweens    the tween manager steps
//   Animator  animators step
//   Layout    canvas scalers, root canvases and the layout pass
//   Render    the draw list of every canvas (and world drawers: trails, meshes),
//             handed to the renderer
// and keeps the frame's draw list. It lives on a hidden persistent object
// ("UISystem") made on first use and goes with its engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Math.h"

namespace platform {

class Engine;
class Canvas;
class Graphic;
class TweenManager;
class InputState;
class EventSystem;
class AudioSystem;

// A graphic in drawing order, with what decides its place.
struct OrderedGraphic {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the sorting canvas (root or overriding)
    int sortingOrder = 0;
    int drawOrder = 0;  // position in the frame's drawing
};

// Something that can draw the frame's list (the window backend's renderer).
// The render phase hands it a list only when the list draws something else
// than the one presented last (or a redraw was asked for), so a screen where
// nothing moves costs no drawing.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Present(const DrawList& list) = 0;
};

// Registers the UI component classes with the component registry, so that
// templates can name them ("Canvas", "Image", "Text", "Button", ...). Safe to call
// more than once; the UI system calls it when it is made.
void RegisterUIComponents();

class UISystem {
public:
    // The system of the current engine, made on first use.
    static UISystem& Current();
    static UISystem* Find(Engine& engine);

    explicit UISystem(Engine& engine);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    Engine& GetEngine() { return engine_; }
    TweenManager& Tweens() { return *tweens_; }
    InputState& Input() { return *input_; }
    EventSystem& Events() { return *events_; }
    AudioSystem& Audio() { return *audio_; }

    // Screen size in pixels (the backend's device state).
    Vector2 ScreenSize() const;

    // Graphics of every canvas in drawing order (first drawn first).
    std::vector<OrderedGraphic> CollectGraphics() const;

    // The last frame's draw list.
    const DrawList& GetDrawList() const { return drawList_; }
    // Builds the draw list now (the render phase does it every frame).
    void BuildDrawList();
    // The draw list rendered by the software renderer, saved as PNG.
    bool SaveScreenshot(const std::string& path);

    // A renderer that presents the frames that change (the window backend);
    // none headless.
    void SetFrameRenderer(FrameRenderer* renderer) {
        renderer_ = renderer;
        redraw_ = true;
    }
    // The next render phase presents even an unchanged list (the window was
    // uncovered or lost its pixels).
    void RequestRedraw() { redraw_ = true; }

    // Scalers, root canvases, layout: what the layout phase does.
    void UpdateCanvases();

    // Components that step with the animator phase (animators register themselves).
    int AddAnimatorStep(std::function<void(float)> step);
    void RemoveAnimatorStep(int id);
    // Draw steps of world-space renderers (trails, meshes): they draw through
    // the main camera, before its canvases; lower `order` first, then in the
    // order they were added.
    int AddWorldDrawer(std::function<void(DrawList&)> draw, int order = 0);
    void RemoveWorldDrawer(int id);

    Color clearColor = Color::Black();

private:
    void OnInput();
    void OnTweens();
    void OnAnimator();
    void OnLayout();
    void OnRender();
    void BuildList();

    Engine& engine_;
    std::vector<int> hookIds_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<AudioSystem> audio_;
    DrawList drawList_;
    DrawList previous_;  // the render phase's list of the frame before
    FrameRenderer* renderer_ = nullptr;
    bool redraw_ = true;
    struct Step {
        int id;
        std::function<void(float)> fn;
    };
    std::vector<Step> animatorSteps_;
    struct Drawer {
        int id;
        int order;
        std::function<void(DrawList&)> fn;
    };
    std::vector<Drawer> worldDrawers_;
    int nextId_ = 1;
};

}  // namespace platform
