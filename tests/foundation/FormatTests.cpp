/*
 * Checks the texts shown to a player for durations, grouped numbers and shortened amounts, along
 * with reading digits back from a currency text. Unit words come through a lookup function that
 * can be installed for the whole program. Without one the key itself appears in the text, and the
 * table of amounts relies on that. The fixture installs a small lookup and removes it afterwards,
 * which the last test depends on.
 */
#include <gtest/gtest.h>

#include "foundation/MyLocalizationHook.h"
#include "foundation/MyUtilities.h"

namespace {

using MyUtilities::ETimeFormat;

struct ClockCase {
    int seconds;
    ETimeFormat format;
    const char* text;
};

class ClockTextTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, Writes) {
    EXPECT_EQ(MyUtilities::ConvertSecondsToTimeString(GetParam().seconds, GetParam().format), GetParam().text);
}

// One of each unit, 90061 seconds in total, so a unit that is skipped or carried wrongly shows up
// in the text.
constexpr int kDayHourMinSec = 86400 + 3600 + 60 + 1;

// The largest unit of a format takes the overflow: 3725 seconds are 62:05 in minutes, and 360000
// seconds are 100 hours. Flexibility adds hours from 3600 and days from 86400. A negative duration
// counts as zero, and an unknown format gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Formats, ClockTextTest,
    ::testing::Values(ClockCase{3725, ETimeFormat::MM_SS, "62:05"}, ClockCase{3725, ETimeFormat::HH_MM_SS, "01:02:05"},
                      ClockCase{3725, ETimeFormat::DD_HH_MM_SS, "00:01:02:05"},
                      ClockCase{3725, ETimeFormat::Flexibility, "01:02:05"},
                      ClockCase{0, ETimeFormat::MM_SS, "00:00"}, ClockCase{-5, ETimeFormat::MM_SS, "00:00"},
                      ClockCase{59, ETimeFormat::Flexibility, "00:59"},
                      ClockCase{3599, ETimeFormat::Flexibility, "59:59"},
                      ClockCase{3600, ETimeFormat::Flexibility, "01:00:00"},
                      ClockCase{86399, ETimeFormat::Flexibility, "23:59:59"},
                      ClockCase{86400, ETimeFormat::Flexibility, "01:00:00:00"},
                      ClockCase{864000, ETimeFormat::Flexibility, "10:00:00:00"},
                      ClockCase{kDayHourMinSec, ETimeFormat::Flexibility, "01:01:01:01"},
                      ClockCase{kDayHourMinSec, ETimeFormat::HH_MM_SS, "25:01:01"},
                      ClockCase{kDayHourMinSec, ETimeFormat::DD_HH_MM_SS, "01:01:01:01"},
                      ClockCase{360000, ETimeFormat::HH_MM_SS, "100:00:00"},
                      ClockCase{61, static_cast<ETimeFormat>(9), ""}));

TEST(ThousandSeparatorTest, IntegersBothStyles) {
    using MyUtilities::ESeparator;
    EXPECT_EQ(MyUtilities::AddThousandSeparator(std::int64_t{1234567}), "1,234,567");
    EXPECT_EQ(MyUtilities::AddThousandSeparator(std::int64_t{1234567}, ESeparator::Dot), "1.234.567");
    EXPECT_EQ(MyUtilities::AddThousandSeparator(std::int64_t{-1234567}, ESeparator::Dot), "-1.234.567");
    EXPECT_EQ(MyUtilities::AddThousandSeparator(std::int64_t{0}), "0");
    EXPECT_EQ(MyUtilities::AddThousandSeparator(std::int64_t{999}), "999");
    // The magnitude of the smallest value does not fit in int64, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(MyUtilities::AddThousandSeparator(std::numeric_limits<std::int64_t>::min()),
              "-9,223,372,036,854,775,808");
}

TEST(ThousandSeparatorTest, RealsWithDecimals) {
    using MyUtilities::ESeparator;
    EXPECT_EQ(MyUtilities::AddThousandSeparator(1234.5, 2), "1,234.50");
    // The Dot style changes both marks: dots between groups and a comma before the decimals.
    EXPECT_EQ(MyUtilities::AddThousandSeparator(1234.5, 2, ESeparator::Dot), "1.234,50");
    // Halves go away from zero on both sides, so 2.345 and -2.345 mirror each other and 0.5
    // without decimals becomes 1.
    EXPECT_EQ(MyUtilities::AddThousandSeparator(2.345, 2), "2.35");
    EXPECT_EQ(MyUtilities::AddThousandSeparator(-2.345, 2), "-2.35");
    // Rounding has to come before grouping, because the carry creates a fourth digit that needs a
    // separator.
    EXPECT_EQ(MyUtilities::AddThousandSeparator(999.995, 2), "1,000.00");
    EXPECT_EQ(MyUtilities::AddThousandSeparator(0.5, 0), "1");
    // With -1 the number keeps the decimals it has, and a whole number gets no decimal mark.
    EXPECT_EQ(MyUtilities::AddThousandSeparator(1234.56, -1), "1,234.56");
    EXPECT_EQ(MyUtilities::AddThousandSeparator(1234.0, -1, ESeparator::Dot), "1.234");
    // The whole part is 0 and carries no sign, so the minus has to be written separately.
    EXPECT_EQ(MyUtilities::AddThousandSeparator(-0.5, -1), "-0.5");
}

TEST(CurrencyTest, DigitsReadBack) {
    // The sign, the separators and the decimal point are skipped and the digits joined, so the
    // result here is in hundredths and positive.
    EXPECT_EQ(MyUtilities::ConvertCurrencyStringToNumber("$-1,234.56"), 123456);
    EXPECT_EQ(MyUtilities::ConvertCurrencyStringToNumber("free"), 0);
    // Too many digits for the result also give 0, so a caller cannot tell overflow from a text
    // without digits.
    EXPECT_EQ(MyUtilities::ConvertCurrencyStringToNumber("99999999999999999999"), 0);
}

