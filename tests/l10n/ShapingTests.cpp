// Text shaping and line breaking as a reader of each script needs them: every
// run shaped by HarfBuzz exactly as the reference tool hb-shape shapes it with
// the same font, size, direction, script and language; runs split by
// direction and by the fonts of the chain; lines broken by the Unicode rules.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/MyArabicShaper.h"
#include "platform/Font.h"
#include "platform/FontLayout.h"
#include "platform/Utf8.h"

extern char** environ;

namespace {

using platform::FontLibrary;
using platform::ShapedRun;
using platform::TextLayout;
using platform::TextSettings;

constexpr int kPixelSize = 32;

TextSettings Settings(const std::string& language, float width = 10000.0f) {
    TextSettings s;
    s.fonts = FontLibrary::Instance().ForLanguage(language);
    s.pixelSize = kPixelSize;
    s.language = FontLibrary::LanguageTag(language);
    s.extent = {width, 1000.0f};
    return s;
}

// Runs a program and returns what it wrote to standard output; no shell.
std::string RunProgram(const std::vector<std::string>& args, int& status) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t got = 0;
    while (rc == 0 && (got = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(got));
    ::close(fds[0]);
    status = -1;
    if (rc == 0) ::waitpid(pid, &status, 0);
    return out;
}

// hb-shape's glyphs for one run: ids, clusters, advances and offsets.
nlohmann::json ReferenceShaping(const ShapedRun& run, const std::string& language) {
    auto file = std::filesystem::temp_directory_path() / ("qm_l10n_run_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << platform::EncodeUtf8(run.text);
    int status = 0;
    std::string out = RunProgram({"hb-shape", "--font-file=" + run.font->path(),
                                  "--face-index=" + std::to_string(run.font->faceIndex()),
                                  "--font-size=" + std::to_string(kPixelSize * 64),
                                  std::string("--direction=") + (run.rightToLeft ? "rtl" : "ltr"),
                                  "--script=" + run.script, "--language=" + language, "--no-glyph-names",
                                  "--output-format=json", "--text-file=" + file.string()},
                                 status);
    std::filesystem::remove(file);
    EXPECT_EQ(status, 0) << "hb-shape (Debian libharfbuzz-bin) did not run";
    return nlohmann::json::parse(out, nullptr, false);
}

// Every run's glyphs are hb-shape's for that run.
void ExpectReferenceShaping(const std::vector<ShapedRun>& runs, const std::string& language) {
    for (const ShapedRun& run : runs) {
        nlohmann::json ref = ReferenceShaping(run, language);
        ASSERT_TRUE(ref.is_array());
        ASSERT_EQ(ref.size(), run.glyphs.size()) << platform::EncodeUtf8(run.text);
        for (std::size_t i = 0; i < ref.size(); ++i) {
            SCOPED_TRACE("glyph " + std::to_string(i) + " of \"" + platform::EncodeUtf8(run.text) + "\"");
            EXPECT_NE(run.glyphs[i].glyph, 0u) << "missing glyph";
            EXPECT_EQ(ref[i]["g"].get<unsigned>(), run.glyphs[i].glyph);
            EXPECT_EQ(ref[i]["cl"].get<unsigned>(), run.glyphs[i].cluster);
            EXPECT_EQ(ref[i]["ax"].get<int>(), run.glyphs[i].xAdvance);
            EXPECT_EQ(ref[i]["dx"].get<int>(), run.glyphs[i].xOffset);
            EXPECT_EQ(ref[i]["dy"].get<int>(), run.glyphs[i].yOffset);
        }
    }
}

struct ShapeCase {
    const char* name;
    const char* language;  // table language: its font chain and tag
    const char* text;
    std::vector<std::string> runFonts;  // file names of the runs' fonts, in visual order
};

TEST(Shaping, EveryRunMatchesTheReferenceShaper) {
    const ShapeCase cases[] = {
        {"Hindi vowel sign before its consonant", "Hindi", "फिर से खेलें", {"NotoSansDevanagari-Regular"}},
        {"Hindi conjuncts", "Hindi", "स्टार प्राप्त करें", {"NotoSansDevanagari-Regular"}},
        {"Thai marks above and below; the Thai font lacks \"!\"", "Thai", "เล่นอีกครั้ง ดาวไม่พอ!",
         {"NotoSansThai-Regular", "NotoSans-Regular"}},
        {"Arabic joined right to left", "Arabic", "المستوى التالي", {"NotoSansArabic-Regular"}},
        {"Latin and Arabic in one line", "English", "Quillmere لعبة رائعة",
         {"NotoSans-Regular", "NotoSansArabic-Regular"}},
        {"Arabic line with a Latin name", "Arabic", "مرحبا بك في Quillmere",
         {"NotoSans-Regular", "NotoSansArabic-Regular"}},
        {"Japanese kana and kanji", "Japanese", "もう一度プレイしますか？", {"NotoSansCJK-Regular"}},
        {"Korean syllables", "Korean", "다시 시작하시겠습니까?", {"NotoSansCJK-Regular"}},
        {"Vietnamese stacked marks", "Vietnamese", "Tiếng Việt: chơi lại, \x65\xCC\x82\xCC\x81", {"NotoSans-Regular"}},
        {"Khmer from Unicode", "English", "ភាសាខ្មែរ", {"NotoSansKhmer-Regular"}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings s = Settings(c.language);
        std::vector<ShapedRun> runs = TextLayout::ShapeLine(c.text, s);
        std::vector<std::string> fonts;
        for (const ShapedRun& r : runs)
            if (fonts.empty() || fonts.back() != r.font->name()) fonts.push_back(r.font->name());
        EXPECT_EQ(fonts, c.runFonts);
        ExpectReferenceShaping(runs, s.language);
    }
}

TEST(Shaping, DirectionsAndScriptsOfMixedLines) {
    // A left-to-right line: the Latin run first, the Arabic run right to left after it.
    std::vector<ShapedRun> mixed = TextLayout::ShapeLine("Quillmere لعبة", Settings("English"));
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_FALSE(mixed[0].rightToLeft);
    EXPECT_EQ(mixed[0].script, "Latn");
    EXPECT_TRUE(mixed[1].rightToLeft);
    EXPECT_EQ(mixed[1].script, "Arab");
    // A right-to-left line: the Latin name it ends with stands at the left.
    std::vector<ShapedRun> arabic = TextLayout::ShapeLine("مرحبا Quillmere", Settings("Arabic"));
    ASSERT_EQ(arabic.size(), 2u);
    EXPECT_EQ(platform::EncodeUtf8(arabic[0].text), "Quillmere");
    EXPECT_TRUE(arabic[1].rightToLeft);
    // Digits inside Arabic keep their left-to-right order.
    std::vector<ShapedRun> number = TextLayout::ShapeLine("المستوى 120", Settings("Arabic"));
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(platform::EncodeUtf8(number.front().text), "120");
}

TEST(Shaping, ArabicAlreadyShapedForDisplayDrawsLikeItsLetters) {
    // Presentation forms in display order (as the localization manager hands
    // out Arabic) are drawn through the same shaping as the logical letters.
    TextSettings s = Settings("Arabic");
    s.horizontalOverflow = platform::HorizontalWrapMode::Overflow;
    struct Case {
        const char* logical;
        const char* display;
    };
    const Case cases[] = {
        {"\xD8\xA8\xD8\xA8", "\xEF\xBA\x90\xEF\xBA\x91"},  // beh beh: final beh, initial beh
        // lam-alef ligature and a number: "لا 12" shown as "12 ﻻ"
        {"\xD9\x84\xD8\xA7 12", "12 \xEF\xBB\xBB"},
        // brackets mirrored for display: "(ب)" shown as "(ﺏ)"
        {"(\xD8\xA8)", "(\xEF\xBA\x8F)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logical);
        platform::TextLayoutResult logical = TextLayout::Render(c.logical, s);
        platform::TextLayoutResult display = TextLayout::Render(c.display, s);
        ASSERT_NE(logical.texture, nullptr);
        ASSERT_NE(display.texture, nullptr);
        EXPECT_EQ(display.texture->rgba, logical.texture->rgba);
        EXPECT_EQ(display.lines, logical.lines);
    }
}

TEST(Shaping, MixedArabicLinesFromTheTextManagerDrawJoinedInReadingOrder) {
    // Arabic with its own comma and question mark, digits and a Latin word:
    // the text manager hands such lines out shaped for display; drawn, they
    // give hb-shape's glyphs for each directional run of the logical line.
    const char* lines[] = {
        "\xD9\x87\xD9\x84 \xD8\xAA\xD8\xB3\xD8\xAA\xD9\x85\xD8\xAA\xD8\xB9 \xD8\xA8\xD9\x84\xD8\xB9\xD8\xA8\xD8\xA9 Quillmere\xD8\x9F",
        "\xD9\x84\xD8\xA7\xD8\x8C \xD8\xB4\xD9\x83\xD8\xB1\xD8\xA7",
        "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD9\x88\xD9\x89 12\xD8\x8C \xD8\xAC\xD8\xA7\xD9\x87\xD8\xB2\xD8\x9F",
        // A long line with a hamza, which never joins and stays as typed (the consent text).
        "\xD9\x8A\xD9\x85\xD9\x83\xD9\x86\x20\xD9\x84\xD9\x84\xD8\xB9\xD8\xA8\xD8\xA9\x20\x51\x75\x69\x6C\x6C\x6D\x65\x72\x65\x20\xD8\xA3\xD9\x86\x20\xD8\xAA\xD8\xAD\xD8\xAA\xD9\x81\xD8\xB8\x20\xD8\xA8\xD8\xB3\xD8\xAC\xD9\x84\x20\xD9\x84\xD8\xB7\xD8\xB1\xD9\x8A\xD9\x82\xD8\xA9\x20\xD9\x84\xD8\xB9\xD8\xA8\xD9\x83\x20\x28\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD9\x88\xD9\x8A\xD8\xA7\xD8\xAA\x20\xD8\xA7\xD9\x84\xD8\xAA\xD9\x8A\x20\xD8\xAA\xD9\x86\xD9\x87\xD9\x8A\xD9\x87\xD8\xA7\x20\xD9\x88\xD8\xA7\xD9\x84\xD8\xA3\xD8\xB2\xD8\xB1\xD8\xA7\xD8\xB1\x20\xD8\xA7\xD9\x84\xD8\xAA\xD9\x8A\x20\xD8\xAA\xD9\x86\xD9\x82\xD8\xB1\x20\xD8\xB9\xD9\x84\xD9\x8A\xD9\x87\xD8\xA7\x29\x20\xD9\x81\xD9\x8A\x20\xD9\x85\xD9\x84\xD9\x81\x20\xD8\xB9\xD9\x84\xD9\x89\x20\xD9\x87\xD8\xB0\xD8\xA7\x20\xD8\xA7\xD9\x84\xD8\xAD\xD8\xA7\xD8\xB3\xD9\x88\xD8\xA8\x20\xD9\x84\xD8\xAA\xD8\xAD\xD8\xB3\xD9\x8A\xD9\x86\x20\xD8\xA7\xD9\x84\xD9\x84\xD8\xB9\xD8\xA8\xD8\xA9\xD8\x8C\x20\xD9\x88\xD9\x8A\xD9\x85\xD9\x83\xD9\x86\xD9\x87\xD8\xA7\x20\xD8\xA3\xD9\x86\x20\xD8\xAA\xD8\xA8\xD9\x84\xD8\xBA\x20\xD8\xB4\xD8\xB1\xD9\x83\xD8\xA7\xD8\xA1\xD9\x87\xD8\xA7\x20\xD9\x81\xD9\x8A\x20\xD8\xA7\xD9\x84\xD8\xA5\xD8\xB9\xD9\x84\xD8\xA7\xD9\x86\xD8\xA7\xD8\xAA\x20\xD8\xA8\xD8\xA3\xD9\x86\xD9\x83\x20\xD8\xAA\xD9\x88\xD8\xA7\xD9\x81\xD9\x82\x20\xD8\xB9\xD9\x84\xD9\x89\x20\xD8\xA7\xD9\x84\xD8\xA5\xD8\xB9\xD9\x84\xD8\xA7\xD9\x86\xD8\xA7\xD8\xAA\x20\xD8\xA7\xD9\x84\xD9\x85\xD8\xAE\xD8\xB5\xD8\xB5\xD8\xA9\x2E",
        "\xD9\x84\xD8\xB7\xD8\xB1\xD9\x8A\xD9\x82\xD8\xA9\x20\xD9\x84\xD8\xB9\xD8\xA8\xD9\x83\x20\x28\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD9\x88\xD9\x8A\xD8\xA7\xD8\xAA\x20\xD8\xA7\xD9\x84\xD8\xAA\xD9\x8A\x20\xD8\xAA\xD9\x86\xD9\x87\xD9\x8A\xD9\x87\xD8\xA7\x29\x20\xD9\x81\xD9\x8A\x20\xD9\x85\xD9\x84\xD9\x81",
    };
    TextSettings s = Settings("Arabic");
    for (const char* logical : lines) {
        SCOPED_TRACE(logical);
        std::vector<ShapedRun> expected = TextLayout::ShapeLine(logical, s);
        ASSERT_FALSE(expected.empty());
        ExpectReferenceShaping(expected, s.language);
        std::vector<ShapedRun> drawn = TextLayout::ShapeLine(MyArabicShaper::Shape(logical), s);
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t r = 0; r < drawn.size(); ++r) {
            SCOPED_TRACE("run " + std::to_string(r));
            EXPECT_EQ(platform::EncodeUtf8(drawn[r].text), platform::EncodeUtf8(expected[r].text));
            EXPECT_EQ(drawn[r].rightToLeft, expected[r].rightToLeft);
            ASSERT_EQ(drawn[r].glyphs.size(), expected[r].glyphs.size());
            for (std::size_t i = 0; i < drawn[r].glyphs.size(); ++i) {
                EXPECT_EQ(drawn[r].glyphs[i].glyph, expected[r].glyphs[i].glyph) << "glyph " << i;
                EXPECT_EQ(drawn[r].glyphs[i].xAdvance, expected[r].glyphs[i].xAdvance) << "glyph " << i;
            }
        }
    }
}

TEST(Shaping, CharactersNoFontHasAreCountedAsMissingGlyphs) {
    TextSettings s = Settings("English");
    EXPECT_EQ(TextLayout::Render("Level 12, \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE0\xA4\xAB\xE0\xA4\xBF\xE0\xA4\xB0", s).missingGlyphs, 0);
    // Egyptian hieroglyph A001: no font of the chain has it; the zero-width
    // joiner and the spaces draw nothing and count for nothing.
    EXPECT_EQ(TextLayout::Render("a \xF0\x93\x80\x80 b\xE2\x80\x8D", s).missingGlyphs, 1);
}

bool StartsWithAny(const std::string& line, const std::vector<std::string>& starts) {
    for (const auto& s : starts)
        if (line.rfind(s, 0) == 0) return true;
    return false;
}

TEST(LineBreaking, ClosingPunctuationNeverStartsALine) {
    const std::vector<std::string> closing = {"。", "、", "！", "？", "」", "）", "，", "："};
    // Japanese lines keep small kana and the long vowel mark off their start too.
    const std::vector<std::string> japanese = {"。", "、", "！", "？", "」", "）", "ー", "ッ", "ょ"};
    struct Case {
        const char* language;
        const char* text;
        const std::vector<std::string>* forbidden;
    };
    const Case cases[] = {
        {"Japanese",
         "Google PlayでQuillmereの新しいバージョンが公開されました。今すぐアップデートして、最新のレベルと改善をお楽しみください！",
         &japanese},
        {"Japanese", "レベル{0}に中断したゲームがあります。続きから再開しますか？それとも最初からやり直しますか？", &japanese},
        {"Japanese", "現在、視聴できる動画がありません。しばらくしてからもう一度お試しください。", &japanese},
        {"ChineseSimplified", "星星不足！请稍后再试。「今天」（明天），好吗？", &closing},
        {"ChineseTraditional", "您已完成挑戰模式的所有關卡！第{0}關將在之後的更新中推出。", &closing},
    };
    auto withoutSpaces = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // From one character a line up to whole sentences.
        for (float width = 30.0f; width <= 520.0f; width += 7.0f) {
            platform::TextLayoutResult r = TextLayout::Render(c.text, Settings(c.language, width));
            ASSERT_GT(r.lines.size(), 0u);
            for (std::size_t i = 1; i < r.lines.size(); ++i)
                EXPECT_FALSE(StartsWithAny(r.lines[i], *c.forbidden))
                    << "width " << width << ": line " << i << " \"" << r.lines[i] << "\"";
            std::string joined;
            for (const auto& l : r.lines) joined += l;
            EXPECT_EQ(withoutSpaces(joined), withoutSpaces(c.text)) << "characters lost or added at width " << width;
        }
    }
}

TEST(LineBreaking, BreaksFollowTheRulesOfEachScript) {
    struct Case {
        const char* name;
        const char* language;
        const char* text;
        std::vector<std::string> lines;
    };
    // Each label is as wide as its longest expected line.
    const Case cases[] = {
        {"Latin at spaces", "English", "Not enough stars to unlock", {"Not enough stars", "to unlock"}},
        {"after a hyphen", "German", "Sterne-Sammler gesucht", {"Sterne-", "Sammler", "gesucht"}},
        {"Hindi at spaces, never inside a cluster", "Hindi", "फिर से खेलें प्राप्त करें", {"फिर से खेलें", "प्राप्त करें"}},
        {"Arabic at spaces, in reading order", "Arabic", "المستوى التالي جاهز الآن", {"المستوى التالي", "جاهز الآن"}},
        {"Thai at spaces", "Thai", "ดาวไม่พอ เล่นอีกครั้ง", {"ดาวไม่พอ", "เล่นอีกครั้ง"}},
        {"Korean at spaces", "Korean", "다시 시작하시겠습니까", {"다시", "시작하시겠습니까"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float width = 0.0f;
        for (const auto& line : c.lines) width = std::max(width, TextLayout::PreferredSize(line, Settings(c.language)).x);
        platform::TextLayoutResult r = TextLayout::Render(c.text, Settings(c.language, width + 1.0f));
        EXPECT_EQ(r.lines, c.lines);
    }
    // A word wider than the line breaks between clusters, each piece within the line.
    const float width = 150.0f;
    for (const char* word : {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaa", "प्राप्तप्राप्तप्राप्तप्राप्तप्राप्त"}) {
        SCOPED_TRACE(word);
        TextSettings s = Settings(std::string(word)[0] == 'A' ? "English" : "Hindi", width);
        platform::TextLayoutResult r = TextLayout::Render(word, s);
        EXPECT_GT(r.lines.size(), 1u);
        std::string joined;
        for (const auto& line : r.lines) {
            joined += line;
            EXPECT_LE(TextLayout::PreferredSize(line, s).x, width) << line;
            std::u32string cps = platform::DecodeUtf8(line);
            ASSERT_FALSE(cps.empty());
            EXPECT_FALSE(cps[0] >= 0x093E && cps[0] <= 0x094D) << "a line starts with a vowel sign or virama: " << line;
        }
        EXPECT_EQ(joined, word);
    }
}

}  // namespace
