// Popups through the manager: repeatable dialogs made per show and destroyed
// on close, retained popups reused, the overlay, the dialogs' buttons, the
// loading indicator and its keyed time-outs.
#include "UIAppFixture.h"

#include "foundation/MyCoroutiner.h"
#include "platform/Button.h"
#include "ui/MyUGUILoadingIndicator.h"
#include "ui/MyUGUIPopupDialogs.h"
#include "ui/widgets/MyUGUIButton.h"

namespace uitest {

class PopupTest : public UIAppTest {
protected:
    MyUGUIManager* BootToMenu() {
        WriteDefaultConfig();
        MyUGUIManager* m = Boot(ESceneID::SplashScene);
        m->ShowScene(ESceneID::MainMenuScene);
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        return m;
    }
    static void Click(MyUGUIButton* button) {
        platform::PointerEventData data;
        data.pointerPress = button->GetGameObject();
        button->OnPointerClick(data);
    }
    int LivePopups(MyUGUIManager* m) {
        int n = 0;
        for (auto& p : m->ListPopup()) n += p ? 1 : 0;
        return n;
    }
};

TEST_F(PopupTest, RepeatableDialogsAreNewPerShowAndDestroyedOnClose) {
    MyUGUIManager* m = BootToMenu();
    int closed = 0;
    MyUGUIPopup* first = m->ShowPopup(EPopupID::Dialog1ButtonPopup, nullptr, [&](MyUGUIPopupBase*) { ++closed; });
    MyUGUIPopup* second = m->ShowPopup(EPopupID::Dialog1ButtonPopup);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsRepeatable());
    platform::GameObject* view1 = first->GameObjectCanvas();
    platform::GameObject* view2 = second->GameObjectCanvas();
    ASSERT_NE(view1, nullptr);
    EXPECT_EQ(view1->Name().rfind("Dialog_Reaptable (", 0), 0u);
    EXPECT_NE(view1->Name(), view2->Name());
    EXPECT_EQ(view1->GetTransform()->Parent()->GetGameObject()->Name(), "Popups");
    // A new popup initialises in the show and enters in the next frame step.
    EXPECT_EQ(first->State(), EBaseState::Enter);
    engine->RunFrames(2);
    EXPECT_EQ(second->State(), EBaseState::Update);
    // The pass runs from the last made popup down, so the first one entered last.
    EXPECT_EQ(m->CurrentPopup(), first);

    platform::Handle<platform::GameObject> gone1(view1);
    first->Hide();
    engine->RunFrames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(gone1.IsDestroyed());
    EXPECT_EQ(LivePopups(m), 1);
    EXPECT_EQ(m->ListPopup().size(), 1u);  // the empty entry was removed a frame later
}

TEST_F(PopupTest, OtherPopupsAreMadeOnceAndReused) {
    MyUGUIManager* m = BootToMenu();
    int entered = 0;
    MyUGUIPopup* setting = m->ShowPopup(EPopupID::SettingPopup, [&](MyUGUIPopupBase*) { ++entered; }, nullptr);
    ASSERT_NE(setting, nullptr);
    EXPECT_TRUE(setting->IsRetainable());
    engine->RunFrames(2);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(setting->IsShowing());
    // The overlay sits right below the open popup.
    platform::GameObject* overlay = m->CurrentPopupOverlay()->GameObject();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->ActiveSelf());
    auto* layer = m->CanvasOnTopPopup()->GetTransform();
    EXPECT_EQ(overlay->GetTransform()->GetSiblingIndex() + 1, setting->GameObjectCanvas()->GetTransform()->GetSiblingIndex());
    (void)layer;

    int closes = 0;
    m->HideCurrentPopup();
    engine->RunFrames(2);  // exit, then invisible
    EXPECT_EQ(setting->State(), EBaseState::Idle);
    EXPECT_FALSE(setting->GameObjectCanvas()->ActiveSelf());
    EXPECT_FALSE(setting->IsShowing());
    engine->RunFrames(2);
    EXPECT_FALSE(overlay->ActiveSelf());  // hidden a frame after the last popup closed

    // Shown again: the same popup, entering during the call without a new init.
    Journal().clear();
    MyUGUIPopup* again = m->ShowPopup(EPopupID::SettingPopup, nullptr, [&](MyUGUIPopupBase* p) {
        EXPECT_EQ(p, setting);
        ++closes;
    });
    EXPECT_EQ(again, setting);
    EXPECT_EQ(setting->State(), EBaseState::Visible);
    EXPECT_FALSE(Has("Setting.Init"));
    EXPECT_EQ(LivePopups(m), 1);
    setting->Hide();
    engine->RunFrames(2);
    m->ShowPopup(EPopupID::SettingPopup);
    setting->Hide();
    engine->RunFrames(2);
    EXPECT_EQ(closes, 1);  // the close callback belongs to one showing
}

