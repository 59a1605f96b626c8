// Widgets on a plain canvas: the button's events and press animation, and the
// polyline mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/InputState.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "ui/widgets/MyUGUIButton.h"
#include "ui/widgets/MyUGUILine.h"

namespace uitest {

using namespace platform;

// Drives the button, the line and the toggle on one plain canvas of 1080x1920, without the manager
// or any configuration. Button and toggle tests mostly send touches through the input state and
// step the engine, because events and animations advance frame by frame; line tests set points and
// read the mesh. LineTest and ToggleTest derive from this fixture and share its canvas. Widgets
// are created without a position, so they sit in the middle of the screen, where Tap presses.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        engine->Headless()->SetScreenSize(1080, 1920);
        UISystem::Current();
        auto* go = GameObject::Create<RectTransform>("Canvas");
        canvas = go->AddComponent<Canvas>();
        // Gives the canvas the size of the screen, which puts its middle at {540, 960}.
        GetRectTransform(go)->SetSizeDelta({1080, 1920});
    }
    void TearDown() override { engine.reset(); }

    // MyUGUIButton is added last, when the image, the toolkit button and the label it works with
    // are already in place. At 200x100 in the middle of the canvas, the button covers 440 to 640
    // across and 910 to 1010 upwards.
    MyUGUIButton* MakeButton() {
        GameObject* go = GameObject::Create<RectTransform>("Button", canvas->GetTransform());
        GetRectTransform(go)->SetSizeDelta({200, 100});
        go->AddComponent<Image>();
        go->AddComponent<platform::Button>();
        GameObject* label = GameObject::Create<RectTransform>("Text", go->GetTransform());
        label->AddComponent<Text>();
        return go->AddComponent<MyUGUIButton>();
    }
    // A button without animations that writes "c" for a click and "d" for a double click.
    MyUGUIButton* MakeDoubleClickButton(std::string& seen) {
        MyUGUIButton* button = MakeButton();
        button->SetSoundResourcePath("");
        button->SetPressAnimationType(MyUGUIButton::EAnimationType::None);
        // The listeners keep a reference to the string, so it has to outlive the button's events.
        button->OnEventPointerClick().AddListener([&seen](PointerEventData&) { seen += "c"; });
        button->OnEventPointerDoubleClick().AddListener([&seen](PointerEventData&) { seen += "d"; });
        return button;
    }
    InputState& In() { return UISystem::Current().Input(); }
    // The button sits in the middle of the screen.
    void Tap() {
        // Press and release each get a frame of their own, so that both are seen. A tap therefore
        // takes two frames, and two taps in a row click two frames apart.
        In().PointerDown({540, 960});
        engine->Step();
        In().PointerUp({540, 960});
        engine->Step();
    }

    std::unique_ptr<Engine> engine;
    Canvas* canvas = nullptr;
};

