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

TEST_F(MessageTest, CodeBuiltFlyingMessagesFlyOffAndAreReused) {
    WriteDefaultConfig();  // no flying-message template: the code-built form, without an animator
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    auto messages = [&] {
        std::vector<MyUGUIFlyingMessage*> seen;
        int showing = 0;
        for (platform::Transform* child : m->CanvasOnTop()->GetTransform()->Children())
            if (child->GetGameObject()->Name() == MyUGUIFlyingMessage::PREFAB_NAME) {
                auto* group = child->GetGameObject()->GetComponent<platform::CanvasGroup>();
                showing += group != nullptr && group->alpha > 0 ? 1 : 0;
                seen.push_back(nullptr);
            }
        return std::pair<int, int>{static_cast<int>(seen.size()), showing};
    };
    for (int i = 0; i < 5; ++i) m->ShowFlyingMessage("+" + std::to_string(i), MyUGUIFlyingMessage::EType::LongFlyFromBot);
    EXPECT_EQ(messages(), (std::pair<int, int>{5, 5}));
    auto* text = MyUtilities::FindObjectInAllLayers(m->CurrentFlyingMessage()->GameObject(), "Text");
    const float startY = platform::GetRectTransform(text)->AnchoredPosition().y;
    engine->RunFrames(30);
    EXPECT_GT(platform::GetRectTransform(text)->AnchoredPosition().y, startY);  // rising
    EXPECT_TRUE(m->CurrentFlyingMessage()->IsPlaying());
    engine->RunFrames(90);  // 2 s: every one has flown off
    EXPECT_EQ(messages(), (std::pair<int, int>{5, 0}));
    for (int i = 0; i < 5; ++i) m->ShowFlyingMessage("+" + std::to_string(i));
    EXPECT_EQ(messages(), (std::pair<int, int>{5, 5}));  // the same five, reused
}

}  // namespace uitest
