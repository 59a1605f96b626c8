// The screen manager driven frame by frame through a small app: boot, screen
// switches with fades, the screen stack and the back key, configuration errors.
#include "UIAppFixture.h"

#include "platform/Image.h"
#include "ui/MyUGUILoadingIndicator.h"

namespace uitest {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own. They follow
// the app through Journal(), a list of lines such as "Menu.Enter" whose order shows the order of
// the calls.
class ScreenManagerTest : public UIAppTest {};

// Checks the state right after booting: the two canvases, the order of the layers, and the first
// screen's view. A second booter must then leave all of it alone.
TEST_F(ScreenManagerTest, BootLoadsTheEngineSceneAndShowsTheDefaultScreen) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(engine->ActiveScene().Name(), "MainEngineScene");
    EXPECT_TRUE(MyUGUIBooter::IsBooted());
    ASSERT_NE(m->Canvas(), nullptr);
    EXPECT_EQ(m->Canvas()->sortingOrder, -1000);
    EXPECT_EQ(m->CanvasOnTop()->sortingOrder, 1000);
    // The layers end the top canvas in this order; no HUD layer without a HUD.
    auto* top = m->CanvasOnTop()->GetTransform();
    // The count is asserted, not just expected, because the GetChild calls below need those three
    // children to exist.
    ASSERT_EQ(top->ChildCount(), 3);
    EXPECT_EQ(top->GetChild(0)->GetGameObject()->Name(), "Popups");
    EXPECT_EQ(top->GetChild(1)->GetGameObject()->Name(), "FloatPopups");
    EXPECT_EQ(top->GetChild(2)->GetGameObject()->Name(), "LoadingIndicator");
    EXPECT_EQ(m->CanvasOnTopHUD(), nullptr);
    EXPECT_NE(m->CurrentSceneFading(), nullptr);
    EXPECT_EQ(m->DesignResolution().x, 1080.0f);
    // The screen's view was made from its template under "Canvas" and shows.
    MyUGUIScene* splash = m->CurrentScene();
    ASSERT_NE(splash->GameObjectCanvas(), nullptr);
    EXPECT_EQ(splash->GameObjectCanvas()->Name(), "Splash");
    EXPECT_TRUE(splash->GameObjectCanvas()->ActiveSelf());
    EXPECT_EQ(splash->GameObjectCanvas()->GetTransform()->Parent(), m->Canvas()->GetTransform());
    EXPECT_LT(IndexOf("Splash.Init"), IndexOf("Splash.Enter"));

    // A booter in a later scene boots nothing again.
    Journal().clear();
    auto* again = platform::GameObject::Create("Booter2")->AddComponent<MyUGUIBooter>();
    again->_defaultSceneID = ESceneID::GameScene;
    engine->RunFrames(3);
    EXPECT_EQ(m->CurrentScene()->ID(), ESceneID::SplashScene);
    EXPECT_TRUE(Journal().empty());
}

