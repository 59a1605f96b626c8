// Every popup and framework dialog opened at the window sizes players use,
// looked at as a player would: nothing outside the window, every label and
// control inside its frame, pictures in their proportions, labels apart and
// readable, and every control reached by a tap at its centre.
#include <functional>
#include <string>

#include "content/MyLocalizationManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "screens/ExtraOfferPopups.h"
#include "screens/LuckywheelPopup.h"
#include "screens/PausePopup.h"
#include "screens/ResultPopup.h"
#include "screens/ScreenTexts.h"
#include "tests/screens/PopupLayoutCheck.h"
#include "tests/screens/ScreensFixture.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

// Crosses each row of Cases() with the languages and window sizes below, inside one booted game
// per row. For each combination the test sets the language and window, shows the popup through the
// manager, fills it, lets it play and describes it to popupcheck::Check as a Frame. What Check
// finds is reported as non-fatal failures, so one run lists the findings of the sizes and
// languages that follow too. The popup is then hidden before the next combination shows the same
// id again.
struct Size {
    int width, height;
};
// Width over height runs from 0.45 (720x1600) through 0.56 and 0.75 to 1.78 (1600x900), so both
// tall and wide windows are covered.
const Size kSizes[] = {{540, 960}, {720, 1600}, {768, 1024}, {1600, 900}};
// English, and languages whose labels run long or tall.
using ELanguage = MyLocalizationManagerBase::ELanguage;
// Each language is run at each size, so one row opens its popup 5 x 4 = 20 times.
const ELanguage kLanguages[] = {ELanguage::English, ELanguage::German, ELanguage::Vietnamese, ELanguage::Hindi,
                                ELanguage::Thai};

// The order of the hooks matters: fill runs straight after ShowPopup, before another frame, while
// then runs once the popup has reached its Update state. The last two fields have defaults, so a
// row may stop after outside.
struct PopupCase {
    // Becomes the end of the GoogleTest name, so it must be unique and hold only letters, digits
    // and underscores.
    std::string name;
    EPopupID id;
    std::function<void(MyUGUIPopup*)> fill;  // what the opener hands it
    std::string panel;                        // the framing picture, under the canvas view; "" for none
    std::set<std::string> outside;            // parts that may sit on or beyond the frame
    // Counted as 60 frames to the second: 6.0 gives 360 frames.
    float seconds = 1.0f;                     // how long it plays before it is looked at
    std::function<void(MyUGUIPopup*)> then = {};  // what the player does before looking, if anything
};

// A real function for rows without data, because fill is called unconditionally and an empty
// std::function would throw.
void NoData(MyUGUIPopup*) {}
const std::set<std::string> kCorner = {"ButtonClose"};
const std::any kNone;

// GoogleTest calls this while registering the suite, before a fixture has booted the game. Texts
// are therefore looked up inside the lambdas, which also gives each opening the language just set.
std::vector<PopupCase> Cases() {
    auto pause = [](MyUGUIPopup* p) { dynamic_cast<PausePopup*>(p)->SetCallbacks(nullptr, nullptr, nullptr, nullptr); };
    // Victory and defeat share one popup id; the setter called here decides which of the two is
    // shown, and the row's panel path must match it.
    auto victory = [](MyUGUIPopup* p) {
        auto* r = dynamic_cast<ResultPopup*>(p);
        r->SetStar(60);
        r->SetVictory(nullptr, nullptr, nullptr);
    };
    auto defeat = [](MyUGUIPopup* p) {
        auto* r = dynamic_cast<ResultPopup*>(p);
        r->SetStar(20);
        r->SetDefeat(nullptr, nullptr, nullptr);
    };
    // Used as a then step, since the wheel is spun only after the popup is up.
    auto spin = [](MyUGUIPopup* p) {
        platform::PointerEventData click;
        dynamic_cast<LuckywheelPopup*>(p)->_OnClickSpin(click);
    };
    const std::set<std::string> result = {"Flare", "ParticlePaper", "InhouseAds_Fernwick", "InhouseAds_Brambleton",
                                          "InhouseAds_Pindarow", "InhouseAds_Grisholt", "InhouseAds_Tolvary"};
    // A row with an empty panel path has no framing picture, and its Frame keeps a null panel.
    return {
        {"Settings", EPopupID::SettingPopup, NoData, "Container", kCorner},
        {"Pause", EPopupID::PausePopup, pause, "Container", kCorner},
        {"Victory", EPopupID::ResultPopup, victory, "Container/BackgroundVictory", result, 6.0f},
        {"Defeat", EPopupID::ResultPopup, defeat, "Container/BackgroundDefeat", result, 6.0f},
        {"ExtraStar", EPopupID::ExtraStarPopup,
         [](MyUGUIPopup* p) { dynamic_cast<ExtraStarPopup*>(p)->SetData(nullptr, nullptr); }, "Container", kCorner},
        {"ExtraTime", EPopupID::ExtraTimePopup,
         [](MyUGUIPopup* p) { dynamic_cast<ExtraTimePopup*>(p)->SetData(nullptr, nullptr, nullptr); }, "Container",
         kCorner},
        {"NormalRule", EPopupID::NormalRulePopup, NoData, "Container", kCorner},
        {"LockRule", EPopupID::LockRulePopup, NoData, "Container", kCorner},
        {"FreeGift", EPopupID::FreeGiftPopup, NoData, "Container", kCorner, 2.0f},
        {"Luckywheel", EPopupID::LuckywheelPopup, NoData, "", {}},
        {"LuckywheelStopped", EPopupID::LuckywheelPopup, NoData, "", {}, 1.0f, spin},
        {"Dialog0", EPopupID::Dialog0ButtonPopup,
         [](MyUGUIPopup* p) {
             dynamic_cast<MyUGUIPopup0Button*>(p)->SetData(ScreenTexts::Text("NO_VIDEO_AVAILABLE_POPUP_TITLE"),
                                                           ScreenTexts::Text("NO_VIDEO_AVAILABLE_POPUP_BODY"),
                                                           [](const std::any&) {});
         },
         "Container", kCorner},
        {"Dialog1", EPopupID::Dialog1ButtonPopup,
         [](MyUGUIPopup* p) {
             // The number is formatted in, so the label is measured as displayed and not with its
             // placeholder.
             dynamic_cast<MyUGUIPopup1Button*>(p)->SetData(
                 ScreenTexts::Text("CHALLENGE_MAX_LEVEL_POPUP_TITLE"),
                 ScreenTexts::Format(ScreenTexts::Text("CHALLENGE_MAX_LEVEL_POPUP_BODY"), 1001),
                 ScreenTexts::Text("BUTTON_OK"));
         },
         "Container", kCorner},
        {"Dialog2", EPopupID::Dialog2ButtonsPopup,
         [](MyUGUIPopup* p) {
             dynamic_cast<MyUGUIPopup2Buttons*>(p)->SetData(
                 ScreenTexts::Text("RATE_FOR_US_POPUP_TITLE"), ScreenTexts::Text("RATE_FOR_US_POPUP_BODY"),
                 ScreenTexts::Text("BUTTON_LATER"), [](const std::any&) {}, ScreenTexts::Text("BUTTON_RATE"),
                 [](const std::any&) {}, [](const std::any&) {});
         },
         "Container", kCorner},
        {"Reload", EPopupID::ReloadPopup,
         [](MyUGUIPopup* p) {
             // Reload has its own id but is filled through the same class as Dialog2, here without
             // the last callback.
             dynamic_cast<MyUGUIPopup2Buttons*>(p)->SetData(
                 ScreenTexts::Text("RELOAD_GAME_POPUP_TITLE"),
                 ScreenTexts::Format(ScreenTexts::Text("RELOAD_GAME_POPUP_BODY"), 128),
                 ScreenTexts::Text("BUTTON_RESTART"), [](const std::any&) {}, ScreenTexts::Text("BUTTON_RESUME"),
                 [](const std::any&) {});
         },
         "Container", kCorner},
    };
}