TEST_F(WidgetTest, ButtonClickRaisesOnceWithThePressAnimation) {
    MyUGUIButton* button = MakeButton();
    button->SetSoundResourcePath("");
    int clicks = 0, downs = 0, ups = 0, presses = 0;
    int toolkitClicks = 0;
    button->Button()->OnClick().AddListener([&] { ++toolkitClicks; });
    button->OnEventPointerClick().AddListener([&](PointerEventData& d) {
        ++clicks;
        // The event names the button's own object as the pressed one, not its label child.
        EXPECT_EQ(d.pointerPress.Get(), button->GetGameObject());
    });
    button->OnEventPointerDown().AddListener([&](PointerEventData&) { ++downs; });
    button->OnEventPointerUp().AddListener([&](PointerEventData&) { ++ups; });
    button->OnEventPointerPress().AddListener([&](PointerEventData&) { ++presses; });

    In().PointerDown({540, 960});
    engine->RunFrames(10);
    // Pressed: shrunk by the press animation, the touch zone kept at full size.
    EXPECT_NEAR(button->GetTransform()->LocalScale().x, 0.9f, 1e-4f);
    // Stops the test here if there is no zone, since the next lines would use a null pointer.
    ASSERT_NE(button->ExtraTouchZone(), nullptr);
    EXPECT_TRUE(button->ExtraTouchZone()->ActiveSelf());
    // The zone is a child of the shrunken button, so it needs the inverse scale: 0.9 x 1.111 = 1
    // keeps the touch area as large as before the press.
    EXPECT_NEAR(button->ExtraTouchZone()->GetTransform()->LocalScale().x, 1.0f / 0.9f, 1e-3f);
    // The press event repeats in each frame while the finger is down; of ten frames, the first may
    // bring only the down event.
    EXPECT_GE(presses, 9);
    In().PointerUp({540, 960});
    engine->Step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);  // at once: the events do not wait for the animation by default
    EXPECT_EQ(toolkitClicks, 1);  // and the toolkit button's listeners run once
    engine->RunFrames(5);
    EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1.0f);
    EXPECT_FALSE(button->ExtraTouchZone()->ActiveSelf());
    // Checked again after the return animation, whose end must not raise a second click.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ButtonCanWaitForItsAnimationAndIgnoresClicksWhenNotInteractable) {
    MyUGUIButton* button = MakeButton();
    button->SetSoundResourcePath("");
    // Holds the click back until the button has returned to its full size.
    button->SetIsTriggerEventAfterAnimationComplete(true);
    int clicks = 0;
    button->OnEventPointerClick().AddListener([&](PointerEventData&) { ++clicks; });
    In().PointerDown({540, 960});
    engine->RunFrames(6);
    In().PointerUp({540, 960});
    engine->Step();
    EXPECT_EQ(clicks, 0);  // the 0.05 s return is still running
    engine->RunFrames(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1.0f);

    // A click pulse raises after the pulse, about 0.12 s later.
    button->SetPressAnimationType(MyUGUIButton::EAnimationType::None);
    // With no press animation left, the wait now depends on the click pulse alone.
    button->SetClickAnimationType(MyUGUIButton::EAnimationType::Scale);
    Tap();
    engine->RunFrames(5);
    // Still the click from the first part, as the pulse is running.
    EXPECT_EQ(clicks, 1);
    engine->RunFrames(7);
    EXPECT_EQ(clicks, 2);
    EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1.0f);

    button->Button()->SetInteractable(false);
    Tap();
    engine->RunFrames(10);
    // Enough frames have passed for a late click to show, so the count proves that the tap was
    // ignored and not just delayed.
    EXPECT_EQ(clicks, 2);
}

// A double click uses up its pair: the second tap raises "d" in place of "c", and the third starts
// afresh with "c". Without the pause of 40 frames the fourth tap would pair with the third and
// give "cdcd".
TEST_F(WidgetTest, DoubleClicksPairWithinHalfASecond) {
    std::string seen;
    MakeDoubleClickButton(seen);
    Tap();
    Tap();
    Tap();
    EXPECT_EQ(seen, "cdc");
    engine->RunFrames(40);
    Tap();
    EXPECT_EQ(seen, "cdcc");
}

TEST_F(WidgetTest, DoubleClickWindowEndsAtHalfASecond) {
    // 0.0625 is a power of two, so adding it up leaves no rounding error and the limit can be met
    // exactly.
    engine->Headless()->SetFrameSeconds(0.0625);  // exact steps: 8 frames are 0.5 s
    std::string seen;
    MakeDoubleClickButton(seen);
    struct Case {
        int framesBetween;  // from one click to the next
        const char* expected;
    };
    // The limit itself still counts: 8 frames are 0.5 s and pair, 9 are 0.5625 s and do not, 7 are
    // 0.4375 s and do.
    for (Case c : {Case{8, "cd"}, Case{9, "cc"}, Case{7, "cd"}}) {
        seen.clear();
        // Needed because the round with 9 frames ends in a single click that the next tap could
        // otherwise pair with.
        engine->RunFrames(20);  // well apart from the last pair
        Tap();
        // The second tap clicks on its second frame, so those two frames are taken off: 6 + 2 = 8.
        engine->RunFrames(c.framesBetween - 2);
        Tap();
        EXPECT_EQ(seen, c.expected) << c.framesBetween;
    }
}

