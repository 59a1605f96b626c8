// The start of the game: the splash screen's start-up steps in order, then the
// main menu with its mode buttons, free gift and tester mode.
#include <vector>

#include "board/GameBoardView.h"
#include "data/GameSaveModel.h"
#include "foundation/MyUtilitiesFormat.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Application.h"
#include "platform/Text.h"
#include "platform/Canvas.h"
#include "screens/MainMenuScene.h"
#include "screens/SplashScene.h"
#include "services/GDPR.h"
#include "services/ReOpenAdsManager.h"
#include "services/ServicesStarter.h"
#include "tests/screens/ScreensFixture.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

using Step = SplashScene::ELoadingStep;

// Reads the caption from the child object named "Text". The bracketed texts tell a missing button
// from a missing label, so a failed comparison prints the cause instead of crashing on a null
// pointer.
std::string LabelOf(MyUGUIButton* button) {
    if (button == nullptr) return "<no button>";
    platform::GameObject* go = MyUtilities::FindObject(button->GetGameObject(), "Text");
    platform::Text* text = go ? go->GetComponent<platform::Text>() : nullptr;
    return text ? text->GetText() : "<no label>";
}

class SplashTest : public ScreensFixture {};

// Samples the splash scene's step after every frame and notes each change with its frame number. A
// step that began and ended inside a single frame would be missed here, and the comparison with
// the expected list would fail.
TEST_F(SplashTest, StepsRunOneAFrameInOrderThenTheMainMenuShows) {
    std::vector<Step> seen;
    std::vector<long long> frameOf;
    SplashScene* splash = nullptr;
    for (int i = 0; i < 600; ++i) {
        engine->Step();
        // The scene is looked up until it first appears and the pointer is then kept. The loop
        // reads the step through it until the menu is running, so the splash object must live that
        // long.
        if (splash == nullptr) splash = dynamic_cast<SplashScene*>(Manager()->GetScene(ESceneID::SplashScene));
        if (splash == nullptr) continue;
        // A step that lasts many frames is stored once, with the frame on which it was first seen.
        // This keeps seen and frameOf the same length.
        if (seen.empty() || seen.back() != splash->LoadingStep()) {
            seen.push_back(splash->LoadingStep());
            frameOf.push_back(engine->FrameCount());
        }
        auto* current = Manager()->CurrentScene();
        // The ID alone is not enough to stop: the menu must also have reached its Update state.
        if (current && current->ID() == ESceneID::MainMenuScene && current->State() == EBaseState::Update) break;
    }
    const std::vector<Step> expected = {Step::Analytics_Initialize, Step::Ads_Initialize,
                                        Step::ServicesStarter_Enable, Step::GDPR_Enable,
                                        Step::GameCenter_Initialize, Step::ReOpenAds_Enable,
                                        Step::ReOpenAds_Waiting, Step::Done};
    // This has to be an ASSERT, because the frame arithmetic below indexes frameOf and relies on
    // its eight entries.
    ASSERT_EQ(seen, expected);
    // The first six steps run on consecutive frames; the wait lasts one second.
    for (std::size_t i = 2; i + 1 < frameOf.size() - 1; ++i) EXPECT_EQ(frameOf[i], frameOf[i - 1] + 1) << i;
    // The last entry is the frame of Done and the one before it the frame of ReOpenAds_Waiting, so
    // the difference is the length of the wait. The bounds allow one frame less or two frames more
    // than 60.
    const long long waited = frameOf.back() - frameOf[frameOf.size() - 2];
    EXPECT_GE(waited, 59);
    EXPECT_LE(waited, 62);

    // The loop also ends when its 600 frames run out, so the current scene is checked again here.
    auto* current = Manager()->CurrentScene();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->ID(), ESceneID::MainMenuScene);
    platform::GameObject* host = Manager()->Canvas()->GetGameObject();
    EXPECT_NE(host->GetComponent<ServicesStarter>(), nullptr);
    EXPECT_NE(host->GetComponent<GDPR>(), nullptr);
    EXPECT_NE(host->GetComponent<ReOpenAdsManager>(), nullptr);
    EXPECT_NE(host->GetComponent<LocalNotificationManager>(), nullptr);
    EXPECT_GE(platform::Application::TargetFrameRate(), 60);
}

