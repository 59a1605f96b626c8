/*
 * Checks two text filters: the conversion of Khmer text to the glyph codes of a font, and the
 * detection and masking of forbidden words. The converter's table is static and must be filled by
 * Initialize before Convert changes anything. The word list is static too and shared by the
 * manager objects, so the word tests reset it before using their own. For overlapping words a
 * slow, plain statement of the masking rule supplies the expected result.
 */
#include <gtest/gtest.h>

#include <random>

#include "content/MyContentText.h"
#include "content/MyFontKhmerConverter.h"
#include "content/MyForbbidenTextManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

std::string U8(std::u32string_view s) { return MyContentText::ToUtf8(s); }

TEST(KhmerConverterTest, UnchangedBeforeInitializeAndFilledOnce) {
    // The table outlives a single test, so it is emptied first; a test run earlier in the process
    // could have left it filled.
    MyFontKhmerConverter::_Reset();
    const std::string ka_coeng_ka = U8(U"\u1780\u17D2\u1780");
    EXPECT_EQ(MyFontKhmerConverter::Convert(ka_coeng_ka), ka_coeng_ka);
    MyFontKhmerConverter::Initialize();
    EXPECT_EQ(MyFontKhmerConverter::MappingCount(), 902u);
    MyFontKhmerConverter::Initialize();
    EXPECT_EQ(MyFontKhmerConverter::MappingCount(), 902u);
}

// One example of each group of the font's table, written from the font's
// encoding (not read back from the table): each source through the whole
// conversion gives the replacement of its own pair.
TEST(KhmerConverterTest, ConvertsEachGroupsExample) {
    MyFontKhmerConverter::Initialize();
    struct Case {
        const char* name;
        std::u32string in;
        std::u32string out;
    };
    // The cases also show pairs feeding one another: the glyph U+E06C that comes out of the moved
    // RO is the input of the later case that puts a left part before it.
    const Case cases[] = {
        {"no Khmer", U"Hello 123", U"Hello 123"},
        {"subscript sign and consonant", U"\u17D2\u1780", U"\uE001"},
        {"subscript RO moved before its consonant", U"\u1780\uE01C", U"\uE06C\u1780"},
        {"lowered U under a subscript", U"\uE001\u17BB", U"\uE001\uE022"},
        {"consonant joined with AA", U"\u1780\u17B6", U"\uE04C\uE046"},
        {"vowel around its consonant", U"\u1780\u17BE", U"\uE069\u1780\uE077"},
        {"moved RO glyph before a left part", U"\uE06C\uE069", U"\uE069\uE06C"},
        {"cluster with O", U"\u1793\uE01F\u17C4", U"\uE069\u1793\uE062\uE047"},
        {"single vowel sign", U"\u17B7", U"\uF7B7"},
        {"AA alone", U"\u17B6", U"\uE07C"},
        {"the last cluster", U"\u1780\uE016\u17C4", U"\uE069\u1780\uE060\uE047"},
        // Order: the subscript glyph made by the first pairs is moved by later ones.
        {"consonant, sign, RO", U"\u1780\u17D2\u179A", U"\uE06C\u1780"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyFontKhmerConverter::Convert(U8(c.in)), U8(c.out));
    }
}

class ForbiddenWordsTest : public ::testing::Test {
protected:
    // Gives back a component whose words come from the given text, separated by commas or line
    // breaks. The list is reset first because it belongs to the class, not to the object, and
    // would otherwise carry over between tests.
    MyForbbidenTextManager* Manager(const std::string& list) {
        MyForbbidenTextManager::_ResetList();
        auto* m = platform::GameObject::Create("Words")->AddComponent<MyForbbidenTextManager>();
        auto c = std::make_shared<MyForbbidenTextManager::MyFobbidenTextConfig>();
        c->Location = MyForbbidenTextManager::ELocation::TextAsset;
        c->TextAsset = std::make_shared<platform::TextAsset>();
        c->TextAsset->text = list;
        m->SetConfig(c);
        m->LoadConfig();
        return m;
    }
    platform::Engine engine;
};

TEST_F(ForbiddenWordsTest, MasksAndDetects) {
    auto* m = Manager("bad word,ugly\n,,x y\n");
    struct Case {
        const char* name;
        std::string text;
        bool ignoreCase;
        std::string charReplace;
        std::string masked;
        bool exists;
    };
    // The replacement stands for one character, so the two characters #! turn the four letters of
    // ugly into eight. Spaces inside a listed word stay, and text outside the matches keeps its
    // case even when matching ignores case.
    const Case cases[] = {
        {"defaults", "A bad word, so UGLY", true, "*", "A *** ****, so ****", true},
        {"case kept", "A bad word, so UGLY", false, "*", "A *** ****, so UGLY", true},
        {"longer mask", "ugly", true, "#!", "#!#!#!#!", true},
        {"twice", "ugly and ugly", true, "*", "**** and ****", true},
        {"clean", "a nice name", true, "*", "a nice name", false},
        {"trimmed", "  ugly  ", true, "*", "****", true},
        {"non-Latin case", "\xD0\x9F\xD1\x80\xD0\x98\xD0\xB2\xD0\xB5\xD1\x82 ugly", true, "*",
         "\xD0\x9F\xD1\x80\xD0\x98\xD0\xB2\xD0\xB5\xD1\x82 ****", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m->ReplaceForbiddenWords(c.text, true, false, c.ignoreCase, c.charReplace), c.masked);
        EXPECT_EQ(m->ExistForbiddenWord(c.text, false, c.ignoreCase), c.exists);
    }
    // The empty cells of ",," are no words.
    EXPECT_EQ(MyForbbidenTextManager::ForbiddenTexts()->size(), 3u);
}

