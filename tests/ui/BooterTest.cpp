// The boot component's modes, and the shipped configuration assets.
#include "UIAppFixture.h"

#include "ui/MyUGUIConfig.h"

namespace uitest {

// Boots the test app through the boot component in its different modes, then checks that the
// shipped assets parse and agree with the forms built in code. The fixture puts each booter on an
// inactive object, so a test can set fields and add listeners first; activating that object starts
// the boot. The two asset tests do without the fixture and make their own engine, rooted at the
// shipped resources. Describe turns an object tree into text, so that two forms compare as
// strings.
class BooterTest : public UIAppTest {
protected:
    MyUGUIBooter* MakeBooter(MyUGUIBooter::EBootMode mode) {
        auto* go = platform::GameObject::Create("Booter");
        // Switched off before the component is added, so the boot does not start while its mode
        // and scene are still unset. The caller has to activate the object once its listeners are
        // in place.
        go->SetActive(false);
        auto* booter = go->AddComponent<MyUGUIBooter>();
        booter->_bootMode = mode;
        booter->_defaultSceneID = ESceneID::SplashScene;
        return booter;
    }
};

TEST_F(BooterTest, FixedDelayWaitsOnTheBooterAndWaitingModeWaitsForItsListener) {
    WriteDefaultConfig();
    StartEngine();
    MyUGUIBooter* booter = MakeBooter(MyUGUIBooter::EBootMode::FixedTimeDelay);
    booter->_delayTimeOnDevice = 0.5f;
    int pre = 0, post = 0;
    booter->_onPreShow.AddListener([&] { ++pre; });
    booter->_onPostShow.AddListener([&] { ++post; });
    booter->GetGameObject()->SetActive(true);
    // At 60 frames a second ten frames are about 0.17 s, well inside the 0.5 s delay: the pre-show
    // event has come, the post-show one has not.
    engine->RunFrames(10);
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(post, 0);
    EXPECT_FALSE(MyUGUIBooter::IsBooted());
    // Up to 60 more frames, about a second, cover the rest of the delay and the showing of the
    // scene.
    ASSERT_TRUE(RunUntilScene(ESceneID::SplashScene, 60));
    EXPECT_EQ(post, 1);
    EXPECT_TRUE(MyUGUIBooter::IsBooted());
}

TEST_F(BooterTest, WaitingModeShowsWhenTheListenerIsReady) {
    WriteDefaultConfig();
    StartEngine();
    MyUGUIBooter* booter = MakeBooter(MyUGUIBooter::EBootMode::WaitForInitializing);
    std::function<void()> show;
    // The listener keeps the callback instead of calling it, which holds the boot until the test
    // decides.
    booter->_onPreShowSync.AddListener([&](std::function<void()> ready) { show = std::move(ready); });
    booter->GetGameObject()->SetActive(true);
    engine->RunFrames(5);
    EXPECT_FALSE(MyUGUIBooter::IsBooted());
    // Calling an empty std::function throws, so the test stops here if the listener was not
    // reached.
    ASSERT_TRUE(show);
    show();
    // No frame runs between the callback and this check: the booted flag turns within the call,
    // while the scene may take some frames more.
    EXPECT_TRUE(MyUGUIBooter::IsBooted());
    EXPECT_TRUE(RunUntilScene(ESceneID::SplashScene, 60));
}

TEST_F(BooterTest, CustomShowRaisesItsEventInsteadAndSetsTheSwitches) {
    WriteDefaultConfig();
    StartEngine();
    // Set to the opposite of what the booter should leave, so the check after activation proves
    // that the booter wrote it.
    MyCompileFlag::DEBUG_MY_UI = true;
    MyUGUIBooter* booter = MakeBooter(MyUGUIBooter::EBootMode::Instant);
    booter->_showMode = MyUGUIBooter::EShowMode::Custom;
    int custom = 0;
    booter->_onCustomShow.AddListener([&] { ++custom; });
    booter->GetGameObject()->SetActive(true);
    // Checked before any frame has run: the switches are set during the activation itself.
    EXPECT_FALSE(MyCompileFlag::DEBUG_MY_UI);
    EXPECT_TRUE(MyCompileFlag::ENGINE_ANDROID);
    engine->RunFrames(3);
    EXPECT_EQ(custom, 1);
    EXPECT_TRUE(MyUGUIBooter::IsBooted());
    // In custom mode the event stands in for showing the default scene, so the manager has no
    // current scene although the boot is complete.
    EXPECT_EQ(MyUGUIManager::Instance()->CurrentScene(), nullptr);
}

TEST(ShippedConfigTest, TheGameConfigurationAssetsRead) {
    platform::EngineOptions options;
    options.resourceRoot = QM_RESOURCE_ROOT;
    platform::Engine engine(std::move(options));
    auto scenes = MyUGUIConfigEngineScenes::Load("Configs/UGUI/MyUGUIConfigEngineScenes.asset");
    ASSERT_NE(scenes, nullptr);
    // An assertion, since the entries are indexed below.
    ASSERT_EQ(scenes->ListEngineScene.size(), 2u);
    EXPECT_EQ(scenes->ListEngineScene[0].SceneName, "MainEngineScene");
    EXPECT_EQ(scenes->ListEngineScene[0].ListScene.size(), 3u);
    // The framework's samples: their own engine scene with the sample HUD.
    EXPECT_EQ(scenes->ListEngineScene[1].SceneName, "SamplesEngineScene");
    EXPECT_EQ(scenes->ListEngineScene[1].HUDScriptName, "MyUGUISampleHUD");
    EXPECT_EQ(scenes->ListEngineScene[1].ListScene.size(), 10u);
    auto popups = MyUGUIConfigPopups::Load("Configs/UGUI/MyUGUIConfigPopups.asset");
    ASSERT_NE(popups, nullptr);
    ASSERT_EQ(popups->ListPopup.size(), 17u);
    // Entries 8 and 14 share this script name, so a script name alone does not identify a popup;
    // the position in the list counts.
    EXPECT_EQ(popups->ListPopup[8].ScriptName, "MyUGUIPopup2Buttons");
    EXPECT_EQ(popups->ListPopup[13].ScriptName, "MyUGUISamplePopup");
    EXPECT_EQ(popups->ListPopup[14].ScriptName, "MyUGUIPopup2Buttons");  // the consent dialog
    EXPECT_EQ(popups->ListPopup[0].PrefabNameIndexCanvas, -1);
}

}  // namespace uitest

