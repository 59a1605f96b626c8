/*
 * Puts one control at a time on a canvas, drives it by direct calls or pointer input, and checks
 * its value, its notices and its layout. Pointer calls take effect in the engine step that follows
 * them, while setters act at once. The template test goes the longer way: component types are
 * registered, JSON becomes a template, the template becomes objects, and a click has to reach the
 * button built from it. Frames last 0.125 s, which the trail's ages rest on.
 */
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/Template.h"
#include "platform/Dropdown.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TrailRenderer.h"

namespace uitest {

class ControlsTest : public UiTest {};

TEST_F(ControlsTest, ScrollRectNormalizedPositionsDragAndValueChanged) {
    Canvas* canvas = MakeCanvas();
    Image* view = MakeImage("View", canvas->GetTransform(), {}, {400, 400});
    view->GetGameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    GameObject* content = MakeBox("Content", view->GetTransform(), {}, {400, 1400});
    auto* crt = GetRectTransform(content);
    // Anchored and pivoted at the top edge, the content shows its top at y = 0. With 1400 units in
    // a view of 400 there are 1000 to scroll, so y = 1000 shows the bottom.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 1400});
    crt->SetAnchoredPosition({0, 0});
    scroll->content = crt;
    scroll->horizontal = false;
    // Without this the content could coast on after the release and blur the positions checked
    // below.
    scroll->inertia = false;
    std::vector<float> values;
    scroll->OnValueChanged().AddListener([&](Vector2 v) { values.push_back(v.y); });
    engine->Step();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f);  // top shows

    scroll->SetVerticalNormalizedPosition(0.0f);
    // Normalized 1 is the top and 0 the bottom, so y = (1 - value) * 1000: 0 gives 1000 and 0.5
    // gives 500.
    EXPECT_NEAR(crt->AnchoredPosition().y, 1000.0f, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(crt->AnchoredPosition().y, 500.0f, 1e-3f);
    // One notice for each of the two calls; the first step sent none. Asserted, because back()
    // needs an element.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values.back(), 0.5f, 1e-4f);

    // The drag begins past the threshold (at 50 here) and moves the content from there.
    In().PointerDown(Screen({0, 0}));
    In().PointerMove(Screen({0, 50}));
    In().PointerMove(Screen({0, 100}));
    engine->Step();
    EXPECT_TRUE(scroll->IsDragging());
    // 500 + (100 - 50) = 550. Counting from the press instead of from where the drag began would
    // give 600.
    EXPECT_NEAR(crt->AnchoredPosition().y, 550.0f, 1e-3f);
    In().PointerUp(Screen({0, 100}));
    engine->Step();
    EXPECT_FALSE(scroll->IsDragging());

    // Past the end it springs back.
    scroll->SetVerticalNormalizedPosition(0.0f);
    crt->SetAnchoredPosition({0, 1200});
    // The position is 200 units past the end. Ten frames are enough to bring it back even with
    // inertia off; the tolerance is wider because the content eases in.
    engine->RunFrames(10);
    EXPECT_NEAR(crt->AnchoredPosition().y, 1000.0f, 1e-2f);
}

TEST_F(ControlsTest, SliderValueClampsAndNotifiesOnlyOnChange) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeBox("Slider", canvas->GetTransform(), {}, {400, 40});
    GameObject* fill = MakeBox("Fill", go->GetTransform(), {}, {0, 0});
    auto* s = go->AddComponent<Slider>();
    s->fillRect = GetRectTransform(fill);
    s->SetMinValue(0);
    s->SetMaxValue(10);
    s->SetWholeNumbers(true);
    std::vector<float> changes;
    s->OnValueChanged().AddListener([&](float v) { changes.push_back(v); });
    s->SetValue(3.4f);
    s->SetValue(3.0f);
    s->SetValue(42.0f);
    // 3.4 is rounded to 3 and told, 3.0 is then no change, and 42 is held to the maximum of 10.
    EXPECT_EQ(changes, (std::vector<float>{3.0f, 10.0f}));
    EXPECT_FLOAT_EQ(GetRectTransform(fill)->AnchorMax().x, 1.0f);
    // Moves the fill to 5 / 10 = 0.5 but leaves the list of changes alone.
    s->SetValueWithoutNotify(5.0f);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(GetRectTransform(fill)->AnchorMax().x, 0.5f);
    // A press at a quarter of the track.
    go->AddComponent<Image>();
    engine->Step();
    // The track runs from -200 to 200, so -100 lies at (-100 + 200) / 400 = 0.25, or 2.5 on a
    // scale of 0 to 10. The Image just added gives the press something to hit.
    In().PointerDown(Screen({-100, 0}));
    In().PointerUp(Screen({-100, 0}));
    engine->Step();
    EXPECT_FLOAT_EQ(s->Value(), 3.0f);  // 2.5, rounded half away from zero
}

// A dropdown whose open and close steps are noted.
class NotingDropdown : public Dropdown {
public:
    int opened = 0, closed = 0;

protected:
    // Counts after the base class has built the list, which must be returned unchanged for the
    // dropdown to go on with it.
    GameObject* CreateDropdownList(GameObject* t) override {
        GameObject* list = Dropdown::CreateDropdownList(t);
        ++opened;
        return list;
    }
    void DestroyDropdownList(GameObject* list) override {
        Dropdown::DestroyDropdownList(list);
        ++closed;
    }
};