TEST_F(PopupTest, EnteringAScreenHidesOpenPopups) {
    MyUGUIManager* m = BootToMenu();
    MyUGUIPopup* pause = m->ShowPopup(EPopupID::PausePopup);
    engine->RunFrames(2);
    m->ShowScene(ESceneID::GameScene);
    ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
    EXPECT_EQ(pause->State(), EBaseState::Idle);
    EXPECT_EQ(m->CurrentPopup(), nullptr);
}

TEST_F(PopupTest, DialogButtonsRunTheirActionsWithTheAttachedData) {
    MyUGUIManager* m = BootToMenu();
    std::vector<int> got;
    auto* two = dynamic_cast<MyUGUIPopup2Buttons*>(
        m->ShowPopup(EPopupID::Dialog2ButtonsPopup, std::any(7), nullptr));
    ASSERT_NE(two, nullptr);
    two->SetData("Title", "Body", "Later", [&](const std::any& d) { got.push_back(std::any_cast<int>(d)); }, "Update",
                 [&](const std::any& d) { got.push_back(10 * std::any_cast<int>(d)); });
    engine->RunFrames(2);
    auto* container = MyUtilities::FindObjectInAllLayers(two->GameObjectCanvas(), "Container");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(MyUtilities::FindObjectInFirstLayer(container, "Title")->GetComponent<platform::Text>()->GetText(), "Title");
    EXPECT_FALSE(MyUtilities::FindObjectInFirstLayer(container, "ButtonClose")->ActiveSelf());
    auto* right = MyUtilities::FindObjectInFirstLayer(container, "ButtonRight")->GetComponent<MyUGUIButton>();
    EXPECT_EQ(right->Text()->GetText(), "Update");
    Click(right);
    EXPECT_EQ(got, (std::vector<int>{70}));
    EXPECT_EQ(two->State(), EBaseState::Exit);  // auto-hide

    // The one-button form the game uses: title, text, label, no action, auto-hide.
    auto* one = dynamic_cast<MyUGUIPopup1Button*>(m->ShowPopup(EPopupID::Dialog1ButtonPopup));
    ASSERT_NE(one, nullptr);
    one->SetData("Oops", "No video", "OK");
    engine->RunFrames(2);
    EXPECT_TRUE(one->IsAutoHideWhenClickButton());
    auto* oneContainer = MyUtilities::FindObjectInAllLayers(one->GameObjectCanvas(), "Container");
    Click(MyUtilities::FindObjectInFirstLayer(oneContainer, "ButtonMain")->GetComponent<MyUGUIButton>());
    EXPECT_EQ(one->State(), EBaseState::Exit);

    // A one-button dialog without SetData stays open after its button; the close button always closes.
    auto* plain = dynamic_cast<MyUGUIPopup1Button*>(m->ShowPopup(EPopupID::Dialog1ButtonPopup));
    engine->RunFrames(2);
    auto* plainContainer = MyUtilities::FindObjectInAllLayers(plain->GameObjectCanvas(), "Container");
    Click(MyUtilities::FindObjectInFirstLayer(plainContainer, "ButtonMain")->GetComponent<MyUGUIButton>());
    EXPECT_EQ(plain->State(), EBaseState::Update);
    Click(MyUtilities::FindObjectInFirstLayer(plainContainer, "ButtonClose")->GetComponent<MyUGUIButton>());
    EXPECT_EQ(plain->State(), EBaseState::Exit);
    engine->RunFrames(3);
    EXPECT_EQ(LivePopups(m), 0);
}

