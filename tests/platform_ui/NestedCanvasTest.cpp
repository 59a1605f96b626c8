#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/EventSystem.h"

namespace uitest {

class NestedCanvasTest : public UiTest {
protected:
    // Names of the objects in the frame's draw list, in drawing order.
    static std::vector<std::string> DrawnNames() {
        std::vector<std::string> names;
        for (const DrawCommand& c : UISystem::Current().GetDrawList().commands()) names.push_back(c.object);
        return names;
    }

    // A child of `parent` with its own canvas, stretched over the parent.
    Canvas* MakeNestedCanvas(const char* name, Transform* parent) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent);
        GetRectTransform(go)->SetAnchors({0, 0}, {1, 1});
        GetRectTransform(go)->SetSizeDelta({0, 0});
        return go->AddComponent<Canvas>();
    }
};

TEST_F(NestedCanvasTest, NestedCanvasDrawsInPlaceAndIsHit) {
    Canvas* root = MakeCanvas("CanvasOnTop");
    MakeImage("Back", root->GetTransform(), {0, 0}, {400, 400});
    Canvas* nested = MakeNestedCanvas("Nested", root->GetTransform());
    MakeImage("Inner", nested->GetTransform(), {100, 0}, {100, 100});
    MakeImage("Front", root->GetTransform(), {-300, 0}, {100, 100});
    engine->Step();

    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Back", "Inner", "Front"}));
    const DrawCommand* inner = UISystem::Current().GetDrawList().Find("Inner");
    ASSERT_NE(inner, nullptr);
    // Canvas (100, 0) around the centre, y down on screen.
    Rect b = inner->Bounds();
    EXPECT_FLOAT_EQ(b.x, 590.0f);
    EXPECT_FLOAT_EQ(b.y, 910.0f);
    EXPECT_FLOAT_EQ(b.width, 100.0f);

    auto hits = EventSystem::Current().RaycastAll(Screen({100, 0}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get()->Name(), "Inner");
    EXPECT_EQ(hits[1].gameObject.Get()->Name(), "Back");
}

TEST_F(NestedCanvasTest, OverrideSortingSortsAmongRootCanvases) {
    Canvas* top = MakeCanvas("Top", 0);
    MakeImage("TopImage", top->GetTransform(), {0, 0}, {400, 400});
    Canvas* nested = MakeNestedCanvas("Nested", top->GetTransform());
    nested->overrideSorting = true;
    nested->sortingOrder = 5;
    MakeImage("Inner", nested->GetTransform(), {0, 0}, {100, 100});
    Canvas* other = MakeCanvas("Other", 2);
    MakeImage("OtherImage", other->GetTransform(), {0, 0}, {200, 200});
    engine->Step();

    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"TopImage", "OtherImage", "Inner"}));
    auto hits = EventSystem::Current().RaycastAll(Screen({0, 0}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject.Get()->Name(), "Inner");
    EXPECT_EQ(hits[1].gameObject.Get()->Name(), "OtherImage");
    EXPECT_EQ(hits[2].gameObject.Get()->Name(), "TopImage");

    // Without the override it draws with its parent again, under the other canvas.
    nested->overrideSorting = false;
    engine->Step();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"TopImage", "Inner", "OtherImage"}));
    EXPECT_EQ(EventSystem::Current().RaycastAll(Screen({0, 0}))[0].gameObject.Get()->Name(), "OtherImage");
}

TEST_F(NestedCanvasTest, OverridingCanvasUnderCameraRootStaysUnderOverlays) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 9.6f;
    Canvas* world = MakeCanvas("World", 0);
    world->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    world->worldCamera = cam;
    world->planeDistance = 10;
    Canvas* nested = MakeNestedCanvas("Nested", world->GetTransform());
    nested->overrideSorting = true;
    nested->sortingOrder = 50;
    MakeImage("Inner", nested->GetTransform(), {0, 0}, {100, 100});
    Canvas* overlay = MakeCanvas("Overlay", 1);
    MakeImage("OverlayImage", overlay->GetTransform(), {0, 0}, {100, 100});
    engine->Step();

    // Camera canvases draw under overlays whatever their order; the pointer finds what is seen on top.
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Inner", "OverlayImage"}));
    auto hits = EventSystem::Current().RaycastAll(Screen({0, 0}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get()->Name(), "OverlayImage");
    EXPECT_EQ(hits[1].gameObject.Get()->Name(), "Inner");
}

