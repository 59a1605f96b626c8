// The sample screen and popup driven by the screen manager of a small app, and
// the two material demos.
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/RectTransform.h"
#include "toolkit/samples/MyClassesDemos.h"
#include "toolkit/samples/MyToolkitSampleComponents.h"
#include "toolkit/samples/MyUGUISampleListItems.h"
#include "toolkit/samples/MyUGUISamples.h"
#include "ui/MyUGUIBooter.h"
#include "ui/MyUGUIManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using nlohmann::json;

// A screen that adds nothing to its base, so it never logs under the sample screen's name. The
// public constructor also lets the HUD test build one by hand.
class PlainScreen : public MyUGUIScene {
public:
    PlainScreen(ESceneID id, std::string prefab, bool initWhenLoad, bool hideHUD, float fadeIn, float fadeOut)
        : MyUGUIScene(id, std::move(prefab), initWhenLoad, hideHUD, fadeIn, fadeOut) {}
};

// The booted flag is static and survives from test to test. Unless it is cleared, a later fixture
// in the same process would start with the flag of the one before.
class ResettableBooter : public MyUGUIBooter {
public:
    static void Reset() { _isBooted = false; }
};

// The smallest layout a screen or popup can load here: one RectTransform of the canvas's reference
// size. The extra pair of braces makes "components" an array holding one object.
json PlainTemplate(const std::string& name) {
    return json{{"kind", "template"},
                {"name", name},
                {"components", {{{"type", "RectTransform"}, {"sizeDelta", {1080, 1920}}}}}};
}

// The fades are short but not zero, so a screen passes through real fading frames before Update.
// At 60 frames a second 0.2 s is about 12 frames, far below the 200 that RunUntilScene allows.
json ScreenRow(int id, const std::string& script, const std::string& prefab) {
    return json{{"ID", id},          {"ScriptName", script},    {"PrefabNameCanvas", prefab},
                {"IsInitWhenLoadEngineScene", false}, {"FadeInDuration", 0.2f}, {"FadeOutDuration", 0.2f}};
}

class SampleScreensTest : public ::testing::Test {
protected:
    // Writes a tiny configuration by hand instead of copying the real one, then boots into the
    // splash screen. Files and class registrations must be ready before the engine takes its first
    // step.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("quillmere-toolkit-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left.
        std::filesystem::remove_all(root);
        MyUGUIManager::RegisterFrameworkClasses();
        // These names are the link to the configuration: they must equal the ScriptName of the
        // rows written below.
        MyUGUIManager::SceneClasses().Ensure<MyUGUISampleScene>("MyUGUISampleScene");
        MyUGUIManager::SceneClasses().Ensure<PlainScreen>("PlainScreen");
        MyUGUIManager::PopupClasses().Ensure<MyUGUISamplePopup>("MyUGUISamplePopup");
        ResettableBooter::Reset();
        for (const char* name : {"Splash", "Menu", "Game"}) {
            Write(std::string("Prefabs/UGUI/Scenes/") + name + ".json", PlainTemplate(name).dump());
        }
        Write("Prefabs/UGUI/Popups/Setting.json", PlainTemplate("Setting").dump());
        // The ids must match the ESceneID values the tests pass: 2 for SplashScene, 0 for
        // MainMenuScene, 1 for GameScene. Only the menu row uses the sample class, so its log
        // lines can come from no other screen.
        json screens = json::array({ScreenRow(2, "PlainScreen", "Splash"), ScreenRow(0, "MyUGUISampleScene", "Menu"),
                                    ScreenRow(1, "PlainScreen", "Game")});
        json scenes = {{"kind", "config"},
                       {"ListEngineScene",
                        json::array({{{"ID", 0}, {"SceneName", "MainEngineScene"}, {"ListScene", screens}}})}};
        // The tests reach this popup by casting the same 3 to EPopupID.
        json popups = {{"kind", "config"},
                       {"ListPopup",
                        json::array({{{"ID", 3}, {"ScriptName", "MyUGUISamplePopup"}, {"PrefabNameCanvas", "Setting"}}})}};
        Write("Configs/UGUI/MyUGUIConfigEngineScenes.asset.json", scenes.dump());
        Write("Configs/UGUI/MyUGUIConfigPopups.asset.json", popups.dump());

