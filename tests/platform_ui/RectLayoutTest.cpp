/*
 * Checks the sizes and positions that anchors, canvas scalers, fitters and layout groups give to
 * rect transforms. The tests build a small tree under a canvas, run layout through
 * ForceUpdateCanvases, an immediate rebuild or a whole engine frame, and compare the result with
 * values worked out by hand. Direct setters such as insets, positions and reparenting are read
 * back without another pass. One test also watches a global placement counter to prove that a
 * settled layout stays untouched from frame to frame.
 */
#include <cmath>
#include <functional>
#include <string>

#include "UiFixture.h"
#include "platform/Layout.h"

namespace uitest {

class RectLayoutTest : public UiTest {};

TEST_F(RectLayoutTest, ScalerGivesStretchedChildrenTheScreenShape) {
    engine->Headless()->SetScreenSize(1080, 2400);
    struct Case {
        float match;
        // The screen is 1080 / 1080 = 1 times the reference width and 2400 / 1920 = 1.25 times its
        // height. Match 0 takes the width ratio, 1 the height ratio, and 0.5 their geometric mean,
        // about 1.118, not the average 1.125.
        float scale;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 1.25f}, {0.5f, std::sqrt(1.25f)}};
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas();
        auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = c.match;
        GameObject* child = MakeBox("Stretched", canvas->GetTransform(), {}, {});
        auto* rt = GetRectTransform(child);
        // With anchors on the parent's corners and a zero size, the child's rect equals the canvas
        // rect.
        rt->SetAnchors({0, 0}, {1, 1});
        GameObject* inset = MakeBox("Inset", child->GetTransform(), {}, {});
        auto* irt = GetRectTransform(inset);
        irt->SetAnchors({0, 0}, {1, 1});
        // Offsets are measured from the anchored corners, so the maximum needs negative values to
        // move inwards. The box loses 20 on the left and right and 30 at the top and bottom, 40
        // and 60 in total.
        irt->SetOffsetMin({20, 30});
        irt->SetOffsetMax({-20, -30});
        Canvas::ForceUpdateCanvases();

        SCOPED_TRACE(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        Rect r = rt->GetRect();
        // Rect sizes are in canvas units, screen pixels divided by the scale. At match 1 the
        // canvas is 864 by 1920 units.
        EXPECT_NEAR(r.width, 1080.0f / c.scale, 0.01f);
        EXPECT_NEAR(r.height, 2400.0f / c.scale, 0.01f);
        // The rect is relative to the pivot, here in the middle, so its left edge is at minus half
        // the width.
        EXPECT_NEAR(r.x, -r.width / 2, 0.01f);
        EXPECT_NEAR(irt->GetRect().width, r.width - 40.0f, 0.01f);
        EXPECT_NEAR(irt->GetRect().height, r.height - 60.0f, 0.01f);
        // The stretched child covers the whole screen.
        Vector3 corners[4];
        // World corners are in pixels, with the scale applied again: 864 * 1.25 = 1080. Index 0 is
        // the lower left and 2 the upper right.
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, 0.0f, 0.05f);
        EXPECT_NEAR(corners[0].y, 0.0f, 0.05f);
        EXPECT_NEAR(corners[2].x, 1080.0f, 0.05f);
        EXPECT_NEAR(corners[2].y, 2400.0f, 0.05f);
        // The canvas goes and a frame runs before the next case builds its own, so the cases do
        // not pile up canvases.
        Destroy(canvas->GetGameObject());
        engine->Step();
    }
}

