// Lifetimes of the delayed work of screens and popups: work tied to a popup's
// life is dropped once the popup goes, listeners added through the base go at
// exit, and the manager never points at a freed popup.
#include "UIAppFixture.h"

#include <functional>
#include <utility>

#include "content/AssetBundle.h"
#include "content/MyAssetBundleManager.h"
#include "foundation/MyUtilitiesScene.h"
#include "platform/WebRequest.h"
#include "ui/widgets/MyUGUIButton.h"
#include "tests/support/ExpectErrors.h"

namespace uitest {

// Keeps every request unanswered until the test answers them all.
class HeldWebClient final : public platform::WebClient {
public:
    // Stores the callback instead of calling it, which leaves the caller waiting for as long as
    // the test wants.
    void Get(const std::string& url, platform::WebCallback onDone) override {
        held.emplace_back(url, std::move(onDone));
    }
    // Moves the list out before calling back. A callback that starts another request then adds to
    // the empty held list and not to the one being walked: with two held and one started
    // meanwhile, two are answered and one stays held.
    void AnswerAllNotFound() {
        auto pending = std::move(held);
        held.clear();
        for (auto& [url, cb] : pending) {
            platform::WebResponse r;
            r.status = 404;
            r.error = "not found";
            cb(r);
        }
    }
    std::vector<std::pair<std::string, platform::WebCallback>> held;
};

// A popup that counts taps on its close button through a listener of the base.
class ListeningPopup : public TestPopup {
public:
    using TestPopup::TestPopup;
    // Adds a listener on each entry and relies on the base to remove it at exit. Without that
    // removal a second showing would count one tap twice. If the button isn't found, no listener
    // is added and taps stays as it is.
    void OnUGUIEnter() override {
        TestPopup::OnUGUIEnter();
        auto* go = MyUtilities::FindObjectInAllLayers(GameObjectCanvas(), "ButtonClose");
        if (auto* button = go ? go->GetComponent<MyUGUIButton>() : nullptr)
            AddListener(button->OnEventPointerClick(), [this](platform::PointerEventData&) { ++taps; });
    }
    // Not reset on entry, so the count runs on across showings.
    int taps = 0;
};

class LifetimeTest : public UIAppTest {
protected:
    void SetUp() override {
        UIAppTest::SetUp();
        MyUGUIManager::PopupClasses().Ensure<ListeningPopup>("ListeningPopup");
        MyUtilities::SetPersistentDataPath((root / "data").string());
        web = std::make_shared<HeldWebClient>();
        platform::WebRequest::SetClient(web);
        // Empties both bundle stores so that a bundle loaded by an earlier test can't satisfy a
        // popup without a request reaching the held client.
        MyAssetBundleManager::UnloadAll(true);
        AssetBundleCache::_ForgetLoaded();
    }
    // The base is torn down first, while the held client is still in place; then the client and
    // the bundles are dropped so that later tests don't inherit them.
    void TearDown() override {
        UIAppTest::TearDown();
        platform::WebRequest::SetClient(nullptr);
        MyAssetBundleManager::UnloadAll(true);
        AssetBundleCache::_ForgetLoaded();
    }
    // Two engine scenes: the main one (splash and menu) and a second one (game).
    MyUGUIManager* BootWithBundlePopups() {
        json screens = json::array({ScreenRow(2, "Splash", 0, 0), ScreenRow(0, "Menu", 0, 0)});
        json engineScene = {{"ID", 0}, {"SceneName", "MainEngineScene"}, {"ListScene", screens}};
        json second = {{"ID", 1}, {"SceneName", "SecondEngineScene"}, {"ListScene", json::array({ScreenRow(1, "Game", 0, 0)})}};
        json scenes = {{"kind", "config"}, {"ListEngineScene", json::array({engineScene, second})}};
        json dialog = PopupRow(0, "MyUGUIPopup0Button", "Dialog");
        json setting = PopupRow(3, "TestPopup", "Setting");
        // Works through pointers so that the rows themselves change, and has to run before they
        // are copied into popups. Row 5 gets no bundle, so ListeningPopup opens without waiting
        // for an answer.
        for (json* row : {&dialog, &setting}) {
            (*row)["AssetBundleURL"] = "https://cdn.example.com/bundles/ui";
            (*row)["AssetBundleVersion"] = 1;
        }
        json popups = {{"kind", "config"},
                       {"ListPopup", json::array({dialog, setting, PopupRow(5, "ListeningPopup", "Dialog")})}};
        WriteConfig(scenes, popups);
        StartEngine();
        // Registered before Boot, so that the scene can be built when a test switches to it.
        engine->RegisterScene("SecondEngineScene", [](platform::Scene&) {
            platform::GameObject::Create<platform::RectTransform>("Canvas")->AddComponent<platform::Canvas>();
            platform::GameObject::Create<platform::RectTransform>("CanvasOnTop")->AddComponent<platform::Canvas>();
        });
        return Boot(ESceneID::SplashScene);
    }
    // Calls the button's handler directly, so a tap reaches even a button whose popup is hidden.
    static void Click(MyUGUIButton* button) {
        platform::PointerEventData data;
        data.pointerPress = button->GetGameObject();
        button->OnPointerClick(data);
    }
    std::shared_ptr<HeldWebClient> web;
};

// Matches the ID 1 given to the second engine scene in BootWithBundlePopups.
constexpr auto kSecondEngineScene = static_cast<EEngineSceneID>(1);

// One way for a popup to go while its bundle is still being fetched.
struct GoneWhileWaiting {
    const char* name;
    EPopupID id;
    std::function<void(MyUGUIManager*, MyUGUIPopup*)> makeItGo;
};

TEST_F(LifetimeTest, BundleArrivingAfterItsPopupWentIsDropped) {
    // Both cases run on one manager, so the second starts from the state the first leaves behind.
    const GoneWhileWaiting cases[] = {
        {"repeatable dialog hidden", EPopupID::Dialog0ButtonPopup, [](MyUGUIManager*, MyUGUIPopup* p) { p->Hide(); }},
        {"popup list cleared by an engine-scene switch", EPopupID::SettingPopup,
         [](MyUGUIManager* m, MyUGUIPopup*) { m->ShowEngineScene(kSecondEngineScene, ESceneID::GameScene); }},
    };
    MyUGUIManager* m = BootWithBundlePopups();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyUGUIPopup* popup = m->ShowPopup(c.id);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->State(), EBaseState::LoadAssetBundle);
        // The first case's answers emptied this list, so a request held in the second case was
        // made since then, although both rows name the same bundle.
        ASSERT_FALSE(web->held.empty());
        // A weak pointer watches the popup without keeping it alive; a shared one would make the
        // expiry check below fail. Once it has expired, the raw popup pointer must not be used.
        std::weak_ptr<MyUGUIBase> watch = popup->weak_from_this();
        c.makeItGo(m, popup);
        engine->RunFrames(4);
        ASSERT_TRUE(watch.expired());
        EXPECT_EQ(m->CurrentPopup(), nullptr);
        {
            // The block limits the expected error to the late answer and the four frames after it.
            qmtest::ExpectErrors notFound("_DoLoadAssetBundle()");
            web->AnswerAllNotFound();  // the fetch fails and completes, after the popup went
            engine->RunFrames(4);
        }
        // The manager goes on stepping its screen.
        ASSERT_TRUE(engine->RunUntil(
            [m] { return m->CurrentScene() && m->CurrentScene()->State() == EBaseState::Update; }, 200));
    }
}

