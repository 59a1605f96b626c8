// Dropdown callbacks, drag and drop, timed scrolling, the size fitter and the mask.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "ui/widgets/MyUGUIDragDrop.h"
#include "ui/widgets/MyUGUIFitting.h"
#include "tests/support/ExpectErrors.h"

namespace uitest {

using namespace platform;

// Drives interactive widgets without a real screen: each test builds its objects under one canvas,
// feeds in pointer events or calls the widget, steps the engine and reads back rectangles,
// callbacks or material values. Box places objects in canvas units and Screen turns the same
// coordinates into pointer pixels, so both must agree with the screen size set in SetUp. Every
// test gets a fresh engine, and the canvas pointer is good only as long as that engine lives.
class DragFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        // Set before the canvas is made. Screen has half of this size, 540 and 960, written into
        // it, so the two must change together.
        engine->Headless()->SetScreenSize(1080, 1920);
        UISystem::Current();
        GameObject* go = GameObject::Create<RectTransform>("Canvas");
        canvas = go->AddComponent<Canvas>();
    }
    void TearDown() override { engine.reset(); }
    GameObject* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent);
        // With the default centred anchors the position counts from the parent's centre, so
        // offsets add up: a piece at 0 in a parent at -300 lies at -300 on the canvas.
        GetRectTransform(go)->SetAnchoredPosition(pos);
        GetRectTransform(go)->SetSizeDelta(size);
        return go;
    }
    // Moves the origin from the canvas centre to the screen corner: (-300, 0) becomes (240, 960).
    static Vector2 Screen(Vector2 p) { return {540 + p.x, 960 + p.y}; }
    InputState& In() { return UISystem::Current().Input(); }

    std::unique_ptr<Engine> engine;
    Canvas* canvas = nullptr;
};

TEST_F(DragFitTest, DropdownCallsOpenAndCloseOncePerTime) {
    GameObject* bg = Box("Dropdown", canvas->GetTransform(), {0, 300}, {300, 60});
    bg->AddComponent<Image>();
    auto* dd = bg->AddComponent<MyUGUIDropdown>();
    dd->captionText = Box("Label", bg->GetTransform(), {}, {300, 60})->AddComponent<Text>();
    GameObject* tmpl = Box("Template", bg->GetTransform(), {0, -200}, {300, 300});
    GameObject* item = Box("Item", tmpl->GetTransform(), {0, 100}, {300, 60});
    item->AddComponent<Image>();
    item->AddComponent<Button>();
    Box("Item Label", item->GetTransform(), {}, {300, 60})->AddComponent<Text>();
    tmpl->SetActive(false);
    dd->templateRect = GetRectTransform(tmpl);
    dd->AddOptions({"A", "B"});
    int opened = 0, closed = 0;
    dd->AddOnOpen([&] { ++opened; });
    // Adds 10 where the first listener adds 1, so the sum tells who ran: 11 means both once, 10
    // would mean that the second had replaced the first.
    dd->AddOnOpen([&] { opened += 10; });
    dd->AddOnClose([&] { ++closed; });
    dd->Show();
    EXPECT_EQ(opened, 11);
    dd->Hide();
    EXPECT_EQ(closed, 1);
    // A second round shows that listeners stay registered and are not added again: 11 + 11 = 22
    // opens, and 2 closes.
    dd->Show();
    dd->Hide();
    EXPECT_EQ(opened, 22);
    EXPECT_EQ(closed, 2);
}