        platform::EngineOptions options;
        options.resourceRoot = root.string();
        engine = std::make_unique<platform::Engine>(std::move(options));
        // Equal to the reference resolution of both canvases, so scaling plays no part.
        engine->Headless()->SetScreenSize(1080, 1920);
        platform::UISystem::Current();
        // Supplies the engine scene in code, under the SceneName given in the configuration above.
        // It is registered before any frame runs, so it is there when the booter asks for it.
        engine->RegisterScene("MainEngineScene", [](platform::Scene&) {
            auto* canvas = platform::GameObject::Create<platform::RectTransform>("Canvas");
            canvas->AddComponent<platform::Canvas>();
            canvas->AddComponent<platform::CanvasScaler>()->referenceResolution = {1080, 1920};
            auto* top = platform::GameObject::Create<platform::RectTransform>("CanvasOnTop");
            top->AddComponent<platform::Canvas>();
            top->AddComponent<platform::CanvasScaler>()->referenceResolution = {1080, 1920};
        });
        auto* booter = platform::GameObject::Create("Booter")->AddComponent<MyUGUIBooter>();
        // Only the screen is chosen. The engine scene stays at the booter's default, which has to
        // be the single row with ID 0.
        booter->_defaultSceneID = ESceneID::SplashScene;
        ASSERT_TRUE(RunUntilScene(ESceneID::SplashScene));
        manager = MyUGUIManager::Instance();
    }

    // The engine is destroyed before its resource folder is removed.
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(root);
    }

    // Creates missing parent folders, as an ofstream doesn't make them itself. The temporary
    // stream is closed when the statement ends, so the text is on disk on return.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Being current is not enough: the screen must also have reached Update, which comes after its
    // fade-in.
    bool RunUntilScene(ESceneID id, int maxFrames = 200) {
        return engine->RunUntil(
            [id] {
                auto* s = MyUGUIManager::Instance()->CurrentScene();
                return s && s->ID() == id && s->State() == EBaseState::Update;
            },
            maxFrames);
    }

    // Totals over the whole test, the boot included, because the capture is a member and starts
    // before SetUp. Tests that show a screen twice therefore expect 2, not 1.
    int Count(const std::string& cls, const std::string& callback) const {
        int n = 0;
        const std::string needle = "[" + cls + "] " + callback + "()";
        for (const auto& line : log.Lines()) {
            if (line.text.find(needle) != std::string::npos) ++n;
        }
        return n;
    }

    std::filesystem::path root;
    std::unique_ptr<platform::Engine> engine;
    // Borrowed from the running app, so it must not be used once TearDown has reset the engine.
    MyUGUIManager* manager = nullptr;
    platform::LogCapture log;
};

TEST_F(SampleScreensTest, SampleScreenLogsItsCallbacksInOrder) {
    manager->ShowScene(ESceneID::MainMenuScene);
    // Visible is logged once, in the frame the fade-in ends.
    int visibleFrames = 0;
    // Steps by hand instead of through RunUntilScene, so the log can be looked at after every
    // frame. The limit of 100 ends the loop if the screen never arrives.
    for (int i = 0; i < 100 && !(manager->CurrentScene()->ID() == ESceneID::MainMenuScene &&
                                 manager->CurrentScene()->State() == EBaseState::Update);
         ++i) {
        engine->Step();
        // The log only grows, so this counts every frame from the first Visible line on. A result
        // of 1 means that line came in the same frame that ended the loop; one frame earlier would
        // give 2, and no line at all 0.
        if (Count("MyUGUISampleScene", "OnUGUIVisible") > 0) ++visibleFrames;
    }
    EXPECT_EQ(visibleFrames, 1);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIInit"), 1);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIEnter"), 1);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIVisible"), 1);

    manager->ShowScene(ESceneID::GameScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIExit"), 1);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIInvisible"), 1);
    manager->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // A few spare frames, so that a Visible logged again during Update would spoil the count
    // below.
    engine->RunFrames(5);
    // Init stays at 1 while Enter goes to 2: the second showing reuses the screen that was set up
    // for the first.
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIInit"), 1);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIEnter"), 2);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIVisible"), 2);

    // The cast is sound because the wait above has just confirmed that the menu screen is current.
    // The handler is called directly, since the plain layout has no button to tap.
    static_cast<MyUGUISampleScene*>(manager->CurrentScene())->_OnClickSample();
    EXPECT_EQ(Count("MyUGUISampleScene", "_OnClickSample"), 1);
}