// One long run in which each step starts from the stack and the current screen left by the step
// before, so the order of the blocks matters.
TEST_F(ScreenManagerTest, SwitchingScreensFadesOutThenInAndKeepsTheStack) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    m->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // `enterAlpha` holds how dark the fade was when the screen entered: 0 is clear, 1 is fully
    // black.
    auto* menu = static_cast<TestScreen*>(m->CurrentScene());
    // The splash fades in and out in no time: no black frame before the menu.
    EXPECT_EQ(menu->enterAlpha, 0.0f);

    Journal().clear();
    m->ShowScene(ESceneID::GameScene);
    std::int64_t start = engine->FrameCount();
    ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
    const std::int64_t frames = engine->FrameCount() - start;
    // 0.2 s out and 0.2 s in at 60 frames per second, plus the hand-over frames.
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 30);
    auto* game = static_cast<TestScreen*>(m->CurrentScene());
    EXPECT_GE(game->enterAlpha, 1.0f);  // the menu had faded out to black
    EXPECT_LT(IndexOf("Menu.Exit"), IndexOf("Menu.Invisible"));
    EXPECT_LT(IndexOf("Menu.Invisible"), IndexOf("Game.Init"));
    EXPECT_LT(IndexOf("Game.Init"), IndexOf("Game.Enter"));
    EXPECT_LT(IndexOf("Game.Enter"), IndexOf("Game.Visible"));
    EXPECT_FALSE(menu->GameObjectCanvas()->ActiveSelf());
    EXPECT_FALSE(m->CurrentSceneFading()->IsFading());
    EXPECT_EQ(m->PreviousScene(), menu);

    // The stack now holds the splash, the menu and the game. Back drops the game and leaves two
    // entries with the menu last.
    ASSERT_EQ(m->SceneStack().size(), 3u);
    // Back walks the stack: the menu again, and the stack ends there.
    EXPECT_TRUE(m->Back());
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    ASSERT_EQ(m->SceneStack().size(), 2u);
    EXPECT_EQ(m->SceneStack().back()->ID(), static_cast<int>(ESceneID::MainMenuScene));
    // A loaded screen initialises only once.
    int inits = 0;
    // The journal was last cleared after the menu's first start, so a "Menu.Init" line here could
    // only come from initialising it a second time.
    for (const auto& line : Journal()) inits += line == "Menu.Init" ? 1 : 0;
    EXPECT_EQ(inits, 0);

    // Asking for the running screen changes nothing but the stack.
    Journal().clear();
    m->ShowScene(ESceneID::MainMenuScene);
    engine->RunFrames(3);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(m->CurrentScene()->State(), EBaseState::Update);

    // Only the last of two quick requests is shown.
    Journal().clear();
    // Both requests are made before any frame runs, so the second replaces the first and the game
    // is not entered. The splash is then the only entry on the stack, and Back returns false for
    // want of an earlier screen.
    m->ShowScene(ESceneID::GameScene);
    m->ShowScene(ESceneID::SplashScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::SplashScene));
    EXPECT_FALSE(Has("Game.Enter"));
    EXPECT_EQ(m->SceneStack().size(), 1u);
    EXPECT_FALSE(m->Back());
}

TEST_F(ScreenManagerTest, SceneCallbacksFireOnceInOrder) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    std::vector<std::string> calls;
    // The first two callbacks add the journal's newest line to their own name, which pins the
    // moment they run: "pre" after the menu's Init but before its Enter, "post" straight after
    // Enter. Reading back() needs a journal that is not empty, and booting has already filled it.
    m->ShowScene(
        ESceneID::MainMenuScene, false, true, [&] { calls.push_back("pre:" + Journal().back()); },
        [&] { calls.push_back("post:" + Journal().back()); }, [&] { calls.push_back("visible"); });
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // Three more frames give a callback that fires late or twice the chance to push the count
    // above 3.
    engine->RunFrames(3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "pre:Menu.Init");
    EXPECT_EQ(calls[1], "post:Menu.Enter");
    EXPECT_EQ(calls[2], "visible");
}

// Presses the back key in three situations, from the most to the least shielded screen, then tries
// Back under the loading indicator. The journal tells who received the key.
TEST_F(ScreenManagerTest, BackKeyReachesTheScreenOnlyWithoutPopupOrIndicator) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    m->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));

    // With a popup current, the key goes to the popup, whose default is Back: it closes.
    Journal().clear();
    MyUGUIPopup* setting = m->ShowPopup(EPopupID::SettingPopup);
    ASSERT_NE(setting, nullptr);
    engine->RunFrames(3);
    EXPECT_EQ(m->CurrentPopup(), setting);
    Input().PressKey(platform::KeyCode::Escape);
    engine->RunFrames(3);
    EXPECT_TRUE(Has("Setting.BackKey"));
    EXPECT_FALSE(Has("Menu.BackKey"));
    EXPECT_EQ(setting->State(), EBaseState::Idle);
    EXPECT_EQ(m->CurrentPopup(), nullptr);

    // Without one the screen gets it and goes back to the splash.
    Input().PressKey(platform::KeyCode::Escape);
    ASSERT_TRUE(RunUntilScene(ESceneID::SplashScene));
    EXPECT_TRUE(Has("Menu.BackKey"));

    // While the loading indicator shows, Back does nothing.
    m->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    m->ShowLoadingIndicator();
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    EXPECT_FALSE(m->Back());
    // A delay of zero hides the indicator within the call, so Back works again without a frame in
    // between.
    m->HideLoadingIndicator(0.0f);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    EXPECT_TRUE(m->Back());
}