// Expand keeps the whole reference area on screen whatever the window's
// shape; the canvas grows along the axis the window has to spare.
TEST_F(RectLayoutTest, ExpandScalerKeepsTheReferenceAreaOnEveryScreenShape) {
    struct Case {
        int width, height;
        // The expected scale is the smaller of width / 1080 and height / 1920. For 720 x 1600
        // these are 0.667 and 0.833, so 0.667 wins and the canvas becomes 1080 by 2400 units; for
        // 1600 x 900 the height decides.
        float scale;
    } cases[] = {{540, 960, 0.5f}, {720, 1600, 2.0f / 3.0f}, {768, 1024, 1024.0f / 1920.0f},
                 {1600, 900, 900.0f / 1920.0f}, {1280, 720, 0.375f}, {2160, 3840, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine->Headless()->SetScreenSize(c.width, c.height);
        Canvas* canvas = MakeCanvas();
        auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
        scaler->referenceResolution = {1080, 1920};
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        Rect r = Rt(canvas)->GetRect();
        // Neither side may fall below the reference, and the check after these two wants at least
        // one side to match it. Both match when the window has the reference shape, as with 540 x
        // 960.
        EXPECT_GE(r.width, 1080.0f - 0.01f);
        EXPECT_GE(r.height, 1920.0f - 0.01f);
        EXPECT_TRUE(std::abs(r.width - 1080.0f) < 0.01f || std::abs(r.height - 1920.0f) < 0.01f);
        Destroy(canvas->GetGameObject());
        engine->Step();
    }
}

// A 9:16 picture under a fitter in parents of several shapes: envelope covers
// the parent (one side equal, the other beyond it), fit lies inside it.
TEST_F(RectLayoutTest, AspectRatioFitterEnvelopesOrFitsTheParent) {
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeBox("Parent", canvas->GetTransform(), {}, {});
    // The offset and size given here are deliberately unlike any expected result, so the checks
    // show that the fitter replaces both.
    GameObject* picture = MakeBox("Picture", parent->GetTransform(), {30, 40}, {10, 10});
    auto* fitter = picture->AddComponent<AspectRatioFitter>();
    fitter->aspectRatio = 0.5625f;
    struct Case {
        AspectRatioFitter::AspectMode mode;
        // For a 3200 x 1800 parent, matching the width gives a height of about 5689, which covers
        // it; matching the height gives a width of 1012.5, which fits inside. Envelope picks the
        // first and fit the second. For 1080 x 2400 the results are 1350 x 2400 and 1080 x 1920.
        Vector2 parent, size;
    } cases[] = {
        {AspectRatioFitter::AspectMode::EnvelopeParent, {1080, 1920}, {1080, 1920}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {3200, 1800}, {3200, 3200 / 0.5625f}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {1080, 2400}, {2400 * 0.5625f, 2400}},
        {AspectRatioFitter::AspectMode::FitInParent, {3200, 1800}, {1800 * 0.5625f, 1800}},
        {AspectRatioFitter::AspectMode::FitInParent, {1080, 2400}, {1080, 1080 / 0.5625f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parent.x) + "x" + std::to_string(c.parent.y));
        // The same fitter serves all cases, so a pass must work from the current mode and parent
        // and not from the size the last case left.
        fitter->aspectMode = c.mode;
        GetRectTransform(parent)->SetSizeDelta(c.parent);
        Canvas::ForceUpdateCanvases();
        Rect r = GetRectTransform(picture)->GetRect();
        EXPECT_NEAR(r.width, c.size.x, 0.05f);
        EXPECT_NEAR(r.height, c.size.y, 0.05f);
        EXPECT_EQ(GetRectTransform(picture)->LocalPosition(), (Vector3{}));  // centred on the parent
    }
}

TEST_F(RectLayoutTest, AnchorsPivotAndEdgeInsets) {
    Canvas* canvas = MakeCanvas();
    Canvas::ForceUpdateCanvases();
    GameObject* go = MakeBox("Box", canvas->GetTransform(), {0, 0}, {200, 100});
    auto* rt = GetRectTransform(go);
    // The pivot is the upper-left corner. The insets below still place the box's edges, not its
    // pivot, so the corners do not depend on this choice.
    rt->SetPivot({0, 1});
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 200);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 20, 100);
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // World y grows upwards, so an inset of 20 from the top edge of a 1920 high canvas gives 1900,
    // and the box's lower edge is 100 further down at 1800.
    EXPECT_FLOAT_EQ(c[1].x, 10.0f);      // upper-left corner
    EXPECT_FLOAT_EQ(c[1].y, 1920.0f - 20.0f);
    EXPECT_FLOAT_EQ(c[3].x, 210.0f);
    EXPECT_FLOAT_EQ(c[3].y, 1920.0f - 120.0f);

    // Size along an axis keeps the anchors.
    rt->SetAnchors({0, 0}, {0.5f, 1});
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rt->GetRect().width, 300.0f);
    EXPECT_EQ(rt->AnchorMax().x, 0.5f);
    // The anchors span half of the 1080 wide canvas, 540. The size delta is what must be added to
    // that span to reach 300, so it is negative.
    EXPECT_FLOAT_EQ(rt->SizeDelta().x, 300.0f - 540.0f);

    // World position write and read, and the point conversions.
    rt->SetPosition({500, 600, 0});
    EXPECT_NEAR(rt->Position().x, 500.0f, 1e-3f);
    EXPECT_NEAR(rt->Position().y, 600.0f, 1e-3f);
    Vector3 local = rt->InverseTransformPoint({510, 620, 0});
    EXPECT_NEAR(local.x, 10.0f, 1e-3f);
    EXPECT_NEAR(rt->TransformPoint(local).y, 620.0f, 1e-3f);
}

