// The shipped templates of the loading indicator and the flying, running and
// toast messages: the manager takes them from the resource store, their
// animations end where the code expects, and a landed flying message is
// used again.
#include "UIAppFixture.h"

#include <cmath>

#include "platform/Animator.h"
#include "platform/Image.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "ui/MyUGUILoadingIndicator.h"
#include "ui/MyUGUIMessages.h"
#include "ui/widgets/MyUGUIButton.h"

namespace uitest {

namespace fs = std::filesystem;

// Boots the manager on the shipped templates and follows the loading indicator and the three kinds
// of message through simulated frames. SetUp copies the assets into the test app's root, and each
// test then boots or starts the engine itself, which leaves room to take a file away first. What a
// user would see is read from group alphas, animator states and label texts through small helpers
// that tolerate absent parts. Group alpha matters beyond looks: a flying message can be used again
// only once its alpha has reached 0.
class ExtraTemplatesTest : public UIAppTest {
protected:
    void SetUp() override {
        // The base set-up goes first, since the copies below need its root folder.
        UIAppTest::SetUp();
        // The shipped templates and the pictures they use, beside the test app's own assets.
        const fs::path shipped = QM_RESOURCE_ROOT;
        fs::create_directories(root / "Prefabs/UGUI/Extras");
        // Without the overwrite option a file that is already there would make the copy throw.
        fs::copy(shipped / "Prefabs/UGUI/Extras", root / "Prefabs/UGUI/Extras",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(root / "Sprites/UI");
        // No overwriting here: a picture of the same name already in the root would throw and fail
        // the test.
        fs::copy(shipped / "Sprites/UI", root / "Sprites/UI", fs::copy_options::recursive);
        // The localized labels read the shipped text table.
        fs::create_directories(root / "Configs");
        fs::copy_file(shipped / "Configs/localization.csv", root / "Configs/localization.csv",
                      fs::copy_options::overwrite_existing);
        WriteDefaultConfig();
    }

    // Gives -1 when there is no object or no group, which cannot be mistaken for a faded-out alpha
    // of 0.
    static float GroupAlpha(platform::GameObject* go) {
        auto* group = go ? go->GetComponent<platform::CanvasGroup>() : nullptr;
        return group ? group->alpha : -1.0f;
    }
    // Passes a null object through as null, so the result needs a check wherever the child might
    // be absent.
    static platform::GameObject* Child(platform::GameObject* go, const std::string& path) {
        return go ? go->FindChild(path) : nullptr;
    }
    static std::string TextOf(platform::GameObject* go) {
        platform::GameObject* label = MyUtilities::FindObjectInAllLayers(go, "Text");
        auto* text = label ? label->GetComponent<platform::Text>() : nullptr;
        // The marker keeps a label that was not found apart from one whose text is empty.
        return text ? text->GetText() : "<none>";
    }
    // Assumes 60 frames a second and rounds up to whole frames: 0.6 s gives 36, and 0.01 s still
    // gives 1.
    void RunSeconds(float seconds) { engine->RunFrames(static_cast<int>(std::ceil(seconds * 60.0f))); }
};

TEST_F(ExtraTemplatesTest, TheFourTemplatesLoadFromTheStoreWithoutErrorLines) {
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    // Starts after the boot, so only lines from the shows below are counted.
    platform::LogCapture log;
    m->ShowLoadingIndicator();
    m->ShowFlyingMessage("+1", MyUGUIFlyingMessage::EType::ShortFlyFromMid);
    m->ShowRunningMessage("Welcome back!");
    m->ShowToastMessage("Saved");
    engine->RunFrames(5);
    // A minimum showing time of 0 takes the indicator down at once, so the tips show that follows
    // starts from a hidden one.
    m->HideLoadingIndicator(0.0f);
    m->ShowLoadingIndicatorWithTips("Match two tiles with a free path.", "Loading", true);
    engine->RunFrames(5);
    // A template that is not found is reported as an error before a substitute is built, so no
    // errors here means that all four came from the store.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0);

    // Each object is the shipped form, with its animator, under its name and layer.
    platform::GameObject* indicator = m->CurrentLoadingIndicator()->GameObject();
    EXPECT_EQ(indicator->Name(), "LoadingIndicator");
    EXPECT_EQ(indicator->GetTransform()->Parent()->GetGameObject()->Name(), "LoadingIndicator");
    EXPECT_NE(Child(indicator, "Simple/Panel/Spinner"), nullptr);
    // The rounded panels keep their corners at any size.
    auto* panel = Child(indicator, "Simple/Panel")->GetComponent<platform::Image>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetType(), platform::Image::Type::Sliced);
    EXPECT_NE(panel->GetSprite(), nullptr);
    struct Expected {
        platform::GameObject* go;
        const char* name;
    };
    for (const Expected& e : {Expected{indicator, "LoadingIndicator"},
                              Expected{m->CurrentFlyingMessage()->GameObject(), "FlyingMessage"},
                              Expected{m->CurrentRunningMessage()->GameObject(), "RunningMessage"},
                              Expected{m->CurrentToastMessage()->GameObject(), "ToastMessage"}}) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(e.go, nullptr);
        EXPECT_EQ(e.go->Name(), e.name);
        auto* animator = e.go->GetComponent<platform::Animator>();
        ASSERT_NE(animator, nullptr);
        // The animator alone is not enough: the states that the code plays by name live in its
        // controller.
        EXPECT_NE(animator->Controller(), nullptr);
    }
    EXPECT_EQ(TextOf(m->CurrentToastMessage()->GameObject()), "Saved");
}

