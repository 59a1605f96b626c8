// A small app on the UI framework for the tests: registered screen and popup
// classes that record their callbacks, configuration assets and templates
// written into a fresh resource folder, and a headless engine stepped frame by
// frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyCompileFlag.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "tests/support/ExpectErrors.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"

namespace uitest {

using nlohmann::json;

// Builds and boots a small UI application for a test and records what its screens and popups do.
// Test classes append lines to one journal shared by the whole process, and tests search it for
// callbacks and their order. JSON builders produce configuration rows and templates, which the
// fixture writes below a folder of its own. A test first writes a configuration, then calls Boot,
// which starts the engine if needed and steps it until the first screen is updating. SetUp writes
// the templates but no configuration, so that step belongs to the test.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Compares whole lines, so the template name is part of the search: "Menu.Enter" is found, "Enter"
// alone is not.
inline bool Has(const std::string& line) {
    for (const auto& l : Journal())
        if (l == line) return true;
    return false;
}

// Gives the first occurrence when a callback was recorded more than once. A missing line gives -1,
// which sorts before every real index, so an order check should also make sure that both lines
// exist.
inline int IndexOf(const std::string& line) {
    for (std::size_t i = 0; i < Journal().size(); ++i)
        if (Journal()[i] == line) return static_cast<int>(i);
    return -1;
}

// A screen that writes each callback as "<template>.<Callback>".
class TestScreen : public MyUGUIScene {
public:
    TestScreen(ESceneID id, std::string prefab, bool initWhenLoad, bool hideHUD, float fadeIn, float fadeOut)
        : MyUGUIScene(id, std::move(prefab), initWhenLoad, hideHUD, fadeIn, fadeOut) {}
    void OnUGUIInit() override {
        // The base runs first, so the note stands for a finished initialisation.
        MyUGUIScene::OnUGUIInit();
        Note("Init");
    }
    void OnUGUIEnter() override {
        // The image of the fading, as the outgoing screen left it.
        if (auto* fading = MyUGUIManager::Instance()->CurrentSceneFading())
            if (auto* go = fading->GameObject())
                if (auto* image = go->GetComponent<platform::Image>())
                    enterAlpha = image->Enabled() ? image->GetColor().a : 0.0f;
        // Called after the alpha has been read, so that nothing the base does on entering can
        // change the recorded value.
        MyUGUIScene::OnUGUIEnter();
        Note("Enter");
    }
    // The result tells whether the screen has finished appearing. The note is written only on
    // true, so calls that are still waiting leave no line; OnUGUIInvisible works the same way.
    bool OnUGUIVisible() override {
        bool done = MyUGUIScene::OnUGUIVisible();
        if (done) Note("Visible");
        return done;
    }
    void OnUGUIUpdate(float dt) override {
        MyUGUIScene::OnUGUIUpdate(dt);
        ++updates;
    }
    void OnUGUIExit() override {
        MyUGUIScene::OnUGUIExit();
        Note("Exit");
    }
    bool OnUGUIInvisible() override {
        bool done = MyUGUIScene::OnUGUIInvisible();
        if (done) Note("Invisible");
        return done;
    }
    // Noted before the base handles the key, so lines caused by that handling come after this one
    // in the journal.
    void OnUGUIBackKey() override {
        Note("BackKey");
        MyUGUIScene::OnUGUIBackKey();
    }
    void Note(const std::string& what) { Journal().push_back(PrefabName() + "." + what); }
    int updates = 0;
    // Stays at -1 if no fading image was found on entering, which keeps that case apart from a
    // real alpha of 0.
    float enterAlpha = -1;
};

// Records only Init and BackKey. Lines carry the template name, so two popups that share this
// class, such as Setting and Pause, can still be told apart.
class TestPopup : public MyUGUIPopup {
public:
    TestPopup(EPopupID id, std::string prefab, bool isFloat, bool isRepeatable)
        : MyUGUIPopup(id, std::move(prefab), isFloat, isRepeatable) {}
    void OnUGUIInit() override {
        MyUGUIPopup::OnUGUIInit();
        Journal().push_back(PrefabName() + ".Init");
    }
    void OnUGUIBackKey() override {
        Journal().push_back(PrefabName() + ".BackKey");
        MyUGUIPopup::OnUGUIBackKey();
    }
};

// Derives from the booter only to reach its static flag. The flag outlives an engine, so without a
// reset the second test in a process would start as already booted.
class TestBooter : public MyUGUIBooter {
public:
    static void Reset() { _isBooted = false; }
};

// Keys are the field names of a screen row. No value for hideHUD is written, so a test that needs
// one has to add it to the returned object.
inline json ScreenRow(int id, const std::string& prefab, float fadeIn, float fadeOut, bool initWhenLoad = false,
                      const std::string& script = "TestScreen") {
    return json{{"ID", id},
                {"ScriptName", script},
                {"PrefabNameCanvas", prefab},
                {"IsInitWhenLoadEngineScene", initWhenLoad},
                {"FadeInDuration", fadeIn},
                {"FadeOutDuration", fadeOut}};
}

// The float and repeatable settings of a popup are not part of the row; a test can add keys to the
// result.
inline json PopupRow(int id, const std::string& script, const std::string& prefab) {
    return json{{"ID", id}, {"ScriptName", script}, {"PrefabNameCanvas", prefab}};
}

// Entries of extra replace the defaults key by key: passing a sizeDelta of {800, 600} replaces
// {200, 80} and leaves the type as it is. Braced lists of string and value pairs become JSON
// objects, and other lists become arrays.
inline json Rect(json extra = json::object()) {
    json c = {{"type", "RectTransform"}, {"sizeDelta", {200, 80}}};
    for (auto& [k, v] : extra.items()) c[k] = v;
    return c;
}

// The image, the toolkit button and MyUGUIButton share one object, while the label sits on a child
// named "Text".
inline json ButtonObject(const std::string& name, const std::string& label) {
    return json{{"name", name},
                {"components",
                 {Rect(), {{"type", "Image"}}, {{"type", "Button"}}, {{"type", "MyUGUIButton"}, {"pressAnimationType", 0}}}},
                {"children", {{{"name", "Text"}, {"components", {Rect(), {{"type", "Text"}, {"text", label}}}}}}}};
}

// Holds a title, a body and all four buttons under Frame/Container, so the popup classes with no,
// one and two buttons can share this one template.
inline json DialogTemplate(const std::string& name) {
    json container = {{"name", "Container"},
                      {"components", {Rect()}},
                      {"children",
                       {{{"name", "Title"}, {"components", {Rect(), {{"type", "Text"}}}}},
                        {{"name", "Body"}, {"components", {Rect(), {{"type", "Text"}}}}},
                        ButtonObject("ButtonClose", "X"),
                        ButtonObject("ButtonMain", "Main"),
                        ButtonObject("ButtonLeft", "Left"),
                        ButtonObject("ButtonRight", "Right")}}};
    return json{{"kind", "template"},
                {"name", name},
                {"components", {Rect({{"sizeDelta", {800, 600}}})}},
                {"children", {{{"name", "Frame"}, {"components", {Rect()}}, {"children", {container}}}}}};
}

inline json PlainTemplate(const std::string& name) {
    return json{{"kind", "template"}, {"name", name}, {"components", {Rect({{"sizeDelta", {1080, 1920}}})}}};
}

class UIAppTest : public ::testing::Test {
protected:
    // This fixture's scene and resource folder hold no fading canvas and no
    // overlay, indicator or message templates: the manager builds its own
    // and says so. Any other error fails the test.
    qmtest::AllowErrors builtInForms{"A template was created instead."};