// Five screens flagged for early initialisation are worked off at two per frame, which gives 2, 2
// and 1. The splash row lacks the flag and is the one shown.
TEST_F(ScreenManagerTest, PreInitialisationRunsTwoScreensPerFrame) {
    json list = json::array();
    for (int i = 0; i < 5; ++i) list.push_back(ScreenRow(10 + i, "Menu", 0, 0, true));
    list.push_back(ScreenRow(2, "Splash", 0, 0));
    WriteConfig({{"kind", "config"}, {"ListEngineScene", {{{"ID", 0}, {"SceneName", "MainEngineScene"}, {"ListScene", list}}}}},
                {{"kind", "config"}, {"ListPopup", json::array()}});
    StartEngine();
    MyUGUIManager* m = MyUGUIManager::Instance();
    // Started by hand instead of through Boot, so that the frames can be stepped and counted one
    // at a time from the beginning.
    m->ShowEngineScene(EEngineSceneID::MainEngineScene, ESceneID::SplashScene);
    std::vector<int> initsPerFrame;
    for (int frame = 0; frame < 8; ++frame) {
        // Only journal lines added by this one Step are counted. Frames without an init are left
        // out of the result, so the test fixes the size of the batches but not the frame in which
        // they start.
        const std::size_t before = Journal().size();
        engine->Step();
        int inits = 0;
        for (std::size_t i = before; i < Journal().size(); ++i) inits += Journal()[i] == "Menu.Init" ? 1 : 0;
        if (inits > 0) initsPerFrame.push_back(inits);
    }
    EXPECT_EQ(initsPerFrame, (std::vector<int>{2, 2, 1}));
}

TEST_F(ScreenManagerTest, DamagedOrUnsafeConfigurationIsReportedAndSurvived) {
    // The capture starts ahead of the engine so that errors logged while the configuration is read
    // are kept.
    platform::LogCapture log;
    // A damaged engine-scene asset and a popup row naming an unregistered class.
    Write("Configs/UGUI/MyUGUIConfigEngineScenes.asset.json", "{ \"kind\": \"config\", \"ListEngineScene\": [");
    Write("Configs/UGUI/MyUGUIConfigPopups.asset.json",
          json{{"kind", "config"},
               {"ListPopup", {PopupRow(3, "Engine", "Setting"), PopupRow(4, "TestPopup", "Missing"), "junk"}}}
              .dump());
    StartEngine();
    MyUGUIManager* m = MyUGUIManager::Instance();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "[MyUGUIManagerBase] _InitConfig(): Could not scene config file."));
    EXPECT_TRUE(m->ListEngineScene().empty());
    // The "junk" entry is a string, not a row, and is dropped. The other two are kept whether or
    // not they can be built, since the class name is checked only when the popup is shown.
    EXPECT_EQ(m->PopupConfigs().size(), 2u);
    // With no engine scenes read, the request has nothing to load; it must pass quietly and leave
    // no current screen.
    m->ShowEngineScene(EEngineSceneID::MainEngineScene, ESceneID::SplashScene);
    engine->RunFrames(3);
    EXPECT_EQ(m->CurrentScene(), nullptr);

    // Only registered classes can be built from a configured name.
    EXPECT_EQ(m->ShowPopup(EPopupID::SettingPopup), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "\"Engine\" is not a registered popup class."));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "[MyUGUIManagerBase] _ShowPopup(): Could not create popup SettingPopup. Please re-check popup config."));
    EXPECT_EQ(m->ShowPopup(EPopupID::ResultPopup), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Could not create popup ResultPopup."));
}

