/*
 * Keeps one UISystem per engine in a static map and ties its steps to the engine's frame phases.
 * Input, tweens and animators change state, layout then places the canvases, and the render step
 * turns the result into a DrawList that reaches the renderer only if it differs from the one
 * before or a redraw is due. Drawing order comes from CollectGraphics, which gathers graphics into
 * batches, sorts the batches and flattens them. BuildList walks that order, working out transform,
 * alpha and clip for each graphic and fitting the world drawers in between.
 */
#include "platform/CanvasSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/Audio.h"
#include "platform/CameraEffect.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/Graphic.h"
#include "platform/InputState.h"
#include "platform/Layout.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Dropdown.h"
#include "platform/Image.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TrailRenderer.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"

namespace platform {

namespace {

// The map owns the systems, keyed by engine address. As a function-local static it is built on
// first use, whatever order the program's other statics are set up in.
std::map<Engine*, std::unique_ptr<UISystem>>& Systems() {
    static std::map<Engine*, std::unique_ptr<UISystem>> systems;
    return systems;
}

// Keeps the system alive exactly as long as its engine's objects.
class UISystemHost : public Component {
public:
    explicit UISystemHost(Engine* engine) : engine_(engine) {}
    // Erasing the entry destroys the UISystem, whose destructor calls RemovePhaseHook, so the
    // engine must still accept that call when its objects are torn down.
    ~UISystemHost() override { Systems().erase(engine_); }
    const char* TypeName() const override { return "UISystemHost"; }

private:
    Engine* engine_;
};

}  // namespace

void RegisterUIComponents() {
    auto& r = ComponentTypes();
    r.Ensure<RectTransform>("RectTransform");
    r.Ensure<Canvas>("Canvas");
    r.Ensure<CanvasScaler>("CanvasScaler");
    r.Ensure<CanvasGroup>("CanvasGroup");
    r.Ensure<Camera>("Camera");
    r.Ensure<Image>("Image");
    r.Ensure<RawImage>("RawImage");
    r.Ensure<Text>("Text");
    r.Ensure<RichText>("RichText");
    r.Ensure<Shadow>("Shadow");
    r.Ensure<Outline>("Outline");
    r.Ensure<RectMask2D>("RectMask2D");
    r.Ensure<LayoutElement>("LayoutElement");
    r.Ensure<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.Ensure<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.Ensure<GridLayoutGroup>("GridLayoutGroup");
    r.Ensure<ContentSizeFitter>("ContentSizeFitter");
    r.Ensure<AspectRatioFitter>("AspectRatioFitter");
    r.Ensure<Button>("Button");
    r.Ensure<ScrollRect>("ScrollRect");
    r.Ensure<Dropdown>("Dropdown");
    r.Ensure<Slider>("Slider");
    r.Ensure<Animator>("Animator");
    r.Ensure<AudioSource>("AudioSource");
    r.Ensure<TrailRenderer>("TrailRenderer");
}

// Only looks up, and gives null when the engine has no system yet; Current() is the one that
// creates.
UISystem* UISystem::Find(Engine& engine) {
    auto it = Systems().find(&engine);
    return it == Systems().end() ? nullptr : it->second.get();
}

UISystem& UISystem::Current() {
    Engine& engine = Engine::Current();
    if (UISystem* s = Find(engine)) return *s;
    auto sys = std::make_unique<UISystem>(engine);
    UISystem* raw = sys.get();
    // Stored before the host object is made, so a call to Current() during the host's creation
    // finds this system and does not build a second one.
    Systems()[&engine] = std::move(sys);
    GameObject* host = GameObject::Create("UISystem");
    // The host must outlive scene changes: if it were destroyed with a scene, its component would
    // take the whole system with it.
    engine.DontDestroyOnLoad(host);
    host->AddComponent<UISystemHost>(&engine);
    return *raw;
}

// The hooks capture `this`, so the object must stay at one address, and their ids are kept so that
// the destructor can take them out again.
UISystem::UISystem(Engine& engine)
    : engine_(engine), tweens_(std::make_unique<TweenManager>()), input_(std::make_unique<InputState>()),
      events_(std::make_unique<EventSystem>()), audio_(std::make_unique<AudioSystem>()) {
    RegisterUIComponents();
    hookIds_.push_back(engine.AddPhaseHook(FramePhase::Input, [this] { OnInput(); }, -100));
    hookIds_.push_back(engine.AddPhaseHook(FramePhase::Tweens, [this] { OnTweens(); }, -100));
    hookIds_.push_back(engine.AddPhaseHook(FramePhase::Animator, [this] { OnAnimator(); }, -100));
    hookIds_.push_back(engine.AddPhaseHook(FramePhase::Layout, [this] { OnLayout(); }, -100));
    hookIds_.push_back(engine.AddPhaseHook(FramePhase::Render, [this] { OnRender(); }, -100));
}

// Without this the engine would go on calling lambdas that point at a destroyed system.
UISystem::~UISystem() {
    for (int id : hookIds_) engine_.RemovePhaseHook(id);
}

Vector2 UISystem::ScreenSize() const {
    const DeviceState& d = engine_.GetBackend().Device();
    return {static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};
}

// BeginFrame comes first because Process works on the input state of this frame. Audio callbacks
// run in between, so pointer handlers already see what those callbacks changed.
void UISystem::OnInput() {
    input_->BeginFrame();
    audio_->DeliverCallbacks();
    events_->Process(*input_);
}

void UISystem::OnTweens() { tweens_->Update(engine_.DeltaTime()); }

void UISystem::OnAnimator() {
    float dt = engine_.DeltaTime();
    // Steps may add or remove steps while they run, which would invalidate iterators into the live
    // list, so the loop walks a copy. The id check then skips what has been removed meanwhile:
    // with steps 1, 2 and 3, if step 1 removes 2, the copy still holds 2 but it is not called. A
    // step added here first runs in the next frame.
    auto steps = animatorSteps_;
    for (auto& s : steps) {
        bool still = std::any_of(animatorSteps_.begin(), animatorSteps_.end(), [&](const Step& x) { return x.id == s.id; });
        if (still && s.fn) s.fn(dt);
    }
}

void UISystem::OnLayout() { UpdateCanvases(); }

void UISystem::OnRender() {
    // The list of the frame before stays for the comparison (and its storage
    // is reused by the next frame's list).
    std::swap(drawList_, previous_);
    BuildList();
    if (!renderer_ || (!redraw_ && drawList_.DrawsSameAs(previous_))) return;
    // Cleared before presenting, so a redraw requested from inside Present still counts for the
    // next frame.
    redraw_ = false;
    renderer_->Present(drawList_);
}

// Roots are placed before the layout pass so that the pass works from this frame's root placement.
void UISystem::UpdateCanvases() {
    for (Canvas* c : engine_.FindAll<Canvas>())
        if (c->Enabled()) c->UpdateRootPlacement();
    RunLayoutPass();
}

// Ids come from the counter shared with the world drawers, so an id belongs to one list only, and
// handing it to the other list's remove method does nothing.
int UISystem::AddAnimatorStep(std::function<void(float)> step) {
    int id = nextId_++;
    animatorSteps_.push_back({id, std::move(step)});
    return id;
}
void UISystem::RemoveAnimatorStep(int id) {
    std::erase_if(animatorSteps_, [id](const Step& s) { return s.id == id; });
}
int UISystem::AddWorldDrawer(std::function<void(DrawList&)> draw, int order) {
    int id = nextId_++;
    // upper_bound finds the first drawer with a greater order, which keeps the list sorted and
    // equal orders in the sequence they were added. Adding order 0 to drawers of order 0, 0, 5
    // puts the new one third.
    auto at = std::upper_bound(worldDrawers_.begin(), worldDrawers_.end(), order,
                               [](int o, const Drawer& d) { return o < d.order; });
    worldDrawers_.insert(at, {id, order, std::move(draw)});
    return id;
}
void UISystem::RemoveWorldDrawer(int id) {
    std::erase_if(worldDrawers_, [id](const Drawer& d) { return d.id == id; });
}

namespace {

// One sorting unit: a root canvas, or a nested one that overrides sorting, with its graphics in
// hierarchy order. cameraDepth is 0 without a camera and is then not compared; discovery numbers
// the batches as they are found and settles ties.
struct Batch {
    Canvas* canvas;
    bool camera;
    float cameraDepth;
    int sortingOrder;
    int discovery;
    std::vector<Graphic*> graphics;
};

// Drawing order of nested canvases: a nested canvas draws its subtree as part
// of its parent canvas's pass, in place (hierarchy order), with the parent's
// sorting. One that sets overrideSorting starts a pass of its own, sorted by
// its own sortingOrder among the root canvases (and drawn with its root's
// camera mode). Objects under an inactive parent, and their canvases, draw
// nothing. Raycasts go through the same list from the top down.
void Visit(GameObject* go, Canvas* batchCanvas, std::vector<Batch>& batches, std::size_t batchIndex, int& discovery) {
    if (!go->ActiveInHierarchy()) return;
    if (Canvas* c = go->GetComponent<Canvas>(); c && c != batchCanvas && c->Enabled() && c->overrideSorting) {
        Camera* cam = c->EffectiveCamera();
        batches.push_back({c, cam != nullptr, cam ? cam->depth : 0.0f, c->sortingOrder, discovery++, {}});
        // The batch is passed on by index because a deeper push_back may move the vector's
        // storage. The index and canvas are by-value parameters, so the change reaches this
        // object's subtree while its siblings stay in the parent's batch.
        batchIndex = batches.size() - 1;
        batchCanvas = c;
    }
    // An object's own graphics go in before its children's, so children draw over their parent.
    go->ForEachComponent<Graphic>([&](Graphic* g) {
        if (g->Enabled()) batches[batchIndex].graphics.push_back(g);
    });
    for (Transform* t : go->GetTransform()->Children()) Visit(t->GetGameObject(), batchCanvas, batches, batchIndex, discovery);
}

}  // namespace

std::vector<OrderedGraphic> UISystem::CollectGraphics() const {
    std::vector<Batch> batches;
    int discovery = 0;
    for (Canvas* c : engine_.FindAll<Canvas>()) {
        // Nested canvases are reached through Visit from their root; taking them here too would
        // draw them twice. A disabled root leaves out its whole tree, overriding canvases
        // included.
        if (!c->Enabled() || !c->IsRootCanvas()) continue;
        Camera* cam = c->EffectiveCamera();
        batches.push_back({c, cam != nullptr, cam ? cam->depth : 0.0f, c->sortingOrder, discovery++, {}});
        std::size_t index = batches.size() - 1;
        GameObject* go = c->GetGameObject();
        go->ForEachComponent<Graphic>([&](Graphic* g) {
            if (g->Enabled()) batches[index].graphics.push_back(g);
        });
        for (Transform* t : go->GetTransform()->Children()) Visit(t->GetGameObject(), c, batches, index, discovery);
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        // Camera canvases first (by camera depth), overlays on top; then by sorting order.
        if (a.camera != b.camera) return a.camera;
        // Both sides have the same camera flag by this point, so testing one is enough.
        if (a.camera && a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Discovery numbers are unique, so no two batches tie. An overriding canvas is numbered
        // after its root and thus draws over the root's own pass when the sorting orders are
        // equal.
        return a.discovery < b.discovery;
    });
    std::vector<OrderedGraphic> out;
    int order = 0;
    for (const auto& b : batches)
        for (Graphic* g : b.graphics) out.push_back({g, b.canvas, b.sortingOrder, order++});
    return out;
}

void UISystem::BuildDrawList() {
    BuildList();
    // Built outside the render phase: the next frame is compared with a list
    // the window may not show.
    redraw_ = true;
}

namespace {

// Maps a world position to pixels with y running down. Without a camera, world units are already
// pixels with y up, so only y is flipped: on a screen 1080 high, y 1000 becomes 80.
struct ScreenMap {
    bool throughCamera;
    Vector3 camera;
    float unitsPerPixel;
    Vector2 screen;
    float height;

