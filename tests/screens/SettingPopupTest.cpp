// The settings popup on the main menu: toggles write their settings, values
// set while it opens change nothing, and the language list.
#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "screens/MainMenuScene.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "screens/SettingPopup.h"
#include "tests/screens/LiveUI.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;

// Opens the popup through the main menu's settings handler, then works on it either with
// liveui::Pointer, which taps and drags at screen positions, or by calling its handlers directly.
// Outcomes are read back from the sound, profile and localization managers, so a widget that moves
// without storing its value fails. Tests that go through several window sizes hide the popup and
// run 60 frames before opening it again, because Open() starts from the main menu.
class SettingPopupTest : public ScreensFixture {
protected:
    // Returns null when the current scene or popup is of another type. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value, so callers must assert the result.
    SettingPopup* Open() {
        EXPECT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        auto* menu = dynamic_cast<MainMenuScene*>(Manager()->CurrentScene());
        if (menu == nullptr) return nullptr;
        menu->_OnClickSetting(click);
        EXPECT_TRUE(RunUntilPopup(EPopupID::SettingPopup));
        return dynamic_cast<SettingPopup*>(Manager()->CurrentPopup());
    }
    platform::GameObject* Part(SettingPopup* popup, const char* path) {
        return MyUtilities::FindObject(popup->GameObject(), path);
    }
    platform::PointerEventData click;
};

// A tap on each switch slides it over and writes its setting; opening the
// popup binds every switch without a complaint.
TEST_F(SettingPopupTest, EachSwitchAnswersATap) {
    // The setting is a plain function pointer: the lambdas capture nothing and ask the manager
    // afresh at each call.
    struct Case {
        const char* path;
        bool (*setting)();
    };
    const Case cases[] = {
        {"Container/Lines/Vibration/ToggleButton", [] { return MySoundManager::Instance()->IsEnableVibrate(); }},
        {"Container/Lines/Shake/ToggleButton", [] { return ProfileManager::Instance().IsShake(); }},
        {"Container/Lines/Notification/ToggleButton", [] { return ProfileManager::Instance().IsNotification(); }},
    };
    // The menu is reached before the capture starts, so errors logged during startup do not count
    // against the popup.
    ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
    platform::LogCapture log;
    SettingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    liveui::Pointer pointer(*engine);
    for (const Case& c : cases) {
        platform::GameObject* go = Part(popup, c.path);
        ASSERT_NE(go, nullptr) << c.path;
        auto* toggle = go->GetComponent<MyUGUIToggleButton>();
        ASSERT_NE(toggle, nullptr) << c.path;
        // Two flips try both directions whatever the starting value, and leave the setting as it
        // was found.
        for (int flip = 0; flip < 2; ++flip) {
            const bool before = c.setting();
            // The switch must already show the stored value before it is touched.
            EXPECT_EQ(toggle->IsToggle(), before) << c.path;
            // Checked before the tap, so a covered switch is reported with the name of what lies
            // on top of it.
            EXPECT_TRUE(liveui::ReachesItself(go)) << c.path << " is covered by "
                                                   << liveui::PathOf(liveui::TopHit(liveui::ScreenRect(go).center()));
            pointer.Tap(go);
            // The slide needs some frames before the new state is read.
            engine->RunFrames(20);
            EXPECT_EQ(toggle->IsToggle(), !before) << c.path;
            EXPECT_EQ(c.setting(), !before) << c.path;
        }
    }
}