// An engine scene that names a HUD without a template ends the whole reading, not just its own
// row. Its screen list is lost, and so is the popup row, although that row has nothing to do with
// the HUD.
TEST_F(ScreenManagerTest, HUDWithoutTemplateStopsTheReading) {
    platform::LogCapture log;
    WriteConfig({{"kind", "config"},
                 {"ListEngineScene",
                  {{{"ID", 0}, {"SceneName", "MainEngineScene"}, {"HUDScriptName", "SampleHUD"},
                    {"HUDScriptPath", "Samples/SampleHUD"}, {"ListScene", {ScreenRow(2, "Splash", 0, 0)}}}}}},
                {{"kind", "config"}, {"ListPopup", {PopupRow(3, "TestPopup", "Setting")}}});
    StartEngine();
    MyUGUIManager* m = MyUGUIManager::Instance();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "] _InitConfig(): HUD prefab of Samples/SampleHUD is empty. Please setup it on Menu Bar."));
    EXPECT_TRUE(m->ListEngineScene().empty());
    EXPECT_TRUE(m->PopupConfigs().empty());
}

TEST_F(ScreenManagerTest, LaterPopupRowWithTheSameIdWins) {
    WriteConfig({{"kind", "config"}, {"ListEngineScene", json::array()}},
                {{"kind", "config"}, {"ListPopup", {PopupRow(3, "TestPopup", "Pause"), PopupRow(3, "TestPopup", "Setting")}}});
    StartEngine();
    // Rows are kept by ID, so the second row with ID 3 replaces "Pause" with "Setting". at()
    // throws if the ID is absent, which would fail the test as well.
    EXPECT_EQ(MyUGUIManager::Instance()->PopupConfigs().at(3).PrefabNameCanvas, "Setting");
}

// The manager's name operations, reached through a probe of the class.
struct NameProbe : MyUGUIManager {
    using MyUGUIManager::_GetEngineSceneName;
    using MyUGUIManager::_GetPopupName;
    using MyUGUIManager::_GetSceneName;
};

// The probe's using-declarations make the three name functions public, so they can be called on a
// bare object without an engine or a configuration.
TEST_F(ScreenManagerTest, NameOperationsUseTheEnumerations) {
    NameProbe probe;
    struct Case {
        // A pointer to a base-class member function converts to one of the derived class, so
        // functions that NameProbe merely inherits fit here.
        std::string (NameProbe::*name)(int);
        int id;
        const char* expected;
    };
    // A value without an enumerator comes back as its number in text. The popup values 13 and 17
    // matter most: 14 and 16 around them have names, so a plain range check would not be enough.
    const Case cases[] = {
        {&NameProbe::_GetEngineSceneName, 0, "MainEngineScene"},
        {&NameProbe::_GetEngineSceneName, 1, "1"},
        {&NameProbe::_GetSceneName, 0, "MainMenuScene"},
        {&NameProbe::_GetSceneName, 1, "GameScene"},
        {&NameProbe::_GetSceneName, 2, "SplashScene"},
        {&NameProbe::_GetSceneName, -1, "-1"},
        {&NameProbe::_GetPopupName, 0, "Dialog0ButtonPopup"},
        {&NameProbe::_GetPopupName, 2, "Dialog2ButtonsPopup"},
        {&NameProbe::_GetPopupName, 8, "ReloadPopup"},
        {&NameProbe::_GetPopupName, 12, "LuckywheelPopup"},
        {&NameProbe::_GetPopupName, 13, "13"},
        {&NameProbe::_GetPopupName, 14, "ConsentPopup"},
        {&NameProbe::_GetPopupName, 16, "PlaceholderAdPopup"},
        {&NameProbe::_GetPopupName, 17, "17"},
        {&NameProbe::_GetPopupName, 42, "42"},
    };
    // The ID is added to the failure message, since the loop would otherwise not show which row
    // went wrong.
    for (const auto& c : cases) EXPECT_EQ((probe.*c.name)(c.id), c.expected) << c.id;

    // The error lines name popups the same way.
    WriteDefaultConfig();
    StartEngine();
    platform::LogCapture log;
    // 42 is cast in because no enumerator has that value. The final full stop in the expected
    // lines makes sure the name ends there, so "42" cannot match a longer number.
    EXPECT_EQ(MyUGUIManager::Instance()->ShowPopup(static_cast<EPopupID>(42)), nullptr);
    EXPECT_EQ(MyUGUIManager::Instance()->ShowPopup(EPopupID::ResultPopup), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Could not create popup 42."));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Could not create popup ResultPopup."));
}