TEST_F(ExtraTemplatesTest, AMissingTemplateStillFallsBackWithItsErrorLine) {
    // Removed before the boot, so the manager cannot have loaded it already.
    fs::remove(root / "Prefabs/UGUI/Extras/ToastMessage.json");
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    platform::LogCapture log;
    m->ShowFlyingMessage("+1");
    // The flying message still has its template; only the toast may log an error.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    m->ShowToastMessage("Saved");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "[MyUGUIManagerBase] _InitToastMessage(): Could not find "
                             "\"Prefabs/UGUI/Extras/ToastMessage\". A template was created instead."));
    ASSERT_NE(m->CurrentToastMessage(), nullptr);
    // The shipped toast has an animator and the substitute has none, which tells the two apart.
    EXPECT_EQ(m->CurrentToastMessage()->GameObject()->GetComponent<platform::Animator>(), nullptr);
}

// The code plays these states by name; every motion of a flying message must
// start visible and end with the group alpha at 0, or the message is never reused.
TEST_F(ExtraTemplatesTest, TheControllersHoldTheStatesTheCodePlays) {
    // The engine alone will do: the controllers are loaded directly, without the manager.
    StartEngine();
    struct Case {
        const char* controller;
        std::vector<std::string> states;
    };
    const std::vector<Case> cases = {
        {"LoadingIndicatorAnimator", {"Spin"}},
        {"FlyingMessageAnimator", {"ShortFlyFromBot", "LongFlyFromBot", "ShortFlyFromMid", "LongFlyFromMid"}},
        {"RunningMessageAnimator", {"Show", "Hide"}},
        {"ToastMessageAnimator", {"Show", "Hide"}},
    };
    platform::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        auto controller = platform::AnimatorController::Load(MyUGUIManagerBase::SPECIALITY_DIRECTORY + c.controller);
        ASSERT_NE(controller, nullptr);
        // An expectation rather than an assertion, so one run names every state that is absent.
        for (const std::string& name : c.states) EXPECT_NE(controller->FindState(name), nullptr) << name;
    }
    auto flying = platform::AnimatorController::Load(MyUGUIManagerBase::SPECIALITY_DIRECTORY + "FlyingMessageAnimator");
    ASSERT_NE(flying, nullptr);
    // The four motion types have the values 0 to 3, and each type's name is also the name of its
    // state.
    for (int type = 0; type < 4; ++type) {
        const std::string name = MyUGUIFlyingMessage::TypeName(static_cast<MyUGUIFlyingMessage::EType>(type));
        SCOPED_TRACE(name);
        const platform::AnimatorState* state = flying->FindState(name);
        ASSERT_NE(state, nullptr);
        // A looping state would bring the alpha back up after its end instead of leaving it at 0.
        EXPECT_FALSE(state->loop);
        const platform::AnimatorTrack* alpha = nullptr;
        // An empty path means the animated object itself. A fade on a child would not do, since
        // the group on the message's own object is the one that is read. The pointer leads into
        // the controller's data, so the controller must stay loaded while it is used.
        for (const auto& track : state->tracks)
            if (track.path.empty() && track.property == platform::AnimatorTrack::Property::CanvasGroupAlpha)
                alpha = &track;
        ASSERT_NE(alpha, nullptr);
        // At 0 from the start, the message would count as landed while it is still due to fly.
        EXPECT_GT(alpha->Sample(0.0f).x, 0.0f);
        // Compared exactly, without a tolerance: a small remainder above 0 would keep the message
        // from being used again.
        EXPECT_EQ(alpha->Sample(state->length).x, 0.0f);
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

TEST_F(ExtraTemplatesTest, AFlyingMessagePlaysHidesAtItsEndAndIsUsedAgain) {
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    m->ShowFlyingMessage("+1", MyUGUIFlyingMessage::EType::ShortFlyFromMid);
    MyUGUIFlyingMessage* first = m->CurrentFlyingMessage();
    ASSERT_NE(first, nullptr);
    // Kept aside, because the manager's current message changes with the next show.
    platform::GameObject* firstObject = first->GameObject();
    auto* animator = firstObject->GetComponent<platform::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsInState("ShortFlyFromMid"));
    EXPECT_TRUE(first->IsPlaying());

    // Shown in the same frame: the first is already flying, so a second object is made.
    m->ShowFlyingMessage("+2", MyUGUIFlyingMessage::EType::LongFlyFromMid);
    MyUGUIFlyingMessage* second = m->CurrentFlyingMessage();
    // The first object must keep its own text and motion, which the checks below confirm.
    ASSERT_NE(second, first);
    EXPECT_EQ(TextOf(firstObject), "+1");
    EXPECT_EQ(TextOf(second->GameObject()), "+2");
    EXPECT_TRUE(second->GameObject()->GetComponent<platform::Animator>()->IsInState("LongFlyFromMid"));

    // Half-way the text has risen and still shows.
    RunSeconds(0.6f);
    EXPECT_TRUE(first->IsPlaying());
    auto* container = platform::GetRectTransform(Child(firstObject, "Container"));
    ASSERT_NE(container, nullptr);
    EXPECT_GT(container->AnchoredPosition().y, 100.0f);

    // At the end of its motion the first has faded out; the longer one still flies.
    RunSeconds(0.7f);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(GroupAlpha(firstObject), 0.0f);
    EXPECT_TRUE(second->IsPlaying());

    // The next show takes the landed message again.
    m->ShowFlyingMessage("+3", MyUGUIFlyingMessage::EType::ShortFlyFromBot);
    // The same pointer as at first: the landed object is taken over rather than a third one made.
    EXPECT_EQ(m->CurrentFlyingMessage(), first);
    EXPECT_EQ(TextOf(firstObject), "+3");
    EXPECT_TRUE(animator->IsInState("ShortFlyFromBot"));
    EXPECT_TRUE(first->IsPlaying());
    // No frame has run since the show, so the new motion's first pose is applied at once;
    // otherwise the text would flash at the place where the last flight ended.
    EXPECT_LT(container->AnchoredPosition().y, -500.0f);  // starts near the bottom

    // When both have landed, a show reuses the first free one and puts the other away.
    RunSeconds(2.0f);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    m->ShowFlyingMessage("+4");
    EXPECT_EQ(m->CurrentFlyingMessage(), first);
    EXPECT_TRUE(firstObject->ActiveSelf());
    // The spare object is switched off but kept.
    EXPECT_FALSE(second->GameObject()->ActiveSelf());
    // The last sibling is drawn on top of the others.
    EXPECT_EQ(firstObject->GetTransform()->GetSiblingIndex(),
              firstObject->GetTransform()->Parent()->ChildCount() - 1);
}

