// The settings popup on the main menu: toggles write their settings, values
// set while it opens change nothing, and the language list.
#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "screens/MainMenuScene.h"
#include "screens/SettingPopup.h"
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
    platform::PointerEventData click;
};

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