    void SetUp() override {
        // The journal is static and would otherwise still hold the lines of the previous test.
        Journal().clear();
        // The process id and the test name keep test processes that run side by side out of each
        // other's files.
        root = std::filesystem::temp_directory_path() /
               ("quillmere-ui-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left, so that no old
        // configuration is read.
        std::filesystem::remove_all(root);
        MyUGUIManager::RegisterFrameworkClasses();
        // The class registries are reached through static calls and this runs before each test, so
        // the registration has to bear repetition.
        MyUGUIManager::SceneClasses().Ensure<TestScreen>("TestScreen");
        MyUGUIManager::PopupClasses().Ensure<TestPopup>("TestPopup");
        TestBooter::Reset();
        WriteTemplate("Prefabs/UGUI/Scenes/Splash", PlainTemplate("Splash"));
        WriteTemplate("Prefabs/UGUI/Scenes/Menu", PlainTemplate("Menu"));
        WriteTemplate("Prefabs/UGUI/Scenes/Game", PlainTemplate("Game"));
        WriteTemplate("Prefabs/UGUI/Popups/Dialog", DialogTemplate("Dialog"));
        WriteTemplate("Prefabs/UGUI/Popups/Setting", PlainTemplate("Setting"));
        WriteTemplate("Prefabs/UGUI/Popups/Pause", PlainTemplate("Pause"));
    }

    void TearDown() override {
        // The engine goes before the folder, because the folder is its resource root.
        engine.reset();
        std::filesystem::remove_all(root);
    }

    // Creates the folders on the way and replaces an existing file. The stream is a temporary, so
    // the text is flushed and the file closed when the statement ends.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void WriteTemplate(const std::string& path, const json& j) { Write(path + ".json", j.dump()); }

    // Popups 0, 1, 2 and 8 share the Dialog template under different classes, and 3 and 4 use
    // TestPopup. Splash has no fades, while Menu and Game fade for 0.2 each way.
    void WriteDefaultConfig() {
        json screens = json::array({ScreenRow(2, "Splash", 0, 0), ScreenRow(0, "Menu", 0.2f, 0.2f),
                                    ScreenRow(1, "Game", 0.2f, 0.2f)});
        // SceneName has to equal the name that StartEngine registers.
        json engineScene = {{"ID", 0}, {"SceneName", "MainEngineScene"}, {"ListScene", screens}};
        // json::array keeps the single engine scene inside a list.
        json scenes = {{"kind", "config"}, {"ListEngineScene", json::array({engineScene})}};
        json rows = json::array({PopupRow(0, "MyUGUIPopup0Button", "Dialog"), PopupRow(1, "MyUGUIPopup1Button", "Dialog"),
                                 PopupRow(2, "MyUGUIPopup2Buttons", "Dialog"), PopupRow(3, "TestPopup", "Setting"),
                                 PopupRow(4, "TestPopup", "Pause"), PopupRow(8, "MyUGUIPopup2Buttons", "Dialog")});
        json popups = {{"kind", "config"}, {"ListPopup", rows}};
        WriteConfig(scenes, popups);
    }

    void WriteConfig(const json& scenes, const json& popups) {
        Write("Configs/UGUI/MyUGUIConfigEngineScenes.asset.json", scenes.dump());
        Write("Configs/UGUI/MyUGUIConfigPopups.asset.json", popups.dump());
    }

    // A headless engine whose "MainEngineScene" holds the two canvases.
    void StartEngine() {
        platform::EngineOptions options;
        options.resourceRoot = root.string();
        engine = std::make_unique<platform::Engine>(std::move(options));
        engine->Headless()->SetScreenSize(1080, 1920);
        platform::UISystem::Current();
        // The function is only stored here; the canvases are created when the scene is loaded.
        engine->RegisterScene("MainEngineScene", [](platform::Scene&) {
            auto* canvas = platform::GameObject::Create<platform::RectTransform>("Canvas");
            canvas->AddComponent<platform::Canvas>();
            auto* scaler = canvas->AddComponent<platform::CanvasScaler>();
            scaler->uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
            // Equal to the screen size set above, so the scale is 1 and touch positions in pixels
            // match canvas units.
            scaler->referenceResolution = {1080, 1920};
            auto* top = platform::GameObject::Create<platform::RectTransform>("CanvasOnTop");
            top->AddComponent<platform::Canvas>();
            top->AddComponent<platform::CanvasScaler>()->referenceResolution = {1080, 1920};
        });
    }

    // Boots through the booter and runs until `sceneID` updates.
    MyUGUIManager* Boot(ESceneID first = ESceneID::SplashScene) {
        // A test may call StartEngine first to change the engine before booting; that engine is
        // then kept.
        if (!engine) StartEngine();
        auto* go = platform::GameObject::Create("Booter");
        auto* booter = go->AddComponent<MyUGUIBooter>();
        // Set before any frame runs, so the booter finds the wanted screen when it starts.
        booter->_defaultSceneID = first;
        EXPECT_TRUE(RunUntilScene(first));
        return MyUGUIManager::Instance();
    }

    // Waits for the Update state as well as the ID, since a screen can already be current while it
    // is still entering. Returns false if this has not happened within maxFrames.
    bool RunUntilScene(ESceneID id, int maxFrames = 200) {
        return engine->RunUntil(
            [id] {
                auto* m = MyUGUIManager::Instance();
                auto* s = m->CurrentScene();
                return s && s->ID() == id && s->State() == EBaseState::Update;
            },
            maxFrames);
    }

    platform::InputState& Input() { return platform::UISystem::Current().Input(); }

    std::filesystem::path root;
    // Null until StartEngine or Boot has run.
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace uitest
