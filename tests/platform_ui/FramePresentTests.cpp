// A window draws a frame only when it shows something new: the render phase
// hands the renderer a list only when it differs from the one before (or a
// redraw was asked for), and the game's clocks, tweens and timers move the
// same whether frames are drawn or not.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/DrawList.h"
#include "platform/GraphicTexture.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"

namespace uitest {

namespace {

// Counts the lists it is handed and keeps the frame of each.
class RecordingRenderer final : public FrameRenderer {
public:
    explicit RecordingRenderer(Engine& engine) : engine_(engine) {}
    void Present(const DrawList& list) override {
        frames.push_back(engine_.FrameCount());
        lastCommands = list.size();
    }
    std::vector<std::int64_t> frames;
    std::size_t lastCommands = 0;

private:
    Engine& engine_;
};

// A list of one quad under a camera pass; `change` alters the quad before it is added.
DrawList OneQuad(void (*change)(DrawCommand&) = nullptr) {
    DrawList list;
    list.width = 100;
    list.height = 200;
    DrawCommand quad;
    quad.object = "Quad";
    quad.vertices = {{{0, 0}, {255, 255, 255, 255}, {0, 0}}, {{10, 0}, {255, 255, 255, 255}, {1, 0}},
                     {{10, 10}, {255, 255, 255, 255}, {1, 1}}, {{0, 10}, {255, 255, 255, 255}, {0, 1}}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    if (change) change(quad);
    list.Add(quad);
    CameraPass pass;
    pass.endCommand = 1;
    pass.effects.push_back({ScreenShader::ColorDrift, {{"_Amplitude", 1.0f}}});
    list.cameraPasses.push_back(pass);
    return list;
}

}  // namespace

class FramePresentTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        renderer = std::make_unique<RecordingRenderer>(*engine);
        UISystem::Current().SetFrameRenderer(renderer.get());
        canvas = MakeCanvas();
        image = MakeImage("Box", canvas->GetTransform(), {0, 0}, {100, 100}, Color(1, 0, 0));
    }
    void TearDown() override {
        UISystem::Current().SetFrameRenderer(nullptr);
        UiTest::TearDown();
    }
    std::size_t PresentsOver(int frames) {
        std::size_t before = renderer->frames.size();
        engine->RunFrames(frames);
        return renderer->frames.size() - before;
    }

    std::unique_ptr<RecordingRenderer> renderer;
    Canvas* canvas = nullptr;
    Image* image = nullptr;
};

TEST_F(FramePresentTest, AStillScreenIsPresentedOnceAndEachChangeAgain) {
    EXPECT_EQ(PresentsOver(30), 1u);
    EXPECT_EQ(renderer->lastCommands, 1u);

    Rt(image)->SetAnchoredPosition({5, 0});
    EXPECT_EQ(PresentsOver(10), 1u) << "a moved image is drawn once";
    image->SetColor(Color(0, 0, 1));
    EXPECT_EQ(PresentsOver(10), 1u) << "a new colour is drawn once";
    auto* label = MakeBox("Label", canvas->GetTransform(), {0, 200}, {300, 60})->AddComponent<Text>();
    label->SetText("12");
    EXPECT_EQ(PresentsOver(10), 1u) << "a new label is drawn once";
    label->SetText("13");
    EXPECT_EQ(PresentsOver(10), 1u) << "a label's new text is drawn once";
    EXPECT_EQ(renderer->lastCommands, 2u);
    image->GetGameObject()->SetActive(false);
    EXPECT_EQ(PresentsOver(10), 1u) << "a hidden image is drawn away once";
    EXPECT_EQ(renderer->lastCommands, 1u);
}

TEST_F(FramePresentTest, ARedrawIsPresentedEvenWhenNothingChanged) {
    engine->RunFrames(3);
    UISystem::Current().RequestRedraw();
    EXPECT_EQ(PresentsOver(5), 1u) << "an uncovered window";
    UISystem::Current().SetFrameRenderer(renderer.get());
    EXPECT_EQ(PresentsOver(5), 1u) << "a renderer just attached";
    UISystem::Current().BuildDrawList();  // a list built between frames, not shown
    EXPECT_EQ(PresentsOver(5), 1u);
    engine->Headless()->SetScreenSize(720, 1280);
    EXPECT_EQ(PresentsOver(5), 1u) << "a resized screen";
}