// Separates the popup that is showing from the one made last. Pause is created after Setting, so a
// manager that picked the newest popup would send the key to Pause and leave Setting open.
TEST_F(ScreenManagerTest, BackKeyHidesTheShowingPopupNotTheLastMadeOne) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    // Setting is made first, Pause second; both closed, then Setting shown again.
    MyUGUIPopup* setting = m->ShowPopup(EPopupID::SettingPopup);
    setting->Hide();
    engine->RunFrames(3);
    MyUGUIPopup* pause = m->ShowPopup(EPopupID::PausePopup);
    pause->Hide();
    engine->RunFrames(3);
    int closes = 0;
    // Setting is already made, so its existing object is shown again, as the check for the same
    // pointer below confirms. The callback counts closings and must run exactly once.
    m->ShowPopup(EPopupID::SettingPopup, nullptr, [&](MyUGUIPopupBase*) { ++closes; });
    engine->RunFrames(2);
    ASSERT_EQ(m->CurrentPopup(), setting);
    Journal().clear();
    Input().PressKey(platform::KeyCode::Escape);
    engine->RunFrames(3);
    EXPECT_TRUE(Has("Setting.BackKey"));
    EXPECT_EQ(setting->State(), EBaseState::Idle);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(pause->State(), EBaseState::Idle);
    EXPECT_FALSE(pause->GameObjectCanvas()->ActiveSelf());
    // With nothing showing, hiding the current popup touches no closed one.
    m->HideCurrentPopup();
    EXPECT_EQ(pause->State(), EBaseState::Idle);
    EXPECT_EQ(setting->State(), EBaseState::Idle);
}

// The screen request has to wait until the engine scene has supplied the canvas. If the view were
// made earlier it would have no canvas as its parent and would not be active in the hierarchy.
TEST_F(ScreenManagerTest, ScreenAskedForWhileTheFirstEngineSceneLoadsGetsTheCanvas) {
    WriteDefaultConfig();
    StartEngine();
    MyUGUIManager* m = MyUGUIManager::Instance();
    m->ShowEngineScene(EEngineSceneID::MainEngineScene, ESceneID::SplashScene);
    m->ShowScene(ESceneID::MainMenuScene);  // the same frame: the engine scene is not loaded yet
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    platform::GameObject* view = m->CurrentScene()->GameObjectCanvas();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(m->Canvas(), nullptr);
    EXPECT_EQ(view->GetTransform()->Parent(), m->Canvas()->GetTransform());
    EXPECT_TRUE(view->ActiveInHierarchy());
    EXPECT_FALSE(Has("Splash.Init"));  // only the last request counts
}

// The base class is asked first on purpose: its Instance() must already create the app's manager,
// or the later call on the derived class would add a second one. The search by base type counts
// both kinds, so a size of 1 rules that out.
TEST_F(ScreenManagerTest, OneManagerWhicheverInstanceIsAskedFirst) {
    WriteDefaultConfig();
    StartEngine();
    MyUGUIManagerBase* core = MyUGUIManagerBase::Instance();
    MyUGUIManager* app = MyUGUIManager::Instance();
    EXPECT_EQ(core, app);
    EXPECT_EQ(engine->FindAll<MyUGUIManagerBase>().size(), 1u);
    EXPECT_EQ(MyUGUIManagerBase::Instance(), app);
}

}  // namespace uitest