// WithParamInterface is mixed in because TestWithParam would bring a second ::testing::Test base
// beside the fixture's own.
class PopupLayoutTest : public ScreensFixture, public ::testing::WithParamInterface<PopupCase> {
protected:
    // Boot calls this after the services have started and before the booter, so the data and
    // profile can already be used.
    void PrepareProfile() override {
        // Both chests fill in the tally, so their reward slots show.
        const DataManager& data = DataManager::Instance();
        // Leaves room for 10 stars in each chest: the 20 stars of the defeat row split into 10 and
        // 10 and just fill both on the first opening.
        Profile().SetRewardSmallProgress(data.GetRewardSmallTarget(Profile().RewardSmallLevel()) - 10);
        Profile().SetRewardLargeProgress(data.GetRewardLargeTarget(Profile().RewardLargeLevel()) - 10);
    }
};

TEST_P(PopupLayoutTest, SitsInsideItsFrameAtEverySize) {
    const PopupCase& c = GetParam();
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    for (ELanguage language : kLanguages)
    for (const Size& size : kSizes) {
        // The language is set and loaded before ShowPopup, so the popup opens with it in place.
        MyLocalizationManager::Instance()->SetLanguage(language);
        MyLocalizationManager::Instance()->LoadLanguage(language, false);
        engine->Headless()->SetScreenSize(size.width, size.height);
        // Lets the new window size take effect before the popup opens.
        engine->RunFrames(2);
        MyUGUIPopup* popup = Manager()->ShowPopup(c.id);
        ASSERT_NE(popup, nullptr) << c.name;
        c.fill(popup);
        ASSERT_TRUE(RunUntilPopup(c.id, 600)) << c.name;
        if (c.then) {
            c.then(popup);
            // Eight seconds, 480 frames, for the action to play out; the row's own seconds are
            // added after that.
            engine->RunFrames(60 * 8);
        }
        engine->RunFrames(static_cast<int>(60 * c.seconds));
        popupcheck::Frame frame;
        frame.root = popup->GameObject();
        frame.panel = c.panel.empty() ? nullptr : MyUtilities::FindObject(frame.root, c.panel);
        frame.outside = c.outside;
        // A panel drawn as a background of its container frames all of the container.
        if (frame.panel != nullptr && frame.panel->GetTransform()->ChildCount() == 0)
            frame.content = frame.panel->GetTransform()->Parent()->GetGameObject();
        // An empty path may leave the panel null, but a path that finds nothing stops the test, so
        // a renamed panel cannot pass as a popup without a frame.
        ASSERT_TRUE(c.panel.empty() || frame.panel != nullptr) << c.name << " has no " << c.panel;
        for (const std::string& finding : popupcheck::Check(frame))
            ADD_FAILURE() << c.name << " at " << size.width << "x" << size.height << " in "
                          << MyLocalizationManagerBase::LanguageName(language) << ": " << finding;
        Manager()->HideAllPopups();
        // Gives the hiding popup a second to go before its id is shown again.
        engine->RunFrames(60);
    }
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupLayoutTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