// The return-from-background component waits while the splash screen is current.
TEST_F(SplashTest, AReturnFromTheBackgroundDuringTheSplashLoadsNoAd) {
    // Stops on the frame where the component first exists, while the splash is still current. The
    // canvas may not be there in the first frames, hence the null check.
    ASSERT_TRUE(engine->RunUntil(
        [this] {
            auto* canvas = Manager()->Canvas();
            return canvas != nullptr && canvas->GetGameObject()->GetComponent<ReOpenAdsManager>() != nullptr;
        },
        600));
    ASSERT_EQ(Manager()->CurrentScene()->ID(), ESceneID::SplashScene);
    // A manager that is not initialized loads nothing either, so without this check the empty
    // lists below would prove nothing about the splash screen.
    ASSERT_TRUE(MyAdsManager::Instance()->IsInitialized());
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    EXPECT_TRUE(ads.LoadedUnitIds(platform::AdFormat::Rewarded).empty());
    EXPECT_TRUE(ads.LoadedUnitIds(platform::AdFormat::Interstitial).empty());

    // On the main menu, with its preloads answered, the same return loads the top tier.
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // The preloads are answered with a failure because a loaded video would make the return skip
    // its video step. The four frames leave room for the results, which take three frames to be
    // delivered.
    ads.CompleteLoad(platform::AdFormat::Rewarded, false);
    ads.CompleteLoad(platform::AdFormat::Interstitial, false);
    engine->RunFrames(4);
    engine->SendApplicationPause(false);
    // The menu's own preloads are in the same list, so only the last entry belongs to the return.
    EXPECT_EQ(ads.LoadedUnitIds(platform::AdFormat::Rewarded).back(), "quillmere-rewarded-high2");
}

class MenuTest : public ScreensFixture {
protected:
    // Runs the engine to the main menu and gives null if another scene is current. An ASSERT
    // cannot be used in a function that returns a value, so each test asserts the pointer itself.
    MainMenuScene* Menu() {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        return dynamic_cast<MainMenuScene*>(Manager()->CurrentScene());
    }
    platform::PointerEventData click;
};

// Pins the wall clock around the stored gift time to check both sides of the limit. The label and
// the animation change in a frame, so each clock setting is followed by one step.
TEST_F(MenuTest, FirstEntrySetsTheGiftTimeAndCountsDownFromTenMinutes) {
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);
    const std::int64_t stamp = Profile().FreeGiftTimestamp();
    EXPECT_GT(stamp, kNow);
    EXPECT_LE(stamp, kNow + 600'000 + 20'000);  // set at the menu's first entry, a few seconds after start
    // A headless frame moves the wall clock on by 16 ms before the menu reads it.
    constexpr std::int64_t kFrameMs = 16;
    // The step adds 16 ms, so the menu reads exactly stamp - 600'000 and has 600'000 ms left,
    // shown as 10:00.
    engine->Headless()->SetWallClock(stamp - 600'000 - kFrameMs);
    engine->Step();
    EXPECT_EQ(LabelOf(menu->ButtonFreeGift()), "10:00");
    EXPECT_FALSE(menu->IsFreeGiftAnimating());

    // At the stored millisecond the gift is not yet due: 00:00, at rest.
    engine->Headless()->SetWallClock(stamp - kFrameMs);
    engine->Step();
    EXPECT_EQ(LabelOf(menu->ButtonFreeGift()), "00:00");
    EXPECT_FALSE(menu->IsFreeGiftAnimating());
    // ... but a tap at that moment opens the wheel (the popup is not built
    // here yet, so only the report is checked).
    menu->_OnClickFreeGift(click);
    // The tap counts as due when the clock equals the stored time, while the animation needs at
    // least one millisecond more.
    EXPECT_EQ(CountEvent("click_free_gift"), 1);

    // After the step the clock reads stamp + 1, the first millisecond at which the button
    // animates.
    engine->Headless()->SetWallClock(stamp + 1 - kFrameMs);
    engine->Step();
    EXPECT_TRUE(menu->IsFreeGiftAnimating());
    // A new gift time in the future brings the button back to rest.
    Profile().SetFreeGiftTimestamp(stamp + 3'600'000);
    // The clock is back at stamp and the new time is 3'600'000 ms later, one full hour. The label
    // then gains an hours part, which the ten-minute label does not have.
    engine->Headless()->SetWallClock(stamp - kFrameMs);
    engine->Step();
    EXPECT_FALSE(menu->IsFreeGiftAnimating());
    EXPECT_EQ(LabelOf(menu->ButtonFreeGift()), "01:00:00");
}

