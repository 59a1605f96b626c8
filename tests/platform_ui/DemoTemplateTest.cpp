// The demo scene comes from its template in the resource store: the fields of
// the label, the button and the line arrive, and a missing or damaged template
// gives an error line and leaves nothing in the scene.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/sdl/DemoScene.h"

namespace {

using namespace platform;

// Counts error lines only; a warning with the same text does not add to the number.
int ErrorsMentioning(const LogCapture& log, const std::string& fragment) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

TEST(DemoTemplate, InstantiatesWithItsFields) {
    Engine engine;
    // Set before the scene is built, so that its canvas meets this size from the first frame.
    engine.Headless()->SetScreenSize(1080, 1920);
    int rootsBefore = engine.ActiveScene().RootCount();
    LogCapture log;
    DemoScene* demo = BuildDemoScene();
    ASSERT_NE(demo, nullptr);
    // On failure the message shows the first captured line, of whatever level.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_EQ(engine.ActiveScene().RootCount(), rootsBefore + 1);

    ASSERT_NE(demo->canvas, nullptr);
    auto* scaler = demo->canvas->GetGameObject()->GetComponent<CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, CanvasScaler::ScaleMode::ScaleWithScreenSize);

    ASSERT_NE(demo->label, nullptr);
    // Compares bytes, so the text has to come through the JSON unchanged and in its stored order.
    EXPECT_NE(demo->label->GetText().find("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85"),
              std::string::npos)
        << demo->label->GetText();
    // rfind from position 0 can match only at the start, which makes this a "begins with" test.
    EXPECT_EQ(demo->label->GetText().rfind("Quillmere", 0), 0u);

    Image* picture = demo->canvas->GetGameObject()->GetComponentInChild<Image>("Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetSprite(), nullptr);

    ASSERT_NE(demo->line, nullptr);
    // Asserted, because the checks below index into the points.
    ASSERT_EQ(demo->line->points.size(), 4u);
    EXPECT_EQ(demo->line->points[1], (Vector2{-150, 140}));
    EXPECT_EQ(demo->line->points[3], (Vector2{400, 140}));
    EXPECT_FLOAT_EQ(demo->line->thickness, 36.0f);
    EXPECT_FALSE(demo->line->RaycastTarget());
    Color mid = demo->line->gradient.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.g, 1.0f);
    EXPECT_FLOAT_EQ(mid.b, 0.2f);

    ASSERT_NE(demo->button, nullptr);
    EXPECT_EQ(demo->button->targetGraphic.Get(), demo->button->GetGameObject()->GetComponent<Image>());
    Text* caption = demo->button->GetGameObject()->GetComponentInChild<Text>("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), "Play");

    engine.RunFrames(2);
    EXPECT_GT(demo->line->GetMesh().VertexCount(), 0);
    // Goes through the button's own click path, so the count shows that the builder connected its
    // listener.
    demo->button->Submit();
    EXPECT_EQ(demo->clicks, 1);
}

// A resource root of its own for a test, removed afterwards.
class ScratchRoot {
public:
    // mkdtemp replaces the X's in the buffer with a unique name and makes the directory, so it
    // needs writable data. If it fails, dir_ stays empty, which the test checks before writing and
    // the destructor takes as nothing to remove.
    ScratchRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm_demo_template_XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~ScratchRoot() {
        // The overload with an error code does not throw for file errors, and an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // A copy would remove the same directory a second time, perhaps while the other still uses it.
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;
    const std::filesystem::path& Dir() const { return dir_; }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // the engine reads it.
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }

private:
    std::filesystem::path dir_;
};

TEST(DemoTemplate, MissingOrDamagedTemplateBuildsNothing) {
    struct Case {
        const char* what;
        const char* file;  // nullptr: no template at all
    };
    // Each case gets further than the one before: no file, text that does not parse, a wrong kind,
    // a wrong tree, and last a sound template that can be instantiated but lacks a part the scene
    // needs.
    const Case cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"kind\": \"template\", \"name\": \"DemoScene\", "},
        {"another kind", R"({"kind": "config", "name": "DemoScene"})"},
        {"not an object tree", R"({"kind": "template", "name": "DemoScene", "children": 7})"},
        {"without its line",
         R"({"kind": "template", "name": "DemoScene",
             "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
             "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "x"}]},
                          {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                            {"type": "Button"}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the engine, so it is destroyed after it and the directory outlasts its
        // reader.
        ScratchRoot root;
        ASSERT_FALSE(root.Dir().empty());
        if (c.file) root.Write("Prefabs/Demo/DemoScene.json", c.file);
        Engine engine;
        engine.Resources().SetRoot(root.Dir().string());
        int rootsBefore = engine.ActiveScene().RootCount();
        LogCapture log;
        EXPECT_EQ(BuildDemoScene(), nullptr);
        // At least one, since the same damage may also be logged by the layers below.
        EXPECT_GE(ErrorsMentioning(log, "[DemoScene] BuildDemoScene()"), 1);
        // With a file, objects may already have been made, and destroyed ones leave the scene only
        // when a frame runs. Only the missing file can be checked at once; the others are checked
        // after the two frames.
        if (!c.file) {
            EXPECT_EQ(engine.ActiveScene().RootCount(), rootsBefore);
        }
        engine.RunFrames(2);
        EXPECT_EQ(engine.ActiveScene().RootCount(), rootsBefore);
        EXPECT_EQ(engine.FindFirst<Canvas>(), nullptr);
    }
}

}  // namespace