TEST_F(SampleScreensTest, BackKeyOnTheSampleScreenGoesBackThroughTheManager) {
    manager->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // Taken while the menu is on the stack, so going back has to leave exactly one entry fewer.
    const std::size_t depth = manager->SceneStack().size();
    platform::UISystem::Current().Input().PressKey(platform::KeyCode::Escape);
    ASSERT_TRUE(RunUntilScene(ESceneID::SplashScene));
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIBackKey"), 1);
    EXPECT_EQ(manager->SceneStack().size(), depth - 1);
}

TEST_F(SampleScreensTest, SamplePopupLogsAndClosesFromItsCloseHandler) {
    // The dynamic_cast also checks that the popup was built as the class named in its row. A wrong
    // class or a failed ShowPopup gives null, and the assertion stops the test there.
    auto* popup = dynamic_cast<MyUGUISamplePopup*>(manager->ShowPopup(static_cast<EPopupID>(3)));
    ASSERT_NE(popup, nullptr);
    engine->RunFrames(3);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIInit"), 1);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIEnter"), 1);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIVisible"), 1);
    // Closing is only finished by later frames, hence the run before Exit and Invisible are
    // counted.
    popup->_OnClickClose();
    engine->RunFrames(3);
    EXPECT_EQ(Count("MyUGUISamplePopup", "_OnClickClose"), 1);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIExit"), 1);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIInvisible"), 1);
}

TEST_F(SampleScreensTest, BackKeyOnTheSamplePopupClosesItThroughTheManager) {
    auto* popup = dynamic_cast<MyUGUISamplePopup*>(manager->ShowPopup(static_cast<EPopupID>(3)));
    ASSERT_NE(popup, nullptr);
    engine->RunFrames(3);
    // Goes in through the input system, so the manager has to route the key to the popup, unlike
    // the direct call to the close handler in the test above.
    platform::UISystem::Current().Input().PressKey(platform::KeyCode::Escape);
    engine->RunFrames(5);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIBackKey"), 1);
    EXPECT_EQ(Count("MyUGUISampleScene", "OnUGUIBackKey"), 0);
    EXPECT_EQ(Count("MyUGUISamplePopup", "OnUGUIInvisible"), 1);
    // Either sign of closing is enough: not showing, or no longer in Update.
    EXPECT_FALSE(popup->IsShowing() && popup->State() == EBaseState::Update);
}

TEST(SampleHUD, OwnHooksLogBesideTheBaseHooks) {
    platform::Engine engine;
    platform::LogCapture log;
    MyUGUISampleHUD hud("HUD", "");
    MyUGUIHUDBase& base = hud;
    // The null is cast so that its type picks the overload taking a pointer. The sample HUD's own
    // hook takes a MyUGUIScene reference instead, so it must stay silent here.
    base.OnUGUISceneSwitch(static_cast<MyUGUISceneBase*>(nullptr));  // reaches the base's version
    EXPECT_FALSE(log.Contains(platform::LogLevel::Info, "OnUGUISceneSwitch"));
    // Built without a manager or resources; only its type matters to the hook.
    PlainScreen screen(ESceneID::GameScene, "Game", false, false, 0, 0);
    hud.OnUGUISceneSwitch(static_cast<MyUGUIScene&>(screen));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "[MyUGUISampleHUD] OnUGUISceneSwitch()"));
}

