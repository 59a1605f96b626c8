/*
 * Drives queued pointer and key events through UI frames and checks which objects hear them. The
 * pointer tests build a canvas, call Step to settle it, queue events through In(), then call Step
 * again so the events are dispatched before results are compared. Results come from click
 * counters, from one log shared by several recorders, or from the frame's draw list. Raycasts and
 * Submit answer at once, so the tests also read them with no Step in between.
 */
#include "UiFixture.h"
#include "platform/EventSystem.h"

namespace uitest {

class InputTest : public UiTest {};

// Counts every pointer notification it hears.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    // Must be set before the first pointer event arrives, since Note dereferences it unchecked.
    // Recorders may share one vector, which is what records the order of calls across objects.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(Name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
};

TEST_F(InputTest, ButtonClicksOnlyWhenReleasedOverTheButtonThatTookTheDown) {
    Canvas* canvas = MakeCanvas();
    int clicksA = 0, clicksB = 0;
    // A covers x from -300 to -100 and B from 100 to 300, both 50 up and down from the centre
    // line, so the points used below fall clearly inside one button.
    Button* a = MakeButton("A", canvas->GetTransform(), {-200, 0}, {200, 100}, &clicksA);
    MakeButton("B", canvas->GetTransform(), {200, 0}, {200, 100}, &clicksB);
    engine->Step();

    // Down and up are queued for the same frame and must both be handled by the one Step. The
    // release is 10 units off the press but still inside A, so it counts as a click.
    In().PointerDown(Screen({-200, 0}));
    In().PointerUp(Screen({-190, 10}));
    engine->Step();
    EXPECT_EQ(clicksA, 1);

    // Down on A, up on B: nobody clicks.
    In().PointerDown(Screen({-200, 0}));
    engine->Step();
    In().PointerUp(Screen({200, 0}));
    engine->Step();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    // Submit raises one click; a disabled or non-interactable button none.
    a->Submit();
    // No Step is needed here: Submit raises the click inside the call, taking the count from 1 to
    // 2.
    EXPECT_EQ(clicksA, 2);
    a->SetInteractable(false);
    a->Submit();
    // The same press that clicked at the start is now ignored, as is the Submit before it, so the
    // count stays at 2.
    In().PointerDown(Screen({-200, 0}));
    In().PointerUp(Screen({-200, 0}));
    engine->Step();
    EXPECT_EQ(clicksA, 2);
}

TEST_F(InputTest, DragPastTheThresholdBeginsADragAndGivesNoClick) {
    Canvas* canvas = MakeCanvas();
    std::vector<std::string> log;
    Image* source = MakeImage("Source", canvas->GetTransform(), {0, 0}, {200, 200});
    auto* rs = source->GetGameObject()->AddComponent<Recorder>();
    rs->log = &log;
    Image* target = MakeImage("Target", canvas->GetTransform(), {0, 400}, {200, 200});
    auto* rt = target->GetGameObject()->AddComponent<Recorder>();
    rt->log = &log;
    engine->Step();
    UISystem::Current().Events().dragThreshold = 10.0f;

    In().PointerDown(Screen({0, 0}));
    In().PointerMove(Screen({0, 5}));  // under the threshold
    engine->Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Source:down"}));
    // This move is 50 units from the press, past the threshold of 10, so it gives both the begin
    // and the first drag. The move to 400 gives the second drag and takes the pointer into Target,
    // which spans y from 300 to 500.
    In().PointerMove(Screen({0, 50}));
    In().PointerMove(Screen({0, 400}));
    In().PointerUp(Screen({0, 400}));
    engine->Step();
    // The up goes to Source, which took the down, although the pointer is over Target by then. The
    // drop reaches Target before Source hears the end, and no click appears.
    EXPECT_EQ(log, (std::vector<std::string>{"Source:down", "Source:begin", "Source:drag", "Source:drag",
                                             "Source:up", "Target:drop", "Source:end"}));
}