// The first entry has just set the gift time about ten minutes ahead, so this tap comes early and
// must neither report the event nor open a popup.
TEST_F(MenuTest, TapBeforeTheGiftIsDueShowsTheMessageOnly) {
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);
    menu->_OnClickFreeGift(click);
    EXPECT_EQ(CountEvent("click_free_gift"), 0);
    EXPECT_EQ(Manager()->CurrentPopup(), nullptr);
}

// The row order matters: the Endless row stays on the menu, while the TimeBomb row leaves it for
// the game scene. A row added after TimeBomb would have to return to the menu and fetch its
// pointer again.
TEST_F(MenuTest, ModeWithASavedGameAsksRestartOrResume) {
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);
    struct Case {
        EGameMode mode;
        std::int64_t saveTimestamp;  // 0: no saved game
        EPopupID popup;              // Dialog0ButtonPopup: none, the game starts
    };
    Profile().SetEndlessLevel(7);
    const Case cases[] = {
        {EGameMode::Endless, kNow, EPopupID::ReloadPopup},
        {EGameMode::TimeBomb, 0, EPopupID::Dialog0ButtonPopup},
    };
    for (const Case& c : cases) {
        if (c.saveTimestamp > 0) {
            GameSaveModel save;
            save.Mode = c.mode;
            save.SaveTimestamp = c.saveTimestamp;
            Profile().SaveGame(c.mode, save);
        }
        switch (c.mode) {
            case EGameMode::Endless: menu->_OnClickEndless(click); break;
            case EGameMode::TimeBomb: menu->_OnClickTimeBomb(click); break;
            default: break;
        }
        if (c.popup == EPopupID::ReloadPopup) {
            ASSERT_TRUE(RunUntilPopup(EPopupID::ReloadPopup));
            EXPECT_NE(dynamic_cast<MyUGUIPopup2Buttons*>(Manager()->CurrentPopup()), nullptr);
            // Nothing starts until a button is chosen.
            EXPECT_EQ(Manager()->CurrentScene()->ID(), ESceneID::MainMenuScene);
            // Closes the question and gives it 30 frames to go away, so the next row starts from
            // the plain menu.
            Manager()->HideAllPopups();
            engine->RunFrames(30);
        } else {
            ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
            EXPECT_EQ(DataManager::Instance().GameMode(), c.mode);
        }
    }
    // The tap is reported once in both cases, also when the popup holds the game back.
    EXPECT_EQ(CountEvent("click_game_endless"), 1);
    EXPECT_EQ(CountEvent("click_game_time_bomb"), 1);
}

// The level is one past the number of levels in the table, the first value that has no level to
// start.
TEST_F(MenuTest, ChallengePastTheTableShowsTheEndDialog) {
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);
    Profile().SetChallengeLevel(DataManager::Instance().NumChallengeLevel() + 1);
    menu->_OnClickChallenge(click);
    ASSERT_TRUE(RunUntilPopup(EPopupID::Dialog1ButtonPopup));
    EXPECT_EQ(Manager()->CurrentScene()->ID(), ESceneID::MainMenuScene);
}