TEST_F(DragFitTest, DragToATargetOrBack) {
    GameObject* home = Box("Home", canvas->GetTransform(), {-300, 0}, {400, 400});
    // Takes sibling index 0, so the piece starts at index 1, the place it must return to after the
    // failed drop.
    GameObject* before = Box("Before", home->GetTransform(), {0, 0}, {10, 10});
    GameObject* piece = Box("Piece", home->GetTransform(), {0, 0}, {100, 100});
    piece->AddComponent<Image>();
    piece->AddComponent<CanvasGroup>();
    auto* drag = piece->AddComponent<MyUGUIDragHandler>();
    drag->SetIsResetPositionAfterDragging(true);
    GameObject* target = Box("Target", canvas->GetTransform(), {300, 0}, {200, 160});
    target->AddComponent<Image>();
    auto* drop = target->AddComponent<MyUGUIDropHandler>();
    int drops = 0;
    drop->OnEventPointerDrop().AddListener([&](PointerEventData&) { ++drops; });
    (void)before;
    engine->Step();

    // Outside any target: back to its parent, place and position.
    In().PointerDown(Screen({-300, 0}));
    In().PointerMove(Screen({-250, 0}));
    // The target spans x 200 to 400 and y -80 to 80, so a release at (0, 400) lies outside it.
    In().PointerMove(Screen({0, 400}));
    engine->Step();
    EXPECT_TRUE(drag->IsDragging());
    EXPECT_EQ(MyUGUIDragHandler::Item(), piece);
    In().PointerUp(Screen({0, 400}));
    engine->Step();
    // The dragged item is shared by all handlers, so it has to be cleared when a drag ends.
    EXPECT_EQ(MyUGUIDragHandler::Item(), nullptr);
    EXPECT_EQ(piece->GetTransform()->Parent(), home->GetTransform());
    EXPECT_EQ(piece->GetTransform()->GetSiblingIndex(), 1);
    EXPECT_NEAR(GetRectTransform(piece)->AnchoredPosition().x, 0, 1e-3f);
    // With raycasts still off the pointer could not pick the piece up again, as the second drag
    // below does.
    EXPECT_TRUE(piece->GetComponent<CanvasGroup>()->blocksRaycasts);

    // Onto the target: centred under it with its size, and the drop event.
    In().PointerDown(Screen({-300, 0}));
    In().PointerMove(Screen({-250, 0}));
    In().PointerMove(Screen({300, 0}));
    engine->Step();
    In().PointerUp(Screen({300, 0}));
    engine->Step();
    // Exactly one: the release outside the target before this one must not have counted.
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(piece->GetTransform()->Parent(), target->GetTransform());
    EXPECT_EQ(drop->Item(), piece);
    // The piece was 100 by 100 and has taken over the 200 by 160 of its new parent.
    EXPECT_NEAR(GetRectTransform(piece)->GetRect().width, 200, 1e-3f);
    EXPECT_NEAR(GetRectTransform(piece)->GetRect().height, 160, 1e-3f);
    EXPECT_NEAR(piece->GetTransform()->LocalPosition().x, 0, 1e-3f);
}

TEST_F(DragFitTest, BoundaryClampsTheDraggedObject) {
    GameObject* boundary = Box("Boundary", canvas->GetTransform(), {0, 0}, {300, 300});
    GameObject* piece = Box("Piece", boundary->GetTransform(), {0, 0}, {100, 100});
    piece->AddComponent<Image>();
    piece->AddComponent<CanvasGroup>();
    auto* drag = piece->AddComponent<MyUGUIDragHandler>();
    drag->SetBoundary(GetRectTransform(boundary));
    engine->Step();
    In().PointerDown(Screen({0, 0}));
    In().PointerMove(Screen({50, 0}));
    In().PointerMove(Screen({500, 0}));
    engine->Step();
    // The pointer is 500 to the right, but the piece stops where its edge meets the boundary: half
    // of 300 less half of 100 is 100. Checked while the button is still down, so the clamp works
    // during the drag, not just at its end.
    EXPECT_NEAR(GetRectTransform(piece)->AnchoredPosition().x, 100, 1e-3f);
    In().PointerUp(Screen({500, 0}));
    engine->Step();
}

TEST_F(DragFitTest, ScrollViewMovesOverTimeAndCallsBackOnce) {
    GameObject* view = Box("View", canvas->GetTransform(), {}, {400, 400});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view->GetTransform(), {}, {400, 1400});
    auto* crt = GetRectTransform(content);
    // Stretched along the top edge of the view. From here on the width in the size delta is
    // relative to the view, which is why it becomes 0 below, while the height stays an absolute
    // 1400.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 1400});
    scroll->content = crt;
    scroll->horizontal = false;
    // Without inertia only the mover changes the position, so the timing checks are not disturbed.
    scroll->inertia = false;
    auto* mover = view->AddComponent<MyUGUIScrollView>();
    engine->Step();
    scroll->SetVerticalNormalizedPosition(0);
    int done = 0;
    // Position 0 means the content's top, which is 1 in normalized terms; the line above starts
    // the view from the bottom, 0, so the move runs the full 1400 - 400 = 1000 units.
    mover->MoveY(0, 0.5f, [&] { ++done; });
    // 15 frames at 60 a second are 0.25 s, half of the 0.5 s move, hence a value near 0.5.
    engine->RunFrames(15);
    EXPECT_GT(mover->VerticalNormalizedPosition(), 0.4f);
    EXPECT_LT(mover->VerticalNormalizedPosition(), 0.6f);
    engine->RunFrames(15);
    EXPECT_NEAR(mover->VerticalNormalizedPosition(), 1.0f, 1e-4f);
    // Runs past the end, so that a callback repeated on later frames would show up in the count.
    engine->RunFrames(5);
    EXPECT_EQ(done, 1);
}

