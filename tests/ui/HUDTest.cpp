// The HUD machine: the HUD follows the screens that show it and hears of
// screen switches and popups; float popups run beside the popups.
#include "UIAppFixture.h"

namespace uitest {

// Notes each HUD hook in the shared journal, so the tests can check what the HUD was told. Enter
// and exit run the base first and then write their entry; the switch and popup hooks only write
// theirs and don't call the base.
class TestHUD : public MyUGUIHUD {
public:
    explicit TestHUD(std::string prefab) : MyUGUIHUD(std::move(prefab)) {}
    void OnUGUIEnter() override {
        MyUGUIHUD::OnUGUIEnter();
        Journal().push_back("HUD.Enter");
    }
    void OnUGUIExit() override {
        MyUGUIHUD::OnUGUIExit();
        Journal().push_back("HUD.Exit");
    }
    void OnUGUISceneSwitch(MyUGUIScene* scene) override {
        // A null scene is written as "none", so the entry can be made without reading through the
        // pointer.
        Journal().push_back("HUD.Switch:" + (scene ? scene->PrefabName() : std::string("none")));
    }
    void OnUGUIPopupShow(MyUGUIPopup* popup) override {
        Journal().push_back("HUD.Popup:" + (popup ? popup->PrefabName() : std::string("none")));
    }
    using MyUGUIHUD::OnUGUIPopupShow;
    using MyUGUIHUD::OnUGUISceneSwitch;
};

class HUDTest : public UIAppTest {
protected:
    void WriteHUDConfig() {
        // The config finds the class by this string, so it must match HUDScriptName below.
        MyUGUIManager::HUDClasses().Ensure<TestHUD>("TestHUD");
        WriteTemplate("Prefabs/UGUI/HUDs/Bar", PlainTemplate("Bar"));
        // Game is the one row with IsHideHUD set. The flag has to be set before the row is copied
        // into the screens array.
        json hidden = ScreenRow(1, "Game", 0, 0);
        hidden["IsHideHUD"] = true;
        json screens = json::array({ScreenRow(2, "Splash", 0, 0), ScreenRow(0, "Menu", 0, 0), hidden});
        json engineScene = {{"ID", 0},
                            {"SceneName", "MainEngineScene"},
                            {"HUDScriptName", "TestHUD"},
                            {"HUDPrefabNameCanvas", "Bar"},
                            {"ListScene", screens}};
        WriteConfig({{"kind", "config"}, {"ListEngineScene", json::array({engineScene})}},
                    {{"kind", "config"}, {"ListPopup", json::array({PopupRow(3, "TestPopup", "Setting")})}});
    }
};

TEST_F(HUDTest, HUDEntersWithItsScreensAndHearsOfSwitchesAndPopups) {
    WriteHUDConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    engine->RunFrames(2);
    ASSERT_NE(m->CanvasOnTopHUD(), nullptr);
    EXPECT_EQ(m->CanvasOnTop()->GetTransform()->GetChild(0)->GetGameObject(), m->CanvasOnTopHUD());
    MyUGUIHUD* hud = m->CurrentHUD();
    // This pointer is used to the end of the test, so the HUD object has to survive being hidden
    // on Game.
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Has("HUD.Enter"));
    EXPECT_EQ(hud->State(), EBaseState::Update);
    ASSERT_NE(hud->GameObjectCanvas(), nullptr);
    EXPECT_TRUE(hud->GameObjectCanvas()->ActiveSelf());

    m->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    EXPECT_TRUE(Has("HUD.Switch:Menu"));
    m->ShowPopup(EPopupID::SettingPopup);
    engine->RunFrames(2);
    EXPECT_TRUE(Has("HUD.Popup:Setting"));

    // A screen that hides the HUD sends it away; the next one that shows it brings it back.
    Journal().clear();
    m->ShowScene(ESceneID::GameScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
    // The journal was cleared just before the switch, so this entry can only come from leaving for
    // Game.
    EXPECT_TRUE(Has("HUD.Exit"));
    EXPECT_FALSE(hud->GameObjectCanvas()->ActiveSelf());
    m->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    engine->RunFrames(2);
    // The clear also dropped the first "HUD.Enter", so this one proves a second entry.
    EXPECT_TRUE(Has("HUD.Enter"));
    EXPECT_TRUE(hud->GameObjectCanvas()->ActiveSelf());
}

TEST_F(HUDTest, FloatPopupsAreNewPerShowAndOutliveScreenSwitches) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    MyUGUIPopup* a = m->ShowFloatPopup(EPopupID::SettingPopup);
    // The same id gives a second object while the first is still open, so the list holds two.
    MyUGUIPopup* b = m->ShowFloatPopup(EPopupID::SettingPopup);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(m->ListFloatPopup().size(), 2u);
    engine->RunFrames(3);
    EXPECT_EQ(a->State(), EBaseState::Update);
    m->ShowScene(ESceneID::MainMenuScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // An ordinary popup would be hidden by entering the new screen; a float popup keeps its Update
    // state.
    EXPECT_EQ(a->State(), EBaseState::Update);
    // The current float popup is the one shown last, so b goes to Idle here, not a.
    m->HideCurrentFloatPopup();
    engine->RunFrames(3);
    EXPECT_EQ(b->State(), EBaseState::Idle);
}

}  // namespace uitest