// The open rows of a dropdown, in order.
std::vector<platform::GameObject*> Rows(platform::Dropdown* dropdown) {
    std::vector<platform::GameObject*> rows;
    // A depth-first walk with its own stack. Only the order in which objects are popped decides
    // the order of the result.
    std::vector<platform::GameObject*> stack{dropdown->List()};
    while (!stack.empty()) {
        platform::GameObject* go = stack.back();
        stack.pop_back();
        // A null list also ends here and gives an empty result.
        if (go == nullptr) continue;
        // Rows are told by name: it starts with "Item " and has ": " further on, as in "Item 3:
        // Name". Parts named "Item" or "Item Label" do not match, and inactive objects are left
        // out.
        if (go->Name().rfind("Item ", 0) == 0 && go->Name().find(": ") != std::string::npos && go->ActiveSelf())
            rows.push_back(go);
        const auto& children = go->GetTransform()->Children();
        // Pushed in reverse so that the first child is popped first: children A, B, C go on as C,
        // B, A and come off as A, B, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back((*it)->GetGameObject());
    }
    return rows;
}

// Each dropdown opens a list over the popup with one option per row, in
// order; a row out of sight is scrolled to and picked with a tap, which
// closes the list and stores the choice; a tap beside the list only closes it.
TEST_F(SettingPopupTest, DropdownsListOneRowPerOptionAndPickOnTap) {
    // The pick counts from 0 and is compared with both the dropdown's value and the stored
    // setting.
    struct Case {
        const char* path;
        std::vector<std::string> names;
        int pick;
        int (*setting)();
    };
    // The language list is used twice: 17 is the last of its 18 rows and 1 is near the top, and
    // the second pick starts from the language the first one left.
    const Case cases[] = {
        {"Container/Lines/BGM_Song/Dropdown", SettingPopup::MusicNames(), 2,
         [] { return ProfileManager::Instance().MusicIndex(); }},
        {"Container/Lines/Language/Dropdown", SettingPopup::LanguageNames(), 17,
         [] { return SettingPopup::IndexOfLanguage(MyLocalizationManager::Instance()->Language()); }},
        {"Container/Lines/Language/Dropdown", SettingPopup::LanguageNames(), 1,
         [] { return SettingPopup::IndexOfLanguage(MyLocalizationManager::Instance()->Language()); }},
    };
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{768, 1024}, std::pair{1600, 900}}) {
        // The size is set before the popup opens, so it is laid out for that window from the
        // start.
        engine->Headless()->SetScreenSize(w, h);
        SettingPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        liveui::Pointer pointer(*engine);
        for (const Case& c : cases) {
            const std::string where = std::string(c.path) + " at " + std::to_string(w) + "x" + std::to_string(h);
            auto* dropdown = Part(popup, c.path)->GetComponent<MyUGUIDropdown>();
            ASSERT_NE(dropdown, nullptr) << where;
            // Kept only for the failure message.
            const int before = c.setting();
            pointer.Tap(dropdown->GetGameObject());
            ASSERT_TRUE(dropdown->IsExpanded()) << where;
            // The list gets two frames before its rows are counted and measured.
            engine->RunFrames(2);
            const std::vector<platform::GameObject*> rows = Rows(dropdown);
            // Must be fatal: the loop below indexes the names by row, and the pick indexes the
            // rows.
            ASSERT_EQ(rows.size(), c.names.size()) << where;
            auto* scroll = dropdown->List()->GetComponentInChildren<platform::ScrollRect>();
            ASSERT_NE(scroll, nullptr) << where;
            // The visible part of the list in screen coordinates; rows outside it exist but are
            // out of sight.
            const liveui::Rect view = liveui::ScreenRect(scroll->viewport.Get()->GetGameObject());
            EXPECT_TRUE(liveui::Inside({0, 0, float(w), float(h)}, view)) << where << " " << liveui::Describe(view);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto* label = rows[i]->GetComponentInChildren<platform::Text>();
                ASSERT_NE(label, nullptr) << where;
                EXPECT_EQ(label->GetText(), c.names[i]) << where;
                EXPECT_EQ(label->MissingGlyphCount(), 0) << where << ": \"" << c.names[i] << "\" draws missing glyphs";
                if (i == 0) continue;
                // One option per row: each row right below the one before.
                const liveui::Rect above = liveui::ScreenRect(rows[i - 1]);
                const liveui::Rect row = liveui::ScreenRect(rows[i]);
                // Screen y grows upwards, so a row's top edge (yMax) has to meet the bottom edge
                // (yMin) of the row above, within a pixel.
                EXPECT_NEAR(row.yMax(), above.yMin(), 1.0f) << where << " row " << i;
                EXPECT_NEAR(row.x, above.x, 1.0f) << where << " row " << i;
            }
            // Scroll the chosen row into sight by dragging the list.
            platform::GameObject* target = rows[static_cast<std::size_t>(c.pick)];
            // Stops as soon as the whole row is in view; the limit of 10 drags keeps a list that
            // does not scroll from looping forever, and the assertion after the loop then fails.
            for (int drags = 0; drags < 10 && !liveui::Inside(view, liveui::ScreenRect(target)); ++drags) {
                // A row below the centre needs the content to move up, so the finger goes up: with
                // a view 400 high it starts 120 below the centre and ends 120 above. For a row
                // above the centre the drag is reversed.
                const float dy = liveui::ScreenRect(target).center().y < view.center().y ? 1.0f : -1.0f;
                pointer.Drag({view.center().x, view.center().y - dy * view.height * 0.3f},
                             {view.center().x, view.center().y + dy * view.height * 0.3f});
                // Lets the list settle, because the row is measured again right after.
                engine->RunFrames(30);
            }
            ASSERT_TRUE(liveui::Inside(view, liveui::ScreenRect(target))) << where;
            const auto* label = target->GetComponentInChildren<platform::Text>();
            // Measures the text as drawn and not the label's rectangle, so an empty or clipped
            // name is caught even when the row itself is in view.
            const liveui::Rect drawn = liveui::DrawnText(label);
            EXPECT_GT(drawn.width, 0.0f) << where << " " << c.names[static_cast<std::size_t>(c.pick)];
            EXPECT_TRUE(liveui::Inside(view, drawn)) << where << " " << liveui::Describe(drawn);
            EXPECT_TRUE(liveui::ReachesItself(target))
                << where << ": the row is covered by " << liveui::PathOf(liveui::TopHit(liveui::ScreenRect(target).center()));
            pointer.Tap(target);
            engine->RunFrames(2);
            EXPECT_FALSE(dropdown->IsExpanded()) << where;
            EXPECT_EQ(dropdown->Value(), c.pick) << where;
            // The dropdown's own value could change without being stored, so the setting is
            // checked as well.
            EXPECT_EQ(c.setting(), c.pick) << where << " (was " << before << ")";

            // A tap beside the open list closes it and changes nothing.
            pointer.Tap(dropdown->GetGameObject());
            // The list has to be open again, or the tap on the title would prove nothing.
            ASSERT_TRUE(dropdown->IsExpanded()) << where;
            const auto* title = Part(popup, "Container/Title");
            pointer.Tap(title);
            engine->RunFrames(2);
            EXPECT_FALSE(dropdown->IsExpanded()) << where;
            EXPECT_EQ(dropdown->Value(), c.pick) << where;
            // The tap outside closes the list alone; the popup under it stays current.
            EXPECT_EQ(Manager()->CurrentPopup(), popup) << where;
        }
        popup->Hide();
        // Without these frames the next Open() could meet the popup while it is still hiding.
        engine->RunFrames(60);
    }
}