struct AmountCase {
    std::uint64_t number;
    MyUtilities::EUnitCurrency highest;
    const char* text;
};

class AbbreviatedTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AbbreviatedTest, Writes) {
    EXPECT_EQ(MyUtilities::ConvertNumberToFullCurrencyString(GetParam().number, GetParam().highest),
              GetParam().text);
}

using MyUtilities::EUnitCurrency;
// Amounts are cut, not rounded: 1999999 is 1.999 million. Zeros at the end of the fraction go, but
// inner ones stay, so 1050 is 1.05 and 1005 is 1.005. The second value is the highest unit
// allowed, which is why 5000000000000 appears as 5000 billions. A highest unit of -1 leaves the
// plain number.
INSTANTIATE_TEST_SUITE_P(
    Units, AbbreviatedTest,
    ::testing::Values(AmountCase{999, EUnitCurrency::Billions, "999"},
                      AmountCase{1000, EUnitCurrency::Billions, "1_TEXT_THOUSAND"},
                      AmountCase{1500, EUnitCurrency::Billions, "1.5_TEXT_THOUSAND"},
                      AmountCase{1050, EUnitCurrency::Billions, "1.05_TEXT_THOUSAND"},
                      AmountCase{1005, EUnitCurrency::Billions, "1.005_TEXT_THOUSAND"},
                      AmountCase{1010, EUnitCurrency::Billions, "1.01_TEXT_THOUSAND"},
                      AmountCase{1100, EUnitCurrency::Billions, "1.1_TEXT_THOUSAND"},
                      AmountCase{1999999, EUnitCurrency::Billions, "1.999_TEXT_MILLION"},
                      AmountCase{5000000000000ull, EUnitCurrency::Billions, "5000_TEXT_BILLION"},
                      AmountCase{1000000000000000ull, EUnitCurrency::Quadrillions, "1_TEXT_QUARALLION"},
                      AmountCase{1000000000000000ull, EUnitCurrency::Billions, "1000000_TEXT_BILLION"},
                      AmountCase{1500, static_cast<EUnitCurrency>(-1), "1500"}));

class LookupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Keys not listed come back unchanged, so a word without a translation is easy to spot in
        // the expected text.
        MyLocalizationHook::SetLookup([](const std::string& key) -> std::string {
            if (key == "_TEXT_DAY") return "day";
            if (key == "_TEXT_DAYS") return "days";
            if (key == "_TEXT_HOUR") return "hour";
            if (key == "_TEXT_HOURS") return "hours";
            if (key == "_TEXT_MINUTE") return "minute";
            if (key == "_TEXT_MINUTES") return "minutes";
            if (key == "_TEXT_THOUSAND") return "K";
            return key;
        });
    }
    // The lookup outlives the fixture object, so leaving it in would change the unit words in
    // other tests.
    void TearDown() override { MyLocalizationHook::SetLookup(nullptr); }
};

TEST_F(LookupFixture, UnitWordsComeFromTheInstalledLookup) {
    EXPECT_EQ(MyUtilities::ConvertNumberToFullCurrencyString(1500), "1.5K");
    // The short form asks for a different key, which this lookup does not know.
    EXPECT_EQ(MyUtilities::ConvertNumberToShortCurrencyString(1500), "1.5_TEXT_SHORT_THOUSAND");
}

TEST_F(LookupFixture, SpelledDurationsLargestFirst) {
    using MyUtilities::EUnitTime;
    // This is 2 days, 0 hours, 5 minutes and 7 seconds; the zero hours show how empty units are
    // treated.
    const MyUtilities::TimeSpan span = std::chrono::hours(48) + std::chrono::minutes(5) + std::chrono::seconds(7);
    // A number as third argument says how many units to consider, starting at the given one. Two
    // units are days and hours, and the zero hours are left out; a third brings in the minutes.
    // The flag on the call for "2 days 0 hour" keeps zero units, and zero takes the singular word.
    EXPECT_EQ(MyUtilities::ConvertTimeSpanToFullTimeString(span, EUnitTime::Day, 2), "2 days");
    EXPECT_EQ(MyUtilities::ConvertTimeSpanToFullTimeString(span, EUnitTime::Day, 3), "2 days 5 minutes");
    EXPECT_EQ(MyUtilities::ConvertTimeSpanToFullTimeString(span, EUnitTime::Day, 2, true), "2 days 0 hour");
    EXPECT_EQ(MyUtilities::ConvertTimeSpanToFullTimeString(span), "7 _TEXT_SECONDS");
    EXPECT_EQ(MyUtilities::ConvertTimeSpanToFullTimeString(std::chrono::hours(1), EUnitTime::Second, false),
              "1 hour");
    // With a bool as third argument, the unit is the smallest one shown and not the largest, so
    // the 7 seconds are dropped. Passing 0 in place of false would mean a unit count.
    EXPECT_EQ(MyUtilities::ConvertTimeSpanToFullTimeString(span, EUnitTime::Minute, false), "2 days 5 minutes");
    EXPECT_EQ(MyUtilities::ConvertTimeSpanToFullTimeString(span, static_cast<EUnitTime>(4), false), "");
}

TEST(LookupHookTest, WithoutLookupAKeyShowsAsItself) {
    // Fails if another test leaves its lookup installed.
    EXPECT_FALSE(MyLocalizationHook::HasLookup());
    EXPECT_EQ(MyLocalizationHook::LoadKey("_TEXT_DAYS"), "_TEXT_DAYS");
}

}  // namespace
