// Whole sessions of the game on its preference file: leaving the game, coming
// back to it and picking up the level where it was left.
#include <vector>

#include "board/GameBoardView.h"
#include "board/GamePieceView.h"
#include "data/GameSaveModel.h"
#include "play/GameTimeBarView.h"
#include "screens/MainMenuScene.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ExpectErrors.h"

using namespace gametest;

namespace {

class SessionTest : public GameFixture {
protected:
    MainMenuScene* Menu() {
        if (!RunUntilScene(ESceneID::MainMenuScene)) return nullptr;
        return dynamic_cast<MainMenuScene*>(Manager()->CurrentScene());
    }
    // From the main menu into a running level of the mode, through its button.
    void Play(EGameMode mode) {
        MainMenuScene* menu = Menu();
        ASSERT_NE(menu, nullptr);
        Profile().SetShowNormalRulePopup(0);
        liveui::Pointer(*engine).Tap(menu->ButtonOfMode(mode)->GetGameObject());
        ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
        ASSERT_TRUE(RunUntilPlaying());
    }
};

// Closing the window stops the game as a phone's app goes to the background:
// the level in play is saved as it stands and flushed.
TEST_F(SessionTest, ClosingTheWindowKeepsTheLevelAsItStood) {
    Play(EGameMode::LimitedTime);
    ASSERT_TRUE(TapAPair());
    ASSERT_TRUE(engine->RunUntil([this] { return !Game()->IsProcessing(); }, 600));
    engine->RunFrames(150);  // 2.5 s after the move's save, before the next autosave
    const auto grid = Game()->BoardView()->PieceIdsExcludeBlock();
    const float remaining = Game()->TimeBarView()->RemainingSecond();
    const int tally = Game()->Star();
    Quit();

    Boot();
    const auto saved = Profile().LoadGame(EGameMode::LimitedTime);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->PieceIdsExcludeBlock, grid);
    EXPECT_NEAR(saved->RemainingTime, remaining, 0.05f);
    EXPECT_EQ(saved->Star, tally);
}

// The app killed while paused, started again cold: the menu offers the saved
// game, and Resume brings back the same board with the same pictures and the
// level's stars so far.
TEST_F(SessionTest, AColdStartResumesTheGameFromThePreferenceFile) {
    Play(EGameMode::Endless);
    ASSERT_TRUE(TapAPair());
    ASSERT_TRUE(engine->RunUntil([this] { return !Game()->IsProcessing(); }, 600));
    engine->RunFrames(120);
    GameScene* game = Game();
    liveui::Pointer(*engine).Tap(MyUtilities::FindObject(game->GameObjectCanvas(), "TopBar/ButtonPause"));
    ASSERT_TRUE(RunUntilPopup(EPopupID::PausePopup));
    const int level = Profile().EndlessLevel();
    const auto grid = game->BoardView()->PieceIdsExcludeBlock();
    const int tally = game->Star();
    const int stars = Profile().Star();
    std::vector<int> shown;
    for (const auto& h : game->BoardView()->PieceViews())
        shown.push_back(h.Get()->Id() > 0 ? GamePieceView::GetPictureId(h.Get()->BaseId()) : 0);
    Kill();

    Boot();
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile().EndlessLevel(), level);
    EXPECT_EQ(Profile().Star(), stars);
    GamePieceView::UpdateImageId(level + 1, random);  // whatever the pictures of the last board were
    liveui::Pointer(*engine).Tap(menu->ButtonOfMode(EGameMode::Endless)->GetGameObject());
    ASSERT_TRUE(RunUntilPopup(EPopupID::ReloadPopup));
    ASSERT_TRUE(TapInPopup("ButtonRight"));  // Resume
    ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
    ASSERT_TRUE(RunUntilPlaying());
    game = Game();
    EXPECT_EQ(game->BoardView()->PieceIdsExcludeBlock(), grid);
    EXPECT_EQ(game->Star(), tally);
    std::vector<int> resumed;
    for (const auto& h : game->BoardView()->PieceViews())
        resumed.push_back(h.Get()->Id() > 0 ? GamePieceView::GetPictureId(h.Get()->BaseId()) : 0);
    EXPECT_EQ(resumed, shown);
}

}  // namespace

namespace {

// A Challenge game saved on a level the table no longer has (a shorter table
// after an update, a level raised from the cloud copy).
class PastTheTableTest : public SessionTest {
protected:
    void SavePastTheTable() {
        const int last = DataManager::Instance().NumChallengeLevel();
        Profile().SetChallengeLevel(last + 1);
        GameSaveModel save;
        save.Mode = EGameMode::Challenge;
        save.Level = last + 1;
        save.SaveTimestamp = kNow;
        save.PieceIdsExcludeBlock = {{1, 1}};
        Profile().SaveGame(EGameMode::Challenge, save);
    }
};

// Restart in the restart-or-resume dialog checks the table like a new game:
// the end-of-table dialog shows and the menu stays.
TEST_F(PastTheTableTest, RestartShowsTheEndOfTheTable) {
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);
    SavePastTheTable();
    liveui::Pointer(*engine).Tap(menu->ButtonOfMode(EGameMode::Challenge)->GetGameObject());
    ASSERT_TRUE(RunUntilPopup(EPopupID::ReloadPopup));
    ASSERT_TRUE(TapInPopup("ButtonLeft"));  // Restart
    ASSERT_TRUE(RunUntilPopup(EPopupID::Dialog1ButtonPopup));
    engine->RunFrames(60);
    EXPECT_EQ(Manager()->CurrentScene()->ID(), ESceneID::MainMenuScene);
}

// A game screen entered without a level record (Resume of such a game) shows
// nothing of the previous visit and goes back to the main menu.
TEST_F(PastTheTableTest, ResumeWithoutALevelGoesBackToTheMenuFromACleanScreen) {
    Play(EGameMode::Challenge);
    ASSERT_TRUE(TapAPair());
    engine->RunFrames(30);
    Game()->_OnClickPause();
    ASSERT_TRUE(RunUntilPopup(EPopupID::PausePopup));
    Manager()->Back();  // resume
    engine->RunFrames(30);
    ASSERT_TRUE(Game()->IsStarted());
    Manager()->ShowScene(ESceneID::MainMenuScene, false, true);
    MainMenuScene* menu = Menu();
    ASSERT_NE(menu, nullptr);

    SavePastTheTable();
    liveui::Pointer(*engine).Tap(menu->ButtonOfMode(EGameMode::Challenge)->GetGameObject());
    ASSERT_TRUE(RunUntilPopup(EPopupID::ReloadPopup));
    qmtest::ExpectErrors noLevel("no level");
    ASSERT_TRUE(TapInPopup("ButtonRight"));  // Resume
    ASSERT_TRUE(engine->RunUntil(
        [this] {
            MyUGUIScene* s = Manager()->CurrentScene();
            return s->ID() == ESceneID::GameScene && s->State() == EBaseState::Visible;
        },
        300));
    GameScene* game = Game();
    EXPECT_FALSE(game->IsStarted());
    EXPECT_FALSE(game->BoardView()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(game->TimeBarView()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(game->StartPanel()->ActiveSelf());
    EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
}

}  // namespace
