// The game screen's offer popups: the stars offered for a video, and the star
// price of extra seconds with the star button disabled when it is too dear.
#include "content/MyLocalizationManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "screens/ExtraOfferPopups.h"
#include "tests/screens/LiveUI.h"
#include "tests/screens/ScreensFixture.h"

namespace {

TEST(ExtraStarOffer, MultiplierAndStarsFollowTheTable) {
    // The percentage climbs by 20 per step up to 5, by 10 up to 10 and by 5 up to 20, where it
    // stops: 15 gives 250 + 5 x 5 = 275, and both 20 and 40 give 300.
    const int q[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 40};
    const int m[] = {100, 120, 140, 160, 180, 200, 210, 220, 230, 240, 250, 255, 260, 275, 300, 300};
    for (std::size_t i = 0; i < std::size(q); ++i) EXPECT_EQ(ExtraStarPopup::MultiplierPercent(q[i]), m[i]) << q[i];
    EXPECT_EQ(ExtraStarPopup::WatchStar(1, 0), 200);
    // The product lands just under 420 and the fraction is cut off. Working in whole percents
    // would give 420 and change the reward.
    EXPECT_EQ(ExtraStarPopup::WatchStar(1, 6), 419);  // 2.1f x 200 in single precision
    EXPECT_EQ(ExtraStarPopup::BaseStar(200), 300);
    EXPECT_EQ(ExtraStarPopup::BaseStar(5000), 300);
    // Both factors are at their limit here, a base of 300 and 300%, which makes 900 the ceiling.
    EXPECT_LE(ExtraStarPopup::WatchStar(5000, 99), 900);
}

class ExtraOfferTest : public ScreensFixture {};

TEST_F(ExtraOfferTest, PopupsReportTheChoiceAndGreyAnUnaffordablePrice) {
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    auto* star = dynamic_cast<ExtraStarPopup*>(Manager()->ShowPopup(EPopupID::ExtraStarPopup));
    ASSERT_NE(star, nullptr);
    // Values of -1 cannot come from a real report, so a callback that was not called shows up in
    // the checks.
    int watched = -1, closes = 0;
    star->SetData([&closes] { ++closes; }, [&watched](int s) { watched = s; });
    ASSERT_TRUE(RunUntilPopup(EPopupID::ExtraStarPopup));
    platform::PointerEventData click;
    star->_OnClickWatch(click);
    EXPECT_EQ(watched, star->GetWatchStar());
    star->_OnClickClose(click);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Manager()->CurrentPopup(), star);  // the game screen hides it
    Manager()->HideAllPopups();
    engine->RunFrames(30);

    auto* time = dynamic_cast<ExtraTimePopup*>(Manager()->ShowPopup(EPopupID::ExtraTimePopup));
    ASSERT_NE(time, nullptr);
    engine->RunFrames(2);
    // The item's price times the remote percent (140), rounded down to a multiple of 5.
    struct PriceCase {
        int itemPrice, price;
    };
    // 357 x 1.4 = 499.8 goes down to 495, 360 x 1.4 = 504 to 500, and 3 x 1.4 = 4.2 all the way to
    // 0.
    for (const PriceCase& c : {PriceCase{500, 700}, PriceCase{357, 495}, PriceCase{360, 500}, PriceCase{3, 0}}) {
        engine->Preferences().SetInt("item_extra_time_star", c.itemPrice);
        AnalyticsManager::LoadDefaultConfig();
        // Makes sure the new item price has arrived through the config before the popup's price is
        // judged by it.
        ASSERT_EQ(DataManager::Instance().GetItemStar(EGameItemType::ExtraTime, 1), c.itemPrice);
        EXPECT_EQ(ExtraTimePopup::StarPrice(1), c.price) << c.itemPrice;
    }
    const int price = ExtraTimePopup::StarPrice(Profile().GetHighestLevel());
    // The balance is changed before each SetData, because the star button is enabled or disabled
    // for the balance held at that time. One star short disables it; the exact price is enough.
    Profile().SetStar(price - 1);
    int paid = -1, seconds = -1;
    time->SetData(nullptr, [&](int s, int sec) { paid = s; seconds = sec; }, nullptr);
    EXPECT_EQ(time->Second(), AnalyticsManager::GetRemoteConfigAddTimeSecond());
    EXPECT_FALSE(time->ButtonStar()->IsEnable());
    Profile().SetStar(price);
    time->SetData(nullptr, [&](int s, int sec) { paid = s; seconds = sec; }, nullptr);
    EXPECT_TRUE(time->ButtonStar()->IsEnable());
    time->_OnClickStar(click);
    EXPECT_EQ(paid, price);
    EXPECT_EQ(seconds, time->Second());
    time->_OnClickWatch(click);  // an absent callback is skipped
    // The tap is counted as an event even though there is no callback to run.
    EXPECT_EQ(CountEvent("click_extra_time_popup_watch"), 1);
}

// Both ways of buying time name the seconds with their unit, in the language
// on, under a picture of what is bought.
TEST_F(ExtraOfferTest, TheTimeOfferNamesItsSecondsWithAUnitUnderAPicture) {
    using ELanguage = MyLocalizationManagerBase::ELanguage;
    struct Case {
        ELanguage language;
        const char* reads;
    };
    // The two units look alike but are different characters: a Latin s in the first, a Cyrillic
    // letter in the second. Retyping one for the other breaks the match.
    const Case cases[] = {{ELanguage::English, "+120 s"}, {ELanguage::Russian, "+120 с"}};
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    for (const Case& c : cases) {
        MyLocalizationManager::Instance()->SetLanguage(c.language);
        // The language is loaded before the popup is shown, so its labels are filled in the right
        // one.
        MyLocalizationManager::Instance()->LoadLanguage(c.language, false);
        auto* popup = dynamic_cast<ExtraTimePopup*>(Manager()->ShowPopup(EPopupID::ExtraTimePopup));
        ASSERT_NE(popup, nullptr);
        popup->SetData(nullptr, nullptr, nullptr);
        ASSERT_TRUE(RunUntilPopup(EPopupID::ExtraTimePopup));
        for (const char* path : {"Container/StarTime", "Container/WatchTime"}) {
            platform::GameObject* label = MyUtilities::FindObject(popup->GameObject(), path);
            ASSERT_NE(label, nullptr) << path;
            const auto* text = label->GetComponent<platform::Text>();
            EXPECT_EQ(text->GetText(), c.reads) << path;
            const liveui::Rect drawn = liveui::DrawnText(text);
            // Matching text is not enough: a width above zero shows that something was really
            // drawn.
            EXPECT_GT(drawn.width, 0.0f) << path;
            platform::GameObject* icon = label->FindChild("Icon");
            ASSERT_NE(icon, nullptr) << path << " has no picture";
            const auto* image = icon->GetComponent<platform::Image>();
            ASSERT_NE(image, nullptr) << path;
            EXPECT_TRUE(icon->ActiveInHierarchy() && image->GetSprite()) << path;
            const liveui::Rect picture = liveui::ScreenRect(icon);
            // The y axis points up, so the picture's lower edge must be at or above the text's
            // upper edge, with 1 unit allowed for rounding.
            EXPECT_GE(picture.yMin(), drawn.yMax() - 1.0f)
                << path << ": the picture " << liveui::Describe(picture) << " is not above " << liveui::Describe(drawn);
            EXPECT_NEAR(picture.center().x, drawn.center().x, drawn.width) << path;
        }
        // Closes the popup fully so that the next language gets a fresh showing.
        Manager()->HideAllPopups();
        engine->RunFrames(30);
    }
}

}  // namespace
