/*
 * Exercises the localization managers: choosing and storing a language, picking its table column,
 * looking up keys, falling back when a table is absent or damaged, shaping Arabic, refreshing
 * registered components and replacing marked words. Many tests wrap an in-memory table in a
 * config, give it to a manager on a new game object and read back texts, stored preferences and
 * log lines. A manager settles its language at the first lookup or the first read of the language,
 * so device language and preferences must be set before that. Compile flags and the lookup hook
 * are global, and the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/MyArabicShaper.h"
#include "content/MyContentText.h"
#include "content/MyLocalizationManager.h"
#include "content/MyLocalizationManagerBase.h"
#include "foundation/MyCompileFlag.h"
#include "foundation/MyLocalizationHook.h"
#include "foundation/MyUtilitiesScene.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;
using EMode = MyLocalizationManagerBase::EMode;
using ELocation = MyLocalizationManagerBase::ELocation;
using Config = MyLocalizationManagerBase::MyLocalizationConfig;

// The doubled backslash puts a backslash and an "n" into the cell, which a lookup turns into a
// real line break. The Arabic cells of LINES and _TEXT_THOUSAND are present but empty, which is
// not the same as a row that ends early: an empty cell gives an empty text, a lacking one gives
// the key.
const char* kTable =
    "KEY,English,Vietnamese,Arabic\n"
    "HELLO,Hello,Xin chao,\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\n"
    "LINES,one\\ntwo,mot\\nhai,\n"
    "_TEXT_THOUSAND, thousand, nghin,\n";

// Makes a config whose table comes from memory, so no file or resource is involved. The default
// mode takes a valid stored language first and the device language otherwise.
std::shared_ptr<Config> TableConfig(const std::string& table, EMode mode = EMode::DeviceLanguageAndCache) {
    auto c = std::make_shared<Config>();
    c->Location = ELocation::TextAsset;
    c->TextAsset = std::make_shared<platform::TextAsset>();
    c->TextAsset->text = table;
    c->Mode = mode;
    return c;
}

class LocalizationTest : public ::testing::Test {
protected:
    // The flags are static and outlive a test. An application manager switches the Arabic one on,
    // which would otherwise carry over into tests that expect it off.
    void SetUp() override {
        MyCompileFlag::USE_MY_LOCALIZATION_ARABIC = false;
        MyCompileFlag::USE_MY_LOCALIZATION_KHMER = false;
    }
    void TearDown() override {
        MyCompileFlag::USE_MY_LOCALIZATION_ARABIC = false;
        MyLocalizationHook::SetLookup(nullptr);
    }
    // The static_cast makes no check at run time, so this relies on the fixture's default-built
    // engine keeping its preferences in the in-memory store.
    platform::MemoryPreferenceStore& Prefs() {
        return static_cast<platform::MemoryPreferenceStore&>(engine.Preferences());
    }
    // Adds a plain framework manager by hand instead of asking for Instance(), so the config is in
    // place before its first lookup. Each call makes another manager in the same engine, which is
    // why tests work through the returned pointer.
    MyLocalizationManagerBase* Manager(std::shared_ptr<Config> config) {
        auto* go = platform::GameObject::Create("Localization");
        auto* m = go->AddComponent<MyLocalizationManagerBase>();
        m->SetConfig(std::move(config));
        return m;
    }
    platform::Engine engine;
};

TEST_F(LocalizationTest, FirstLookupTakesDeviceLanguageColumnAndStoresIt) {
    engine.Headless()->SetSystemLanguage(39);  // Vietnamese
    auto* m = Manager(TableConfig(kTable));
    // Taken before the lookup, so the rise below shows that the lookup itself wrote the
    // preferences out.
    int flushes = Prefs().FlushCount();
    EXPECT_EQ(m->LoadKey("HELLO"), "Xin chao");
    EXPECT_EQ(Prefs().GetInt("MyLocalizationManager_Language", -1), 39);
    EXPECT_GT(Prefs().FlushCount(), flushes);
    EXPECT_EQ(m->LoadKey("LINES"), "mot\nhai");
    // The header's own key gives the column's language name.
    EXPECT_EQ(m->LoadKey("KEY"), "Vietnamese");
}

TEST_F(LocalizationTest, LanguageReadBeforeLookupStillPicksItsColumn) {
    engine.Headless()->SetSystemLanguage(39);
    auto* m = Manager(TableConfig(kTable));
    // This settles the language before any lookup has picked a column. The lookup that follows
    // must still move to the Vietnamese column and not stay on the first one.
    EXPECT_EQ(m->Language(), ELanguage::Vietnamese);
    EXPECT_EQ(m->LoadKey("HELLO"), "Xin chao");
}

// One combination of mode, stored value and device value. Absence is written as -2 because -1 is
// itself one of the stored values under test.
struct ChoiceCase {
    const char* name;
    EMode mode;
    int stored;  // -2: nothing stored
    int device;
    ELanguage expected;
};

TEST_F(LocalizationTest, LanguageChoiceByMode) {
    // A value that names no usable language counts as absent. With both sources, a stored 24 is
    // passed over and device 14 gives French; with the cache alone, 24 leads to English. Device 43
    // also gives English, although 43 is the number stored for Hindi when that language is loaded
    // explicitly.
    const ChoiceCase cases[] = {
        {"cache only, stored", EMode::CacheOnly, 39, 14, ELanguage::Vietnamese},
        {"cache only, nothing stored", EMode::CacheOnly, -2, 14, ELanguage::English},
        {"cache only, undefined stored", EMode::CacheOnly, 24, 14, ELanguage::English},
        {"device only", EMode::DeviceLanguageOnly, 39, 14, ELanguage::French},
        {"device 24 (no member)", EMode::DeviceLanguageOnly, -2, 24, ELanguage::English},
        {"device 42", EMode::DeviceLanguageOnly, -2, 42, ELanguage::English},
        {"device 43", EMode::DeviceLanguageOnly, -2, 43, ELanguage::English},
        {"both, stored wins", EMode::DeviceLanguageAndCache, 39, 14, ELanguage::Vietnamese},
        {"both, stored 24", EMode::DeviceLanguageAndCache, 24, 14, ELanguage::French},
        {"both, stored 99", EMode::DeviceLanguageAndCache, 99, 14, ELanguage::French},
        {"both, stored -1", EMode::DeviceLanguageAndCache, -1, 14, ELanguage::French},
        {"both, nothing", EMode::DeviceLanguageAndCache, -2, 1, ELanguage::Arabic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager of the previous case may have stored its choice, which would decide this
        // one.
        Prefs().DeleteAll();
        if (c.stored != -2) Prefs().SetInt("MyLocalizationManager_Language", c.stored);
        engine.Headless()->SetSystemLanguage(c.device);
        // A new manager for each case, since one that has settled its language would not choose
        // again.
        auto* m = Manager(TableConfig(kTable, c.mode));
        EXPECT_EQ(m->Language(), c.expected);
    }
}

TEST_F(LocalizationTest, MissingKeyGivesTheKeyWithAWarning) {
    auto* m = Manager(TableConfig(kTable));
    platform::LogCapture log;
    EXPECT_EQ(m->LoadKey("NOPE"), "NOPE");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "[MyLocalizationManagerBase] LoadKey(): Key \"NOPE\" missing or null"));
    // A row shorter than the column counts as missing too.
    m->LoadLanguage(ELanguage::Arabic);
    EXPECT_EQ(m->LoadKey("_TEXT_THOUSAND"), "");  // an empty cell is an empty text
}

TEST_F(LocalizationTest, ShortRowGivesTheKeyForColumnsItLacks) {
    // SHORT has a cell for English only and HALF lacks just the Arabic one. Reading HALF in
    // Vietnamese gives "Nua", so a short row is usable up to its last cell.
    auto* m = Manager(TableConfig("KEY,English,Vietnamese,Arabic\n"
                                  "SHORT,Short\n"
                                  "HALF,Half,Nua\n"));
    m->LoadLanguage(ELanguage::English);
    EXPECT_EQ(m->LoadKey("SHORT"), "Short");
    for (ELanguage language : {ELanguage::Vietnamese, ELanguage::Arabic}) {
        m->LoadLanguage(language);
        // A capture for each language, so the warning found belongs to this lookup and not to the
        // one before.
        platform::LogCapture log;
        EXPECT_EQ(m->LoadKey("SHORT"), "SHORT");
        EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                                 "[MyLocalizationManagerBase] LoadKey(): Key \"SHORT\" missing or null"));
    }
    m->LoadLanguage(ELanguage::Vietnamese);
    EXPECT_EQ(m->LoadKey("HALF"), "Nua");
    m->LoadLanguage(ELanguage::Arabic);
    EXPECT_EQ(m->LoadKey("HALF"), "HALF");
}

TEST_F(LocalizationTest, LanguageWithoutColumnKeepsThePreviousColumn) {
    auto* m = Manager(TableConfig(kTable));
    m->LoadLanguage(ELanguage::Vietnamese);
    // The table has no Hindi column. The language still changes and is stored as 43, but lookups
    // go on reading the Vietnamese column.
    m->LoadLanguage(ELanguage::Hindi);
    EXPECT_EQ(m->Language(), ELanguage::Hindi);
    EXPECT_EQ(Prefs().GetInt("MyLocalizationManager_Language", -1), 43);
    EXPECT_EQ(m->LoadKey("HELLO"), "Xin chao");
}

TEST_F(LocalizationTest, WritingLanguageStoresButKeepsColumn) {
    auto* m = Manager(TableConfig(kTable));
    EXPECT_EQ(m->LoadKey("HELLO"), "Hello");
    int flushes = Prefs().FlushCount();
    // SetLanguage stores the choice with exactly one flush and leaves the column alone, so HELLO
    // still reads "Hello". Only the LoadLanguage call below moves to the new column.
    m->SetLanguage(ELanguage::Vietnamese);
    EXPECT_EQ(Prefs().FlushCount(), flushes + 1);
    EXPECT_EQ(m->LoadKey("HELLO"), "Hello");
    m->LoadLanguage(m->Language());
    EXPECT_EQ(m->LoadKey("HELLO"), "Xin chao");
}

TEST_F(LocalizationTest, DamagedOrMissingTableFallsBackToKeys) {
    struct Case {
        const char* name;
        std::shared_ptr<Config> config;
        const char* error;
    };
    // Location keeps its default here, which reads from ResourcesPath, as the expected error with
    // that path shows.
    auto missingResource = std::make_shared<Config>();
    missingResource->ResourcesPath = "Configs/no_such_table";
    // The location asks for a text asset but none is attached, so the error has only an empty name
    // to report.
    auto noAsset = std::make_shared<Config>();
    noAsset->Location = ELocation::TextAsset;
    const Case cases[] = {
        {"missing resource", missingResource,
         "[MyLocalizationManagerBase] _LoadLocalization(): Could not find file \"Configs/no_such_table\"."},
        {"no text asset", noAsset, "[MyLocalizationManagerBase] _LoadLocalization(): Could not find file \"\"."},
        {"empty table", TableConfig(""), "The table has no rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs().DeleteAll();
        platform::LogCapture log;
        auto* m = Manager(c.config);
        EXPECT_EQ(m->LoadKey("HELLO"), "HELLO");
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, c.error));
        // The language is settled and stored even though no table could be read; with nothing
        // stored this would read -1.
        EXPECT_EQ(Prefs().GetInt("MyLocalizationManager_Language", -1), 10);
    }
}

TEST_F(LocalizationTest, PersistentOverrideIsReadAndEscapingNamesAreRefused) {
    auto dir = std::filesystem::temp_directory_path() / ("qm_content_l10n_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    MyUtilities::SetPersistentDataPath(dir.string());
    {
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before the manager reads it.
        std::ofstream(dir / "localization.csv") << "KEY,English\nHELLO,Hi from file\n";
    }
    auto c = std::make_shared<Config>();
    c->Location = ELocation::Persistent;
    auto* m = Manager(c);
    EXPECT_EQ(m->LoadKey("HELLO"), "Hi from file");

    platform::LogCapture log;
    auto escaping = std::make_shared<Config>();
    escaping->Location = ELocation::Persistent;
    // This name climbs out of the persistent data folder. It is refused with one error, the table
    // is then reported as not found with another, and the built-in table answers instead.
    escaping->PersistentPath = "/../localization.csv";
    auto* m2 = Manager(escaping);
    EXPECT_EQ(m2->LoadKey("BUTTON_OK"), "OK");  // fell back to the resource store's table
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Refused persistent file name"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "_LoadLocalization(): Could not find file"));
    std::filesystem::remove_all(dir);
}

TEST_F(LocalizationTest, EmptyPersistentTableFallsBackToTheBuiltInTable) {
    auto dir = std::filesystem::temp_directory_path() / ("qm_content_l10n_empty_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    MyUtilities::SetPersistentDataPath(dir.string());
    // An empty file, a byte-order mark alone and blank lines hold no table.
    for (const char* content : {"", "\xEF\xBB\xBF", "\n\n"}) {
        // The contents are hard to print, so the trace names them by size: 0, 3 and 2 bytes.
        SCOPED_TRACE(std::string("file of ") + std::to_string(std::string(content).size()) + " bytes");
        std::ofstream(dir / "localization.csv", std::ios::binary | std::ios::trunc) << content;
        auto c = std::make_shared<Config>();
        c->Location = ELocation::Persistent;
        platform::LogCapture log;
        auto* m = Manager(c);
        EXPECT_EQ(m->LoadKey("BUTTON_OK"), "OK");
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "localization.csv\" holds no table"));
        // A key that is not found logs a warning, so a count of 0 shows that the built-in table
        // really answered.
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(LocalizationTest, ShippedTableAndUnitWordHook) {
    // No config is given, so the manager reads its default table. Asking for the instance also
    // connects the hook used below, and the hook follows a language change without a Refresh.
    auto* m = MyLocalizationManagerBase::Instance();
    EXPECT_EQ(m->GetGameObject()->Name(), "MyLocalizationManager");  // the app's manager, made first
    EXPECT_TRUE(m->GetGameObject()->IsPersistent());
    EXPECT_EQ(m->LoadKey("BUTTON_OK"), "OK");
    EXPECT_EQ(MyLocalizationHook::LoadKey("_TEXT_THOUSAND"), " thousand");
    m->LoadLanguage(ELanguage::German);
    EXPECT_EQ(MyLocalizationHook::LoadKey("_TEXT_THOUSAND"), " Tausend");
}

// Arabic: the application manager shapes the Arabic column.
TEST_F(LocalizationTest, ArabicIsShapedIntoPresentationFormsRightToLeft) {
    // "مرحبا" = meem, reh, hah, beh, alef
    std::string shaped = MyArabicShaper::Shape("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
    // Shape returns UTF-8; decoded to code points, the five letters give five glyphs, each from
    // the block U+FE70 to U+FEFF.
    std::u32string u = MyContentText::ToUtf32(shaped);
    ASSERT_EQ(u.size(), 5u);
    for (char32_t c : u) EXPECT_TRUE(c >= 0xFE70 && c <= 0xFEFF) << std::hex << static_cast<int>(c);
    // Display order: the first letter (meem, initial form U+FEE3) is drawn rightmost.
    EXPECT_EQ(u.back(), U'\uFEE3');
    EXPECT_EQ(u.front(), U'\uFE8E');  // alef, final form
    // Vowel marks are dropped, digits stay Western.
    std::u32string marked = MyContentText::ToUtf32(MyArabicShaper::Shape("\xD8\xA8\xD9\x8E 12"));
    EXPECT_EQ(marked.find(U'\u064E'), std::u32string::npos);
    // The letters are reversed for display but a number keeps its digit order: "12" must not come
    // out as "21".
    EXPECT_NE(marked.find(U"12"), std::u32string::npos);
}

TEST_F(LocalizationTest, ArabicPlaceholdersSurviveAndSymbolsMoveBeforeThem) {
    const std::string table =
        "KEY,English,Arabic\n"
        "LEVEL,Level {0},\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD9\x88\xD9\x89 {0}.\n"
        "ONE,One {1},\xD8\xA8 {1}.\n";
    auto* go = platform::GameObject::Create("App");
    auto* app = go->AddComponent<MyLocalizationManager>();
    app->SetConfig(TableConfig(table));
    // The manager added by hand is the one that Instance() returns; no second one is made.
    EXPECT_EQ(MyLocalizationManager::Instance(), app);
    // SetUp had switched this flag off, so the application manager must have switched it on.
    EXPECT_TRUE(MyCompileFlag::USE_MY_LOCALIZATION_ARABIC);
    app->LoadLanguage(ELanguage::Arabic);
    std::string level = app->LoadKey("LEVEL");
    EXPECT_NE(level.find("{0}"), std::string::npos) << level;
    // The cell ends in "{0}." and the result must hold ".{0}": the full stop moves ahead of the
    // placeholder, whose own characters stay in order for later formatting.
    EXPECT_EQ(level.find("{0}."), std::string::npos) << level;
    EXPECT_NE(level.find(".{0}"), std::string::npos) << level;
    EXPECT_EQ(MyContentText::ToUtf32(level).find(U'\u0627'), std::u32string::npos);  // no unshaped alef left
    // {1} without {0}: no repair, the shaped text as it is.
    EXPECT_EQ(app->LoadKey("ONE"), MyArabicShaper::Shape("\xD8\xA8 {1}."));
    // The plain framework manager's hook gives nothing for Arabic.
    auto* base = Manager(TableConfig(table));
    base->LoadLanguage(ELanguage::Arabic);
    EXPECT_EQ(base->LoadKey("LEVEL"), "");
}

TEST_F(LocalizationTest, OneManagerWhicheverInstanceIsAskedFirst) {
    // The framework accessor is asked first and must already make the application's manager.
    // Otherwise the second accessor would find the wrong type or add a manager of its own.
    MyLocalizationManagerBase* core = MyLocalizationManagerBase::Instance();
    MyLocalizationManager* app = MyLocalizationManager::Instance();
    EXPECT_EQ(core, app);
    EXPECT_EQ(engine.FindAll<MyLocalizationManagerBase>().size(), 1u);
    EXPECT_EQ(MyLocalizationManagerBase::Instance(), app);
    // The app's switches hold whichever accessor made the manager.
    EXPECT_TRUE(MyCompileFlag::USE_MY_LOCALIZATION_ARABIC);
}

// Stands in for a visible component and only counts how often it is told to localize.
class CountingLocalization : public MyLocalizationManagerBase::MyLocalization {
    QM_COMPONENT(CountingLocalization)
public:
    CountingLocalization() = default;
    void Localize() override { ++count; }
    int count = 0;
};

TEST_F(LocalizationTest, RefreshLocalizesShownDropsDestroyedKeepsHidden) {
    auto* m = Manager(TableConfig(kTable));
    auto* shown = platform::GameObject::Create("Shown")->AddComponent<CountingLocalization>();
    auto* hidden = platform::GameObject::Create("Hidden")->AddComponent<CountingLocalization>();
    auto* gone = platform::GameObject::Create("Gone")->AddComponent<CountingLocalization>();
    m->Register(shown);
    m->Register(hidden);
    m->Register(gone);
    hidden->GetGameObject()->SetActive(false);
    platform::Destroy(gone->GetGameObject());
    // The step lets the requested destruction take effect before Refresh walks the list. Of three
    // registered, Refresh calls the shown one, keeps the hidden one without calling it and drops
    // the destroyed one, which leaves 2.
    engine.Step();
    m->Refresh();
    EXPECT_EQ(shown->count, 1);
    EXPECT_EQ(hidden->count, 0);
    EXPECT_EQ(m->RegisteredCount(), 2u);
    m->Unregister(hidden);
    EXPECT_EQ(m->RegisteredCount(), 1u);
}

TEST_F(LocalizationTest, LocalizeKeysReplacesMarkedWords) {
    auto* m = Manager(TableConfig(kTable));
    // The key ends at the comma, which stays in the text. The result carries one blank after its
    // last word, here and in the cases below, even when the input has none there.
    EXPECT_EQ(m->LocalizeKeys("Say [loc]HELLO, friend"), "Say Hello, friend ");
    // A tag directly behind the key also ends it, so the closing colour tag is kept and not taken
    // as part of the key.
    EXPECT_EQ(m->LocalizeKeys("<color=red>[loc]HELLO</color> x"), "<color=red>Hello</color> x ");
    EXPECT_EQ(m->LocalizeKeys("[loc]HELLO."), "Hello. ");
    EXPECT_EQ(m->LocalizeKeys("a  b"), "a  b ");
    // A colour end before the marker or an empty key does not break the text.
    EXPECT_EQ(m->LocalizeKeys("</color>[loc]"), "</color> ");
    // Markers of any length are removed whole.
    EXPECT_EQ(m->LocalizeKeys("Say @HELLO, friend", "@"), "Say Hello, friend ");
    // This marker is itself in brackets and longer than the usual one, so removing a fixed number
    // of characters would leave a piece of it behind.
    EXPECT_EQ(m->LocalizeKeys("Say [text]HELLO.", "[text]"), "Say Hello. ");
}

}  // namespace
