// The main menu's prompts as it becomes visible: the update reminder when the
// store has a newer version (then not again for a day), else, from the second
// visit of a run on, the rating offer at each new stage of the level sum.
#include <string>

#include "foundation/MyUtilitiesLookup.h"
#include "screens/MainMenuScene.h"
#include "tests/screens/LiveUI.h"
#include "tests/screens/ScreensFixture.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

class MenuPromptsTest : public ScreensFixture {
protected:
    // Leaves the menu for the game screen and comes back: one more visit.
    void VisitAgain() {
        Manager()->HideAllPopups();
        engine->RunFrames(30);
        Manager()->ShowScene(ESceneID::GameScene, false, true);
        ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
        Manager()->ShowScene(ESceneID::MainMenuScene, false, true);
        ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        engine->RunFrames(10);
    }
    // The two-button dialog now showing, or none.
    MyUGUIPopup2Buttons* Prompt() {
        MyUGUIPopup* p = Manager()->CurrentPopup();
        return p && p->ID() == EPopupID::Dialog2ButtonsPopup ? dynamic_cast<MyUGUIPopup2Buttons*>(p) : nullptr;
    }
    // Taps a button of the dialog ("ButtonLeft", "ButtonRight") through the engine's input.
    void Tap(const char* name) {
        MyUGUIPopup2Buttons* prompt = Prompt();
        ASSERT_NE(prompt, nullptr);
        platform::GameObject* container = MyUtilities::FindObjectInAllLayers(prompt->GameObjectCanvas(), "Container");
        platform::GameObject* button = container ? MyUtilities::FindObjectInAllLayers(container, name) : nullptr;
        ASSERT_NE(button, nullptr);
        liveui::Pointer(*engine).Tap(button);
        engine->RunFrames(2);
    }
    void SetLevels(int each) {
        Profile().SetChallengeLevel(each);
        Profile().SetEndlessLevel(each);
        Profile().SetLimitedTimeLevel(each);
        Profile().SetTimeBombLevel(each);
    }
};

class UpdateReminderTest : public MenuPromptsTest {
protected:
    void PrepareProfile() override {
        engine->Preferences().SetInt("min_store_ver", DataManager::Instance().GetClientVersion() + 1);
    }
};

TEST_F(UpdateReminderTest, ANewerStoreVersionRemindsOnceADayAndOpensTheStorePage) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    engine->RunFrames(10);
    SetLevels(30);  // enough for a rating offer, which the reminder's visit leaves out
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(CountEvent("store_new_version"), 1);
    const std::int64_t target = std::stoll(engine->Preferences().GetString("RemindUpdateVersionTargetTimestamp"));
    EXPECT_GE(target - kNow, 86'400'000);  // a day after this moment of the run
    EXPECT_LT(target - kNow, 86'400'000 + 60'000);
    Tap("ButtonRight");  // Update
    EXPECT_EQ(CountEvent("store_new_version_accept"), 1);
    ASSERT_FALSE(engine->Headless()->OpenedUrls().empty());
    EXPECT_EQ(engine->Headless()->OpenedUrls().back(), DataManager::Instance().GetStoreUrl());

    // The next visit the same day: no reminder, and the rating offer may come.
    VisitAgain();
    EXPECT_EQ(CountEvent("store_new_version"), 1);
    EXPECT_EQ(CountEvent("rate_offer"), 1);

    // A day later it reminds again; Later only closes it.
    engine->Headless()->SetWallClock(target);
    VisitAgain();
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(CountEvent("store_new_version"), 2);
    Tap("ButtonLeft");  // Later
    EXPECT_EQ(CountEvent("store_new_version_reject"), 1);
    EXPECT_EQ(engine->Headless()->OpenedUrls().size(), 1u);
}

TEST_F(MenuPromptsTest, TheRatingOfferComesAtEachNewStageFromTheSecondVisit) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    engine->RunFrames(10);
    EXPECT_EQ(Prompt(), nullptr);  // the first visit of a run offers nothing
    struct Case {
        int levelEach;      // the four mode levels
        int offerRating;    // stored before the visit
        bool isOffered;
        int offerRatingAfter;
    };
    const Case cases[] = {
        {3, 0, false, 0},     // sum 12
        {4, 0, true, 15},     // sum 16
        {4, 15, false, 15},   // the same stage
        {25, 15, true, 100},  // sum 100
        {60, 15, true, 200},  // sum 240: straight to the top stage
        {60, 200, false, 200},
        {60, 999, false, 999},  // rated: never again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelEach) + " / " + std::to_string(c.offerRating));
        SetLevels(c.levelEach);
        Profile().SetOfferRating(c.offerRating);
        const int offers = CountEvent("rate_offer");
        VisitAgain();
        EXPECT_EQ(Prompt() != nullptr, c.isOffered);
        EXPECT_EQ(CountEvent("rate_offer"), offers + (c.isOffered ? 1 : 0));
        EXPECT_EQ(Profile().OfferRating(), c.offerRatingAfter);
    }

    // Rate: the store page opens and the offer never comes back.
    SetLevels(60);
    Profile().SetOfferRating(100);
    VisitAgain();
    ASSERT_NE(Prompt(), nullptr);
    Tap("ButtonRight");  // Rate
    EXPECT_EQ(CountEvent("rate_offer_accept"), 1);
    EXPECT_EQ(Profile().OfferRating(), 999);
    EXPECT_EQ(engine->Headless()->OpenedUrls().back(), DataManager::Instance().GetStoreUrl());
    VisitAgain();
    EXPECT_EQ(Prompt(), nullptr);
}

}  // namespace