// Cheat() counts the taps that matched the sequence so far. Some counts arm another meaning for
// the menu's buttons, others act at once on the tap that reaches them.
TEST_F(MenuTest, TesterSequenceArmsStatesAndAWrongTapStartsOver) {
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);
    using C = MainMenuScene::ECheatCorner;
    auto tap = [&](C corner) {
        switch (corner) {
            case C::TopLeft: menu->_OnClickCheatTopLeft(click); break;
            case C::TopRight: menu->_OnClickCheatTopRight(click); break;
            case C::BotRight: menu->_OnClickCheatBotRight(click); break;
            case C::BotLeft: menu->_OnClickCheatBotLeft(click); break;
        }
    };
    const auto& sequence = MainMenuScene::CheatSequence();
    for (int i = 0; i < 3; ++i) tap(sequence[i]);
    EXPECT_EQ(menu->Cheat(), 3);
    // A wrong corner returns to the start and does not count as a first tap.
    const C wrong = sequence[3] == C::TopLeft ? C::TopRight : C::TopLeft;
    // The corner is chosen to differ from the fourth entry: TopRight if that entry is TopLeft,
    // otherwise TopLeft. The count falls from 3 to 0.
    tap(wrong);
    EXPECT_EQ(menu->Cheat(), 0);

    for (int i = 0; i < 8; ++i) tap(sequence[i]);
    ASSERT_EQ(menu->Cheat(), 8);  // "x100"
    Profile().SetChallengeLevel(1);
    // Read before the taps, because the check below is on the growth over both of them together.
    const int plays = Profile().PlayGameQuantity();
    menu->_OnClickChallenge(click);
    // From level 1 the first tap goes to 100, not 101, and the second one to 200. No game starts
    // and no click is reported while this state is armed.
    EXPECT_EQ(Profile().ChallengeLevel(), 100);
    menu->_OnClickChallenge(click);
    EXPECT_EQ(Profile().ChallengeLevel(), 200);
    EXPECT_EQ(Profile().PlayGameQuantity(), plays + 244);
    EXPECT_EQ(CountEvent("click_game_challenge"), 0);
    EXPECT_EQ(Manager()->CurrentScene()->ID(), ESceneID::MainMenuScene);

    // The old value is read first so that the toggle is checked whatever it was. The flag is
    // static and outlives this test, so it is set back to false afterwards.
    const bool lock = GameBoardView::CheatDisableLock();
    menu->_OnClickAchievement(click);
    EXPECT_EQ(GameBoardView::CheatDisableLock(), !lock);
    GameBoardView::SetCheatDisableLock(false);

    // The taps go on from the eighth entry: using the armed buttons in between has not reset the
    // count.
    for (int i = 8; i < 10; ++i) tap(sequence[i]);
    ASSERT_EQ(menu->Cheat(), 10);  // "x10": the tile theme cycles and wraps
    Profile().SetThemePieceIndex(2);
    menu->_OnClickSetting(click);
    EXPECT_EQ(Profile().ThemePieceIndex(), 0);

    // The fourteenth tap resets the levels by itself, with no button pressed: the challenge level
    // drops from 200 to 1.
    for (int i = 10; i < 14; ++i) tap(sequence[i]);
    ASSERT_EQ(menu->Cheat(), 14);  // "reset"
    EXPECT_EQ(Profile().ChallengeLevel(), 1);
    EXPECT_EQ(Profile().EndlessLevel(), 1);
    for (int i = 14; i < 16; ++i) tap(sequence[i]);
    ASSERT_EQ(menu->Cheat(), 16);  // "levels"
    EXPECT_EQ(Profile().EndlessLevel(), 3000);
    // One more tap after the sixteenth returns the count to 0.
    tap(C::TopLeft);
    EXPECT_EQ(menu->Cheat(), 0);
}

}  // namespace
