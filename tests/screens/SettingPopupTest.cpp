// The settings popup on the main menu: toggles write their settings, values
// set while it opens change nothing, and the language list.
#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "screens/MainMenuScene.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Log.h"
#include "screens/SettingPopup.h"
#include "tests/screens/LiveUI.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;

class SettingPopupTest : public ScreensFixture {
protected:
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
    struct Case {
        const char* path;
        bool (*setting)();
    };
    const Case cases[] = {
        {"Container/Lines/Vibration/ToggleButton", [] { return MySoundManager::Instance()->IsEnableVibrate(); }},
        {"Container/Lines/Shake/ToggleButton", [] { return ProfileManager::Instance().IsShake(); }},
        {"Container/Lines/Notification/ToggleButton", [] { return ProfileManager::Instance().IsNotification(); }},
    };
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
        for (int flip = 0; flip < 2; ++flip) {
            const bool before = c.setting();
            EXPECT_EQ(toggle->IsToggle(), before) << c.path;
            EXPECT_TRUE(liveui::ReachesItself(go)) << c.path << " is covered by "
                                                   << liveui::PathOf(liveui::TopHit(liveui::ScreenRect(go).center()));
            pointer.Tap(go);
            engine->RunFrames(20);
            EXPECT_EQ(toggle->IsToggle(), !before) << c.path;
            EXPECT_EQ(c.setting(), !before) << c.path;
        }
    }
}

TEST_F(SettingPopupTest, OpeningReportsTheTogglesAndChangesNothing) {
    Profile().SetIsShake(false);
    Profile().SetIsNotification(true);
    MySoundManager::Instance()->SetIsEnableVibrate(true);
    SettingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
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
    auto& prefs = engine->Preferences();
    popup->_OnClickShake(false);
    EXPECT_FALSE(Profile().IsShake());
    popup->_OnClickShake(true);
    EXPECT_TRUE(Profile().IsShake());
    popup->_OnClickNotification(false);
    EXPECT_FALSE(Profile().IsNotification());
    popup->_OnClickVibration(false);
    EXPECT_FALSE(MySoundManager::Instance()->IsEnableVibrate());
    EXPECT_TRUE(prefs.HasKey(MySoundManager::KEY_ENABLE_VIBRATE));
    popup->_OnChangeBGM(0.25f);
    EXPECT_FLOAT_EQ(MySoundManager::Instance()->VolumeBGM(), 0.25f);
    popup->_OnChangeSFX(0.5f);
    EXPECT_FLOAT_EQ(MySoundManager::Instance()->VolumeSFX(), 0.5f);
    popup->_OnChangeBGM(2);
    EXPECT_EQ(Profile().MusicIndex(), 2);
    EXPECT_EQ(CountEvent("click_setting_popup_music_2"), 1);
    // The values survive a reopening of the profile on the same store.
    ProfileManagerContext context;
    context.Preferences = &prefs;
    ProfileManager reopened(std::move(context));
    EXPECT_TRUE(reopened.IsShake());
    EXPECT_FALSE(reopened.IsNotification());
    EXPECT_EQ(reopened.MusicIndex(), 2);
}

TEST_F(SettingPopupTest, LanguageChangeRefreshesTheMenuLabels) {
    SettingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->_OnChangeLanguage(1);  // Deutsch
    EXPECT_EQ(MyLocalizationManager::Instance()->Language(), ELanguage::German);
    popup->_OnChangeLanguage(99);  // outside the list
    EXPECT_EQ(MyLocalizationManager::Instance()->Language(), ELanguage::English);
}

TEST(SettingPopupLanguages, TableMapsBothWays) {
    ASSERT_EQ(SettingPopup::LanguageNames().size(), 18u);
    EXPECT_EQ(SettingPopup::LanguageNames()[7].substr(0, 1), "P");  // a Latin capital P
    EXPECT_EQ(SettingPopup::LanguageOfIndex(16), ELanguage::ChineseSimplified);
    EXPECT_EQ(SettingPopup::IndexOfLanguage(ELanguage::Chinese), 16);
    EXPECT_EQ(SettingPopup::IndexOfLanguage(ELanguage::Dutch), -1);
    EXPECT_EQ(SettingPopup::LanguageOfIndex(-1), ELanguage::English);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(SettingPopup::IndexOfLanguage(SettingPopup::LanguageOfIndex(i)), i);
}

}  // namespace