TEST_F(ForbiddenWordsTest, BlankRuleAndWhitespace) {
    auto* m = Manager("bad word");
    EXPECT_TRUE(m->ExistForbiddenWord("   "));
    EXPECT_FALSE(m->ExistForbiddenWord("\t  "));  // first character a tab
    EXPECT_TRUE(m->ExistForbiddenWord(""));
    EXPECT_FALSE(m->ExistForbiddenWord("bad   word"));
    // The second argument lets a run of spaces match the single space of the listed word.
    // Replacing with the like option also returns the text with the run shortened.
    EXPECT_TRUE(m->ExistForbiddenWord("bad   word", true));
    EXPECT_EQ(m->ReplaceForbiddenWords("bad   word", true, true), "*** ****");
}

TEST_F(ForbiddenWordsTest, MissingListIsRetriedAndFindsNothing) {
    MyForbbidenTextManager::_ResetList();
    platform::LogCapture log;
    auto* m = platform::GameObject::Create("Words")->AddComponent<MyForbbidenTextManager>();
    auto c = std::make_shared<MyForbbidenTextManager::MyFobbidenTextConfig>();
    c->ResourcesPath = "Configs/no_such_words";
    m->SetConfig(c);
    // The list is loaded on demand. As the file is missing, both this call and the next try again,
    // which makes the two logged errors; the text is still trimmed.
    EXPECT_FALSE(m->ExistForbiddenWord("ugly"));
    EXPECT_EQ(m->ReplaceForbiddenWords("  ugly "), "ugly");
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "[MyForbbidenTextManager] LoadConfig(): Could not find file \"Configs/no_such_words\"."));
}

// The masking rule as written: the first listed word found in the text has
// its first occurrence masked, then the parts before and after are masked
// the same way. Only for small texts.
std::string MaskByTheRule(const std::string& text, const std::vector<std::string>& words) {
    // Example: with the word aba, ababa becomes ***ba, since the second aba overlaps the first and
    // just ba is left over.
    for (const std::string& w : words) {
        // An empty word would be found at position 0 and leave the whole text as suffix, so the
        // recursion would not end.
        if (w.empty()) continue;
        std::size_t p = text.find(w);
        if (p == std::string::npos) continue;
        std::string mask;
        for (char c : w) mask += c == ' ' ? ' ' : '*';
        std::string prefix = text.substr(0, p), suffix = text.substr(p + w.size());
        if (!prefix.empty()) prefix = MaskByTheRule(prefix, words);
        if (!suffix.empty()) suffix = MaskByTheRule(suffix, words);
        return prefix + mask + suffix;
    }
    return text;
}

TEST_F(ForbiddenWordsTest, MaskingFollowsTheRuleOnOverlapsAndPriorities) {
    // Overlapping and nested words in every order: the first listed word wins
    // its first place, later words mask only what is left between.
    std::mt19937 random(20240611u);
    const std::string letters = "ab ";
    for (int round = 0; round < 300; ++round) {
        // One to four words of one to three letters from a and b, so overlaps, repeats and nesting
        // are frequent. The fixed seed gives the same rounds on each run.
        std::vector<std::string> words(1 + random() % 4);
        std::string list;
        for (auto& w : words) {
            for (std::size_t n = 1 + random() % 3; n > 0; --n) w += "ab"[random() % 2];
            list += (list.empty() ? "" : ",") + w;
        }
        std::string text;
        for (std::size_t n = random() % 24; n > 0; --n) text += letters[random() % letters.size()];
        auto* m = Manager(list);
        SCOPED_TRACE("list \"" + list + "\" text \"" + text + "\"");
        // The inner function is called because the public one trims, and these texts may begin or
        // end with spaces that the rule keeps.
        EXPECT_EQ(MyForbbidenTextManager::_ReplaceForbiddenWords(text, "*", false), MaskByTheRule(text, words));
        platform::Destroy(m->GetGameObject());
    }
}

TEST_F(ForbiddenWordsTest, LongTextsWithManyMatchesAreMasked) {
    auto* m = Manager("x,ab");
    // Handling the rest of the text by a nested call per match, as MaskByTheRule does, would go
    // 40000 calls deep here.
    const std::string many(40000, 'x');
    EXPECT_EQ(m->ReplaceForbiddenWords(many), std::string(40000, '*'));
    std::string mixed, masked;
    for (int i = 0; i < 20000; ++i) {
        mixed += i % 2 ? "ab" : "c";
        masked += i % 2 ? "**" : "c";
    }
    EXPECT_EQ(m->ReplaceForbiddenWords(mixed), masked);
}

}  // namespace
