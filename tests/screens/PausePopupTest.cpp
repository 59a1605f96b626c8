// The pause popup: the theme proposal never repeats the current look, and
// exactly one of resume, restart and quit runs after the popup has hidden.
#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "screens/PausePopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

// The proposal is tested by calling the popup's static draw directly, with the profile's theme
// counts set by hand. The closing buttons are tested on a live popup opened over the main menu,
// whose four callbacks each append a tag to one shared string. Comparing that string shows which
// callback ran, how often and when.
class PausePopupTest : public ScreensFixture {
protected:
    // Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result;
    // callers must check for null.
    PausePopup* Show() {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        auto* popup = dynamic_cast<PausePopup*>(Manager()->ShowPopup(EPopupID::PausePopup));
        if (popup == nullptr) return nullptr;
        popup->SetCallbacks([this] { calls += "quit;"; }, [this] { calls += "resume;"; },
                            [this] { calls += "restart;"; }, [this] { calls += "change;"; });
        EXPECT_TRUE(RunUntilPopup(EPopupID::PausePopup));
        return popup;
    }
    std::string calls;
    platform::PointerEventData click;
};

TEST_F(PausePopupTest, ProposalSkipsTheCurrentLook) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // A fixed seed keeps the 50 draws the same on every run.
    platform::Random random(11);
    // One tile theme and one line theme owned: always a background.
    Profile().SetThemePieceQuantity(1);
    Profile().SetThemeLineQuantity(1);
    Profile().SetThemeBackgroundQuantity(2);
    // Of the two backgrounds, 0 and 1, the second is in use, which leaves only 0 to propose.
    Profile().SetThemeBackgroundIndex(1);
    for (int i = 0; i < 50; ++i) {
        const auto p = PausePopup::DrawProposal(random);
        EXPECT_EQ(p.type, EThemeType::Background);
        EXPECT_EQ(p.index, 0);
    }
    Profile().SetThemeBackgroundQuantity(1);
    Profile().SetThemeBackgroundIndex(0);
    // With a single background there is nothing to skip to, so the draw gives index 0 although it
    // is in use.
    EXPECT_EQ(PausePopup::DrawProposal(random).index, 0);
}

TEST_F(PausePopupTest, OneCallbackRunsAfterHiding) {
    struct Case {
        const char* button;
        const char* expected;
    };
    const Case cases[] = {{"restart", "restart;"}, {"quit", "quit;"}, {"back", "resume;"}, {"resume", "resume;"}};
    for (const Case& c : cases) {
        // The string outlives a case, so the previous tag has to go first.
        calls.clear();
        PausePopup* popup = Show();
        ASSERT_NE(popup, nullptr);
        const std::string b = c.button;
        if (b == "restart") popup->_OnClickRestart(click);
        if (b == "quit") popup->_OnClickQuit(click);
        if (b == "resume") popup->_OnClickResume(click);
        if (b == "back") platform::UISystem::Current().Input().PressKey(platform::KeyCode::Escape);
        EXPECT_EQ(calls, "") << b;  // only once the popup has hidden
        // Time to hide, and for a wrong second callback to show up, as in "resume;quit;".
        engine->RunFrames(60);
        EXPECT_EQ(calls, c.expected) << b;
    }
}

}  // namespace