TEST_F(InputTest, RaycastOrderAndFilters) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Image* under = MakeImage("Under", low->GetTransform(), {}, {300, 300});
    Image* over = MakeImage("Over", low->GetTransform(), {}, {300, 300});  // later sibling: drawn later
    Image* top = MakeImage("Top", high->GetTransform(), {}, {100, 100});
    engine->Step();
    // Lists the names of the objects hit, front to back, from the state at the time of the call.
    auto names = [&](Vector2 p) {
        std::vector<std::string> out;
        for (const auto& r : EventSystem::Current().RaycastAll(p)) out.push_back(r.gameObject->Name());
        return out;
    };
    EXPECT_EQ(names(Screen({0, 0})), (std::vector<std::string>{"Top", "Over", "Under"}));
    // The point is 120 from the centre: outside Top, which reaches 50, but inside the two images
    // that reach 150.
    EXPECT_EQ(names(Screen({120, 0})), (std::vector<std::string>{"Over", "Under"}));

    // Not a raycast target, disabled, inactive, under a group that lets rays through, clipped.
    over->SetRaycastTarget(false);
    top->SetEnabled(false);
    EXPECT_EQ(names(Screen({0, 0})), (std::vector<std::string>{"Under"}));
    under->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_TRUE(names(Screen({0, 0})).empty());
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject());

    // The mask reaches 25 from the centre and the image inside it 200. So (10, 10) hits, while
    // (100, 100) lies on the image but is cut off by the mask.
    GameObject* clip = MakeBox("Clip", high->GetTransform(), {0, 0}, {50, 50});
    clip->AddComponent<RectMask2D>();
    GameObject* inside = MakeImage("Inside", clip->GetTransform(), {}, {400, 400})->GetGameObject();
    (void)inside;
    EXPECT_EQ(names(Screen({10, 10})), (std::vector<std::string>{"Inside"}));
    EXPECT_TRUE(names(Screen({100, 100})).empty());

    // Overriding the sorting of a nested canvas lifts its graphics.
    Canvas* nested = MakeBox("Nested", low->GetTransform(), {}, {10, 10})->AddComponent<Canvas>();
    // Order 9 beats the 5 of High, although the parent canvas Low has order 0. The point (10, 10)
    // also lies outside the nested canvas's own 10 by 10 box, so that box does not clip its
    // graphics.
    nested->overrideSorting = true;
    nested->sortingOrder = 9;
    MakeImage("Lifted", nested->GetTransform(), {}, {100, 100});
    EXPECT_EQ(names(Screen({10, 10})).front(), "Lifted");
}

TEST_F(InputTest, BackKeyIsEscapeOrBackGoingDownThisFrame) {
    In().QueueKey(KeyCode::Escape, true);
    engine->Step();
    EXPECT_TRUE(In().IsBackKeyDown());
    engine->Step();  // still held, but not going down
    EXPECT_FALSE(In().IsBackKeyDown());
    EXPECT_TRUE(In().GetKey(KeyCode::Escape));
    In().QueueKey(KeyCode::Escape, false);
    // Escape's release and Back's press arrive in the same frame; the release must not hide the
    // new press.
    In().PressKey(KeyCode::Back);
    engine->Step();
    EXPECT_TRUE(In().IsBackKeyDown());
    EXPECT_FALSE(In().GetKey(KeyCode::Escape));
}

}  // namespace uitest

namespace uitest {

TEST_F(InputTest, CameraCanvasMapsScreenPointsThroughItsCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    // This is half the visible height, so one pixel is 19.2 / 1920 = 0.01 units.
    cam->orthographicSize = 9.6f;  // 1920 pixels show 19.2 units
    camGo->GetTransform()->SetPosition({5, 5, -10});
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
    int clicks = 0;
    MakeButton("B", canvas->GetTransform(), {200, 0}, {100, 100}, &clicks);
    engine->Step();
    // The canvas fills the view: a canvas point still lands on its screen pixel.
    Vector3 w = canvas->ScreenToWorld({740, 960});
    // Pixel 740 is 200 right of the screen's centre at 540, which is 2 units right of the camera
    // at x = 5, giving 7.
    EXPECT_NEAR(w.x, 5.0f + 200.0f * 0.01f, 1e-4f);
    EXPECT_NEAR(canvas->WorldToScreen(w).x, 740.0f, 1e-3f);
    In().PointerDown({740, 960});
    In().PointerUp({740, 960});
    engine->Step();
    EXPECT_EQ(clicks, 1);
    const DrawCommand* cmd = UISystem::Current().GetDrawList().Find("B");
    ASSERT_NE(cmd, nullptr);
    // Draw bounds are in screen pixels even for a camera canvas: the centre at 740 less half the
    // width of 100.
    EXPECT_NEAR(cmd->Bounds().x, 690.0f, 1e-2f);
    // A camera that culls the layer hides the canvas's graphics.
    cam->cullingLayers = {"World"};
    // The draw list is rebuilt by the frame, so the command has to be looked up again after this
    // Step.
    engine->Step();
    EXPECT_EQ(UISystem::Current().GetDrawList().Find("B"), nullptr);
    EXPECT_TRUE(EventSystem::Current().RaycastAll({740, 960}).empty());
}

}  // namespace uitest
