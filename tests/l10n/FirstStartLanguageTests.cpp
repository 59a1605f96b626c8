// The desktop's locale at the first start: the environment names the system
// language, and the localization manager's device rule picks and stores the
// table language from it; a stored choice wins afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "content/MyLocalizationManager.h"
#include "foundation/MyLocalizationHook.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;

// Position ties each name to its entry in saved_, so the constructor and destructor must walk this
// array in the same order.
const char* const kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the four locale variables for one case and restores them afterwards.
class LocaleEnvironment {
public:
    // Clears each variable after saving it, so a case starts from a blank locale whatever the
    // machine running the tests has set.
    LocaleEnvironment() {
        for (const char* name : kLocaleVariables) {
            const char* v = std::getenv(name);
            // An unset variable is kept as nullopt and an empty one as "", because the two are
            // restored differently. The text is copied since getenv's pointer need not stay valid
            // once the environment changes.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                ::setenv(kLocaleVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kLocaleVariables[i]);
        }
    }
    void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
    std::vector<std::optional<std::string>> saved_;
};

// One first start: a new engine with nothing stored, the desktop language
// handed to the backend as the game's start does, and the first text lookup.
struct FirstStart {
    platform::Engine engine;
    // The locale is read during construction, so a case must set its variables before it creates a
    // FirstStart.
    FirstStart() {
        engine.GetBackend().Device().systemLanguage = platform::Application::LanguageFromEnvironment();
    }
    // A destructor body runs before the members are destroyed, so the lookup is cleared while the
    // engine still exists.
    ~FirstStart() { MyLocalizationHook::SetLookup(nullptr); }
    // The looked-up text is dropped: the call is made so that the manager picks and stores its
    // language. The result is the stored number, or -2 when the preference has no entry.
    int Start() {
        MyLocalizationManager::Instance()->LoadKey("BUTTON_OK");
        return engine.Preferences().GetInt("MyLocalizationManager_Language", -2);
    }
};

struct LangCase {
    const char* lang;
    ELanguage stored;
};

TEST(FirstStartLanguage, DesktopLocaleOfEveryTableLanguageIsStored) {
    const LangCase cases[] = {
        {"en_US.UTF-8", ELanguage::English},
        {"id_ID.UTF-8", ELanguage::Indonesian},
        {"de_DE.UTF-8", ELanguage::German},
        {"es_ES.UTF-8", ELanguage::Spanish},
        {"fr_FR.UTF-8", ELanguage::French},
        {"it_IT.UTF-8", ELanguage::Italian},
        {"pt_BR.UTF-8", ELanguage::Portuguese},
        {"ru_RU.UTF-8", ELanguage::Russian},
        {"vi_VN.UTF-8", ELanguage::Vietnamese},
        {"tr_TR.UTF-8", ELanguage::Turkish},
        {"uk_UA.UTF-8", ELanguage::Ukrainian},
        {"ar_EG.UTF-8", ELanguage::Arabic},
        {"th_TH.UTF-8", ELanguage::Thai},
        {"ko_KR.UTF-8", ELanguage::Korean},
        {"ja_JP.UTF-8", ELanguage::Japanese},
        {"zh_CN.UTF-8", ELanguage::ChineseSimplified},
        {"zh_SG.UTF-8", ELanguage::ChineseSimplified},
        {"zh_TW.UTF-8", ELanguage::ChineseTraditional},
        {"zh_HK.UTF-8", ELanguage::ChineseTraditional},
        // Hindi is system language 43, which the device rule does not take
        // (it takes 0 to 41): the default language; Hindi is picked in Settings.
        {"hi_IN.UTF-8", ELanguage::English},
        {"C", ELanguage::English},
        {"C.UTF-8", ELanguage::English},
        {"POSIX", ELanguage::English},
        // Latvian (24) has no language of its own: the default.
        {"lv_LV.UTF-8", ELanguage::English},
    };
    for (const LangCase& c : cases) {
        SCOPED_TRACE(c.lang);
        // Declaration order matters: env clears the variables, LANG is set, and then start reads
        // it. Destruction runs backwards, so the engine goes before the locale is restored. Both
        // are made anew for each row, so a language stored by one row cannot decide the next.
        LocaleEnvironment env;
        env.Set("LANG", c.lang);
        FirstStart start;
        EXPECT_EQ(start.Start(), static_cast<int>(c.stored));
    }
}