#include <functional>
#include <sstream>

#include "platform/Image.h"
#include "platform/Button.h"
#include "platform/RectTransform.h"
#include "platform/Template.h"
#include "ui/widgets/MyUGUIButton.h"

namespace uitest {

// Everything of a code-built form that shows or behaves, written out so that
// two forms compare as texts: names, activity, rectangles, images, buttons.
std::string Describe(platform::GameObject* go) {
    // Floats go out with the stream's default six significant digits, so smaller differences do
    // not make two forms unequal.
    std::ostringstream out;
    out << go->Name() << (go->ActiveSelf() ? "" : " (inactive)") << "\n";
    if (auto* rt = platform::GetRectTransform(go))
        out << " rect " << rt->AnchorMin().x << "," << rt->AnchorMin().y << " " << rt->AnchorMax().x << ","
            << rt->AnchorMax().y << " pivot " << rt->Pivot().x << "," << rt->Pivot().y << " size " << rt->SizeDelta().x
            << "," << rt->SizeDelta().y << " at " << rt->AnchoredPosition().x << "," << rt->AnchoredPosition().y << "\n";
    if (auto* image = go->GetComponent<platform::Image>()) {
        const platform::Color c = image->GetColor();
        out << " image " << c.r << "," << c.g << "," << c.b << "," << c.a << (image->Enabled() ? "" : " off")
            << (image->RaycastTarget() ? " catches touches" : "") << "\n";
    }
    if (auto* button = go->GetComponent<platform::Button>()) {
        out << " button transition " << static_cast<int>(button->transition) << " colours "
            << button->colors.normalColor.r << button->colors.highlightedColor.g << button->colors.pressedColor.b
            << button->colors.disabledColor.a << "\n";
    }
    if (auto* button = go->GetComponent<MyUGUIButton>())
        out << " my button press " << static_cast<int>(button->PressAnimationType()) << " click "
            << static_cast<int>(button->ClickAnimationType()) << " sound \"" << button->SoundResourcePath() << "\"\n";
    // Depth first in child order, so the same children in another order give another text.
    for (platform::Transform* child : go->GetTransform()->Children()) out << Describe(child->GetGameObject());
    return out.str();
}

TEST(ShippedConfigTest, TheSpecialityTemplatesMatchTheBuiltInForms) {
    platform::EngineOptions options;
    options.resourceRoot = QM_RESOURCE_ROOT;
    platform::Engine engine(std::move(options));
    platform::UISystem::Current();
    MyUGUIManager::RegisterFrameworkClasses();
    // Capturing starts after the set-up and before the first load, so the error count at the end
    // covers the loading and instantiating of both templates.
    platform::LogCapture log;
    struct Case {
        const char* path;
        std::function<platform::GameObject*()> builtIn;
        bool isShippedInactive;  // the overlay waits switched off until a popup shows
    };
    const Case cases[] = {
        {"Prefabs/UGUI/Extras/SceneFading", &MyUGUISceneFading::CreateTemplate, false},
        {"Prefabs/UGUI/Extras/PopupOverlay", &MyUGUIPopupOverlay::CreateTemplate, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto shipped = platform::Resources::Load<platform::Template>(c.path);
        ASSERT_NE(shipped, nullptr);
        platform::GameObject* fromFile = shipped->Instantiate(nullptr);
        // Instantiating adds a suffix that the built-in form lacks: a name such as Foo(Clone) is
        // cut back to Foo. Without the suffix, find gives npos and the whole name stays.
        fromFile->SetName(fromFile->Name().substr(0, fromFile->Name().find("(Clone)")));
        EXPECT_EQ(fromFile->ActiveSelf(), !c.isShippedInactive);
        // The shipped state has been checked by now. Describe marks inactive objects, so the
        // overlay must be switched on to equal its built-in form.
        fromFile->SetActive(true);
        EXPECT_EQ(Describe(fromFile), Describe(c.builtIn()));
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

}  // namespace uitest
