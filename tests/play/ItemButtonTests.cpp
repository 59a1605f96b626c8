// The item button's badges and payments against the profile and the static data.
#include <gtest/gtest.h>

#include "PlayTestUtil.h"
#include "platform/Canvas.h"
#include "play/GameItemButton.h"

using namespace playtest;

namespace {

// Drives one item button built from a template and compares its badges, prices and payments with
// what the test wrote into the profile. The button and the test share the ProfileManager and
// DataManager singletons, so a test sets up its case by writing counts, stars and levels there and
// then calls the button. In these cases a count of -1 stands for a locked item, 0 for an unlocked
// item with none held, and a positive count for items in hand.
class ItemButtonTest : public PlayFixture {
protected:
    // The template puts the button one level below its root, so it is looked up among the
    // children.
    GameItemButton* Make(const std::string& type) {
        platform::GameObject* root = Build(ItemTemplate(type));
        auto* button = root->GetComponentInChildren<GameItemButton>(true);
        EXPECT_NE(button, nullptr);
        return button;
    }
    ProfileManager& Profile() { return ProfileManager::Instance(); }
};

TEST_F(ItemButtonTest, ExactlyOneBadgeShows) {
    GameItemButton* button = Make("Rocket");
    ASSERT_EQ(button->Type(), EGameItemType::Rocket);
    struct Case {
        int count;
        bool locked, quantity, useStar;
        std::string text;
    };
    // The expected prices are read from the button itself, so the first two cases check that the
    // label agrees with the price the button charges, whatever the static data says.
    for (const Case& c : {Case{-1, true, false, false, std::to_string(button->UnlockStar())},
                          Case{0, false, false, true, std::to_string(button->UseStar())},
                          Case{3, false, true, false, "3"}}) {
        Profile().SetItem(EGameItemType::Rocket, c.count);
        // The count was written past the button, so the badges are read only after a refresh.
        button->Refresh();
        EXPECT_EQ(button->LockedBadge()->ActiveSelf(), c.locked) << c.count;
        EXPECT_EQ(button->QuantityBadge()->ActiveSelf(), c.quantity) << c.count;
        EXPECT_EQ(button->UseStarBadge()->ActiveSelf(), c.useStar) << c.count;
        const platform::Text* shown = c.locked ? button->TextUnlockStar()
                                      : c.quantity ? button->TextQuantity()
                                                   : button->TextUseStar();
        EXPECT_EQ(shown->GetText(), c.text) << c.count;
    }
}

TEST_F(ItemButtonTest, UnlockNeedsTheFullPriceAndHappensOnce) {
    GameItemButton* button = Make("Rocket");
    Profile().SetItem(EGameItemType::Rocket, -1);
    const int price = button->UnlockStar();
    ASSERT_GT(price, 0);
    // One star short must change nothing: neither the balance nor the locked count moves.
    Profile().SetStar(price - 1);
    EXPECT_FALSE(button->Unlock());
    EXPECT_EQ(Profile().Star(), price - 1);
    EXPECT_EQ(button->Quantity(), -1);
    // The exact price is enough. The count goes from -1 to 0, so unlocking pays for the right to
    // use the item and adds none to the stock.
    Profile().SetStar(price);
    EXPECT_TRUE(button->Unlock());
    EXPECT_EQ(Profile().Star(), 0);
    EXPECT_EQ(button->Quantity(), 0);
    EXPECT_FALSE(button->Unlock());  // already unlocked: silent
}

TEST_F(ItemButtonTest, UseTakesAHeldItemElseStars) {
    GameItemButton* button = Make("Shuffle");
    Profile().SetStar(50);
    // A held item goes before stars: 2 becomes 1 and the 50 stars stay.
    Profile().SetItem(EGameItemType::Shuffle, 2);
    EXPECT_TRUE(button->Use());
    EXPECT_EQ(button->Quantity(), 1);
    EXPECT_EQ(Profile().Star(), 50);

    // With none held the price is paid and the count stays at 0, because the item bought is used
    // at once.
    Profile().SetItem(EGameItemType::Shuffle, 0);
    const int price = button->UseStar();
    ASSERT_GT(price, 0);
    Profile().SetStar(price);
    EXPECT_TRUE(button->Use());
    EXPECT_EQ(Profile().Star(), 0);
    EXPECT_EQ(button->Quantity(), 0);
    EXPECT_FALSE(button->Use());  // no stars left
    EXPECT_EQ(Profile().Star(), 0);

    Profile().SetItem(EGameItemType::Shuffle, -1);
    // The balance is well stocked so that the refusal comes from the lock and not from an empty
    // purse.
    Profile().SetStar(1000);
    EXPECT_FALSE(button->Use());  // locked
    EXPECT_EQ(Profile().Star(), 1000);
}

TEST_F(ItemButtonTest, PriceFollowsTheLevelOfTheModePlayed) {
    GameItemButton* button = Make("Search");
    DataManager& data = DataManager::Instance();
    // The two modes get levels far apart, and the mode is switched without a refresh: the price
    // has to be worked out at the call, from the level of the current mode.
    data.SetGameMode(EGameMode::Challenge);
    Profile().SetLevel(EGameMode::Challenge, 1);
    Profile().SetLevel(EGameMode::Endless, 500);
    EXPECT_EQ(button->UseStar(), data.GetItemStar(EGameItemType::Search, 1));
    data.SetGameMode(EGameMode::Endless);
    EXPECT_EQ(button->UseStar(), data.GetItemStar(EGameItemType::Search, 500));
}

TEST_F(ItemButtonTest, EffectsStopOnRefreshAndTheMarkHidesAfterSevenSeconds) {
    GameItemButton* button = Make("Rocket");
    Profile().SetItem(EGameItemType::Rocket, 1);
    button->PlaySuggestEffect();
    EXPECT_TRUE(button->IsSuggesting());
    // 7.1 seconds are 426 frames, just past the 420 that make seven seconds.
    RunSeconds(7.1f);
    EXPECT_FALSE(button->IsSuggesting());

    button->PlaySuggestEffect();
    button->PlayWaitingEffect();
    // 18 frames in, the waiting effect is under way, so scale and alpha both lie below 1.
    RunSeconds(0.3f);
    auto* group = button->GetGameObject()->GetComponent<platform::CanvasGroup>();
    EXPECT_LT(button->GetTransform()->LocalScale().x, 1.0f);
    EXPECT_LT(group->alpha, 1.0f);
    button->Refresh();
    EXPECT_FALSE(button->IsSuggesting());
    // More frames run after the refresh, so an effect that was only reset and not stopped would
    // move the values away from 1 again.
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

}  // namespace