// Tests the environment reader alone, without engine or manager, so the expected values are
// SystemLanguage numbers rather than the ELanguage numbers that get stored.
TEST(FirstStartLanguage, VariablesAreReadInPriorityOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> vars;
        platform::SystemLanguage expected;
    };
    const Case cases[] = {
        {"nothing set", {}, platform::SystemLanguage::English},
        {"LANGUAGE list first entry", {{"LANGUAGE", "fr:de"}, {"LANG", "ru_RU.UTF-8"}}, platform::SystemLanguage::French},
        {"LANGUAGE before LC_ALL", {{"LANGUAGE", "ja"}, {"LC_ALL", "ko_KR.UTF-8"}}, platform::SystemLanguage::Japanese},
        {"empty LANGUAGE skipped", {{"LANGUAGE", ""}, {"LC_ALL", "it_IT.UTF-8"}}, platform::SystemLanguage::Italian},
        {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "es_ES"}, {"LC_MESSAGES", "de_DE"}}, platform::SystemLanguage::Spanish},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "tr_TR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, platform::SystemLanguage::Turkish},
        {"C in LC_ALL means English", {{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, platform::SystemLanguage::English},
        {"modifier", {{"LANG", "uk_UA.UTF-8@euro"}}, platform::SystemLanguage::Ukrainian},
        {"Hindi", {{"LANG", "hi_IN"}}, platform::SystemLanguage::Hindi},
        {"Khmer has no number", {{"LANG", "km_KH.UTF-8"}}, platform::SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleEnvironment env;
        // Variables a row leaves out stay unset by the constructor of env, so the row with an
        // empty list really tests an environment without a locale.
        for (const auto& [name, value] : c.vars) env.Set(name, value);
        EXPECT_EQ(platform::Application::LanguageFromEnvironment(), static_cast<int>(c.expected));
    }
}

TEST(FirstStartLanguage, StoredChoiceWinsOverAChangedLocale) {
    LocaleEnvironment env;
    env.Set("LANG", "ru_RU.UTF-8");
    FirstStart first;
    ASSERT_EQ(first.Start(), static_cast<int>(ELanguage::Russian));
    // The stored number alone would not show which column is in use, so a text is checked too.
    // LoadKey is expected to return {0} unfilled.
    EXPECT_EQ(MyLocalizationManager::Instance()->LoadKey("LEVEL"), "\xD0\xA3\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C {0}");
    // The next start under another locale keeps the stored language (the
    // preference store carries over; the manager is made anew).
    env.Set("LANG", "de_DE.UTF-8");
    // The device language must change before the manager is made again; otherwise Russian would
    // come out with or without a stored choice, and the test would prove nothing.
    first.engine.GetBackend().Device().systemLanguage = platform::Application::LanguageFromEnvironment();
    // The manager goes with its game object, while the engine stays, because its preferences hold
    // the choice under test.
    for (auto* m : first.engine.FindAll<MyLocalizationManager>()) platform::Destroy(m->GetGameObject());
    first.engine.Step();
    MyLocalizationManager* again = MyLocalizationManager::Instance();
    EXPECT_EQ(again->Language(), ELanguage::Russian);
    // Reading the preference again shows that the new manager did not overwrite it with German.
    EXPECT_EQ(first.engine.Preferences().GetInt("MyLocalizationManager_Language", -2),
              static_cast<int>(ELanguage::Russian));
}

}  // namespace

namespace {

TEST(FirstStartLanguage, LabelsDrawWithTheFontsOfTheColumnInUse) {
    LocaleEnvironment env;
    env.Set("LANG", "ja_JP.UTF-8");
    FirstStart start;
    ASSERT_EQ(start.Start(), static_cast<int>(ELanguage::Japanese));
    auto* label = platform::GameObject::Create("Label")->AddComponent<platform::Text>();
    // Taken after the first start, so the loop measures its own language loads. The first row
    // loads Japanese again, and even that reload must raise the number.
    int generation = platform::FontLibrary::Instance().Generation();
    struct Case {
        ELanguage language;
        const char* firstFont;
        // Japanese and Traditional Chinese share one font name and differ in the face index, 0
        // against 3, so the name alone could not tell them apart.
        int face;
    };
    const Case cases[] = {
        {ELanguage::Japanese, "NotoSansCJK-Regular", 0},
        {ELanguage::ChineseTraditional, "NotoSansCJK-Regular", 3},
        {ELanguage::Hindi, "NotoSansDevanagari-Regular", 0},
        {ELanguage::Arabic, "NotoSansArabic-Regular", 0},
        {ELanguage::German, "NotoSans-Regular", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MyLocalizationManagerBase::LanguageName(c.language));
        MyLocalizationManager::Instance()->LoadLanguage(c.language);
        platform::FontChain fonts = label->GetFonts();
        ASSERT_FALSE(fonts.empty());
        EXPECT_EQ(fonts.front()->name(), c.firstFont);
        EXPECT_EQ(fonts.front()->faceIndex(), c.face);
        EXPECT_GT(platform::FontLibrary::Instance().Generation(), generation);  // labels draw again
        // Moving the baseline makes each load raise the number by itself; against the first value,
        // one rise would satisfy the later rows as well.
        generation = platform::FontLibrary::Instance().Generation();
    }
}

}  // namespace