TEST_F(DragFitTest, SizeFitterFollowsItsTargetWithinItsBounds) {
    GameObject* target = Box("Target", canvas->GetTransform(), {}, {300, 40});
    GameObject* box = Box("Box", canvas->GetTransform(), {}, {120, 90});
    MyUGUISizeFitter* fitter = nullptr;
    {
        // Enabled before it has a target, the fitter resizes once and says it has none.
        qmtest::ExpectErrors noTarget("Could not find the target");
        // Only this call may log the expected error; the inner scope ends the expectation right
        // after it.
        fitter = box->AddComponent<MyUGUISizeFitter>();
    }
    fitter->SetTarget(GetRectTransform(target));
    fitter->Resize();
    // 300 gives 350, so 50 is added to the target's width. The height keeps its 90.
    EXPECT_EQ(GetRectTransform(box)->SizeDelta(), (Vector2{350, 90}));
    GetRectTransform(target)->SetSizeDelta({20, 40});
    engine->Step();
    // 20 + 50 = 70 is raised to the lower bound of 100. No Resize call is needed: at the default
    // frequency a step is enough.
    EXPECT_EQ(GetRectTransform(box)->SizeDelta(), (Vector2{100, 90}));
    GetRectTransform(target)->SetSizeDelta({2000, 40});
    engine->Step();
    // 2000 + 50 is cut to the upper bound of 1000.
    EXPECT_EQ(GetRectTransform(box)->SizeDelta(), (Vector2{1000, 90}));

    fitter->SetFrequency(MyUGUISizeFitter::EFrequency::EverytimeActive);
    GetRectTransform(target)->SetSizeDelta({300, 40});
    engine->Step();
    // With this frequency a step no longer follows the target: the old 1000 stays although 350 is
    // due.
    EXPECT_EQ(GetRectTransform(box)->SizeDelta(), (Vector2{1000, 90}));
    fitter->SetEnabled(false);
    // Enabling again resizes at once, with no step in between.
    fitter->SetEnabled(true);
    EXPECT_EQ(GetRectTransform(box)->SizeDelta(), (Vector2{350, 90}));

    LogCapture log;
    fitter->SetTarget(nullptr);
    fitter->Resize();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[MyUGUISizeFitter] Resize(): Could not find the target."));
}

TEST_F(DragFitTest, MaskOverTheWholeGraphicCoversZeroToOne) {
    GameObject* picture = Box("Picture", canvas->GetTransform(), {}, {200, 100});
    picture->AddComponent<Image>();
    GameObject* maskRect = Box("MaskRect", canvas->GetTransform(), {}, {200, 100});
    auto* mask = picture->AddComponent<MyUGUIMask>();
    mask->_maskRectTransform = GetRectTransform(maskRect);
    engine->RunFrames(2);
    ASSERT_NE(mask->Material(), nullptr);
    EXPECT_EQ(picture->GetComponent<Image>()->GetMaterial(), mask->Material());
    // The material takes the corners as colours, with x in r and y in g. The mask rectangle has
    // the picture's place and size, so they come out as (0, 0) and (1, 1).
    Color min = mask->Material()->GetColor("_Min");
    Color max = mask->Material()->GetColor("_Max");
    Color uv = mask->Material()->GetColor("_AlphaUV");
    EXPECT_NEAR(min.r, 0, 1e-5f);
    EXPECT_NEAR(min.g, 0, 1e-5f);
    EXPECT_NEAR(max.r, 1, 1e-5f);
    EXPECT_NEAR(max.g, 1, 1e-5f);
    EXPECT_NEAR(uv.r, 1, 1e-5f);
    EXPECT_NEAR(uv.g, 1, 1e-5f);
}

}  // namespace uitest