TEST_F(ControlsTest, DropdownOpensFromTheTemplateAndChangesValueOnce) {
    Canvas* canvas = MakeCanvas();
    Image* bg = MakeImage("Dropdown", canvas->GetTransform(), {0, 300}, {300, 60});
    auto* dd = bg->GetGameObject()->AddComponent<NotingDropdown>();
    GameObject* caption = MakeBox("Label", bg->GetTransform(), {}, {300, 60});
    dd->captionText = caption->AddComponent<Text>();
    GameObject* tmpl = MakeBox("Template", bg->GetTransform(), {0, -200}, {300, 300});
    Image* item = MakeImage("Item", tmpl->GetTransform(), {0, 100}, {300, 60});
    item->GetGameObject()->AddComponent<Button>();
    MakeBox("Item Label", item->GetTransform(), {}, {300, 60})->AddComponent<Text>();
    // The template stays inactive, so only the list made from it appears on opening.
    tmpl->SetActive(false);
    dd->templateRect = GetRectTransform(tmpl);
    dd->AddOptions({"Jazz", "Puzzle", "Smooth"});
    // The value is 0 from the start, so adding options must refresh the caption without any change
    // of value.
    EXPECT_EQ(dd->captionText->GetText(), "Jazz");
    int changes = 0;
    dd->OnValueChanged().AddListener([&](int) { ++changes; });
    dd->SetValue(0);
    EXPECT_EQ(changes, 0);

    engine->Step();
    In().PointerDown(Screen({0, 300}));
    In().PointerUp(Screen({0, 300}));
    engine->Step();
    ASSERT_TRUE(dd->IsExpanded());
    EXPECT_EQ(dd->opened, 1);
    GameObject* list = bg->GetGameObject()->FindChild("Dropdown List");
    ASSERT_NE(list, nullptr);
    // Three items; choose the second.
    std::vector<Button*> buttons = list->GetComponentsInChildren<Button>();
    // One button for each option; the item that serves as the pattern must not be among them.
    ASSERT_EQ(buttons.size(), 3u);
    // Submit does all of it within the call: the value, the notice, the caption and the closing
    // are checked without another step.
    buttons[1]->Submit();
    EXPECT_EQ(dd->Value(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dd->captionText->GetText(), "Puzzle");
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->closed, 1);
}

TEST_F(ControlsTest, TrailFadesAlongItsWidthCurve) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeBox("Comet", canvas->GetTransform(), {}, {10, 10});
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->widthMultiplier = 20.0f;
    trail->minVertexDistance = 1.0f;
    // Each move is 100 units, well over the minimum distance of 1, so every step leaves one point.
    for (int i = 0; i < 3; ++i) {
        GetRectTransform(go)->SetAnchoredPosition({100.0f * static_cast<float>(i), 0});
        engine->Step();
    }
    EXPECT_EQ(trail->PositionCount(), 3);
    MeshBuilder mesh;
    trail->BuildMesh(mesh);
    // Two vertices to a point, oldest first: 0 and 1 belong to the oldest, 4 and 5 to the newest.
    ASSERT_EQ(mesh.VertexCount(), 6);
    // The oldest point is 0.25 s old: half width 20 * 0.5 * 0.5, alpha 0.5.
    EXPECT_NEAR(mesh.vertices()[0].position.y - mesh.vertices()[1].position.y, 10.0f, 1e-3f);
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(mesh.vertices()[0].color.a, 128);
    EXPECT_EQ(mesh.vertices()[4].color.a, 255);
    EXPECT_NE(UISystem::Current().GetDrawList().Find("Comet"), nullptr);
    // Six frames are 0.75 s, longer than the trail's 0.5 s. The one point left is where the object
    // stands.
    engine->RunFrames(6);  // the object rests: old points go
    EXPECT_EQ(trail->PositionCount(), 1);
}

}  // namespace uitest

namespace uitest {

TEST_F(ControlsTest, TemplatesNameTheUiComponents) {
    auto j = nlohmann::json::parse(R"({"kind": "template", "name": "Popup",
        "components": [{"type": "RectTransform", "sizeDelta": [1080, 1920]}, {"type": "Canvas", "sortingOrder": 3},
                       {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [540, 960]}],
        "children": [{"name": "Ok", "components": [
            {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [200, 80]},
            {"type": "Image", "color": "#3366CC"},
            {"type": "Button", "targetGraphic": "Ok:Image"}],
          "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                        "sizeDelta": [0, 0]},
                                                       {"type": "Text", "text": "OK", "fontSize": 30, "alignment": "MiddleCenter"}]}]}]})");
    RegisterUIComponents();  // what the program does at start
    auto t = Template::FromJson(j, "Test/Popup");
    ASSERT_NE(t, nullptr);
    GameObject* popup = t->Instantiate();
    ASSERT_NE(popup, nullptr);
    auto* canvas = popup->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 3);
    Button* ok = popup->GetComponentInChild<Button>("Ok");
    ASSERT_NE(ok, nullptr);
    // "Ok:Image" in the JSON names an object and a component on it. It must resolve to the
    // component of this very popup.
    EXPECT_EQ(ok->targetGraphic.Get(), popup->GetComponentInChild<Image>("Ok"));
    int clicks = 0;
    ok->OnClick().AddListener([&] { ++clicks; });
    engine->Step();
    // The screen of 1080 x 1920 is twice the reference resolution of 540 x 960 in both directions.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    // (0, -100) in canvas units at scale 2 is 200 pixels below the centre.
    In().PointerDown({540, 760});
    In().PointerUp({540, 760});
    engine->Step();
    EXPECT_EQ(clicks, 1);
    // A copy made by Instantiate points at its own parts.
    GameObject* copy = Instantiate(popup);
    Button* copyOk = copy->GetComponentInChild<Button>("Ok");
    ASSERT_NE(copyOk, nullptr);
    EXPECT_EQ(copyOk->targetGraphic.Get(), copy->GetComponentInChild<Image>("Ok"));
    EXPECT_EQ(copy->GetComponentInChild<Text>("Ok/Label")->GetText(), "OK");
}

}  // namespace uitest
