// The free gift popup: the first gift always fills three slots, and showing it
// grants exactly what it shows, restarts the gift timer and counts the gift once.
#include <map>
#include <string>

#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesLookup.h"
#include "screens/FreeGiftPopup.h"
#include "tests/screens/ScreensFixture.h"

namespace {

// Tests the free gift popup in two ways: DrawGift is called directly with seeded generators, and
// the popup is opened in a running game and its slots are read back. ReadShownGift adds up what
// the active slots say, and the totals are compared with how far the profile moved. The profile
// therefore has to be read before ShowPopup, because the gift is expected to be in it soon after
// the popup appears.
class FreeGiftTest : public ScreensFixture {};

TEST_F(FreeGiftTest, FirstGiftAlwaysFillsThreeSlots) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    ASSERT_EQ(Profile().FreeGiftQuantity(), 0);
    // Fixed seeds try many draws and still repeat exactly; a failed size check prints its seed.
    for (int seed = 1; seed <= 40; ++seed) {
        platform::Random random(static_cast<std::uint32_t>(seed));
        const auto gift = FreeGiftPopup::DrawGift(4, random);
        EXPECT_EQ(gift.size(), 3u) << seed;
        for (const auto& r : gift) {
            if (r.item == EGameItemType::Star) {
                // A star slot must hold at least 50 stars. Other kinds have no lower bound checked
                // here.
                EXPECT_GE(r.numStar, 50);
            }
        }
    }
}

// What the shown slots say was given: stars and items by kind.
struct ShownGift {
    int star = 0;
    // A kind has an entry once an active slot showed it, so a missing key means that none was
    // given.
    std::map<EGameItemType, int> items;
};

// Returns an empty gift when the rewards container is not found; the caller's check for more than
// zero then fails instead of comparing nothing with nothing.
ShownGift ReadShownGift(MyUGUIPopup* popup) {
    ShownGift shown;
    platform::GameObject* rewards = MyUtilities::FindObject(popup->GameObject(), "Container/Rewards");
    if (rewards == nullptr) return shown;
    // Pairs each icon field with the item it stands for; note that _gameObjectBomb means Rocket. A
    // kind missing here would leave its slot uncounted.
    const std::pair<platform::Handle<platform::GameObject> ResultRewardView::*, EGameItemType> kinds[] = {
        {&ResultRewardView::_gameObjectShuffle, EGameItemType::Shuffle},
        {&ResultRewardView::_gameObjectSearch, EGameItemType::Search},
        {&ResultRewardView::_gameObjectExtraTime, EGameItemType::ExtraTime},
        {&ResultRewardView::_gameObjectDestroyBomb, EGameItemType::DestroyBomb},
        {&ResultRewardView::_gameObjectBomb, EGameItemType::Rocket},
    };
    for (platform::Transform* child : rewards->GetTransform()->Children()) {
        auto* view = child->GetGameObject()->GetComponent<ResultRewardView>();
        if (view == nullptr || !child->GetGameObject()->ActiveSelf()) continue;
        // std::stoi throws on text without a leading number, such as "x3", so the label must begin
        // with its digits.
        const int quantity = std::stoi(view->_textQuantity.Get()->GetText());
        if (platform::GameObject* star = view->_gameObjectStar.Get(); star && star->ActiveSelf()) shown.star += quantity;
        // Slots of the same kind add up: quantities 1 and 2 under one icon give 3.
        for (const auto& [field, type] : kinds)
            if (platform::GameObject* icon = (view->*field).Get(); icon && icon->ActiveSelf()) shown.items[type] += quantity;
    }
    return shown;
}

TEST_F(FreeGiftTest, ShowingGrantsWhatItShowsOnceAndRestartsTheTimer) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    const int stars = Profile().Star();
    std::map<EGameItemType, int> items;
    // The later comparison walks this map, so it has to name the same kinds as ReadShownGift.
    for (EGameItemType type : {EGameItemType::Shuffle, EGameItemType::Search, EGameItemType::ExtraTime,
                               EGameItemType::DestroyBomb, EGameItemType::Rocket})
        items[type] = Profile().GetItem(type);
    MyUGUIPopup* popup = Manager()->ShowPopup(EPopupID::FreeGiftPopup);
    ASSERT_TRUE(RunUntilPopup(EPopupID::FreeGiftPopup));
    engine->RunFrames(30);
    EXPECT_EQ(Profile().FreeGiftQuantity(), 1);
    const std::int64_t wait = Profile().FreeGiftTimestamp() - MyLocalTime::CurrentUnixTime();
    // The configured wait is in seconds and the timestamp in milliseconds, hence the factor of
    // 1000.
    EXPECT_NEAR(static_cast<double>(wait), AnalyticsManager::GetRemoteConfigFreeGiftSecond() * 1000.0, 1000.0);

    const ShownGift shown = ReadShownGift(popup);
    EXPECT_GT(shown.star + static_cast<int>(shown.items.size()), 0);
    EXPECT_EQ(Profile().Star() - stars, shown.star);
    for (const auto& [type, before] : items) {
        // A kind that no slot showed must not have changed, so its expected difference is 0.
        const auto it = shown.items.find(type);
        EXPECT_EQ(Profile().GetItem(type) - before, it == shown.items.end() ? 0 : it->second)
            << static_cast<int>(type);
    }
}

// A remote gift wait of a few weeks, in milliseconds, is past 32 bits.
TEST_F(FreeGiftTest, AWaitOfWeeksSetsTheNextGiftWeeksAhead) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    // The preference has to be set before LoadDefaultConfig, which takes the wait from it.
    engine->Preferences().SetInt("gift_second", 2'500'000);
    AnalyticsManager::LoadDefaultConfig();
    ASSERT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 2'500'000);
    Manager()->ShowPopup(EPopupID::FreeGiftPopup);
    ASSERT_TRUE(RunUntilPopup(EPopupID::FreeGiftPopup));
    const std::int64_t wait = Profile().FreeGiftTimestamp() - MyLocalTime::CurrentUnixTime();
    // Cut to a signed 32-bit value, 2,500,000,000 would read as -1,794,967,296 and put the next
    // gift in the past.
    EXPECT_NEAR(static_cast<double>(wait), 2'500'000'000.0, 1000.0);
}

}  // namespace
