// The text checks on one label over a small text table: a text left in
// English, Latin letters in a language not written with them, and a box in
// place of a letter are found; translated texts, listed names, words meant to
// read alike and numbers with a multiplication sign are not.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "tools/gallery/TextChecks.h"

namespace {

using namespace platform;

// Each case shows one text on one label in a headless engine, then compares the names of the
// findings from gallery::CheckTexts with the expected list. This small table is the reference: its
// header names the languages, and a text counts as left in English when it matches the English
// column but not its translation. German has no column, so its cases exercise just the checks that
// need no translation. The label must be laid out before the check, since word cuts depend on its
// width.
const char* const kTable =
    "KEY,English,Russian,Japanese\n"
    "BUTTON_SETTINGS,Settings,Настройки,設定\n"
    "BUTTON_OK,OK,ОК,OK\n"
    "LEVEL,Level {0},Уровень {0},レベル{0}\n"
    "CROSS_PROMOTION_PLAY,Play {0},Играть в {0},{0}で遊ぶ\n"
    "SECONDS_VALUE,{0} s,{0} с,{0}秒\n";

struct TextCase {
    const char* name;
    const char* language;
    const char* shown;
    // Compared as a whole, so order and repeats count, and an empty list means that nothing may be
    // found.
    std::vector<std::string> checks;  // the findings expected, in order of their names
    // Wide enough that a short text stays on one line. The wrapping cases narrow it to 60 or 100.
    float width = 500;                 // of the label
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextCheck : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCheck, FindsWhatIsNotInTheLanguage) {
    const TextCase& c = GetParam();
    Engine engine;
    engine.Headless()->SetScreenSize(540, 960);
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::Create<RectTransform>("Label", canvas->GetTransform());
    GetRectTransform(go)->SetSizeDelta({c.width, 200});
    auto* label = go->AddComponent<Text>();
    label->SetText(c.shown);
    label->SetFontSize(24);
    // Lines past the label's 200 pixels are kept, so a narrow case is judged by how its words
    // break and not by lines that were dropped.
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    engine.RunFrames(2);

    const gallery::TextTable table = gallery::TextTable::FromCsv(kTable);
    std::vector<std::string> checks;
    std::string listing;
    for (const auto& f : gallery::CheckTexts(UISystem::Current(), c.language, table)) {
        checks.push_back(f.check);
        listing += "  " + f.check + " " + f.path + ": " + f.detail + "\n";
    }
    EXPECT_EQ(checks, c.checks) << listing;
}

// "Level 12" matches "Level {0}" with 12 in the placeholder, and "Settings" is caught as the
// second line of a text whose first line is translated. Both also hold Latin letters, hence two
// findings, while "Pause" matches no key and gives one. At 60 pixels a long German word has to be
// cut, but Japanese may break between characters and passes.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextCheck,
    ::testing::Values(
        TextCase{"TranslatedText", "Russian", "Настройки", {}},
        TextCase{"EnglishTextOfAKey", "Russian", "Settings", {"text-english", "text-latin"}},
        TextCase{"EnglishWithANumberInItsPlaceholder", "Japanese", "Level 12", {"text-english", "text-latin"}},
        TextCase{"EnglishLineOfATwoLineText", "Russian", "Уровень 3\nSettings", {"text-english", "text-latin"}},
        TextCase{"EnglishIsEnglishInEnglish", "English", "Settings", {}},
        TextCase{"WordMeantToReadAlike", "Japanese", "OK", {}},
        TextCase{"LatinWordOfNoKey", "Russian", "Pause", {"text-latin"}},
        TextCase{"ListedNameInATranslatedText", "Russian", "Играть в Tolvary", {}},
        TextCase{"GameTitle", "Japanese", "Quillmere", {}},
        TextCase{"MultiplicationSignBetweenNumbers", "Japanese", "200 x 100%", {}},
        TextCase{"QuantitySign", "Russian", "x3", {}},
        TextCase{"LatinLettersInALatinLanguage", "German", "Pause", {}},
        TextCase{"WordWiderThanItsLabel", "German", "Einstellungen Einstellungen", {"text-word-cut"}, 60},
        TextCase{"WordsWrappedAtSpaces", "German", "Musik Musik Musik Musik Musik", {}, 100},
        TextCase{"JapaneseWrappedBetweenCharacters", "Japanese", "設定設定設定設定設定設定", {}, 60},
        TextCase{"CharacterNoFontHas", "Russian", "Уровень \xF3\xBF\xBF\xBD", {"missing-glyph"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
