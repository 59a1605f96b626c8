// The first 50 levels of every mode played to their end on the game screen,
// tap by tap as a player would: each ends in a victory whose result shows
// every star the level won, and the mode's level moves on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PlayTestUtil.h"
#include "play/GameTimeBarView.h"

using namespace playtest;

namespace {

// Under the sanitizers a run of ten levels a mode stands for the fifty.
int NumLevel() { return std::getenv("QM_SANITIZED") != nullptr ? 10 : 50; }

class LevelRunTest : public GameSceneFixture, public ::testing::WithParamInterface<EGameMode> {
protected:
    // Plays the level in play to its result popup; an empty text when it was won.
    std::string PlayToTheResult() {
        const int numResult = Count(EPopupID::ResultPopup);
        for (int frame = 0; frame < 20 * 600; ++frame) {
            if (Count(EPopupID::ResultPopup) > numResult) {
                FakePopup* result = Last(EPopupID::ResultPopup);
                if (!result->isVictory) return "lost";
                if (result->star != scene->Star()) return "the result shows other stars than the level won";
                return {};
            }
            // The extra-time offer that opens itself when time runs short is turned down.
            if (FakePopup* offer = Last(EPopupID::ExtraTimePopup); offer != nullptr && offer->onClose) {
                auto close = std::move(offer->onClose);
                offer->onClose = nullptr;
                close();
            }
            if (scene->IsStarted() && !scene->IsProcessing() && !TapHintedPair())
                return "no pair to tap while the level runs";
            Frames(1);
        }
        return "no result after ten minutes";
    }
};

TEST_P(LevelRunTest, TheFirstFiftyLevelsPlayToTheirVictory) {
    const EGameMode mode = GetParam();
    ProfileManager& profile = ProfileManager::Instance();
    DataManager& data = DataManager::Instance();
    data.SetGameMode(mode);
    // 20 frames a second, as on a slow phone: the same play in a third of the frames.
    engine->Headless()->SetFrameSeconds(1.0 / 20.0);
    for (int number = 1; number <= NumLevel(); ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        profile.SetLevel(mode, number);
        const auto level = data.GetLevel(mode, number);
        ASSERT_NE(level, nullptr);
        Start(*level);
        const int balance = profile.Star();
        ASSERT_EQ(PlayToTheResult(), "");
        EXPECT_GT(scene->Star(), 0);
        EXPECT_EQ(profile.Star(), balance + scene->Star());
        EXPECT_EQ(profile.GetLevel(mode), number + 1);
        EXPECT_FALSE(profile.LoadGame(mode).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelRunTest,
                         ::testing::Values(EGameMode::Challenge, EGameMode::Endless, EGameMode::LimitedTime,
                                           EGameMode::TimeBomb),
                         [](const auto& info) {
                             switch (info.param) {
                                 case EGameMode::Challenge: return std::string("Challenge");
                                 case EGameMode::Endless: return std::string("Endless");
                                 case EGameMode::LimitedTime: return std::string("LimitedTime");
                                 case EGameMode::TimeBomb: return std::string("TimeBomb");
                             }
                             return std::string("Other");
                         });

}  // namespace