// Each volume slider's knob follows the finger along its track and stays on
// it at both ends; the volume follows the knob.
TEST_F(SettingPopupTest, SliderKnobsFollowTheFingerAndStayOnTheirTracks) {
    struct Case {
        const char* path;
        float (*volume)();
    };
    const Case cases[] = {
        {"Container/Lines/BGM_Volume/Slider", [] { return MySoundManager::Instance()->VolumeBGM(); }},
        {"Container/Lines/SFX/Slider", [] { return MySoundManager::Instance()->VolumeSFX(); }},
    };
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1600, 900}}) {
        engine->Headless()->SetScreenSize(w, h);
        SettingPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        liveui::Pointer pointer(*engine);
        for (const Case& c : cases) {
            const std::string where = std::string(c.path) + " at " + std::to_string(w) + "x" + std::to_string(h);
            auto* slider = Part(popup, c.path)->GetComponent<platform::Slider>();
            ASSERT_NE(slider, nullptr) << where;
            platform::GameObject* knob = slider->handleRect.Get()->GetGameObject();
            // Measured once, since only the knob moves; the knob is measured again after each
            // drag.
            const liveui::Rect track = liveui::ScreenRect(slider->GetGameObject());
            // Far past either end: the value stops at the end, the knob on the track.
            for (const float end : {0.0f, 1.0f}) {
                const liveui::Rect from = liveui::ScreenRect(knob);
                // One full track width past the end: a track from 100 to 300 is dragged to -100 or
                // to 500.
                const float x = end == 0.0f ? track.xMin() - track.width : track.xMax() + track.width;
                pointer.Drag(from.center(), {x, from.center().y});
                // Past the end the value is clamped, so it must equal the end itself and not
                // merely come near it.
                EXPECT_FLOAT_EQ(slider->Value(), end) << where;
                EXPECT_FLOAT_EQ(c.volume(), end) << where;
                const liveui::Rect at = liveui::ScreenRect(knob);
                // The knob's horizontal extent is combined with the track's own y and height, so a
                // knob taller than its track still passes and only leaving it sideways fails.
                EXPECT_TRUE(liveui::Inside(track, {at.x, track.y, at.width, track.height}))
                    << where << ": the knob " << liveui::Describe(at) << " leaves the track " << liveui::Describe(track);
            }
            // A tap along the track puts the knob's centre under the finger.
            const liveui::Vector2 finger{track.x + track.width * 0.7f, track.center().y};
            pointer.Tap(finger);
            // The knob is centred on the finger to within a pixel and a half.
            EXPECT_NEAR(liveui::ScreenRect(knob).center().x, finger.x, 1.5f) << where;
            EXPECT_NEAR(c.volume(), slider->NormalizedValue(), 1e-5f) << where;
            // The value need not be exactly 0.7, because a knob that stays on the track has a
            // shorter way to travel. On a 200 wide track a 40 wide knob's centre runs from 20 to
            // 180, so a finger at 140 gives 120 / 160 = 0.75.
            EXPECT_GT(slider->NormalizedValue(), 0.5f) << where;
            EXPECT_LT(slider->NormalizedValue(), 0.9f) << where;
        }
        popup->Hide();
        engine->RunFrames(60);
    }
}