TEST_F(ExtraTemplatesTest, TheLoadingIndicatorShowsItsModeSpinsAndHides) {
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    const int id = m->ShowLoadingIndicator(3.0f);
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    platform::GameObject* go = m->CurrentLoadingIndicator()->GameObject();
    EXPECT_TRUE(Child(go, "Simple")->ActiveSelf());
    EXPECT_FALSE(Child(go, "Tips")->ActiveSelf());
    platform::Transform* spinner = Child(go, "Simple/Panel/Spinner")->GetTransform();
    engine->RunFrames(10);
    const float turned = spinner->LocalRotationZ();
    engine->RunFrames(10);
    // Only a difference is asked for, so neither the direction nor the speed of the spin is fixed
    // here.
    EXPECT_NE(spinner->LocalRotationZ(), turned);

    // Hidden early with the default minimum showing time: it stays up 0.15 s in all.
    m->HideLoadingIndicator(0.0f);
    // Gone within the call, with no frame run: the 0 given above overrides the default minimum.
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    m->ShowLoadingIndicator();
    m->HideLoadingIndicator();
    // Hidden in the same frame as it was shown, the indicator has not yet been up for its default
    // minimum and must remain.
    EXPECT_TRUE(m->IsShowingLoadingIndicator());
    // 12 frames, just past the 0.15 s minimum.
    RunSeconds(0.2f);
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    EXPECT_FALSE(go->ActiveSelf());

    // Tips mode: the texts and the cancel button of the template are bound.
    int cancelled = 0;
    // Works on the same object as before: the two modes are children of one template, and exactly
    // one of them is active.
    m->ShowLoadingIndicatorWithTips("Tap two matching tiles.", "Connecting", false, [&] { ++cancelled; });
    EXPECT_TRUE(Child(go, "Tips")->ActiveSelf());
    EXPECT_FALSE(Child(go, "Simple")->ActiveSelf());
    EXPECT_EQ(Child(go, "Tips/Tips")->GetComponent<platform::Text>()->GetText(), "Tap two matching tiles.");
    EXPECT_EQ(Child(go, "Tips/Description")->GetComponent<platform::Text>()->GetText(), "Connecting");
    auto* cancel = Child(go, "Tips/ButtonCancel")->GetComponent<MyUGUIButton>();
    ASSERT_NE(cancel, nullptr);
    platform::PointerEventData data;
    // The click goes straight to the button and skips the input system, so the event has to name
    // the pressed object itself.
    data.pointerPress = cancel->GetGameObject();
    cancel->OnPointerClick(data);
    engine->RunFrames(30);  // the press animation, if any, has played
    EXPECT_FALSE(m->IsShowingLoadingIndicator());
    // The cancel button both hides the indicator and calls the callback, and it does so once.
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ExtraTemplatesTest, TheToastHidesAfterItsTime) {
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    m->ShowToastMessage("Saved", 2.0f);
    MyUGUIToastMessage* toast = m->CurrentToastMessage();
    ASSERT_NE(toast, nullptr);
    // The toast fades a group on its container, unlike the flying message, whose group is on the
    // object itself.
    platform::GameObject* container = Child(toast->GameObject(), "Container");
    RunSeconds(0.5f);
    EXPECT_TRUE(toast->IsShowing());
    // Half a second is enough for the show animation to finish, so the alpha is exactly 1.
    EXPECT_EQ(GroupAlpha(container), 1.0f);
    // The box fits its text.
    auto* box = platform::GetRectTransform(container);
    EXPECT_GT(box->SizeDelta().x, 96.0f);
    // The limit is 95 percent of a width of 1080, which is 1026, plus 1 for rounding.
    EXPECT_LT(box->SizeDelta().x, 1080.0f * 0.95f + 1.0f);

    // 0.5 + 1.4 = 1.9 s have passed, just short of the 2 s asked for.
    RunSeconds(1.4f);
    EXPECT_TRUE(toast->IsShowing());
    EXPECT_GT(GroupAlpha(container), 0.0f);
    RunSeconds(0.2f);  // 2 s are up: the hide animation starts
    // The toast stops counting as showing when its hide animation starts, not when that ends; the
    // alpha reaches 0 only after the further 0.3 s below.
    EXPECT_FALSE(toast->IsShowing());
    EXPECT_TRUE(toast->GameObject()->GetComponent<platform::Animator>()->IsInState("Hide"));
    RunSeconds(0.3f);
    EXPECT_EQ(GroupAlpha(container), 0.0f);

    // A new toast shows on the same object again.
    m->ShowToastMessage("Saved again", EToastMessageDuration::Short);
    EXPECT_EQ(m->CurrentToastMessage(), toast);
    RunSeconds(0.3f);
    // The object was left in its hidden state with alpha 0, so the new show must bring the alpha
    // back to 1.
    EXPECT_EQ(GroupAlpha(container), 1.0f);
    EXPECT_EQ(TextOf(toast->GameObject()), "Saved again");
}

