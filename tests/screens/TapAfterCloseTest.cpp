// A tap on the main menu right after a popup or dialog has been closed
// reaches the menu: neither the dim layer nor the closing popup's views still
// catch the pointer. With another popup still open below, the dim layer keeps
// the menu out of reach.
#include <functional>
#include <string>

#include "foundation/MyUtilitiesLookup.h"
#include "screens/PausePopup.h"
#include "tests/screens/LiveUI.h"
#include "tests/screens/ScreensFixture.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

// Paths below the current scene's object. The buttons lie in different places of the menu, so a
// view that still covers only part of it is noticed too.
const char* const kMenuButtons[] = {"Modes/ButtonChallenge", "Modes/ButtonEndless", "Modes/ButtonLimitedTime",
                                    "Modes/ButtonTimeBomb", "BotBar/Leaderboard/ButtonLeaderboard"};

class TapAfterCloseTest : public ScreensFixture {
protected:
    platform::GameObject* MenuPart(const char* path) {
        return MyUtilities::FindObject(Manager()->CurrentScene()->GameObject(), path);
    }
    // Used for the failure messages: names the topmost object at the centre of the target, or
    // "nothing" when the point hits no view.
    std::string Reached(platform::GameObject* target) {
        platform::GameObject* hit = liveui::TopHit(liveui::ScreenRect(target).center());
        return hit ? liveui::PathOf(hit) : "nothing";
    }
};

// Opens each popup, proves that it covers the menu, closes it with a real tap and probes the menu
// with no frame in between.
TEST_F(TapAfterCloseTest, TheMenuAnswersTheFrameAfterAPopupCloses) {
    struct Case {
        const char* name;
        EPopupID id;
        // Runs after ShowPopup has returned the popup and before the wait for it, so the dialog
        // has its texts when it is probed.
        std::function<void(MyUGUIPopup*)> fill;
        const char* close;  // the button that closes it
    };
    const Case cases[] = {
        {"one-button dialog", EPopupID::Dialog1ButtonPopup,
         [](MyUGUIPopup* p) { dynamic_cast<MyUGUIPopup1Button*>(p)->SetData("Title", "Text", "OK"); },
         "Container/ButtonMain"},
        {"two-button dialog", EPopupID::Dialog2ButtonsPopup,
         [](MyUGUIPopup* p) {
             // The callbacks are empty so that closing the dialog sets off nothing else that could
             // cover the menu.
             dynamic_cast<MyUGUIPopup2Buttons*>(p)->SetData("Title", "Text", "Later", [](const std::any&) {}, "Rate",
                                                            [](const std::any&) {});
         },
         "Container/ButtonLeft"},
        {"settings", EPopupID::SettingPopup, [](MyUGUIPopup*) {}, "Container/ButtonClose"},
        {"free gift", EPopupID::FreeGiftPopup, [](MyUGUIPopup*) {}, "Container/Buttons/ButtonClose"},
    };
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // A fixed screen size makes the tap positions repeatable, and two frames pass before they are
    // read.
    engine->Headless()->SetScreenSize(540, 960);
    engine->RunFrames(2);
    liveui::Pointer pointer(*engine);
    for (const Case& c : cases) {
        MyUGUIPopup* popup = Manager()->ShowPopup(c.id);
        ASSERT_NE(popup, nullptr) << c.name;
        c.fill(popup);
        ASSERT_TRUE(RunUntilPopup(c.id, 300)) << c.name;
        // Gives the popup time to come to rest before its button and the menu behind it are
        // probed.
        engine->RunFrames(120);
        for (const char* path : kMenuButtons)  // the dim layer covers the menu while it is open
            EXPECT_FALSE(liveui::ReachesItself(MenuPart(path))) << c.name << ": " << path;
        platform::GameObject* close = MyUtilities::FindObject(popup->GameObject(), c.close);
        ASSERT_NE(close, nullptr) << c.name;
        pointer.Tap(close);  // ends with the frame in which the tap closed it
        // Do not run frames before this loop. They would let the popup finish closing and hide a
        // view that still catches the pointer.
        for (const char* path : kMenuButtons)
            EXPECT_TRUE(liveui::ReachesItself(MenuPart(path))) << c.name << ": a tap on " << path << " reaches "
                                                               << Reached(MenuPart(path));
        // The rest of the closing passes here, so one popup does not disturb the next case.
        engine->RunFrames(60);
    }
    // A real tap in that frame starts the mode.
    MyUGUIPopup* dialog = Manager()->ShowPopup(EPopupID::Dialog1ButtonPopup);
    dynamic_cast<MyUGUIPopup1Button*>(dialog)->SetData("Title", "Text", "OK");
    ASSERT_TRUE(RunUntilPopup(EPopupID::Dialog1ButtonPopup));
    pointer.Tap(MyUtilities::FindObject(dialog->GameObject(), "Container/ButtonMain"));
    // Follows the closing tap directly. The one event shows that the press goes through to the
    // handler, where the loop above only tests what lies under the point.
    pointer.Tap(MenuPart("Modes/ButtonChallenge"));
    EXPECT_EQ(CountEvent("click_game_challenge"), 1);
}

// Stacks the settings over the pause popup and closes only the upper one. The dim layer must then
// stay for the lower one.
TEST_F(TapAfterCloseTest, APopupStillOpenBelowKeepsTheMenuOutOfReach) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    engine->Headless()->SetScreenSize(540, 960);
    auto* pause = dynamic_cast<PausePopup*>(Manager()->ShowPopup(EPopupID::PausePopup));
    ASSERT_NE(pause, nullptr);
    // The pause popup is opened over the menu, with no game behind it, so there is nothing for the
    // four callbacks to act on.
    pause->SetCallbacks(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntilPopup(EPopupID::PausePopup));
    liveui::Pointer pointer(*engine);
    // The settings are opened by the pause popup's own button, which leaves that popup open below
    // them.
    pointer.Tap(MyUtilities::FindObject(pause->GameObject(), "Container/Buttons/ButtonSetting"));
    ASSERT_TRUE(RunUntilPopup(EPopupID::SettingPopup));
    MyUGUIPopup* settings = Manager()->CurrentPopup();
    pointer.Tap(MyUtilities::FindObject(settings->GameObject(), "Container/ButtonClose"));
    engine->RunFrames(3);
    EXPECT_TRUE(pause->GameObject()->ActiveInHierarchy());
    for (const char* path : kMenuButtons) {
        platform::GameObject* hit = liveui::TopHit(liveui::ScreenRect(MenuPart(path)).center());
        ASSERT_NE(hit, nullptr) << path;
        // What is hit depends on where the menu button lies: behind the pause popup it is one of
        // that popup's views, beside it the dim layer. Both keep the tap from the menu.
        EXPECT_TRUE(hit->Name() == "PopupOverlay" || liveui::IsUnder(hit, pause->GameObject()))
            << path << " reaches " << liveui::PathOf(hit);
    }
    // The pause popup's own buttons still answer.
    EXPECT_TRUE(liveui::ReachesItself(MyUtilities::FindObject(pause->GameObject(), "Container/Buttons/ButtonResume")));
}

}  // namespace