// Two buttons pulse at overlapping times. If they shared one animation, the second click could cut
// off the first, and its held-back event would be lost or its scale left part way.
TEST_F(WidgetTest, ClickPulsesOfButtonsWithoutPressAnimationAreTheirOwn) {
    auto make = [&](float x) {
        MyUGUIButton* b = MakeButton();
        b->SetSoundResourcePath("");
        b->SetPressAnimationType(MyUGUIButton::EAnimationType::None);
        b->SetClickAnimationType(MyUGUIButton::EAnimationType::Scale);
        b->SetIsTriggerEventAfterAnimationComplete(true);
        b->GetTransform()->SetLocalPosition({x, 0, 0});
        return b;
    };
    MyUGUIButton* first = make(-300);
    MyUGUIButton* second = make(300);
    int firstClicks = 0, secondClicks = 0;
    first->OnEventPointerClick().AddListener([&](PointerEventData&) { ++firstClicks; });
    second->OnEventPointerClick().AddListener([&](PointerEventData&) { ++secondClicks; });
    // Calls the handler directly, because Tap only reaches the middle of the screen and these
    // buttons stand to either side. The handler gets the pressed object as a real click would.
    auto click = [](MyUGUIButton* b) {
        PointerEventData data;
        data.pointerPress = b->GetGameObject();
        b->OnPointerClick(data);
    };
    click(first);
    engine->Step();
    click(second);  // while the first pulse runs
    engine->RunFrames(20);
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 1);
    EXPECT_FLOAT_EQ(first->GetTransform()->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(second->GetTransform()->LocalScale().x, 1.0f);
}

// Dark and gray exclude each other: switching gray off leaves a dark button alone, while switching
// it on replaces dark. Enabling is tracked separately and also drives the toolkit button's
// interactable state.
TEST_F(WidgetTest, ButtonEffectsAndLabel) {
    MyUGUIButton* button = MakeButton();
    button->SetText("Play");
    EXPECT_EQ(button->Text()->GetText(), "Play");
    button->SetDark(true);
    EXPECT_TRUE(button->IsDark());
    button->SetGray(false);  // a dark button stays dark
    EXPECT_TRUE(button->IsDark());
    button->SetGray(true);
    EXPECT_TRUE(button->IsGray());
    ASSERT_NE(button->Image()->GetMaterial(), nullptr);
    EXPECT_EQ(button->Image()->GetMaterial()->effect, MaterialEffect::Grayscale);
    button->SetEnable(false);
    EXPECT_FALSE(button->IsEnable());
    EXPECT_FALSE(button->Button()->Interactable());
    button->SetEnable(true);
    button->SetGray(false);
    EXPECT_TRUE(button->IsNormal());
    // Back to normal means no material at all, not a material without an effect.
    EXPECT_EQ(button->Image()->GetMaterial(), nullptr);
    EXPECT_TRUE(button->IsEnable());
}

// ---------------------------------------------------------------- line

class LineTest : public WidgetTest {
protected:
    MyUGUILine* MakeLine() {
        GameObject* go = GameObject::Create<RectTransform>("Line", canvas->GetTransform());
        return go->AddComponent<MyUGUILine>();
    }
    // Drops the z coordinate, as the line is flat. The order of the vertices is kept, and the
    // tests below rely on it.
    static std::vector<Vector2> Positions(const MeshBuilder& mesh) {
        std::vector<Vector2> out;
        for (const auto& v : mesh.vertices()) out.push_back({v.position.x, v.position.y});
        return out;
    }
};

// The vertices come in pairs along the line, below and above each end, at half the thickness:
// thickness 2 puts them at -1 and 1. The indices form the triangles 0-1-3 and 3-2-0, which share
// the diagonal.
TEST_F(LineTest, OneSegmentMakesOneQuad) {
    MyUGUILine* line = MakeLine();
    line->SetJoinType(MyUGUILine::EJoinType::Miter);
    line->SetThickness(2);
    line->SetPoints({{0, 0}, {10, 0}});
    const MeshBuilder& mesh = line->GetMesh();
    auto p = Positions(mesh);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (Vector2{0, -1}));
    EXPECT_EQ(p[1], (Vector2{0, 1}));
    EXPECT_EQ(p[2], (Vector2{10, -1}));
    EXPECT_EQ(p[3], (Vector2{10, 1}));
    EXPECT_EQ(mesh.indices(), (std::vector<int>{0, 1, 3, 3, 2, 0}));
}