TEST_F(ExtraTemplatesTest, ARunningMessageCrossesItsBandAndHides) {
    MyUGUIManager* m = Boot(ESceneID::SplashScene);
    m->ShowRunningMessage("Daily reward ready", ERunningMessageSpeed::VeryFast);
    MyUGUIRunningMessage* running = m->CurrentRunningMessage();
    ASSERT_NE(running, nullptr);
    // Two frames take the message through its start into the moving state.
    engine->RunFrames(2);
    EXPECT_TRUE(running->IsShow());
    EXPECT_EQ(running->State(), MyUGUIRunningMessage::EState::Update);
    // The speed setting stands for a range, not for one value, so both ends are checked.
    EXPECT_GE(running->Speed(), 300.0f);
    EXPECT_LE(running->Speed(), 360.0f);
    // The crossing time depends on the length of the text and the speed, so the test waits for the
    // state, for at most 600 frames or ten seconds.
    ASSERT_TRUE(engine->RunUntil([&] { return running->State() == MyUGUIRunningMessage::EState::Hiding; }, 60 * 10));
    EXPECT_TRUE(running->GameObject()->GetComponent<platform::Animator>()->IsInState("Hide"));
    // The message is idle only after its hide animation has played out, so the idle state is
    // checked after a wait and not at once.
    RunSeconds(0.3f);
    EXPECT_EQ(running->State(), MyUGUIRunningMessage::EState::Idle);
    EXPECT_FALSE(running->IsShow());
}

}  // namespace uitest