TEST(MaterialDemos, DissolveRampsTheThresholdAndRotateSpins) {
    platform::Engine engine;
    auto* go = platform::GameObject::Create("Dissolving", nullptr);
    auto* renderer = go->AddComponent<platform::MeshRenderer>();
    // One material that several renderers could share. The test later checks that the demo leaves
    // it alone.
    auto shared = std::make_shared<platform::Material>();
    renderer->sharedMaterial = shared;
    auto* dissolve = go->AddComponent<MyClasses_Dissolve_Script_Dissolve>();
    auto* rotate = go->AddComponent<MyClasses_Electricity_Script_Rotate>();
    // At 60 frames a second 150 frames are 2.5 s. The threshold is then at 0.5, and 12.5 degrees
    // of turn means 5 degrees a second.
    engine.RunFrames(150);  // 2.5 s
    ASSERT_TRUE(dissolve->GetMaterial());
    // Both must give the same instance, or the ramp would be written to a material that the
    // renderer doesn't draw with.
    EXPECT_EQ(dissolve->GetMaterial(), renderer->GetMaterial());
    EXPECT_NEAR(renderer->GetMaterial()->GetFloat("_Alpha_Clip_Threshold"), 0.5f, 1e-3f);
    // The ramp goes to the renderer's own copy. Written to the shared material, it would dissolve
    // every object that uses it.
    EXPECT_FALSE(shared->HasProperty("_Alpha_Clip_Threshold"));
    EXPECT_NEAR(go->GetTransform()->LocalEulerAngles().y, 12.5f, 1e-3f);
    (void)rotate;

    // A ramp divided by this duration would divide by zero. The threshold has to keep its last
    // value, 0.5, instead of turning into infinity or NaN.
    dissolve->_duration = 0.0f;  // no ramp, no failure
    engine.RunFrames(2);
    EXPECT_NEAR(renderer->GetMaterial()->GetFloat("_Alpha_Clip_Threshold"), 0.5f, 1e-3f);
}

}  // namespace

namespace {

TEST(SampleListItems, StoreTheirDataAndReloadQuietly) {
    platform::Engine engine;
    // Makes the classes known by name, the way layouts refer to them. Without it the lookups below
    // would find nothing.
    RegisterToolkitSampleComponents();
    auto& types = platform::ComponentTypes();
    for (const char* name : {"MyUGUISampleReusableListItemView", "MyUGUISampleReusableListItemView2",
                             "MyUGUISampleReusableListViewItem", "MyClasses_Dissolve_Script_Dissolve"}) {
        EXPECT_TRUE(types.Has(name)) << name;
    }
    auto* go = platform::GameObject::Create<platform::RectTransform>("Item", nullptr);
    auto* item = go->AddComponent<MyUGUISampleReusableListItemView>();
    // Wrapped in std::string on purpose: any_cast needs the exact stored type, and a bare literal
    // would be kept as a const char* and make the cast below throw.
    item->SetData(4, std::string("four"));
    item->OnReload();
    EXPECT_EQ(item->Index(), 4);
    EXPECT_EQ(std::any_cast<std::string>(item->Model()), "four");
    // A second view on the same object; each keeps its own index, 4 and 2.
    auto* item2 = go->AddComponent<MyUGUISampleReusableListItemView2>();
    item2->SetData(2, 7);
    item2->OnReload();
    EXPECT_EQ(item2->Index(), 2);
    auto* viewItem = go->AddComponent<MyUGUISampleReusableListViewItem>();
    // Reloaded without any data set before: it must cope with that, and its index is still the
    // initial 0.
    viewItem->OnReload();
    EXPECT_EQ(viewItem->Index(), 0);
}

}  // namespace