    Vector2 operator()(Vector3 w) const {
        if (!throughCamera) return {w.x, height - w.y};
        // Offset from the camera in pixels, then moved to the screen centre. With the camera at x
        // 0, 0.01 units per pixel and a width of 1920, x 1 lands at 100 + 960 = 1060.
        // unitsPerPixel must not be 0.
        return {(w.x - camera.x) / unitsPerPixel + screen.x * 0.5f,
                height - ((w.y - camera.y) / unitsPerPixel + screen.y * 0.5f)};
    }
};

}  // namespace

void UISystem::BuildList() {
    drawList_.Clear();
    Vector2 screen = ScreenSize();
    drawList_.width = static_cast<int>(screen.x);
    drawList_.height = static_cast<int>(screen.y);
    drawList_.clearColor = clearColor;
    Camera* main = Camera::Main();
    // The main camera's colour replaces the system's clearColor only in SolidColor mode;
    // otherwise, or with no main camera, clearColor stands.
    if (main && main->clearFlags == Camera::ClearFlags::SolidColor) drawList_.clearColor = main->backgroundColor;
    // Each camera draws its part in turn (camera canvases by camera depth);
    // world drawers draw through the main camera, just before its canvases
    // (after those of cameras of lower depth). A camera with image effects
    // gets a full-screen pass over its run of commands.
    CameraPassRecorder passes(drawList_, engine_.GameTime());
    // drawWorld is called for graphic after graphic; this flag lets only the first call draw.
    bool isWorldDrawn = false;
    auto drawWorld = [&] {
        if (isWorldDrawn) return;
        isWorldDrawn = true;
        passes.Enter(main);
        // Iterates a copy so that a drawer may register or remove drawers while it draws.
        for (auto& d : std::vector<Drawer>(worldDrawers_))
            if (d.fn) d.fn(drawList_);
    };
    float h = screen.y;
    for (const OrderedGraphic& og : CollectGraphics()) {
        Graphic* g = og.graphic;
        GameObject* go = g->GetGameObject();
        Canvas* root = og.canvas->RootCanvas();
        Camera* cam = root->EffectiveCamera();
        // The world waits only while graphics belong to another camera of lower depth than the
        // main one. With main at depth 0 and a background camera at -1, the background graphics go
        // first, and the first graphic of main or of an overlay triggers the world. This stands
        // before the layer test, so a graphic the camera leaves out can trigger it too.
        if (!(cam && main && cam != main && cam->depth < main->depth)) drawWorld();
        if (cam && !cam->DrawsLayer(go->Layer())) continue;
        passes.Enter(cam);
        GraphicDrawContext ctx;
        RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        ctx.localToWorld = rt->LocalToWorldMatrix();
        // The root canvas's world to screen (Canvas::WorldToScreen, y turned
        // down), its camera's figures read once per graphic, not per vertex.
        ScreenMap map{cam != nullptr, {}, 1.0f, screen, h};
        if (cam) {
            map.camera = cam->GetTransform()->Position();
            map.unitsPerPixel = cam->UnitsPerPixel();
        }
        // Holds `map` by reference, so the context is valid only during this turn of the loop;
        // Emit must not keep it for later.
        ctx.worldToScreen = [&map](Vector3 w) { return map(w); };
        ctx.alpha = CanvasGroup::GroupAlpha(go);
        if (ctx.alpha <= 0.0f) continue;
        ctx.screenHeight = static_cast<int>(h);
        // Clips of the masks above, intersected.
        for (Transform* t = go->GetTransform(); t; t = t->Parent()) {
            GameObject* a = t->GetGameObject();
            a->ForEachComponent<RectMask2D>([&](RectMask2D* m) {
                if (!m->Enabled()) return;
                RectInt r = m->ScreenClip();
                // hasClip tells "no mask" apart from an empty clip, so the first mask sets the
                // rectangle and later ones narrow it.
                if (!ctx.hasClip) {
                    ctx.clip = r;
                    ctx.hasClip = true;
                } else {
                    int x0 = std::max(ctx.clip.x, r.x), y0 = std::max(ctx.clip.y, r.y);
                    int x1 = std::min(ctx.clip.x + ctx.clip.width, r.x + r.width);
                    int y1 = std::min(ctx.clip.y + ctx.clip.height, r.y + r.height);
                    // Clips {0, 0, 100, 100} and {60, 20, 100, 50} give {60, 20, 40, 50}. Masks
                    // that do not overlap would give a negative size; the max turns it into 0, and
                    // further masks cannot widen it again.
                    ctx.clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
                }
            });
            // Tested after the masks of this object, so a mask on the root canvas itself still
            // clips while those above it do not.
            if (a->GetComponent<Canvas>() == root) break;
        }
        g->Emit(drawList_, ctx);
    }
    // Covers a frame with no graphics, or with graphics of lower cameras only; otherwise it does
    // nothing. It has to precede Finish because it may still enter the main camera's pass.
    drawWorld();
    passes.Finish();
}

// Runs no layout of its own, so the picture shows the placement left by the last UpdateCanvases.
// The rebuild also makes the next render phase present its list even if nothing changed.
bool UISystem::SaveScreenshot(const std::string& path) {
    BuildDrawList();
    return SoftwareRenderer::Render(drawList_, drawList_.width, drawList_.height).SavePNG(path);
}

}  // namespace platform
