// The samples as the resources have them: the samples engine scene and the
// sample popup rows of the real configuration, with their real layouts and
// worlds, run by the screen manager of a small app (without the game). Every
// screen shows without an error line, the HUD's buttons and keys walk through
// them, the sample handlers answer taps, and each demo's world draws.
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "toolkit/samples/MyUGUISamples.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The booted flag is static, so it outlives the engine and the booter of one test. Deriving opens
// it up: Reset clears it, and the next fixture in the same process can boot again.
class ResettableBooter : public MyUGUIBooter {
public:
    static void Reset() { _isBooted = false; }
};

// An unopened or malformed file makes json::parse throw, and GoogleTest reports that as a failure
// of the running test.
json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

class SamplesFromResources : public ::testing::Test {
protected:
    // Order matters here: the resource folder is written in full, then classes are registered and
    // the flag cleared, then the engine and the booter are made. A failed assertion leaves SetUp
    // early, and GoogleTest then skips the test body but still calls TearDown.
    void SetUp() override {
        const fs::path resources = QM_RESOURCE_ROOT;
        // Process id plus test name keeps tests that run in parallel out of each other's folders.
        root = fs::temp_directory_path() / ("quillmere-samples-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed before TearDown may have left a folder of the same name.
        fs::remove_all(root);
        // Also creates root and Configs, which the copies below need as existing parents.
        fs::create_directories(root / "Configs/UGUI");
        // Copies: the resource store follows no symbolic link.
        for (const char* folder : {"Prefabs", "Sprites", "Materials", "Scenes", "Sounds"})
            fs::copy(resources / folder, root / folder, fs::copy_options::recursive);
        fs::copy_file(resources / "Configs/fonts.json", root / "Configs/fonts.json");
        // Only the samples' rows of the real configuration: keepRow leaves in
        // `list` only the row with that id and returns it (null if none).
        auto keepRow = [](json& asset, const char* list, int id) {
            // Starts as null, and stays null when no row matches. With duplicate ids the last one
            // wins. It is a copy, so replacing the list afterwards doesn't touch it.
            json kept;
            for (const auto& row : asset[list])
                if (row["ID"] == id) kept = row;
            // Without a match the list becomes [null], which is why both callers assert on the
            // returned row before anything is written out.
            asset[list] = json::array({kept});
            return kept;
        };
        json scenes = ReadJson(resources / "Configs/UGUI/MyUGUIConfigEngineScenes.asset.json");
        const json samplesRow = keepRow(scenes, "ListEngineScene", static_cast<int>(MyUGUISamplesConfig::ENGINE_SCENE));
        ASSERT_FALSE(samplesRow.is_null()) << "no samples engine scene in the configuration";
        json popups = ReadJson(resources / "Configs/UGUI/MyUGUIConfigPopups.asset.json");
        ASSERT_FALSE(keepRow(popups, "ListPopup", static_cast<int>(MyUGUISamplesConfig::SAMPLE_POPUP)).is_null())
            << "no sample popup in the configuration";
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // the engine reads the folder.
        std::ofstream(root / "Configs/UGUI/MyUGUIConfigEngineScenes.asset.json") << scenes.dump();
        std::ofstream(root / "Configs/UGUI/MyUGUIConfigPopups.asset.json") << popups.dump();
        screenIds.clear();
        // Keeps the order of the configuration. The tests rely on it: screenIds[0] is the screen
        // the app boots into, and the HUD steps along this list.
        for (const auto& row : samplesRow["ListScene"]) screenIds.push_back(row["ID"].get<int>());

        MyUGUIManager::RegisterFrameworkClasses();
        RegisterToolkitSamples();
        ResettableBooter::Reset();
        platform::EngineOptions options;
        options.resourceRoot = root.string();
        engine = std::make_unique<platform::Engine>(std::move(options));
        engine->Headless()->SetScreenSize(540, 960);
        platform::UISystem::Current();
        auto* booter = platform::GameObject::Create("Booter")->AddComponent<MyUGUIBooter>();
        // No frame has run yet, so both ids are in place before the first step.
        booter->_defaultEngineSceneID = MyUGUISamplesConfig::ENGINE_SCENE;
        booter->_defaultSceneID = MyUGUISamplesConfig::SAMPLE_SCENE;
        // The manager is fetched only after this, since its instance may not exist until the
        // booter has run.
        ASSERT_TRUE(RunUntilScene(static_cast<int>(MyUGUISamplesConfig::SAMPLE_SCENE)));
        manager = MyUGUIManager::Instance();
    }

    // The engine goes first, so nothing still runs on the folder when it is deleted. After a SetUp
    // that stopped early the engine may be null, and reset accepts that.
    void TearDown() override {
        engine.reset();
        fs::remove_all(root);
    }

    // Steps until the screen with this id has reached its Update state, or gives up after
    // maxFrames. The id alone is not enough, because a screen can be current before it gets to
    // Update. While there is no manager or no screen the predicate is just false.
    bool RunUntilScene(int id, int maxFrames = 300) {
        return engine->RunUntil(
            [id] {
                auto* s = MyUGUIManager::Instance() ? MyUGUIManager::Instance()->CurrentScene() : nullptr;
                return s && static_cast<int>(s->ID()) == id && s->State() == EBaseState::Update;
            },
            maxFrames);
    }

    int CurrentId() const { return static_cast<int>(manager->CurrentScene()->ID()); }

    // Counts log lines holding for example "[MyUGUISamplePopup] OnUGUIEnter()". The capture exists
    // before SetUp runs, so the result is a total since the start of the boot, not since the last
    // call.
    int Count(const std::string& cls, const std::string& callback) const {
        int n = 0;
        const std::string needle = "[" + cls + "] " + callback + "()";
        for (const auto& line : log.Lines()) n += line.text.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }

    // A tap on the centre of what the object drew, through the event system.
    bool Tap(const std::string& objectName) {
        // Brings the draw list up to date with whatever the test has just changed.
        engine->Step();
        const platform::DrawList& list = platform::UISystem::Current().GetDrawList();
        const platform::DrawCommand* cmd = list.Find(objectName);
        // False means the object drew nothing. True only means the tap was sent, so callers check
        // the handler's log line as well.
        if (cmd == nullptr) return false;
        const platform::Rect b = cmd->Bounds();
        // The draw list measures y downwards and the pointer upwards, hence the flip. With a
        // height of 960, a box at y 900 that is 40 high has its centre at 920, so the tap goes to
        // 40.
        const platform::Vector2 p{b.x + b.width * 0.5f, static_cast<float>(list.height) - (b.y + b.height * 0.5f)};
        platform::UISystem::Current().Input().PointerDown(p);
        platform::UISystem::Current().Input().PointerUp(p);
        engine->RunFrames(2);
        return true;
    }

    // Each step of the lookup may come back null. The placeholder then shows up in the failed
    // comparison instead of a crash.
    std::string Label() const {
        const platform::GameObject* hud = manager->CurrentHUD() ? manager->CurrentHUD()->GameObjectCanvas() : nullptr;
        const platform::Transform* t = hud ? hud->GetTransform()->Find("Bar/Title") : nullptr;
        const platform::Text* text = t ? t->GetGameObject()->GetComponent<platform::Text>() : nullptr;
        return text ? text->GetText() : "(no label)";
    }

    void PressKey(platform::KeyCode key) {
        platform::UISystem::Current().Input().PressKey(key);
        engine->Step();
    }

    // Owned by the test: made in SetUp, deleted in TearDown.
    fs::path root;
    std::vector<int> screenIds;
    std::unique_ptr<platform::Engine> engine;
    // Not owned; valid from the end of SetUp until the engine is reset.
    MyUGUIManager* manager = nullptr;
    platform::LogCapture log;
};

TEST_F(SamplesFromResources, EverySampleScreenAndThePopupShowWithoutAnError) {
    // Other tests index this list up to 9, and the titles they expect end in "/ 10".
    ASSERT_EQ(screenIds.size(), 10u);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    for (int id : screenIds) {
        manager->ShowScene(static_cast<ESceneID>(id));
        ASSERT_TRUE(RunUntilScene(id)) << id;
        // Gives each screen time to run its updates, so that errors logged after the first frame
        // are caught too.
        engine->RunFrames(30);
        const MyUGUIScene* scene = manager->CurrentScene();
        ASSERT_NE(scene->GameObjectCanvas(), nullptr) << scene->PrefabName();
        EXPECT_TRUE(scene->GameObjectCanvas()->ActiveInHierarchy()) << scene->PrefabName();
        if (!scene->PrefabName3D().empty()) {
            ASSERT_NE(scene->GameObject3D(), nullptr) << scene->PrefabName3D();
            EXPECT_TRUE(scene->GameObject3D()->ActiveInHierarchy()) << scene->PrefabName3D();
        }
    }
    ASSERT_NE(manager->ShowPopup(MyUGUISamplesConfig::SAMPLE_POPUP), nullptr);
    engine->RunFrames(10);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIVisible"), 1);
    // Repeats the error check line by line so that a failure prints the message itself.
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    // One HUD serves all the screens: ten showings, one Init.
    EXPECT_EQ(Count("MyUGUISampleHUD", "OnUGUIInit"), 1);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIEnter"), 10) << "each screen once (the first is already shown)";
}

TEST_F(SamplesFromResources, TheHudWalksThroughTheSamplesByButtonsAndKeys) {
    EXPECT_EQ(Label(), "1 / 10");
    ASSERT_TRUE(Tap("ButtonNext"));
    ASSERT_TRUE(RunUntilScene(screenIds[1]));
    // The wait can end in the very frame the screen gets to Update, so one more frame is run
    // before the title is read.
    engine->Step();
    EXPECT_EQ(Label(), "2 / 10");
    PressKey(platform::KeyCode::N);
    ASSERT_TRUE(RunUntilScene(screenIds[2]));
    ASSERT_TRUE(Tap("ButtonPrevious"));
    ASSERT_TRUE(RunUntilScene(screenIds[1]));
    // From the first screen, Previous wraps round to the last.
    PressKey(platform::KeyCode::P);
    ASSERT_TRUE(RunUntilScene(screenIds[0]));
    PressKey(platform::KeyCode::P);
    ASSERT_TRUE(RunUntilScene(screenIds.back()));
    engine->Step();
    EXPECT_EQ(Label(), "10 / 10");
    // Back (the HUD's handler) goes back through the manager's screen stack.
    const int before = CurrentId();
    // The walk was 0, 1, 2, 1, 0, last, so the screen shown before the last one is screenIds[0].
    ASSERT_TRUE(Tap("ButtonBack"));
    EXPECT_EQ(Count("MyUGUISampleHUD", "_OnClickBack"), 1);
    ASSERT_TRUE(RunUntilScene(screenIds[0]));
    EXPECT_NE(CurrentId(), before);
    // O opens the popup.
    PressKey(platform::KeyCode::O);
    engine->RunFrames(5);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIEnter"), 1);
}

TEST_F(SamplesFromResources, SampleHandlersAnswerTaps) {
    ASSERT_TRUE(Tap("ButtonSample"));
    EXPECT_EQ(Count("MyUGUISampleScene", "_OnClickSample"), 1);
    ASSERT_TRUE(Tap("ButtonPopup"));
    // Lets the popup open before it is looked up and its callbacks are counted.
    engine->RunFrames(5);
    ASSERT_NE(manager->CurrentPopup(), nullptr);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIVisible"), 1);
    ASSERT_TRUE(Tap("ButtonClose"));
    engine->RunFrames(5);
    EXPECT_EQ(Count("MyUGUISamplePopup", "_OnClickClose"), 1);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIInvisible"), 1);
    // Leaving the screen unbinds its button: a later tap on the next showing counts once.
    manager->ShowScene(static_cast<ESceneID>(screenIds[1]));
    ASSERT_TRUE(RunUntilScene(screenIds[1]));
    manager->ShowScene(static_cast<ESceneID>(screenIds[0]));
    ASSERT_TRUE(RunUntilScene(screenIds[0]));
    ASSERT_TRUE(Tap("ButtonSample"));
    // One tap before and one now make 2. A binding left over from the first showing would answer
    // the second tap twice and give 3.
    EXPECT_EQ(Count("MyUGUISampleScene", "_OnClickSample"), 2);
}

TEST_F(SamplesFromResources, EachDemoDrawsItsWorld) {
    struct Demo {
        // Position in screenIds, not a screen id. Position 0, the boot screen, has no entry in the
        // table.
        std::size_t index;
        std::vector<std::string> meshes;  // objects that must draw
        const char* shader;                // the camera pass's, if any
    } demos[] = {
        {1, {"Ground", "View", "Guard", "Crate0"}, nullptr},
        {2, {"Backdrop", "Block", "Pedestal"}, nullptr},
        {3, {"Crystal"}, nullptr},
        {4, {"Liquid", "Glass"}, nullptr},
        {5, {}, "vertigo"},
        {6, {}, "horizontal_shake"},
        {7, {}, "scan_line_glitch"},
        {8, {}, "vertical_jump"},
        {9, {}, "color_drift"},
    };
    for (const Demo& d : demos) {
        const int id = screenIds[d.index];
        manager->ShowScene(static_cast<ESceneID>(id));
        ASSERT_TRUE(RunUntilScene(id)) << id;
        engine->RunFrames(20);
        const platform::DrawList& list = platform::UISystem::Current().GetDrawList();
        for (const std::string& name : d.meshes) {
            const platform::DrawCommand* cmd = list.Find(name);
            // Has to be an ASSERT, because the next line dereferences the command.
            ASSERT_NE(cmd, nullptr) << name << " on screen " << id;
            // A canvas element of the same name would also be found, so the kind is checked as
            // well.
            EXPECT_EQ(cmd->kind, platform::DrawKind::Mesh) << name;
        }
        if (d.shader != nullptr) {
            // Exactly one: these demos run one after another, so a pass left behind by the
            // previous screen would make it two.
            ASSERT_EQ(list.cameraPasses.size(), 1u) << id;
            ASSERT_EQ(list.cameraPasses[0].effects.size(), 1u) << id;
            EXPECT_STREQ(platform::ScreenShaderName(list.cameraPasses[0].effects[0].shader), d.shader);
            // The pass covers the camera's card; the screen's caption and the HUD come after it.
            EXPECT_LT(list.cameraPasses[0].endCommand, list.size());
        } else {
            EXPECT_TRUE(list.cameraPasses.empty()) << id;
        }
    }
}

}  // namespace