TEST_F(PopupTest, RetainedDialogShownAgainWhileOpen) {
    // Row 8 is a two-button dialog kept between showings (like the reload question).
    MyUGUIManager* m = BootToMenu();
    const auto kReload = static_cast<EPopupID>(8);
    std::vector<std::string> heard;
    auto show = [&](const std::string& name) {
        auto* dialog = dynamic_cast<MyUGUIPopup2Buttons*>(
            m->ShowPopup(kReload, nullptr, [&heard, name](MyUGUIPopupBase*) { heard.push_back(name + " closed"); }));
        dialog->SetData("Title", "Body", "Left", [&heard, name](const std::any&) { heard.push_back(name + " left"); },
                        "Right", [&heard, name](const std::any&) { heard.push_back(name + " right"); });
        return dialog;
    };
    MyUGUIPopup2Buttons* dialog = show("first");
    engine->RunFrames(2);
    ASSERT_EQ(dialog->State(), EBaseState::Update);
    // Shown again while open: the first showing hears of its end at once.
    EXPECT_EQ(show("second"), dialog);
    EXPECT_EQ(heard, std::vector<std::string>{"first closed"});
    engine->RunFrames(2);
    auto* container = MyUtilities::FindObjectInAllLayers(dialog->GameObjectCanvas(), "Container");
    Click(MyUtilities::FindObjectInFirstLayer(container, "ButtonRight")->GetComponent<MyUGUIButton>());
    engine->RunFrames(3);
    // One tap, one action; the second showing's close callback once.
    EXPECT_EQ(heard, (std::vector<std::string>{"first closed", "second right", "second closed"}));
    EXPECT_EQ(dialog->State(), EBaseState::Idle);
}

TEST_F(PopupTest, DialogActionThatReopensItsDialogKeepsItOpen) {
    MyUGUIManager* m = BootToMenu();
    const auto kReload = static_cast<EPopupID>(8);
    int closes = 0;
    auto* dialog = dynamic_cast<MyUGUIPopup2Buttons*>(m->ShowPopup(kReload));
    std::function<void(const std::any&)> retry = [&](const std::any&) {
        auto* again = dynamic_cast<MyUGUIPopup2Buttons*>(m->ShowPopup(kReload, nullptr, [&](MyUGUIPopupBase*) { ++closes; }));
        again->SetData("Title", "Still failing", "Quit", nullptr, "Retry", retry);
    };
    dialog->SetData("Title", "Failed", "Quit", nullptr, "Retry", retry);
    engine->RunFrames(2);
    auto* container = MyUtilities::FindObjectInAllLayers(dialog->GameObjectCanvas(), "Container");
    auto* right = MyUtilities::FindObjectInFirstLayer(container, "ButtonRight")->GetComponent<MyUGUIButton>();
    Click(right);
    engine->RunFrames(3);
    EXPECT_EQ(dialog->State(), EBaseState::Update);
    EXPECT_TRUE(dialog->GameObjectCanvas()->ActiveSelf());
    EXPECT_EQ(closes, 0);
    // The left button (no action) closes it as before.
    Click(MyUtilities::FindObjectInFirstLayer(container, "ButtonLeft")->GetComponent<MyUGUIButton>());
    engine->RunFrames(3);
    EXPECT_EQ(dialog->State(), EBaseState::Idle);
    EXPECT_EQ(closes, 1);
}

TEST_F(PopupTest, OverlayClosesTheCurrentPopupOnlyWhenAllowed) {
    MyUGUIManager* m = BootToMenu();
    MyUGUIPopup* setting = m->ShowPopup(EPopupID::SettingPopup);
    engine->RunFrames(2);
    auto* overlayButton = m->CurrentPopupOverlay()->GameObject()->GetComponent<MyUGUIButton>();
    ASSERT_NE(overlayButton, nullptr);
    EXPECT_EQ(overlayButton->OnEventPointerClick().ListenerCount(), 1);
    Click(overlayButton);
    EXPECT_EQ(setting->State(), EBaseState::Update);
    m->SetIsClosePopupByClickingOutside(true);
    m->ShowLoadingIndicator();
    Click(overlayButton);
    EXPECT_EQ(setting->State(), EBaseState::Update);
    m->HideLoadingIndicator(0.0f);
    Click(overlayButton);
    EXPECT_EQ(setting->State(), EBaseState::Exit);
}

