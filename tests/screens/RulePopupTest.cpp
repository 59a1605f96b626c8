// The rule popups: paging wraps both ways, each show starts on page 1, and the
// close callback runs once after the popup has hidden, also for the back key.
#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "screens/RulePopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

// Drives the rule popups through their click handlers and the Escape key, and counts the close
// callback in a member that Open() hands to each show. The count runs on across shows within a
// test, so a second close must bring it to 2. Open() can return null, so tests assert its result
// before using it.
class RulePopupTest : public ScreensFixture {
protected:
    RulePopup* Open(EPopupID id) {
        auto* popup = dynamic_cast<RulePopup*>(Manager()->ShowPopup(id));
        if (popup != nullptr) popup->SetCallback([this] { ++closed; });
        EXPECT_TRUE(RunUntilPopup(id));
        return popup;
    }
    int closed = 0;
    platform::PointerEventData click;
};

TEST_F(RulePopupTest, PagesWrapAndEachShowStartsOnTheFirst) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    RulePopup* popup = Open(EPopupID::NormalRulePopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->PageCount(), 3);
    EXPECT_EQ(popup->IndexText(), "1/3");
    popup->_OnClickPrevious(click);
    EXPECT_EQ(popup->IndexText(), "3/3");
    popup->_OnClickNext(click);
    EXPECT_EQ(popup->IndexText(), "1/3");
    // Leaves the popup on the second page (the index counts from 0), so the reopening below can
    // show the reset.
    popup->_OnClickNext(click);
    EXPECT_EQ(popup->Index(), 1);
    popup->_OnClickClose(click);
    engine->RunFrames(60);
    EXPECT_EQ(closed, 1);

    // The same object comes back, so its old page would survive without a reset.
    ASSERT_EQ(Open(EPopupID::NormalRulePopup), popup);
    EXPECT_EQ(popup->IndexText(), "1/3");
    platform::UISystem::Current().Input().PressKey(platform::KeyCode::Escape);
    engine->RunFrames(60);
    EXPECT_EQ(closed, 2);
    EXPECT_NE(popup->State(), EBaseState::Update);
}

TEST_F(RulePopupTest, LockRulesHaveTheirOwnPages) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    RulePopup* popup = Open(EPopupID::LockRulePopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PageCount(), 2);
    // Two steps on two pages: 1/2, 2/2, then 1/2 again.
    popup->_OnClickNext(click);
    popup->_OnClickNext(click);
    EXPECT_EQ(popup->IndexText(), "1/2");
}

}  // namespace
