// Whole sessions of the game on its preference file: leaving the game, coming
// back to it and picking up the level where it was left.
#include "board/GameBoardView.h"
#include "play/GameTimeBarView.h"
#include "screens/MainMenuScene.h"
#include "tests/game/GameFixture.h"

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

}  // namespace
