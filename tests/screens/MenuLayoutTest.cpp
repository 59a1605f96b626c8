// The main menu on the live UI tree in windows of several shapes: every
// button answers a tap anywhere on it (no invisible control in front of any
// part), none covers another or the logo, all lie in the window; and the star
// balance shows the profile's stars where the lucky wheel's stars land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveUI.h"
#include "ScreensFixture.h"
#include "foundation/MyUtilitiesLookup.h"
#include "play/GameStarBarView.h"
#include "screens/MainMenuScene.h"

using namespace liveui;

namespace {

// Judges the menu by its rectangles on screen and by what a raycast at a point hits. One test
// resizes the window and measures the buttons, labels, logo and star balance afresh at each size;
// the other follows the star balance through a plain profile change and then through one made
// while the wheel popup is open. Both start from MenuView, whose result has to be checked for
// null. Positions are read after frames have run, since layout and the counting balance need them
// to catch up.
class MenuLayoutTest : public ScreensFixture {
protected:
    // Uses EXPECT because ASSERT cannot leave a function that returns a value; without a current
    // scene the result is null.
    platform::GameObject* MenuView() {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        MyUGUIScene* scene = Manager()->CurrentScene();
        return scene ? scene->GameObject() : nullptr;
    }
    void Resize(int width, int height) {
        engine->Headless()->SetScreenSize(width, height);
        // The new size reaches the layout as frames run, so rectangles measured before this would
        // still belong to the old window.
        engine->RunFrames(2);
    }
};

// Paths are relative to the scene's root object. A button added to the menu is tested once its
// path is listed here.
const char* const kButtons[] = {
    "Modes/ButtonChallenge",      "Modes/ButtonEndless",
    "Modes/ButtonLimitedTime",    "Modes/ButtonTimeBomb",
    "BotBar/Achievement/ButtonAchievement", "BotBar/Leaderboard/ButtonLeaderboard",
    "BotBar/FreeGift/ButtonFreeGift",       "BotBar/Setting/ButtonSetting",
    "Cheat/ButtonCheatTopLeft",   "Cheat/ButtonCheatTopRight",
    "Cheat/ButtonCheatBotRight",  "Cheat/ButtonCheatBotLeft",
};

TEST_F(MenuLayoutTest, EveryButtonAnswersATapAnywhereOnItAtEveryWindowShape) {
    platform::GameObject* view = MenuView();
    ASSERT_NE(view, nullptr);
    // The shapes range from a tall 9:20 portrait to a 16:9 landscape, so anchors are tried in both
    // directions.
    struct Size {
        int width, height;
    } sizes[] = {{540, 960}, {1600, 900}, {720, 1600}, {768, 1024}, {1280, 720}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Resize(s.width, s.height);
        const Rect window{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        std::vector<Rect> rects;
        for (const char* path : kButtons) {
            platform::GameObject* button = MyUtilities::FindObject(view, path);
            // Leaving the test here also keeps rects in step with kButtons, whose indices name the
            // buttons in the messages below.
            ASSERT_NE(button, nullptr) << path;
            const Rect r = ScreenRect(button);
            rects.push_back(r);
            EXPECT_TRUE(Inside(window, r)) << path << " " << Describe(r);
            // A grid of points over the button, 5 % in from its edges.
            for (float fx : {0.05f, 0.25f, 0.5f, 0.75f, 0.95f})
                for (float fy : {0.1f, 0.5f, 0.9f}) {
                    // Fifteen points for each button: with a left edge at 100 and a width of 200,
                    // the columns lie at 110, 150, 200, 250 and 290.
                    const Vector2 p{r.x + r.width * fx, r.y + r.height * fy};
                    platform::GameObject* hit = TopHit(p);
                    // The hit may be the button's own label or icon, so anything beneath the
                    // button counts. A point that hits nothing fails as well.
                    EXPECT_TRUE(IsUnder(hit, button))
                        << "a tap at " << fx * 100 << " % across " << path << " reaches "
                        << (hit ? PathOf(hit) : std::string("nothing"));
                }
        }
        // Starting j after i compares each pair once and no button with itself: 12 buttons make 66
        // pairs. Overlap forgives one pixel, so edges that touch pass.
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << kButtons[i] << " overlaps " << kButtons[j];
        for (platform::Text* label : view->GetComponentsInChildren<platform::Text>()) {
            // An empty label has no glyphs to draw, so it would fail the width check for no
            // reason.
            if (label->GetText().empty()) continue;
            // The width is what remains after masks have clipped the text, so a label that is
            // fully hidden fails too.
            EXPECT_GT(DrawnText(label).width, 0.0f) << PathOf(label->GetGameObject()) << " \"" << label->GetText()
                                                    << "\" draws nothing";
        }
        const Rect logo = ScreenRect(MyUtilities::FindObject(view, "Header/Logo"));
        const Rect balance = ScreenRect(MyUtilities::FindObject(view, "TopBar/StarBar"));
        EXPECT_TRUE(Inside(window, logo));
        EXPECT_TRUE(Inside(window, balance));
        EXPECT_FALSE(Overlap(logo, balance));
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_FALSE(Overlap(rects[i], logo)) << kButtons[i] << " overlaps the logo " << Describe(logo);
            EXPECT_FALSE(Overlap(rects[i], balance)) << kButtons[i] << " overlaps the star balance";
        }
    }
}

TEST_F(MenuLayoutTest, TheStarBalanceFollowsTheProfileWhereTheWheelsStarsLand) {
    platform::GameObject* view = MenuView();
    ASSERT_NE(view, nullptr);
    platform::GameObject* bar = MyUtilities::FindObject(view, "TopBar/StarBar");
    ASSERT_NE(bar, nullptr);
    GameStarBarView* balance = bar->GetComponent<GameStarBarView>();
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->TextStar()->GetText(), std::to_string(Profile().Star()));
    EXPECT_GT(DrawnText(balance->TextStar()).width, 0.0f);