TEST_F(PopupTest, LoadingIndicatorTimeOutFiresOnceAndHidesCancelIt) {
    MyUGUIManager* m = BootToMenu();
    int fired = 0;
    const int id = m->ShowLoadingIndicator(3.0f, [&] { ++fired; });
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    // The overlay moves onto the indicator's layer while it shows.
    engine->Step();
    EXPECT_EQ(m->CurrentPopupOverlay()->GameObject()->GetTransform()->Parent()->GetGameObject()->Name(),
              "LoadingIndicator");
    engine->RunFrames(60 * 3 + 2);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    engine->RunFrames(60);
    EXPECT_EQ(fired, 1);

    // Hidden before the time-out: the callback never runs.
    const int second = m->ShowLoadingIndicator(3.0f, [&] { ++fired; });
    EXPECT_EQ(second, 2);
    engine->RunFrames(30);
    m->HideLoadingIndicator(second, 0.15f);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    engine->RunFrames(60 * 4);
    EXPECT_EQ(fired, 1);

    // A minimum showing time replaces the pending time-out under the same key.
    const int third = m->ShowLoadingIndicator(3.0f, [&] { ++fired; });
    engine->RunFrames(6);  // 0.1 s up
    m->HideLoadingIndicator(third, 0.5f);
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    engine->RunFrames(23);
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    engine->RunFrames(3);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    engine->RunFrames(60 * 4);
    EXPECT_EQ(fired, 1);
}

TEST_F(PopupTest, DelayedHideLeavesALaterShowingAndItsTimeOut) {
    // The "ad closes or 3 s" path: the indicator of an earlier wait is hidden
    // with a minimum showing time, and the next wait shows it again at once.
    MyUGUIManager* m = BootToMenu();
    int fired = 0;
    m->ShowLoadingIndicator();
    engine->RunFrames(3);
    m->HideLoadingIndicator(0.15f);  // waits 0.1 s more
    engine->RunFrames(1);
    const int id = m->ShowLoadingIndicator(3.0f, [&] { ++fired; });
    engine->RunFrames(30);
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    EXPECT_EQ(m->CurrentLoadingIndicator()->ListSimpleID(), std::vector<int>{id});
    engine->RunFrames(60 * 3);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());

    // Without a later showing the delayed hide still hides everything.
    m->ShowLoadingIndicator(3.0f, [&] { ++fired; });
    engine->RunFrames(3);
    m->HideLoadingIndicator(0.15f);
    engine->RunFrames(8);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    engine->RunFrames(60 * 4);
    EXPECT_EQ(fired, 1);
}

TEST_F(PopupTest, IndicatorIdsStayUpUntilTheLastIsHidden) {
    MyUGUIManager* m = BootToMenu();
    const int a = m->ShowLoadingIndicator();
    const int b = m->ShowLoadingIndicator();
    EXPECT_EQ(b, a + 1);
    m->HideLoadingIndicator(a, 0.0f);
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    m->HideLoadingIndicator(b, 0.0f);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    // Tips with a cancel button: the cancel callback runs once.
    int cancelled = 0;
    m->ShowLoadingIndicatorWithTips("tip", "Loading", true, [&] { ++cancelled; });
    auto* indicator = m->CurrentLoadingIndicator();
    auto* tips = MyUtilities::FindObjectInFirstLayer(indicator->GameObject(), "Tips");
    auto* description = MyUtilities::FindObjectInFirstLayer(tips, "Description")->GetComponent<platform::Text>();
    EXPECT_EQ(description->GetText(), "Loading.");
    engine->RunFrames(13);
    EXPECT_EQ(description->GetText(), "Loading..");
    auto* cancel = MyUtilities::FindObjectInFirstLayer(tips, "ButtonCancel")->GetComponent<MyUGUIButton>();
    Click(cancel);
    Click(cancel);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
}

TEST_F(PopupTest, KeyedPrivateStepsReplaceEachOther) {
    WriteDefaultConfig();
    StartEngine();
    std::vector<std::string> ran;
    MyPrivateCoroutiner::ExecuteAfterDelayTime("_Key", 0.5f, [&] { ran.push_back("first"); });
    MyPrivateCoroutiner::ExecuteAfterDelayTime("_Key", 0.5f, [&] { ran.push_back("second"); });
    MyPrivateCoroutiner::ExecuteAfterDelayTime("_Other", 0.5f, [&] { ran.push_back("other"); });
    // Stopping everything of the game's scheduler leaves the framework's own steps running.
    MyCoroutiner::StopAll();
    engine->RunFrames(40);
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "other"}));
}

}  // namespace uitest
