// Running, toast and flying messages through the manager, on their built-in templates.
#include "UIAppFixture.h"

namespace uitest {

class MessageTest : public UIAppTest {};

TEST_F(MessageTest, RunningMessagesQueueAndTypesHaveTheirOwnObjects) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    for (const char* text : {"one", "two", "three", "four"}) m->ShowRunningMessage(text);
    MyUGUIRunningMessage* running = m->CurrentRunningMessage();
    ASSERT_NE(running, nullptr);
    // The limit of three drops the oldest text.
    EXPECT_EQ(running->Queue(), (std::vector<std::string>{"two", "three", "four"}));
    EXPECT_EQ(running->GameObject()->Name(), "RunningMessage");
    engine->Step();  // takes "two" and shows the band
    EXPECT_TRUE(running->IsShow());
    EXPECT_EQ(running->Queue().size(), 2u);
    engine->Step();
    EXPECT_EQ(running->State(), MyUGUIRunningMessage::EState::Update);
    EXPECT_GE(running->Speed(), 150.0f);
    EXPECT_LE(running->Speed(), 180.0f);

    // Another type stops the first at once and shows on its own object.
    m->ShowRunningMessage("custom", ERunningMessageSpeed::Fast, MyUGUIRunningMessage::EType::Custom);
    EXPECT_FALSE(running->IsShow());
    EXPECT_TRUE(running->Queue().empty());
    EXPECT_EQ(m->CurrentRunningMessage()->GameObject()->Name(), "RunningMessage_Custom");
    m->ShowRunningMessage("back");
    EXPECT_EQ(m->CurrentRunningMessage(), running);

    m->SetRunningMessageMaxQueue(MyUGUIRunningMessage::EType::Default, -5);
    m->ShowRunningMessage("again");
    EXPECT_EQ(running->MaxQueue(), 999);
}

TEST_F(MessageTest, ToastHidesAfterItsDuration) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    m->ShowToastMessage("Saved", 2.0f);
    MyUGUIToastMessage* toast = m->CurrentToastMessage();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->GameObject()->ActiveSelf());
    engine->RunFrames(115);
    EXPECT_TRUE(toast->GameObject()->ActiveSelf());
    engine->RunFrames(10);
    EXPECT_FALSE(toast->GameObject()->ActiveSelf());
    EXPECT_FALSE(toast->IsShowing());
    m->HideToastMessage();  // hiding a hidden toast does nothing
}

TEST_F(MessageTest, FlyingMessagesInFlightKeepTheirObjects) {
    WriteDefaultConfig();
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    m->ShowFlyingMessage("+1");
    MyUGUIFlyingMessage* first = m->CurrentFlyingMessage();
    m->ShowFlyingMessage("+2");
    MyUGUIFlyingMessage* second = m->CurrentFlyingMessage();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);  // the first is still showing (no animator fades it)
    auto* text = MyUtilities::FindObjectInAllLayers(second->GameObject(), "Text")->GetComponent<platform::Text>();
    EXPECT_EQ(text->GetText(), "+2");
    // Once the first has faded out it is used again.
    first->GameObject()->GetComponent<platform::CanvasGroup>()->alpha = 0;
    m->ShowFlyingMessage("+3");
    EXPECT_EQ(m->CurrentFlyingMessage(), first);
}

}  // namespace uitest