// The joins differ in what they put at the corner. Miter shares two vertices between the segments,
// 2 + 2 + 2 = 6. Bevel has three there and one more triangle to fill the gap. None gives each
// segment its own quad, 2 x 4 = 8 vertices and 2 x 2 triangles.
TEST_F(LineTest, JoinsAtARightAngle) {
    struct Case {
        MyUGUILine::EJoinType join;
        int vertices;
        int triangles;
    };
    for (Case c : {Case{MyUGUILine::EJoinType::Miter, 6, 4}, Case{MyUGUILine::EJoinType::Bevel, 7, 5},
                   Case{MyUGUILine::EJoinType::None, 8, 4}}) {
        MyUGUILine* line = MakeLine();
        line->SetJoinType(c.join);
        line->SetThickness(2);
        line->SetPoints({{0, 0}, {10, 0}, {10, 10}});
        const MeshBuilder& mesh = line->GetMesh();
        auto p = Positions(mesh);
        // Has to stop the test on a wrong count, because fixed indices are read below.
        ASSERT_EQ(static_cast<int>(p.size()), c.vertices);
        EXPECT_EQ(mesh.IndexCount(), c.triangles * 3);
        auto near = [](Vector2 a, Vector2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; };
        if (c.join == MyUGUILine::EJoinType::Miter) {
            // The outer edges y = -1 and x = 11 meet here; the inner edges y = 1 and x = 9 meet at
            // the next vertex.
            EXPECT_TRUE(near(p[2], {11, -1}));
            EXPECT_TRUE(near(p[3], {9, 1}));
        }
        if (c.join == MyUGUILine::EJoinType::Bevel) {
            EXPECT_TRUE(near(p[2], {10, 1}));
            EXPECT_TRUE(near(p[3], {11, -1}));
            EXPECT_TRUE(near(p[4], {9, 0}));
        }
    }
}

// Equal neighbours make a segment of length zero, which has no direction to normalise, and a path
// straight back has parallel edges that never meet in a miter point. Either could give NaN or
// infinite vertices, so each path is run with each join.
TEST_F(LineTest, RepeatedAndReversingPointsGiveFiniteVertices) {
    // The game's path lines can repeat a corner, and a path can turn back on itself.
    const std::vector<std::vector<Vector2>> paths = {
        {{0, 0}, {0, 0}, {10, 0}},            // a repeated first point
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, // a repeated corner
        {{0, 0}, {10, 0}, {0, 0}},            // straight back
        {{0, 0}, {10, 0}, {10, 0}},           // a repeated last point
    };
    for (auto join : {MyUGUILine::EJoinType::Miter, MyUGUILine::EJoinType::Bevel, MyUGUILine::EJoinType::None}) {
        for (const auto& points : paths) {
            MyUGUILine* line = MakeLine();
            line->SetJoinType(join);
            line->SetThickness(2);
            line->SetPoints(points);
            auto p = Positions(line->GetMesh());
            // An empty mesh would pass the loop below without checking anything.
            ASSERT_FALSE(p.empty());
            for (Vector2 v : p) {
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << static_cast<int>(join) << " " << points.size();
                // The points reach 10 and half the thickness adds 1.
                EXPECT_LE(std::abs(v.x), 11.0f);  // nothing shoots off: the line stays within its points and width
                EXPECT_LE(std::abs(v.y), 11.0f);
            }
        }
    }
}

// Density is held between 0 and 5, and thickness does not go below 0.1.
TEST_F(LineTest, SettingsAreClampedAndShortListsDrawNothing) {
    MyUGUILine* line = MakeLine();
    line->SetDensity(-3);
    EXPECT_EQ(line->Density(), 0);
    line->SetDensity(9);
    EXPECT_EQ(line->Density(), 5);
    line->SetThickness(-5);
    EXPECT_FLOAT_EQ(line->Thickness(), 0.1f);
    line->SetDensity(1);
    line->SetPoints({{0, 0}, {10, 0}});
    // Density 1 puts one extra point into the segment, half way at x = 5.
    EXPECT_EQ(line->FullPoints().size(), 3u);
    EXPECT_FLOAT_EQ(line->FullPoints()[1].x, 5.0f);
    line->SetPoints({{3, 3}});
    // One point makes no segment, so the mesh left by the two points before has to be emptied.
    EXPECT_EQ(line->GetMesh().VertexCount(), 0);
    line->SetPoints({});
    EXPECT_EQ(line->GetMesh().VertexCount(), 0);
    // An empty list still has one length entry, 0.
    EXPECT_EQ(line->FullLengths(), (std::vector<float>{0}));
}

