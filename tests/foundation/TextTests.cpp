/*
 * Checks the text helpers: format checks, clean-up, macro replacement and list printing. The
 * format checks share one table, where each row becomes its own named test, so a new case needs
 * only a new row. Other tests state their input and result in place. Several of them pin limits
 * that keep the helpers from running or growing without end on hostile or self-referring text.
 */
#include <gtest/gtest.h>

#include "foundation/MyUtilitiesText.h"
#include "platform/Log.h"

namespace {

using namespace MyUtilities;

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct CheckCase {
    const char* name;
    bool (*check)(std::string_view);
    const char* text;
    bool expected;
};

// These three wrappers give the checks the exact one-argument signature that the table's function
// pointer needs. The other checks are stored in it directly.
bool Username(std::string_view s) { return CheckUsername(s); }
bool Strong(std::string_view s) { return CheckStrongPassword(s); }
bool Password(std::string_view s) { return CheckPassword(s); }

class FormatCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FormatCheckTest, Answers) { EXPECT_EQ(GetParam().check(GetParam().text), GetParam().expected); }

// The user name rows sit around the length limits: 2 letters fail, 3 pass and 17 fail. Rows that
// differ in one detail, such as "Abcd12!x" and "abcd12!x", show which rule refused the text.
INSTANTIATE_TEST_SUITE_P(
    Checks, FormatCheckTest,
    ::testing::Values(CheckCase{"user_short", Username, "ab", false}, CheckCase{"user_ok", Username, "abc", true},
                      CheckCase{"user_upper", Username, "Abc", false},
                      CheckCase{"user_long", Username, "abcdefghijklmnopq", false},
                      CheckCase{"user_empty", Username, "", false},
                      CheckCase{"pass_ok", Password, "abc_12!", true},
                      CheckCase{"pass_script", Password, "ñandú123", true},
                      CheckCase{"pass_space", Password, "abc 123", false},
                      CheckCase{"strong_ok", Strong, "Abcd12!x", true},
                      CheckCase{"strong_no_upper", Strong, "abcd12!x", false},
                      CheckCase{"strong_tail", Strong, "..........Abcdefgh12!xyzuvwpqr", true},
                      CheckCase{"hex3", CheckHexColor, "#FFF", true}, CheckCase{"hex6", CheckHexColor, "a1b2c3", true},
                      CheckCase{"hex4", CheckHexColor, "#FFFF", false},
                      CheckCase{"mail_ok", CheckEmail, "ann.lee@mail.example.com", true},
                      CheckCase{"mail_upper", CheckEmail, "Ann@mail.com", false},
                      CheckCase{"ip_ok", CheckIP, "192.168.0.255", true},
                      CheckCase{"ip_lead0", CheckIP, "192.168.01.1", false},
                      CheckCase{"ip_256", CheckIP, "256.1.1.1", false},
                      CheckCase{"url_ok", CheckURL, "https://www.example.com/a/b c.html", true},
                      CheckCase{"url_bare", CheckURL, "example.org", true},
                      CheckCase{"url_bad", CheckURL, "http://", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextCheckTest, UrlOnLongJunkAnswersAtOnce) {
    // Without a match limit this backtracks for a very long time.
    std::string junk = "http://a";
    while (junk.size() < 10000) junk += "a.b-c_d ";
    // The bad character comes last, so a pattern can match nearly all of the text before it fails
    // and then starts trying other ways to split it.
    junk += "!";
    EXPECT_FALSE(CheckURL(junk));
    // The next two inputs give a pattern other things to split: one unbroken run of letters, then
    // thousands of one-letter labels.
    std::string junk2(10000, 'a');
    junk2 += "!";
    EXPECT_FALSE(CheckURL(junk2));
    std::string dots;
    while (dots.size() < 10000) dots += "a.";
    dots += "!";
    EXPECT_FALSE(CheckURL(dots));
}

TEST(TextCleanUpTest, WhiteSpaceAndQuotes) {
    // A single white-space character is kept as it is, and only a run of two or more becomes one
    // space.
    EXPECT_EQ(NormalizeWhitespaces("a\tb"), "a\tb");
    EXPECT_EQ(NormalizeWhitespaces("a  b \n\t c"), "a b c");
    // Only spaces are removed here, and the tab stays.
    EXPECT_EQ(RemoveWhitespaces(" a b\tc "), "ab\tc");
    EXPECT_EQ(RemoveQuotationMarks("\"x\""), "x");
    // A lone mark cannot be both the opening and the closing one, so it stays. Marks are removed
    // only as a pair.
    EXPECT_EQ(RemoveQuotationMarks("\""), "\"");
    EXPECT_EQ(RemoveQuotationMarks("\"x"), "\"x");
}

TEST(TextCleanUpTest, LimitStringLength) {
    // The limit includes the suffix: 5 letters and 3 dots make 8. Text that already fits is
    // returned without a suffix.
    EXPECT_EQ(LimitStringLength("Hello world", 8), "Hello...");
    EXPECT_EQ(LimitStringLength("Hello", 8), "Hello");
    EXPECT_EQ(LimitStringLength("Hello world", 2), "...");  // shorter than the suffix: clamped
    EXPECT_EQ(LimitStringLength("Hello world", -4), "...");
    // The suffix here is a single character, which leaves room for 3 letters. Counting bytes could
    // cut a letter in half, as each of these takes two in UTF-8.
    EXPECT_EQ(LimitStringLength("ÀÁÂÃÄ", 4, "…"), "ÀÁÂ…");  // counts characters, not bytes
}

TEST(TextCleanUpTest, Accents) {
    // Punctuation is dropped, while digits and spaces are kept.
    EXPECT_EQ(ConvertAccentedStringToAsciiString("Tiếng Việt, 2024!"), "Tieng Viet 2024");
    EXPECT_EQ(ConvertAccentedStringToAsciiString("Ñandú Ö"), "Nandu O");
    // With the flag set, Ñ and Ö are left out while ú still becomes u. The space before Ö remains
    // at the end.
    EXPECT_EQ(ConvertAccentedStringToAsciiString("Ñandú Ö", true), "andu ");
    // The result is not always ASCII, despite the function's name.
    EXPECT_EQ(ConvertAccentedStringToAsciiString("ð"), "đ");
}

TEST(TextMacroTest, ReplacesAndRescans) {
    const std::map<std::string, std::string> m{{"name", "Ann"}, {"greet", "Hi {name}"}};
    // A name without an entry leaves a visible marker in the text instead of an error or a gap.
    EXPECT_EQ(ReplaceTextMacros("Hi {name}, {x}", m), "Hi Ann, [x_missing]");
    EXPECT_EQ(ReplaceTextMacros("<greet>!", {{"greet", "yo"}}, '<', '>'), "yo!");
    // The inserted text is scanned again, so {greet} first becomes "Hi {name}" and then "Hi Ann".
    EXPECT_EQ(ReplaceTextMacros("say: {greet}.", m), "say: Hi Ann.");
    EXPECT_EQ(ReplaceTextMacros("no macros", m), "no macros");
}

TEST(TextMacroTest, SelfReferenceStopsAtTheBound) {
    platform::LogCapture capture;
    // The replacement equals the macro itself, so the text never changes and only a bound on the
    // work ends the loop.
    const std::string loop = ReplaceTextMacros("a {x} b", {{"x", "{x}"}});
    EXPECT_EQ(loop, "a {x} b");
    // Every replacement doubles the macros, so here the size has to be bounded as well. The margin
    // of 16 allows for a small overshoot. Each of the two calls logs one error.
    const std::string grow = ReplaceTextMacros("{x}.", {{"x", "{x}{x}"}});
    EXPECT_LE(grow.size(), MAX_MACRO_TEXT_SIZE + 16);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 2);
}

TEST(TextListTest, BracketedForms) {
    // Integers and nested lists are joined with a comma and a space, while the other types below
    // use a bare comma unless a separator is given.
    EXPECT_EQ(ToString(std::vector<int>{1, 2, 3}), "[1, 2, 3]");
    EXPECT_EQ(ToString(std::vector<int>{}), "[]");
    EXPECT_EQ(ToString(std::vector<bool>{true, false}), "[True,False]");
    EXPECT_EQ(ToString(std::vector<std::vector<int>>{{1, 2}, {3}}), "[[1, 2], [3]]");
    EXPECT_EQ(ToString(std::vector<std::string>{"a", "b"}), "[a,b]");
    EXPECT_EQ(ToString(std::vector<float>{1.5f, 2.0f}, ";"), "[1.5;2]");
    // Bytes must print as numbers. Streamed directly, std::uint8_t would normally come out as a
    // character.
    EXPECT_EQ(ToString(std::vector<std::uint8_t>{7, 255}), "[7,255]");
}

}  // namespace