TEST_F(NestedCanvasTest, NestedCanvasUnderInactiveParentDrawsNothing) {
    Canvas* root = MakeCanvas("Root");
    GameObject* holder = MakeBox("Holder", root->GetTransform(), {0, 0}, {400, 400});
    for (bool overriding : {false, true}) {
        Canvas* nested = MakeNestedCanvas(overriding ? "Overriding" : "Plain", holder->GetTransform());
        nested->overrideSorting = overriding;
        nested->sortingOrder = 3;
        MakeImage(overriding ? "OverridingImage" : "PlainImage", nested->GetTransform(), {0, 0}, {50, 50});
    }
    holder->SetActive(false);
    engine->Step();
    EXPECT_TRUE(DrawnNames().empty());
    EXPECT_TRUE(EventSystem::Current().RaycastAll(Screen({0, 0})).empty());
}

TEST_F(NestedCanvasTest, NestedCanvasTakesItsRootsScaleFactor) {
    Canvas* root = MakeCanvas("Root");
    auto* rootScaler = root->GetGameObject()->AddComponent<CanvasScaler>();
    rootScaler->scaleFactor = 2.0f;
    Canvas* nested = MakeNestedCanvas("Nested", root->GetTransform());
    auto* nestedScaler = nested->GetGameObject()->AddComponent<CanvasScaler>();
    nestedScaler->scaleFactor = 3.0f;
    MakeImage("Inner", nested->GetTransform(), {0, 0}, {100, 100});
    engine->Step();

    EXPECT_FLOAT_EQ(root->ScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 2.0f);
    const DrawCommand* inner = UISystem::Current().GetDrawList().Find("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_FLOAT_EQ(inner->Bounds().width, 200.0f);
    EXPECT_FLOAT_EQ(inner->Bounds().x, 440.0f);
}

// A layout with its own canvas made at the root (a template instantiated
// without a parent) and then attached under the screen's canvas: the root
// placement it was given meanwhile (screen size, scale, centre) goes, and its
// own anchors, size, position and scale are back, so it draws where the layout says.
TEST_F(NestedCanvasTest, CanvasAttachedUnderAnotherCanvasKeepsItsOwnLayout) {
    Canvas* root = MakeCanvas("Root");
    auto* scaler = root->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->scaleFactor = 0.5f;
    GameObject* screen = GameObject::Create<RectTransform>("Screen");
    auto* rt = GetRectTransform(screen);
    rt->SetAnchors({0, 0}, {1, 0.5f});
    rt->SetSizeDelta({-100, 0});
    rt->SetAnchoredPosition({10, 20});
    screen->AddComponent<Canvas>();
    MakeImage("Corner", screen->GetTransform(), {0, 0}, {100, 100});
    engine->Step();  // placed as a root of its own meanwhile
    EXPECT_EQ(rt->LocalScale(), (Vector3{1, 1, 1}));

    screen->GetTransform()->SetParent(root->GetTransform(), false);
    EXPECT_EQ(rt->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(rt->AnchorMax(), (Vector2{1, 0.5f}));
    EXPECT_EQ(rt->SizeDelta(), (Vector2{-100, 0}));
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{10, 20}));
    EXPECT_EQ(rt->LocalScale(), (Vector3{1, 1, 1}));
    engine->Step();
    // The root canvas is 2160 x 3840 units at scale 0.5; the screen its lower
    // half less 100 units, moved by (10, 20); the image at its centre.
    const DrawCommand* corner = UISystem::Current().GetDrawList().Find("Corner");
    ASSERT_NE(corner, nullptr);
    Rect b = corner->Bounds();
    EXPECT_FLOAT_EQ(b.width, 50.0f);
    EXPECT_FLOAT_EQ(b.x, 540.0f + 5.0f - 25.0f);
    EXPECT_FLOAT_EQ(b.y, 1920.0f - 480.0f - 10.0f - 25.0f);
}

}  // namespace uitest