TEST_F(RectLayoutTest, DimensionChangesReachListenersAndChildren) {
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeBox("Parent", canvas->GetTransform(), {}, {100, 100});
    GameObject* child = MakeBox("Child", parent->GetTransform(), {}, {10, 10});
    int parentCalls = 0, childCalls = 0;
    GetRectTransform(parent)->AddDimensionsChangedListener([&] { ++parentCalls; });
    GetRectTransform(child)->AddDimensionsChangedListener([&] { ++childCalls; });
    // The listeners run inside the setter, with no layout pass or frame. The child hears of it
    // too, though nothing set its own size.
    GetRectTransform(parent)->SetSizeDelta({200, 100});
    EXPECT_EQ(parentCalls, 1);
    EXPECT_EQ(childCalls, 1);
    GetRectTransform(parent)->SetSizeDelta({200, 100});  // no change, no call
    EXPECT_EQ(parentCalls, 1);
}

TEST_F(RectLayoutTest, LayoutGroupsPlaceChildren) {
    Canvas* canvas = MakeCanvas();
    GameObject* row = MakeBox("Row", canvas->GetTransform(), {}, {400, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    // The padding takes 10 on the left and 10 on the right, and 5 + 5 from the height, which
    // leaves 90 of the row's 100.
    h->padding = {10, 10, 5, 5};
    h->spacing = 20;
    // The content needs 240 of the 400 units; without this the spare width would be shared out and
    // the expected positions would not hold.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = true;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) {
        GameObject* k = MakeBox("Item", row->GetTransform(), {}, {10, 10});
        auto* le = k->AddComponent<LayoutElement>();
        le->preferredWidth = 50.0f + 10.0f * static_cast<float>(i);
        kids.push_back(GetRectTransform(k));
    }
    Canvas::ForceUpdateCanvases();
    // Widths 50, 60, 70 from x = 10 with 20 between; full inner height 90.
    float expectX[] = {10, 80, 160};
    for (int i = 0; i < 3; ++i) {
        Vector3 c[4];
        kids[static_cast<std::size_t>(i)]->GetLocalCorners(c);
        // Going through world space makes the check independent of the anchors and pivot the group
        // gives its children. The row's own origin is its centre, so its left edge is at -200 and
        // the first item starts at -190.
        Vector3 ll = GetRectTransform(row)->InverseTransformPoint(kids[static_cast<std::size_t>(i)]->TransformPoint(c[0]));
        EXPECT_NEAR(ll.x, -200.0f + expectX[i], 1e-3f) << i;
        EXPECT_NEAR(kids[static_cast<std::size_t>(i)]->GetRect().height, 90.0f, 1e-3f);
    }
    // A fitter takes the group's preferred width: 10 + 50 + 20 + 60 + 20 + 70 + 10.
    auto* fit = row->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Rebuilds this row at once, so the new width can be read without running a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(GetRectTransform(row));
    EXPECT_NEAR(GetRectTransform(row)->GetRect().width, 240.0f, 1e-3f);

    GameObject* grid = MakeBox("Grid", canvas->GetTransform(), {}, {300, 300});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // Three cells in two columns make two rows, with the third cell first in the second row.
    g->constraintCount = 2;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(GetRectTransform(MakeBox("Cell", grid->GetTransform(), {}, {1, 1})));
    engine->Step();  // the layout phase runs the pass
    EXPECT_FLOAT_EQ(cells[2]->GetRect().width, 100.0f);
    // Positions are those of the cells' centres, measured from the grid's upper-left corner: one
    // cell and a gap, 100 + 10, plus half a cell. For the third cell the same sum down the column
    // is 50 + 10 + 25, negative because y grows upwards.
    EXPECT_FLOAT_EQ(cells[1]->AnchoredPosition().x, 110.0f + 50.0f);
    EXPECT_FLOAT_EQ(cells[2]->AnchoredPosition().y, -(60.0f + 25.0f));
    // Two rows of 50 and one gap of 10; the grid's actual height of 300 does not enter into it.
    EXPECT_FLOAT_EQ(g->PreferredHeight(), 110.0f);
}

// The layout pass runs every frame with the controllers it found when the
// hierarchy last changed: a frame where nothing changed moves nothing (the
// placement caches stay valid), and a change between frames is laid out in
// the next one as a fresh pass would lay it out.
TEST_F(RectLayoutTest, TheFramesLayoutPassFollowsChangesAndMovesNothingOtherwise) {
    Canvas* canvas = MakeCanvas();
    GameObject* row = MakeBox("Row", canvas->GetTransform(), {}, {400, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childForceExpandWidth = false;
    std::vector<GameObject*> items;
    for (int i = 0; i < 3; ++i) {
        GameObject* k = MakeBox("Item", row->GetTransform(), {}, {10, 10});
        k->AddComponent<LayoutElement>()->preferredWidth = 50.0f;
        items.push_back(k);
    }
    // A fitter sizes the row to its items each pass.
    row->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto x = [](GameObject* go) { return GetRectTransform(go)->AnchoredPosition().x; };
    engine->Step();
    // These settled positions are the baseline that the changes below are compared with. Items are
    // 50 wide with a gap of 10, hence steps of 60.
    const float first = x(items[0]), second = x(items[1]), third = x(items[2]);
    EXPECT_FLOAT_EQ(second - first, 60.0f);

    // Nothing changed: the pass places every child where it already is, as
    // does code that sets a placement to the value it has.
    std::uint64_t placements = Transform::PlacementSerial();
    engine->Step();
    engine->Step();
    RectTransform* rt = GetRectTransform(items[0]);
    // Each setter gets the value it already holds and must notice that; a setter that counted such
    // a write as a change would raise the counter and spoil cached placements.
    rt->SetLocalPosition(rt->LocalPosition());
    rt->SetLocalScale(rt->LocalScale());
    rt->SetLocalEulerAngles(rt->LocalEulerAngles());
    rt->SetAnchors(rt->AnchorMin(), rt->AnchorMax());
    rt->SetPivot(rt->Pivot());
    EXPECT_EQ(Transform::PlacementSerial(), placements);

    struct Change {
        // The entries run in order on the same tree and build on each other: the second undoes the
        // first, the fourth undoes the third, and the last two add objects that stay.
        const char* name;
        std::function<void()> apply;
        std::function<void()> check;
    } changes[] = {
        {"an item deactivated", [&] { items[1]->SetActive(false); },
         [&] { EXPECT_FLOAT_EQ(x(items[2]), second); }},
        {"it is active again", [&] { items[1]->SetActive(true); },
         [&] { EXPECT_FLOAT_EQ(x(items[2]), third); }},
        {"the group disabled, an item moved by hand", [&] {
             // While the group is off, the hand-set position must survive the frame. Enabling the
             // group in the next entry must put the item back at its first place.
             h->SetEnabled(false);
             GetRectTransform(items[0])->SetAnchoredPosition({-150.0f, 0.0f});
         }, [&] { EXPECT_FLOAT_EQ(x(items[0]), -150.0f); }},
        {"the group enabled again", [&] { h->SetEnabled(true); },
         [&] { EXPECT_FLOAT_EQ(x(items[0]), first); }},
        {"a new item", [&] {
             GameObject* k = MakeBox("Item", row->GetTransform(), {}, {10, 10});
             k->AddComponent<LayoutElement>()->preferredWidth = 50.0f;
             items.push_back(k);
         }, [&] { EXPECT_FLOAT_EQ(x(items[3]) - x(items[2]), 60.0f); }},
        {"a group added to an item", [&] {
             GetRectTransform(items[0])->SetSizeDelta({50, 100});
             // Without this the inner box could be stretched over the item's height of 100 instead
             // of keeping its preferred 30. The group is new to the tree, so the pass must also
             // pick up controllers added after the first frame.
             items[0]->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
             MakeBox("Inner", items[0]->GetTransform(), {}, {10, 10})->AddComponent<LayoutElement>()->preferredHeight = 30.0f;
         }, [&] {
             RectTransform* inner = GetRectTransform(items[0]->GetTransform()->Children().front()->GetGameObject());
             EXPECT_FLOAT_EQ(inner->GetRect().height, 30.0f);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        engine->Step();
        c.check();
        // The change itself moved things, so the counter is read afresh. One more frame must leave
        // it alone, which shows that a single pass is enough to settle the change.
        placements = Transform::PlacementSerial();
        engine->Step();
        EXPECT_EQ(Transform::PlacementSerial(), placements);
    }
}

}  // namespace uitest

namespace uitest {

TEST_F(RectLayoutTest, ReparentingKeepsTheWorldPlacement) {
    Canvas* canvas = MakeCanvas();
    // Places the canvas first, so that the world positions read below are final.
    Canvas::ForceUpdateCanvases();
    GameObject* a = MakeBox("A", canvas->GetTransform(), {-300, 200}, {400, 400});
    GetRectTransform(a)->SetLocalScale({2, 2, 1});
    GameObject* item = MakeBox("Item", canvas->GetTransform(), {100, 50}, {10, 10});
    Vector3 before = item->GetTransform()->Position();
    // Passing true keeps the world placement, so the local values have to change. In y the item
    // ends up at (50 - 200) / 2 = -75 under its new parent.
    item->GetTransform()->SetParent(a->GetTransform(), true);
    Vector3 after = item->GetTransform()->Position();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    EXPECT_NEAR(GetRectTransform(item)->AnchoredPosition().x, 200.0f, 1e-3f);  // (100 - -300) / 2
    // The parent's scale of 2 is cancelled by a local scale of one half, so the item keeps its
    // size on screen.
    EXPECT_NEAR(item->GetTransform()->LossyScale().x, 1.0f, 1e-5f);
}

}  // namespace uitest