TEST_F(SettingPopupTest, OpeningReportsTheTogglesAndChangesNothing) {
    // Mixed values, set before the popup opens, so a switch that came up with a fixed default
    // would show in the events or in the settings below.
    Profile().SetIsShake(false);
    Profile().SetIsNotification(true);
    MySoundManager::Instance()->SetIsEnableVibrate(true);
    SettingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Nothing was tapped: binding each switch to its stored value reports it once, with the ending
    // that matches the value.
    EXPECT_EQ(CountEvent("click_setting_popup_vibration_on"), 1);
    EXPECT_EQ(CountEvent("click_setting_popup_shake_off"), 1);
    EXPECT_EQ(CountEvent("click_setting_popup_notification_on"), 1);
    EXPECT_FALSE(Profile().IsShake());
    EXPECT_TRUE(Profile().IsNotification());
    EXPECT_TRUE(MySoundManager::Instance()->IsEnableVibrate());
}

TEST_F(SettingPopupTest, TogglesStoreTheirSettings) {
    SettingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The same preferences store is handed to a second profile at the end of the test.
    auto& prefs = engine->Preferences();
    popup->_OnClickShake(false);
    EXPECT_FALSE(Profile().IsShake());
    // Ends with shake on and notification off, so the reopened profile has to bring back two
    // different values.
    popup->_OnClickShake(true);
    EXPECT_TRUE(Profile().IsShake());
    popup->_OnClickNotification(false);
    EXPECT_FALSE(Profile().IsNotification());
    popup->_OnClickVibration(false);
    EXPECT_FALSE(MySoundManager::Instance()->IsEnableVibrate());
    EXPECT_TRUE(prefs.HasKey(MySoundManager::KEY_ENABLE_VIBRATE));
    // The argument's type picks the overload: a float sets the volume, while the int passed
    // further down selects the song.
    popup->_OnChangeBGM(0.25f);
    EXPECT_FLOAT_EQ(MySoundManager::Instance()->VolumeBGM(), 0.25f);
    popup->_OnChangeSFX(0.5f);
    EXPECT_FLOAT_EQ(MySoundManager::Instance()->VolumeSFX(), 0.5f);
    popup->_OnChangeBGM(2);
    EXPECT_EQ(Profile().MusicIndex(), 2);
    EXPECT_EQ(CountEvent("click_setting_popup_music_2"), 1);
    // The values survive a reopening of the profile on the same store.
    ProfileManagerContext context;
    // Only the preferences are shared; the second profile reads what the handlers have already
    // written, without an explicit save here.
    context.Preferences = &prefs;
    ProfileManager reopened(std::move(context));
    EXPECT_TRUE(reopened.IsShake());
    EXPECT_FALSE(reopened.IsNotification());
    EXPECT_EQ(reopened.MusicIndex(), 2);
}

