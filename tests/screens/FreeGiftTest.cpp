// The free gift popup: the first gift always fills three slots, and showing it
// restarts the gift timer and counts the gift once.
#include "foundation/MyTime.h"
#include "screens/FreeGiftPopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

class FreeGiftTest : public ScreensFixture {};

TEST_F(FreeGiftTest, FirstGiftAlwaysFillsThreeSlots) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    ASSERT_EQ(Profile().FreeGiftQuantity(), 0);
    for (int seed = 1; seed <= 40; ++seed) {
        platform::Random random(static_cast<std::uint32_t>(seed));
        const auto gift = FreeGiftPopup::DrawGift(4, random);
        EXPECT_EQ(gift.size(), 3u) << seed;
        for (const auto& r : gift) {
            if (r.item == EGameItemType::Star) {
                EXPECT_GE(r.numStar, 50);
            }
        }
    }
}

TEST_F(FreeGiftTest, ShowingGrantsOnceAndRestartsTheTimer) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    const int stars = Profile().Star();
    Manager()->ShowPopup(EPopupID::FreeGiftPopup);
    ASSERT_TRUE(RunUntilPopup(EPopupID::FreeGiftPopup));
    engine->RunFrames(30);
    EXPECT_EQ(Profile().FreeGiftQuantity(), 1);
    const std::int64_t wait = Profile().FreeGiftTimestamp() - MyLocalTime::CurrentUnixTime();
    EXPECT_NEAR(static_cast<double>(wait), AnalyticsManager::GetRemoteConfigFreeGiftSecond() * 1000.0, 1000.0);
    EXPECT_GE(Profile().Star(), stars);
}

}  // namespace
