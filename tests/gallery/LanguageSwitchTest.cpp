// A language picked in the Settings popup, as a player picks it: every text
// on screen reads in the new language at once (texts of the templates and
// texts the code wrote: level labels, counts, units), in the popup, on the
// screen behind it and on the screens reached after it closes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/MyLocalizationManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/CanvasSystem.h"
#include "platform/Dropdown.h"
#include "platform/EventSystem.h"
#include "play/GameScene.h"
#include "screens/PausePopup.h"
#include "screens/SettingPopup.h"
#include "tools/gallery/GalleryDriver.h"
#include "tools/gallery/GalleryShots.h"
#include "tools/gallery/GallerySession.h"
#include "tools/gallery/TextChecks.h"
#include "ui/MyUGUIManager.h"

namespace {

struct SwitchCase {
    const char* name;
    const char* shot;  // the gallery shot that opens the Settings popup
    const char* language;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

// The findings of what the player reads now, one per line.
std::string TextFindings(const std::string& language) {
    std::string out;
    for (const auto& f : gallery::CheckTexts(platform::UISystem::Current(), language))
        out += "    " + f.check + "  " + f.path + "\n        " + f.detail + "\n";
    return out;
}

class LanguageSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(LanguageSwitch, EveryVisibleTextFollowsAtOnce) {
    const SwitchCase& c = GetParam();
    gallery::Session s({});
    const gallery::Shot* shot = gallery::ShotTable::Instance().Find(c.shot);
    ASSERT_NE(shot, nullptr);
    std::string why;
    ASSERT_TRUE(shot->reach(s, why)) << why;
    ASSERT_TRUE(s.Settle(0.5f));
    auto* popup = dynamic_cast<SettingPopup*>(s.Manager().CurrentPopup());
    ASSERT_NE(popup, nullptr);
    auto* languages = MyUtilities::FindObject(popup->GameObject(), "Container/Lines/Language/Dropdown");
    ASSERT_NE(languages, nullptr);
    auto* dropdown = languages->GetComponent<platform::Dropdown>();
    ASSERT_NE(dropdown, nullptr);

    // A tap on a row of the opened list sets the dropdown's value.
    const auto language = MyLocalizationManagerBase::LanguageFromName(c.language);
    ASSERT_TRUE(language.has_value());
    dropdown->Show();
    s.Seconds(0.3f);
    dropdown->SetValue(SettingPopup::IndexOfLanguage(*language));
    s.Frames(2);
    EXPECT_EQ(MyLocalizationManager::Instance()->Language(), *language);
    EXPECT_EQ(TextFindings(c.language), "") << "with the Settings popup open, right after the choice";

    ASSERT_TRUE(s.Tap(MyUtilities::FindObject(popup->GameObject(), "Container/ButtonClose")));
    ASSERT_TRUE(s.Settle(0.5f));
    EXPECT_EQ(TextFindings(c.language), "") << "once the Settings popup has closed";

    if (auto* pause = dynamic_cast<PausePopup*>(s.Manager().CurrentPopup())) {
        platform::PointerEventData click;
        pause->_OnClickResume(click);
        ASSERT_TRUE(s.Settle(0.5f));
        EXPECT_EQ(TextFindings(c.language), "") << "back in the level";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, LanguageSwitch,
    ::testing::Values(SwitchCase{"MenuToRussian", "popup-settings", "Russian"},
                      SwitchCase{"MenuToJapanese", "popup-settings", "Japanese"},
                      SwitchCase{"MenuToArabic", "popup-settings", "Arabic"},
                      SwitchCase{"PauseToGerman", "popup-settings-from-pause", "German"},
                      SwitchCase{"PauseToHindi", "popup-settings-from-pause", "Hindi"},
                      SwitchCase{"PauseToThai", "popup-settings-from-pause", "Thai"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
