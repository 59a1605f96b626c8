// One run through the game as a player makes it, with the real screens and
// popups: the main menu, two levels played tap by tap to their end, and each
// result popup counting the level's stars into the chests, the numbers adding
// up at every step.
#include <string>

#include "data/DataManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Text.h"
#include "screens/MainMenuScene.h"
#include "screens/ResultPopup.h"
#include "tests/game/GameFixture.h"

using namespace gametest;

namespace {

class PlayThroughTest : public GameFixture {
protected:
    int Number(MyUGUIPopup* popup, const char* path) {
        platform::GameObject* go = MyUtilities::FindObject(popup->GameObjectCanvas(), path);
        platform::Text* text = go ? go->GetComponent<platform::Text>() : nullptr;
        return text ? std::stoi(text->GetText()) : -1;
    }
    // Plays the running level pair by pair, through taps on the tiles, until
    // the result popup shows; the stars the balance gained meanwhile.
    ResultPopup* PlayToTheEnd(int& gained) {
        const int balance = Profile().Star();
        for (int frame = 0; frame < 60 * 180; ++frame) {
            if (auto* result = dynamic_cast<ResultPopup*>(Manager()->CurrentPopup())) {
                gained = Profile().Star() - balance;
                return result;
            }
            if (Game()->IsStarted() && !Game()->IsProcessing() && !TapAPair()) return nullptr;
            engine->RunFrames(1);
        }
        return nullptr;
    }
    // Follows the tally to its end: at every step the counter and what the two
    // chests took add up to the stars won.
    void CheckTheTally(ResultPopup* result, int won) {
        const DataManager& data = DataManager::Instance();
        const int smallLevel = Profile().RewardSmallLevel(), largeLevel = Profile().RewardLargeLevel();
        const int smallFrom = Profile().RewardSmallProgress(), largeFrom = Profile().RewardLargeProgress();
        const auto [smallStar, largeStar] =
            ResultPopup::Split(won, data.GetRewardSmallTarget(smallLevel) - smallFrom,
                               data.GetRewardLargeTarget(largeLevel) - largeFrom);
        SCOPED_TRACE("won " + std::to_string(won) + ": small " + std::to_string(smallFrom) + " + " +
                     std::to_string(smallStar) + ", large " + std::to_string(largeFrom) + " + " +
                     std::to_string(largeStar));
        EXPECT_EQ(Number(result, "Container/SliderStar/Progress"), won);
        for (int frame = 0; frame < 60 * 8 && (result->IsTallying() || frame < 60); ++frame) {
            engine->RunFrames(1);
            // A chest that opened is rewarded 2 s later and starts again from 0.
            if (Profile().RewardSmallLevel() != smallLevel || Profile().RewardLargeLevel() != largeLevel) continue;
            const int left = Number(result, "Container/SliderStar/Progress");
            const int small = Profile().RewardSmallProgress() - smallFrom;
            const int large = Profile().RewardLargeProgress() - largeFrom;
            ASSERT_EQ(left + small + large, won) << "frame " << frame;
            ASSERT_LE(small, smallStar);
            ASSERT_LE(large, largeStar);
        }
        EXPECT_FALSE(result->IsTallying());
        EXPECT_EQ(Number(result, "Container/SliderStar/Progress"), won - smallStar - largeStar);
    }
};

TEST_F(PlayThroughTest, FromTheMenuThroughTwoLevelsTheStarsAddUp) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    auto* menu = dynamic_cast<MainMenuScene*>(Manager()->CurrentScene());
    ASSERT_NE(menu, nullptr);
    Profile().SetShowNormalRulePopup(0);
    Profile().SetShowLockRulePopup(0);
    Profile().SetRewardSmallProgress(35);
    Profile().SetRewardLargeProgress(35);
    liveui::Pointer(*engine).Tap(menu->ButtonOfMode(EGameMode::Challenge)->GetGameObject());
    ASSERT_TRUE(RunUntilScene(ESceneID::GameScene));
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(RunUntilPlaying());
        ASSERT_EQ(Game()->Star(), 0);
        int gained = 0;
        ResultPopup* result = PlayToTheEnd(gained);
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(RunUntilPopup(EPopupID::ResultPopup));
        // The result shows every star the level won: all of them have landed.
        EXPECT_GT(gained, 0);
        EXPECT_EQ(Game()->Star(), gained);
        EXPECT_EQ(Profile().ChallengeLevel(), level + 1);
        CheckTheTally(result, gained);
        engine->RunFrames(60 * 3);  // a chest's reward
        ASSERT_TRUE(TapInPopup("ButtonNext"));
    }
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_EQ(Game()->Star(), 0);
}

}  // namespace