    Profile().SetStar(Profile().Star() + 250);  // the tester mode or a reward
    // The balance may take a while to reach a new amount, so it gets 90 frames before its text is
    // compared.
    engine->RunFrames(90);
    EXPECT_EQ(balance->TextStar()->GetText(), std::to_string(Profile().Star()));

    // The wheel's flying icons end on the balance's star.
    Profile().SetFreeGiftTimestamp(kNow - 1000);
    Manager()->ShowPopup(EPopupID::LuckywheelPopup);
    ASSERT_TRUE(RunUntilPopup(EPopupID::LuckywheelPopup));
    platform::GameObject* popup = Manager()->CurrentPopup()->GameObject();
    ASSERT_NE(popup, nullptr);
    // The end marker belongs to the popup and the star to the menu; screen pixels give them a
    // common space to be compared in.
    const Rect end = ScreenRect(MyUtilities::FindObject(popup, "CollectEndPosition"));
    const Rect star = ScreenRect(balance->ImageStar()->GetGameObject());
    // A rectangle without size stands for a single point, so the marker's centre has to lie on the
    // star, with one pixel of slack.
    EXPECT_TRUE(Inside(star, Rect{end.center().x, end.center().y, 0, 0}))
        << "the wheel's stars land at " << Describe(end) << ", the balance's star is at " << Describe(star);
    // The balance draws above the wheel's dim layer, so the stars are seen to arrive.
    int starAt = -1, dimAt = -1;
    // A higher drawOrder is drawn later and so lies on top. Both values start at -1, which means
    // not found.
    for (const auto& o : platform::UISystem::Current().CollectGraphics()) {
        if (o.graphic == balance->ImageStar()) starAt = o.drawOrder;
        if (o.graphic->GetGameObject()->Name() == "PopupOverlay") dimAt = o.drawOrder;
    }
    // Has to hold first: with the dim layer missing, dimAt would stay -1 and the next comparison
    // would pass without proving anything.
    EXPECT_GE(dimAt, 0);
    EXPECT_GT(starAt, dimAt);
    // Taken before the grant, as the balance must keep this amount while the popup is open.
    const int shown = balance->CurrentStar();
    Profile().SetStar(Profile().Star() + 40);  // granted when the wheel stops
    engine->RunFrames(30);
    EXPECT_EQ(balance->CurrentStar(), shown) << "the balance waits for the stars to land";
    // Nothing was spun or collected here, so no icon lands; closing the popup alone must let the
    // balance catch up with the profile.
    Manager()->CurrentPopup()->Hide();
    engine->RunFrames(120);
    EXPECT_EQ(balance->CurrentStar(), Profile().Star());
}

}  // namespace