TEST_F(LifetimeTest, ListenersAddedThroughTheBaseGoAtExit) {
    MyUGUIManager* m = BootWithBundlePopups();
    auto* popup = dynamic_cast<ListeningPopup*>(m->ShowPopup(static_cast<EPopupID>(5)));
    ASSERT_NE(popup, nullptr);
    engine->RunFrames(2);
    // The button is kept across the hide, which works because this popup goes to Idle and keeps
    // its objects.
    auto* button = MyUtilities::FindObjectInAllLayers(popup->GameObjectCanvas(), "ButtonClose")->GetComponent<MyUGUIButton>();
    Click(button);
    EXPECT_EQ(popup->taps, 1);
    popup->Hide();
    engine->RunFrames(3);
    EXPECT_EQ(popup->State(), EBaseState::Idle);
    // The tap still reaches the hidden button, so taps stays at 1 only if the listener was removed
    // at exit.
    Click(button);
    EXPECT_EQ(popup->taps, 1);
    // Shown again: one listener, not two.
    m->ShowPopup(static_cast<EPopupID>(5));
    engine->RunFrames(2);
    Click(button);
    // One tap takes the count from 1 to 2; a leftover listener beside the new one would take it to
    // 3.
    EXPECT_EQ(popup->taps, 2);
}

TEST_F(LifetimeTest, EngineSceneSwitchEndsTheOpenPopups) {
    MyUGUIManager* m = BootWithBundlePopups();
    int closes = 0;
    MyUGUIPopup* popup = m->ShowPopup(static_cast<EPopupID>(5), nullptr, [&](MyUGUIPopupBase*) { ++closes; });
    ASSERT_NE(popup, nullptr);
    engine->RunFrames(2);
    ASSERT_EQ(m->CurrentPopup(), popup);
    // Nothing calls Hide here, so the close callback has to come from the switch itself. The popup
    // pointer isn't used after this line, since the switch clears the list that holds it.
    m->ShowEngineScene(kSecondEngineScene, ESceneID::GameScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
    EXPECT_EQ(closes, 1);  // its showing ended with the switch
    EXPECT_EQ(m->CurrentPopup(), nullptr);
    EXPECT_TRUE(m->ListPopup().empty());
    // The new screen takes the back key.
    Journal().clear();
    Input().PressKey(platform::KeyCode::Escape);
    engine->RunFrames(2);
    EXPECT_TRUE(Has("Game.BackKey"));
    engine->RunFrames(3);
    // Checked again some frames later, so that a second, delayed close of the same showing would
    // be noticed.
    EXPECT_EQ(closes, 1);
}

}  // namespace uitest