TEST_F(FramePresentTest, FramesAreDrawnWhileATweenMovesAndTimingStaysTheSame) {
    // The same tween and timer with and without a renderer: they end in the
    // same frames, and the moving frames are each drawn.
    struct Run {
        std::int64_t tweenDone = -1, timerDone = -1;
        std::vector<std::int64_t> drawn;  // frames presented, counted from the start
    };
    auto play = [&](bool drawn) {
        UISystem::Current().SetFrameRenderer(drawn ? renderer.get() : nullptr);
        engine->RunFrames(2);
        renderer->frames.clear();
        Run run;
        const std::int64_t start = engine->FrameCount();
        RectTransform* rt = Rt(image);
        auto move = Tweens::To([rt] { return rt->AnchoredPosition().x; },
                               [rt](float x) { rt->SetAnchoredPosition({x, 0}); }, 300.0f, 1.0f);
        move->SetEase(Ease::Linear).OnComplete([&] { run.tweenDone = engine->FrameCount() - start; });
        engine->After(1.5, [&] { run.timerDone = engine->FrameCount() - start; });
        engine->RunFrames(20);
        for (std::int64_t f : renderer->frames) run.drawn.push_back(f - start);
        Rt(image)->SetAnchoredPosition({0, 0});
        return run;
    };
    const Run plain = play(false);
    const Run drawn = play(true);
    EXPECT_EQ(plain.tweenDone, 8);  // frames of 0.125 s
    EXPECT_EQ(plain.timerDone, 12);
    EXPECT_EQ(drawn.tweenDone, plain.tweenDone);
    EXPECT_EQ(drawn.timerDone, plain.timerDone);
    // One frame for each step of the tween, none once it has stopped.
    EXPECT_EQ(drawn.drawn, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(plain.drawn.empty());
}

TEST(DrawListSameness, EveryDrawnDifferenceCountsAndNamesDoNot) {
    const DrawList base = OneQuad();
    EXPECT_TRUE(base.DrawsSameAs(OneQuad()));
    struct Case {
        const char* what;
        void (*command)(DrawCommand&);
        void (*list)(DrawList&);
        bool same;
    };
    const Case cases[] = {
        {"a vertex moved", [](DrawCommand& c) { c.vertices[2].position.x = 11; }, nullptr, false},
        {"a vertex colour", [](DrawCommand& c) { c.vertices[0].color.a = 254; }, nullptr, false},
        {"a texture coordinate", [](DrawCommand& c) { c.vertices[3].uv.y = 0.5f; }, nullptr, false},
        {"another texture", [](DrawCommand& c) { c.texture = MakeTexture(2, 2); }, nullptr, false},
        {"the indices", [](DrawCommand& c) { c.indices[5] = 1; }, nullptr, false},
        {"a clip", [](DrawCommand& c) { c.hasClip = true; }, nullptr, false},
        {"the kind", [](DrawCommand& c) { c.kind = DrawKind::Mesh; }, nullptr, false},
        {"the graphic's colour", [](DrawCommand& c) { c.color.a = 0.5f; }, nullptr, false},
        {"a material effect", [](DrawCommand& c) { c.effect = "Grey"; }, nullptr, false},
        {"another command", nullptr, [](DrawList& l) { l.Add(l.commands()[0]); }, false},
        {"the clear colour", nullptr, [](DrawList& l) { l.clearColor = Color::White(); }, false},
        {"the size", nullptr, [](DrawList& l) { l.width = 101; }, false},
        {"the pass's time", nullptr, [](DrawList& l) { l.cameraPasses[0].time = 0.5; }, false},
        {"a pass's parameter", nullptr, [](DrawList& l) { l.cameraPasses[0].effects[0].floats["_Amplitude"] = 2; }, false},
        {"no pass", nullptr, [](DrawList& l) { l.cameraPasses.clear(); }, false},
        {"the object's name", [](DrawCommand& c) { c.object = "Other"; }, nullptr, true},
        {"the text", [](DrawCommand& c) { c.text = "12"; }, nullptr, true},
        {"a camera name", nullptr, [](DrawList& l) { l.cameraPasses[0].camera = "Main"; }, true},
    };
    for (const Case& c : cases) {
        DrawList changed = OneQuad(c.command);
        if (c.list) c.list(changed);
        EXPECT_EQ(base.DrawsSameAs(changed), c.same) << c.what;
        EXPECT_EQ(changed.DrawsSameAs(base), c.same) << c.what;
    }
}

}  // namespace uitest

namespace uitest {

namespace {

// A list built every frame takes its commands' storage back from the frame
// before; what comes back is an empty command, and nothing it pointed at.
TEST(DrawListRecycling, ACommandTakenBackIsEmptyAndKeepsNoTexture) {
    DrawList list;
    auto texture = MakeTexture(4, 4);
    std::weak_ptr<const Texture> watch = texture;
    DrawCommand first = list.Recycle();
    EXPECT_TRUE(first.vertices.empty());
    first.kind = DrawKind::Text;
    first.object = "Label with a long name that leaves the short-string buffer";
    first.texture = std::move(texture);
    first.vertices.resize(40);
    first.indices.resize(60);
    first.hasClip = true;
    first.clip = {1, 2, 3, 4};
    first.color = Color(0.5f, 0.5f, 0.5f, 0.5f);
    first.text = "text";
    first.effect = "grey";
    list.Add(std::move(first));
    DrawList copy = list;  // a kept copy (the window's last frame)
    list.Clear();
    EXPECT_FALSE(watch.expired()) << "the copy still draws it";
    copy.Clear();
    EXPECT_TRUE(watch.expired()) << "a cleared command lets go of its texture";
    DrawCommand again = list.Recycle();
    const DrawCommand fresh;
    EXPECT_EQ(again.kind, fresh.kind);
    EXPECT_TRUE(again.object.empty() && again.text.empty() && again.effect.empty());
    EXPECT_TRUE(again.vertices.empty() && again.indices.empty());
    EXPECT_GE(again.vertices.capacity(), 40u) << "its storage is kept";
    EXPECT_FALSE(again.hasClip);
    EXPECT_EQ(again.clip, RectInt{});
    EXPECT_TRUE(again.DrawsSameAs(fresh));
    EXPECT_EQ(again.source, nullptr);
    // A copy has its commands and nothing to take back; a list keeps one
    // frame's commands, no more.
    DrawList copied = copy;
    EXPECT_EQ(copied.Recycle().vertices.capacity(), 0u);
    copy.Clear();
    EXPECT_EQ(copy.Recycle().vertices.capacity(), 0u) << "a second clear lets go of what was not taken back";
}

}  // namespace

}  // namespace uitest