TEST_F(SettingPopupTest, LanguageChangeRefreshesTheMenuLabels) {
    SettingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Moves away from English first, so that the fallback below is a visible change.
    popup->_OnChangeLanguage(1);  // Deutsch
    EXPECT_EQ(MyLocalizationManager::Instance()->Language(), ELanguage::German);
    // An index past the end selects English; it neither keeps German nor fails.
    popup->_OnChangeLanguage(99);  // outside the list
    EXPECT_EQ(MyLocalizationManager::Instance()->Language(), ELanguage::English);
}

// A plain TEST: the table is used without booting the game.
TEST(SettingPopupLanguages, TableMapsBothWays) {
    ASSERT_EQ(SettingPopup::LanguageNames().size(), 18u);
    EXPECT_EQ(SettingPopup::LanguageNames()[7].substr(0, 1), "P");  // a Latin capital P
    EXPECT_EQ(SettingPopup::LanguageOfIndex(16), ELanguage::ChineseSimplified);
    // Chinese and ChineseSimplified share row 16, while a language missing from the list gives -1.
    EXPECT_EQ(SettingPopup::IndexOfLanguage(ELanguage::Chinese), 16);
    EXPECT_EQ(SettingPopup::IndexOfLanguage(ELanguage::Dutch), -1);
    EXPECT_EQ(SettingPopup::LanguageOfIndex(-1), ELanguage::English);
    // Each row must lead back to itself; a language listed twice would return the wrong index for
    // one of its rows.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(SettingPopup::IndexOfLanguage(SettingPopup::LanguageOfIndex(i)), i);
}

// "Rate us" answers a tap: the store page goes to the system's address opener.
TEST_F(SettingPopupTest, RateUsOpensTheStorePage) {
    SettingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    platform::GameObject* rate = Part(popup, "Container/Lines/Rate/Button");
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(liveui::ReachesItself(rate));
    liveui::Pointer(*engine).Tap(rate);
    // The headless platform records the addresses it is asked to open. Comparing the whole list
    // also shows that one tap opens one page.
    EXPECT_EQ(engine->Headless()->OpenedUrls(), std::vector<std::string>{DataManager::Instance().GetStoreUrl()});
    EXPECT_EQ(CountEvent("click_setting_popup_rate"), 1);
}

}  // namespace
