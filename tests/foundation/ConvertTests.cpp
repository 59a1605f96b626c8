/*
 * Checks the text conversions for numbers, booleans, grids, vectors and JSON values, and then the
 * shuffle, sort and swap helpers. Conversions are mostly tested as round trips, with bad input
 * expected to give an empty result and, where a log scope is open, an error in the log. The locale
 * test changes process-wide settings and puts them back. The shuffle tests compare generators that
 * start from the same seed, so they fix the number and order of random draws as well as the
 * result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "foundation/MyUtilities.h"
#include "platform/Log.h"
#include "tests/support/ExpectErrors.h"

namespace {

using Grid = std::vector<std::vector<int>>;
using BoolGrid = std::vector<std::vector<bool>>;

// The first separator divides rows and the second divides values within a row. The defaults are
// '|' and ',', which gives "1,0,2|3" for the same grid.
TEST(ConvertGridTest, IntGridRoundTripsWithGameSeparators) {
    const Grid grid{{1, 0, 2}, {3}};
    EXPECT_EQ(MyUtilities::ConvertIntTwoDirectionalArrayToString(grid, '|', ' '), "1 0 2|3");
    EXPECT_EQ(MyUtilities::ConvertIntTwoDirectionalArrayToString(grid), "1,0,2|3");
    auto back = MyUtilities::ConvertStringToIntTwoDirectionalArray("1 0 2|3", '|', ' ');
    // The result must be tested before it is dereferenced, because a failed read holds no grid.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, grid);
}

// Reading ignores case and blanks around a word, while writing has one fixed spelling. The int
// function gives the same words for a boolean grid.
TEST(ConvertGridTest, BoolGridTextAndCaseInsensitiveRead) {
    const BoolGrid grid{{true, false}, {false, true}};
    EXPECT_EQ(MyUtilities::ConvertBoolTwoDirectionalArrayToString(grid), "True,False|False,True");
    EXPECT_EQ(MyUtilities::ConvertIntTwoDirectionalArrayToString(grid), "True,False|False,True");
    auto back = MyUtilities::ConvertStringToBoolTwoDirectionalArray("true,FALSE| False ,True");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (BoolGrid{{true, false}, {false, true}}));
}

// No rows and a single empty row both write an empty text, which reads back as no rows, so the
// single empty row does not survive a round trip. An empty row between others does, as "1||2".
TEST(ConvertGridTest, EmptyGridsAndEmptyRows) {
    EXPECT_EQ(MyUtilities::ConvertIntTwoDirectionalArrayToString(Grid{}), "");
    EXPECT_EQ(MyUtilities::ConvertIntTwoDirectionalArrayToString(Grid{{}}), "");
    auto none = MyUtilities::ConvertStringToIntTwoDirectionalArray("");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(MyUtilities::ConvertIntTwoDirectionalArrayToString(Grid{{1}, {}, {2}}), "1||2");
    auto back = MyUtilities::ConvertStringToIntTwoDirectionalArray("1||2");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (Grid{{1}, {}, {2}}));
}

struct BadCase {
    const char* text;
};

class ConvertFailureTest : public ::testing::TestWithParam<BadCase> {};

// A damaged saved board is a failure the caller can test, never an exception.
TEST_P(ConvertFailureTest, BadPieceFailsTheWholeCallAndLogs) {
    platform::LogCapture capture;
    EXPECT_FALSE(MyUtilities::ConvertStringToIntArray(GetParam().text));
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1);
}

// These cover empty pieces, letters, a value too large for int, a fraction and misplaced signs.
// The text "," has two empty pieces and still logs one error, not two.
INSTANTIATE_TEST_SUITE_P(Pieces, ConvertFailureTest,
                         ::testing::Values(BadCase{"1,,2"}, BadCase{"1,x"}, BadCase{"99999999999"},
                                           BadCase{"1.5"}, BadCase{","}, BadCase{"--1"}, BadCase{"+-5"},
                                           BadCase{"++5"}, BadCase{"+"}));

TEST(ConvertArrayTest, ReadsSignsBlanksAndRanges) {
    EXPECT_EQ(*MyUtilities::ConvertStringToIntArray("-5,7,+3"), (std::vector<int>{-5, 7, 3}));
    // One sign at most, for every number kind.
    EXPECT_FALSE(MyUtilities::ParseInt("+-5"));
    // The bounds -10 and 10 would admit 5 with either sign, so the refusal comes from the double
    // sign and not from the range.
    EXPECT_FALSE(MyUtilities::ParseInt64("+-5", -10, 10));
    EXPECT_FALSE(MyUtilities::ParseUInt64("+-0", 10));
    EXPECT_FALSE(MyUtilities::ParseFloat("+-5"));
    EXPECT_FALSE(MyUtilities::ParseDouble("+-5.5"));
    {
        qmtest::ExpectErrors refusedSign("cannot read \"+-2\"");
        EXPECT_FALSE(MyUtilities::ConvertStringToFloatArray("1,+-2"));
    }
    EXPECT_EQ(MyUtilities::ParseUInt64("+7", 10), 7u);
    EXPECT_EQ(MyUtilities::ParseDouble(" +2.5 "), 2.5);
    EXPECT_EQ(*MyUtilities::ConvertStringToIntArray("1, 2"), (std::vector<int>{1, 2}));
    // Stays open to the end of the test and covers the refused reads that follow.
    qmtest::ExpectErrors refused("cannot read");
    EXPECT_FALSE(MyUtilities::ConvertStringToBoolArray("1,0"));
    // 256 is one above the largest byte, as -129 below is one under the smallest signed byte.
    // Values out of range are refused, not wrapped.
    EXPECT_FALSE(MyUtilities::ConvertStringToByteArray("256", ','));
    EXPECT_EQ(*MyUtilities::ConvertStringToByteArray("255;0", ';'), (std::vector<std::uint8_t>{255, 0}));
    EXPECT_FALSE(MyUtilities::ConvertStringToSByteArray("-129", ','));
    EXPECT_FALSE(MyUtilities::ConvertStringToUIntArray("-1", ','));
    EXPECT_FALSE(MyUtilities::ConvertStringToBoolTwoDirectionalArray("True|maybe"));
}

// A locale whose decimal mark is ',' and which groups thousands with '.'.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ConvertArrayTest, RealsIgnoreTheProcessLocale) {
    // The locale takes ownership of the facet, so it is not deleted here. This setting governs C++
    // streams, while setlocale below governs C functions such as strtod and printf, so both have
    // to be changed.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text behind the returned pointer.
    const std::string savedC = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // when the system has it
    const std::vector<float> values{1.5f, -0.25f, 3.0f, 1234.5f};
    EXPECT_EQ(MyUtilities::ConvertFloatArrayToString(values, ';'), "1.5;-0.25;3;1234.5");
    auto back = MyUtilities::ConvertStringToFloatArray("1.5, -0.25,3,1234.5");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, values);
    EXPECT_EQ(*MyUtilities::ConvertStringToDoubleArray("0.1", ','), (std::vector<double>{0.1}));
    {
        qmtest::ExpectErrors refused("cannot read \"1,5\"");
        // With ';' as separator this is one piece. A reader that followed the locale would accept
        // it as one and a half.
        EXPECT_FALSE(MyUtilities::ConvertStringToFloatArray("1,5", ';'));
    }
    // The locale installed above would write 1.234,50, so this shows that the function uses its
    // own marks.
    EXPECT_EQ(MyUtilities::AddThousandSeparator(1234.5, 2), "1,234.50");
    // Both settings belong to the whole process, so later tests would inherit them if they were
    // not restored.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    std::locale::global(saved);
}

// The array functions accept the spellings they write for NaN and the infinities, whereas the
// parsers for a single number refuse them. NaN is checked with isnan because it does not equal
// itself.
TEST(ConvertArrayTest, NonFiniteRealsReadBackWhatIsWritten) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values{std::numeric_limits<float>::quiet_NaN(), inf, -inf, 2.5f};
    const std::string text = MyUtilities::ConvertFloatArrayToString(values, ',');
    EXPECT_EQ(text, "NaN,Infinity,-Infinity,2.5");
    auto back = MyUtilities::ConvertStringToFloatArray(text, ',');
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 4u);
    EXPECT_TRUE(std::isnan((*back)[0]));
    EXPECT_EQ((*back)[1], inf);
    EXPECT_EQ((*back)[2], -inf);
    EXPECT_EQ((*back)[3], 2.5f);
    auto grid = MyUtilities::ConvertStringToDoubleArray(MyUtilities::DoubleToString(-std::numeric_limits<double>::infinity()), ',');
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->front(), -std::numeric_limits<double>::infinity());
    // A single stored value stays finite.
    EXPECT_FALSE(MyUtilities::ParseFloat("NaN"));
    EXPECT_FALSE(MyUtilities::ParseDouble("Infinity"));
}

TEST(ConvertVectorTest, TextsAndReads) {
    // The third component is left out of the text for a two-part vector.
    EXPECT_EQ(MyUtilities::ConvertVector2ToString({1, 2, 3}, ';'), "1;2");
    EXPECT_EQ(MyUtilities::ConvertVector3ToString({1, 2.5f, 3}, ';'), "1;2.5;3");
    auto v = MyUtilities::ConvertStringToVector3("1,2,3", ',');
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, platform::Vector3(1, 2, 3));
    platform::LogCapture capture;
    EXPECT_FALSE(MyUtilities::ConvertStringToVector2("1", ','));
    // A third part in a piece is ignored, so "3:4:9" gives (3, 4). Too few parts, as in the call
    // above, is a failure.
    auto arr = MyUtilities::ConvertStringToArrayVector2("1:2;3:4:9", ';', ':');
    ASSERT_TRUE(arr);
    ASSERT_EQ(arr->size(), 2u);
    EXPECT_EQ((*arr)[1], platform::Vector2(3, 4));
}

TEST(ConvertListTest, LooselyTypedListsAndMaps) {
    const nlohmann::json list = nlohmann::json::parse(R"([1, "2", 3, 4, 5])");
    EXPECT_EQ(MyUtilities::ConvertListObjectToIntArray(list, 2)->size(), 3u);
    // A start index equal to the size is valid and gives an empty array; one more is an error.
    // This lets a caller tell "nothing left" from a bad index.
    EXPECT_TRUE(MyUtilities::ConvertListObjectToIntArray(list, 5)->empty());
    {
        qmtest::ExpectErrors refused("start index 6 outside the list");
        EXPECT_FALSE(MyUtilities::ConvertListObjectToIntArray(list, 6));
    }
    // The element "2" is text in the JSON list and is read as a number.
    EXPECT_EQ(*MyUtilities::ConvertListObjectToIntArray(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(MyUtilities::ConvertListObjectToString(nlohmann::json::parse(R"([1, true, "x"])")), "1,True,x");

    // An ordered object keeps insertion order, so the keys come out as 3, 1. A plain
    // nlohmann::json object would sort them.
    nlohmann::ordered_json dict;
    dict["3"] = 7;
    dict["1"] = "9";
    std::vector<int> keys, values;
    EXPECT_TRUE(MyUtilities::ConvertDictStringObjectTo2IntArrays(dict, keys, values));
    EXPECT_EQ(keys, (std::vector<int>{3, 1}));
    EXPECT_EQ(values, (std::vector<int>{7, 9}));
    EXPECT_TRUE(MyUtilities::ConvertDictStringObjectTo2IntArrays(nlohmann::ordered_json::object(), keys, values));
    // The output arrays still held the earlier result, so an empty object has to clear them.
    EXPECT_TRUE(keys.empty());
    // nullptr becomes a JSON null, which is not an object and therefore fails.
    EXPECT_FALSE(MyUtilities::ConvertDictStringObjectTo2IntArrays(nullptr, keys, values));

    nlohmann::ordered_json same;
    same["1"] = 1;
    same["01"] = 2;
    // "1" and "01" are different JSON keys but the same integer, and the later value replaces the
    // earlier one.
    EXPECT_EQ(MyUtilities::ConvertDictStringObjectToDictIntInt(same)->at(1), 2);
}

TEST(ConvertCountTest, MembershipAndCounting) {
    const std::vector<int> list{4, 1, 4};
    EXPECT_TRUE(MyUtilities::CheckContains(list, 1));
    EXPECT_FALSE(MyUtilities::CheckContains(std::vector<int>{}, 1));
    EXPECT_EQ(MyUtilities::Count(list, 4), 2);
    EXPECT_EQ(MyUtilities::Count(list, 9), 0);
}

// Equal next values show that both generators have drawn equally often. Five items use positions
// 0, 2 and 4, so three draws; one item costs one draw and an empty list none. Changing the number
// of draws would shift everything later taken from the same generator.
TEST(ShuffleTest, DrawsOncePerEvenPosition) {
    platform::Random a(7), b(7);
    std::vector<int> five{0, 1, 2, 3, 4};
    MyUtilities::Shuffle(five, a);
    for (int i = 0; i < 3; ++i) b.NextU32();
    EXPECT_EQ(a.NextU32(), b.NextU32());

    platform::Random c(7), d(7);
    std::vector<int> one{9};
    EXPECT_EQ(MyUtilities::Shuffle(one, c), std::vector<int>{9});
    d.NextU32();
    EXPECT_EQ(c.NextU32(), d.NextU32());

    platform::Random e(7), f(7);
    std::vector<int> none;
    MyUtilities::Shuffle(none, e);
    EXPECT_EQ(e.NextU32(), f.NextU32());
}

TEST(ShuffleTest, FollowsTheEvenPositionSwapPattern) {
    platform::Random a(99), b(99);
    std::vector<int> items{0, 1, 2, 3, 4, 5};
    std::vector<int> expected = items;
    // Replays the algorithm: positions 0, 2 and 4 are swapped with a partner drawn from the whole
    // list, which may be the position itself. The upper bound 6 is exclusive, or the index could
    // run past the end.
    for (int i = 0; i < 6; i += 2) std::swap(expected[i], expected[b.Range(0, 6)]);
    EXPECT_EQ(MyUtilities::Shuffle(items, a), expected);
    // Sorting back to 0 to 5 shows that no item was lost or doubled.
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(QuicksortTest, SortsRanges) {
    std::vector<int> v{3, 1, 2, 3, 0};
    MyUtilities::Quicksort(v);
    EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 3}));
    std::vector<int> empty;
    MyUtilities::Quicksort(empty);
    std::vector<int> part{5, 4, 3, 2, 1};
    // Both bounds are inclusive: positions 1 to 3 hold 4, 3, 2 and become 2, 3, 4, while the ends
    // stay put.
    MyUtilities::Quicksort(part, 1, 3);
    EXPECT_EQ(part, (std::vector<int>{5, 2, 3, 4, 1}));
    MyUtilities::Quicksort(part, 3, 1);  // an empty range
    MyUtilities::Quicksort(part, -4, 99);  // clamped to the array
    EXPECT_EQ(part, (std::vector<int>{1, 2, 3, 4, 5}));
    // Long runs in the orders that make a naive pivot go deep.
    const int n = 1000000;
    std::vector<int> descending(n), equal(n, 7), ascending(n);
    for (int i = 0; i < n; ++i) descending[static_cast<std::size_t>(i)] = n - i;
    for (int i = 0; i < n; ++i) ascending[static_cast<std::size_t>(i)] = i;
    MyUtilities::Quicksort(descending);
    MyUtilities::Quicksort(equal);
    MyUtilities::Quicksort(ascending);
    EXPECT_TRUE(std::is_sorted(descending.begin(), descending.end()));
    EXPECT_EQ(descending.front(), 1);
    EXPECT_EQ(descending.back(), n);
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    EXPECT_EQ(equal, std::vector<int>(n, 7));
    int x = 1, y = 2;
    MyUtilities::Swap(x, y);
    EXPECT_EQ(x, 2);
    // Swapping a variable with itself must keep its value; swapping by exclusive-or would leave 0.
    MyUtilities::Swap(x, x);
    EXPECT_EQ(x, 2);
}

}  // namespace