TEST_F(LineTest, VertexColoursComeFromTheGradientAsBytes) {
    MyUGUILine* line = MakeLine();
    Gradient gradient;
    // 0.5 x 255 = 127.5 rounds to even (128); 0.3 x 255 = 76.5 rounds to 76; out of range clamps.
    gradient.SetKeys({{{0.5f, 0.3f, 1.5f, 1}, 0.0f}, {{0, 0, -1, 1}, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    line->SetColorGradient(gradient);
    line->SetColorType(MyUGUILine::EColorType::Vertical);
    line->SetPoints({{0, 0}, {10, 0}, {10, 10}});
    // Each join builds its vertices differently, so the colours are checked for all three.
    for (auto join : {MyUGUILine::EJoinType::None, MyUGUILine::EJoinType::Bevel, MyUGUILine::EJoinType::Miter}) {
        line->SetJoinType(join);
        // Rebuilds the mesh, so that the colours read below belong to the join just set.
        line->Refresh();
        const MeshBuilder& mesh = line->GetMesh();
        ASSERT_GT(mesh.VertexCount(), 0);
        // Bottom vertices carry the colour at 0, top ones the colour at 1.
        const Color32 bottom = mesh.vertices()[0].color;
        const Color32 top = mesh.vertices()[1].color;
        EXPECT_EQ(bottom.r, 128);
        EXPECT_EQ(bottom.g, 76);
        // The key's 1.5 is clamped to full blue; the -1 at the other end is clamped to 0 and does
        // not wrap round.
        EXPECT_EQ(bottom.b, 255);
        EXPECT_EQ(top.r, 0);
        EXPECT_EQ(top.b, 0);
    }
    // Along the length: an L of lengths 30 and 10 puts the corner at 0.75.
    Gradient ramp;
    ramp.SetKeys({{{0, 0, 0, 1}, 0.0f}, {{1, 1, 1, 1}, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    line->SetColorGradient(ramp);
    line->SetColorType(MyUGUILine::EColorType::Horizontal);
    // With a miter the corner has just two vertices, right after the two at the start, so index 2
    // is a corner vertex.
    line->SetJoinType(MyUGUILine::EJoinType::Miter);
    line->SetPoints({{0, 0}, {30, 0}, {30, 10}});
    // 30 of 40 units give 0.75, and 0.75 x 255 = 191.25 rounds to 191.
    EXPECT_EQ(line->_GetColor(1).r, static_cast<std::uint8_t>(std::nearbyint(0.75f * 255.0f)));
    EXPECT_EQ(line->GetMesh().vertices()[2].color.r, 191);
}

// No points are set here: the component brings five of its own, and five lengths show that no
// points are added between them.
TEST_F(LineTest, DefaultLineHasTheSamplePointsAndGradient) {
    MyUGUILine* line = MakeLine();
    engine->Step();
    EXPECT_EQ(line->Points().size(), 5u);
    EXPECT_EQ(line->FullLengths().size(), 5u);
    EXPECT_EQ(line->_GetColor(0).b, 255);
    EXPECT_EQ(line->_GetColor(0).a, 255);
}

}  // namespace uitest

#include "ui/widgets/MyUGUIToggleButton.h"

namespace uitest {

// Builds a switch by hand: a background with a button, two markers for the end positions and a
// knob that slides between them. Since it stands in the middle of the canvas, the inherited Tap
// hits it.
class ToggleTest : public WidgetTest {
protected:
    MyUGUIToggleButton* MakeToggle() {
        GameObject* go = GameObject::Create<RectTransform>("Toggle", canvas->GetTransform());
        GetRectTransform(go)->SetSizeDelta({200, 100});
        auto* background = go->AddComponent<Image>();
        auto* button = go->AddComponent<platform::Button>();
        GameObject* off = GameObject::Create<RectTransform>("Off", go->GetTransform());
        // The markers at -50 and 50 are the places that the tests expect the knob to reach.
        off->GetTransform()->SetLocalPosition({-50, 0, 0});
        GameObject* on = GameObject::Create<RectTransform>("On", go->GetTransform());
        on->GetTransform()->SetLocalPosition({50, 0, 0});
        GameObject* knob = GameObject::Create<RectTransform>("Knob", go->GetTransform());
        GetRectTransform(knob)->SetSizeDelta({40, 40});
        auto* knobImage = knob->AddComponent<Image>();
        // The knob is drawn over the background, so without this it could catch the touches meant
        // for the button.
        knobImage->SetRaycastTarget(false);
        auto* toggle = go->AddComponent<MyUGUIToggleButton>();
        toggle->mButton = button;
        toggle->mBackground = background;
        toggle->mToggle = knobImage;
        toggle->mTurnOnPosition = on->GetTransform();
        toggle->mTurnOffPosition = off->GetTransform();
        toggle->SetEnabled(false);  // bind to the button with the references in place
        toggle->SetEnabled(true);
        return toggle;
    }
};

TEST_F(ToggleTest, TapSlidesThenSwitchesOnce) {
    MyUGUIToggleButton* toggle = MakeToggle();
    std::vector<bool> changes;
    toggle->OnValueChange.AddListener([&](bool v) { changes.push_back(v); });
    // The second argument chooses the slide; false sets the value at once and raises the event
    // before the call returns.
    toggle->SetToggle(false, false);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
    toggle->SetToggle(false, false);  // raised again without a change
    EXPECT_EQ(changes.size(), 2u);

    // Three taps within the slide: one slide, one change.
    Tap();
    Tap();
    Tap();
    // The slide began with the first tap and still runs after the third, so the later taps arrived
    // while it was under way.
    EXPECT_TRUE(toggle->IsToggling());
    engine->RunFrames(8);
    EXPECT_FALSE(toggle->IsToggling());
    EXPECT_TRUE(toggle->IsToggle());
    // Two entries come from the direct sets above and one from the slide; a tap that had not been
    // ignored would add more.
    EXPECT_EQ(changes, (std::vector<bool>{false, false, true}));
    EXPECT_NEAR(toggle->mToggle->GetTransform()->LocalPosition().x, 50.0f, 1e-3f);

    // Set at once during a slide: the set wins now, the slide finishes at its next step.
    toggle->SetToggle(false, true);
    toggle->SetToggle(true, false);
    engine->Step();
    // The direct set adds true and the slide that was already running adds its false after it, so
    // the switch ends up off.
    EXPECT_EQ(changes, (std::vector<bool>{false, false, true, true, false}));

    toggle->SetDark(true);
    // As with the button, switching gray off does not clear dark.
    toggle->SetGray(false);
    EXPECT_TRUE(toggle->IsDark());
    toggle->SetEnable(false);
    EXPECT_FALSE(toggle->IsEnable());
}

TEST_F(ToggleTest, DeactivatedMidSlideTakesTapsAgain) {
    MyUGUIToggleButton* toggle = MakeToggle();
    std::vector<bool> changes;
    // Done before the listener is added, so the list holds only what the taps cause.
    toggle->SetToggle(false, false);
    toggle->OnValueChange.AddListener([&](bool v) { changes.push_back(v); });
    Tap();
    engine->RunFrames(2);
    // Makes sure that the slide is really half way; otherwise the rest would test nothing.
    ASSERT_TRUE(toggle->IsToggling());
    toggle->Deactive();  // a popup closing with the switch half way
    // No frame runs between the two calls, so the reset has to come from them and not from an
    // update.
    toggle->Active();
    EXPECT_FALSE(toggle->IsToggling());
    EXPECT_FALSE(toggle->IsToggle());  // the cut slide changed nothing
    // The knob is back at the off marker and not left where the slide was cut.
    EXPECT_NEAR(toggle->mToggle->GetTransform()->LocalPosition().x, -50.0f, 1e-3f);
    EXPECT_TRUE(changes.empty());
    // The next tap slides and switches.
    Tap();
    engine->RunFrames(8);
    EXPECT_TRUE(toggle->IsToggle());
    // A single entry: the cut slide neither finished late nor raised its event.
    EXPECT_EQ(changes, std::vector<bool>{true});
}

}  // namespace uitest
