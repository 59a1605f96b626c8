/*
 * Builds display text by integer and digit-string arithmetic, so no locale is consulted. Grouped
 * numbers start as plain digits of the magnitude, are rounded where asked, grouped, and get their
 * minus sign last. Amounts and spelled durations are split into units, and each shown unit gets a
 * word from MyLocalizationHook::LoadKey. The Full and Short functions forward to the same
 * underscore helpers and differ only in the default keys the header gives them. The functions here
 * keep no state of their own.
 */
#include "foundation/MyUtilitiesFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/MyLocalizationHook.h"

namespace MyUtilities {

namespace {

// Pairs with DecimalMark, which returns the opposite character, so the two marks of one text never
// coincide. A value other than Dot acts as Comma in both.
char GroupMark(ESeparator s) { return s == ESeparator::Dot ? '.' : ','; }
char DecimalMark(ESeparator s) { return s == ESeparator::Dot ? ',' : '.'; }

// Inserts the group mark every three digits of a plain digit string.
std::string GroupDigits(const std::string& digits, char mark) {
    std::string out;
    const std::size_t n = digits.size();
    out.reserve(n + n / 3);
    for (std::size_t i = 0; i < n; ++i) {
        // n - i is the count of digits still to write, so marks are placed from the right: 1234567
        // gets them before index 1 and index 4, giving 1,234,567. The i > 0 test keeps 123456 from
        // starting with a mark.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(mark);
        out.push_back(digits[i]);
    }
    return out;
}

// A 64-bit value has at most 20 digits, so the 24-byte buffer suffices and the result code needs
// no check. to_chars writes no terminator, which is why the string is built from the end pointer.
std::string UnsignedDigits(std::uint64_t v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    return std::string(buf, res.ptr);
}

// Absolute value that also works for the smallest int64: negating that as signed would overflow,
// while the unsigned subtraction gives 9223372036854775808.
std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Adds one to the last digit of a digit string, carrying to the left.
void IncrementDigits(std::string& digits) {
    // The condition tests i before decrementing it, so the unsigned index stops at zero. 1299
    // becomes 1300 and returns at the 2.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return;
        }
    }
    // Reached when no digit absorbed the carry: 999 is 000 by now and turns into 1000. The caller
    // must allow for the extra digit.
    digits.insert(digits.begin(), '1');
}

// The shortest fixed-notation text of |value|, split into whole and fraction digits.
void ShortestFixed(double value, std::string& whole, std::string& fraction) {
    // Fixed notation can be long: the largest double has 309 whole digits and the tiniest need
    // over 320 decimals. 400 bytes hold any finite value.
    char buf[400];
    // fabs drops the sign, also that of negative zero; the caller takes it from the original
    // value.
    auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(value), std::chars_format::fixed);
    std::string text(buf, res.ptr);
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        whole = text;
        fraction.clear();
    } else {
        whole = text.substr(0, dot);
        fraction = text.substr(dot + 1);
    }
    if (whole.empty()) whole.assign(1, '0');
}

// Pads 7 to 07 and leaves 123 as it is, so a field can grow past two digits.
std::string TwoDigits(std::int64_t v) {
    std::string s = std::to_string(v);
    if (v >= 0 && v < 10) s.insert(s.begin(), '0');
    return s;
}

// Zero uses the singular key k1, as one does. A negative count fails the first two tests and is
// treated like zero. An empty result means the unit is hidden.
std::string UnitItem(std::int64_t v, bool isShowZeroValue, const std::string& k1, const std::string& k2) {
    if (v >= 2) return std::to_string(v) + " " + MyLocalizationHook::LoadKey(k2);
    if (v == 1) return "1 " + MyLocalizationHook::LoadKey(k1);
    if (isShowZeroValue) return "0 " + MyLocalizationHook::LoadKey(k1);
    return std::string();
}

void AppendItem(std::string& text, const std::string& item) {
    // Leaving before the space is added keeps hidden units from producing leading or double
    // spaces.
    if (item.empty()) return;
    if (!text.empty()) text.push_back(' ');
    text += item;
}

struct SpanParts {
    std::int64_t days, hours, minutes, seconds;
};

// Splits ticks into whole units and drops what is below a second. Days are unbounded, the others
// are remainders: 93784 seconds give 1 day, 2 hours, 3 minutes and 4 seconds. Division truncates
// toward zero, so a negative span yields parts of zero or less.
SpanParts PartsOf(TimeSpan span) {
    constexpr std::int64_t kSecond = 10000000;
    const std::int64_t t = span.count();
    return {t / (kSecond * 86400), (t / (kSecond * 3600)) % 24, (t / (kSecond * 60)) % 60, (t / kSecond) % 60};
}

}  // namespace

// The sign goes in after grouping, because a minus inside the digit string would be counted as a
// digit and -123456 would come out as -,123,456.
std::string AddThousandSeparator(std::int64_t number, ESeparator separator) {
    std::string out = GroupDigits(UnsignedDigits(Magnitude(number)), GroupMark(separator));
    if (number < 0) out.insert(out.begin(), '-');
    return out;
}

std::string AddThousandSeparator(double number, int decimalDigit, ESeparator separator) {
    // NaN and infinity must return before ShortestFixed, whose text for them would not be digits
    // to group.
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    std::string whole, fraction;
    ShortestFixed(number, whole, fraction);
    const bool negative = std::signbit(number);
    std::string out;
    if (decimalDigit >= 0) {
        const std::size_t d = static_cast<std::size_t>(decimalDigit);
        // The first dropped digit decides, and it has to be read before resize cuts it off. For
        // 2.345 with two decimals it is the 5, so 34 becomes 35. A fraction no longer than d needs
        // no rounding and is padded: 2.5 becomes 2.50.
        bool roundUp = fraction.size() > d && fraction[d] >= '5';
        fraction.resize(d, '0');
        if (roundUp) {
            // Whole and fraction are joined so that a carry can cross the decimal mark: 9.999 with
            // two decimals gives 999, then 1000.
            std::string all = whole + fraction;
            IncrementDigits(all);
            // Splitting d digits from the right stays correct when the carry added a digit: 1000
            // becomes 10 and 00.
            whole = all.substr(0, all.size() - d);
            fraction = all.substr(all.size() - d);
        }
        out = GroupDigits(whole, GroupMark(separator));
        if (d > 0) {
            out.push_back(DecimalMark(separator));
            out += fraction;
        }
        // Tested after rounding, so -0.001 with two decimals shows 0.00 without a minus.
        const bool allZero = whole.find_first_not_of('0') == std::string::npos &&
                             fraction.find_first_not_of('0') == std::string::npos;
        if (negative && !allZero) out.insert(out.begin(), '-');
        return out;
    }
    // As many decimals as the value has.
    out = GroupDigits(whole, GroupMark(separator));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Trailing zeros are already gone from the fraction, so empty means no decimals. Negative zero
    // shows as 0.
    const bool isZero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    if (!fraction.empty()) {
        out.push_back(DecimalMark(separator));
        out += fraction;
    }
    if (negative && !isZero) out.insert(out.begin(), '-');
    return out;
}

std::int64_t ConvertCurrencyStringToNumber(const std::string& currencyString) {
    std::string digits;
    for (char c : currencyString)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (digits.empty()) return 0;
    std::int64_t value = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Only overflow can fail here, since the string is non-empty and purely numeric.
    if (res.ec != std::errc()) return 0;
    return value;
}

// Picks the largest unit that fits in the number and is not above highestUnitCurrency, then writes
// whole units, up to three decimals and the unit word. With Billions as the limit, 5000000000000
// becomes 5000 followed by the billion word; the whole part is not grouped.
std::string _ConvertNumberToCurrencyString(std::uint64_t number, EUnitCurrency highestUnitCurrency,
                                           const std::string& decimalMark, const std::string& keyThousand,
                                           const std::string& keyMillion, const std::string& keyBillion,
                                           const std::string& keyTrillion, const std::string& keyQuarallion) {
    struct Unit {
        EUnitCurrency level;
        std::uint64_t size;
        const std::string* key;
    };
    // Must stay ordered from largest to smallest, because the loop returns at the first unit that
    // fits. The key pointers refer to the caller's strings, which outlive this table.
    const Unit units[] = {
        {EUnitCurrency::Quadrillions, 1000000000000000ull, &keyQuarallion},
        {EUnitCurrency::Trillions, 1000000000000ull, &keyTrillion},
        {EUnitCurrency::Billions, 1000000000ull, &keyBillion},
        {EUnitCurrency::Millions, 1000000ull, &keyMillion},
        {EUnitCurrency::Thousands, 1000ull, &keyThousand},
    };
    const int highest = static_cast<int>(highestUnitCurrency);
    for (const Unit& u : units) {
        if (highest < static_cast<int>(u.level) || number < u.size) continue;
        const std::uint64_t w = number / u.size;
        const std::uint64_t r = number % u.size;
        // Thousandths of the unit, cut off rather than rounded: 1999999 in millions leaves 999999,
        // so d is 999 and the number part reads 1.999.
        std::uint64_t d = r / (u.size / 1000);
        std::string text = UnsignedDigits(w);
        if (d > 0) {
            text += decimalMark;
            // Three decimals with the trailing zeros dropped: 5 is ".005", 50 is ".05", 500 is ".5".
            const std::size_t leadingZeros = d < 10 ? 2 : d < 100 ? 1 : 0;
            // leadingZeros was fixed from the three-digit value, so shortening 50 to 5 still
            // yields .05. d is above zero here, so the loop stops at a nonzero digit.
            if (d >= 10)
                while (d % 10 == 0) d /= 10;
            text.append(leadingZeros, '0');
            text += UnsignedDigits(d);
        }
        return text + MyLocalizationHook::LoadKey(*u.key);
    }
    // No unit fitted, as with 999, so the bare digits are returned and no word is looked up.
    return UnsignedDigits(number);
}

std::string ConvertNumberToFullCurrencyString(std::uint64_t number, EUnitCurrency highestUnitCurrency,
                                              const std::string& decimalMark, const std::string& keyThousand,
                                              const std::string& keyMillion, const std::string& keyBillion,
                                              const std::string& keyTrillion, const std::string& keyQuarallion) {
    return _ConvertNumberToCurrencyString(number, highestUnitCurrency, decimalMark, keyThousand, keyMillion,
                                          keyBillion, keyTrillion, keyQuarallion);
}

std::string ConvertNumberToShortCurrencyString(std::uint64_t number, EUnitCurrency highestUnitCurrency,
                                               const std::string& decimalMark, const std::string& keyThousand,
                                               const std::string& keyMillion, const std::string& keyBillion,
                                               const std::string& keyTrillion, const std::string& keyQuarallion) {
    return _ConvertNumberToCurrencyString(number, highestUnitCurrency, decimalMark, keyThousand, keyMillion,
                                          keyBillion, keyTrillion, keyQuarallion);
}

// 90061 seconds give 01:01:01:01 in Flexibility and DD_HH_MM_SS, 25:01:01 in HH_MM_SS and 1501:01
// in MM_SS.
std::string ConvertSecondsToTimeString(int seconds, ETimeFormat format) {
    const std::int64_t s = seconds < 0 ? 0 : seconds;
    switch (format) {
        case ETimeFormat::Flexibility:
            // The limits bound the leading field, so minutes stay under 60 and hours under 24
            // without a modulo. 3600 itself already shows as 01:00:00.
            if (s < 3600) return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
            if (s < 86400) return TwoDigits(s / 3600) + ":" + TwoDigits((s / 60) % 60) + ":" + TwoDigits(s % 60);
            return TwoDigits(s / 86400) + ":" + TwoDigits((s / 3600) % 24) + ":" + TwoDigits((s / 60) % 60) + ":" +
                   TwoDigits(s % 60);
        case ETimeFormat::DD_HH_MM_SS:
            return TwoDigits(s / 86400) + ":" + TwoDigits((s % 86400) / 3600) + ":" + TwoDigits((s % 3600) / 60) +
                   ":" + TwoDigits(s % 60);
        case ETimeFormat::HH_MM_SS:
            return TwoDigits(s / 3600) + ":" + TwoDigits((s % 3600) / 60) + ":" + TwoDigits(s % 60);
        case ETimeFormat::MM_SS:
            return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
    }
    // Reached only for a format value outside the enumerators.
    return std::string();
}

// Goes from days down to seconds and starts spending maxUnitQuantity once something shows. With
// Day and 2, 93784 seconds give 1 day and 2 hours; the lower units are cut off, not rounded. A
// limit of zero or less gives an empty text, as does a zero span when zero values are hidden.
std::string _ConvertTimeSpanToTimeString(TimeSpan timeSpan, EUnitTime highestUnitTime, int maxUnitQuantity,
                                         bool isShowZeroValue, const std::string& keyDay, const std::string& keyDays,
                                         const std::string& keyHour, const std::string& keyHours,
                                         const std::string& keyMinute, const std::string& keyMinutes,
                                         const std::string& keySecond, const std::string& keySeconds) {
    const SpanParts p = PartsOf(timeSpan);
    const int highest = static_cast<int>(highestUnitTime);
    std::string text;
    int budget = maxUnitQuantity;
    if (highest == static_cast<int>(EUnitTime::Day) && budget >= 1) {
        AppendItem(text, UnitItem(p.days, isShowZeroValue, keyDay, keyDays));
        // The test is on the whole text, not on this unit, so its repeats below also charge for a
        // hidden zero. One day and 3 minutes with a limit of 2 shows only the day, because the
        // empty hours use up the second position.
        if (!text.empty()) --budget;
    }
    if (highest >= static_cast<int>(EUnitTime::Hour) && budget >= 1) {
        AppendItem(text, UnitItem(p.hours, isShowZeroValue, keyHour, keyHours));
        if (!text.empty()) --budget;
    }
    if (highest >= static_cast<int>(EUnitTime::Minute) && budget >= 1) {
        AppendItem(text, UnitItem(p.minutes, isShowZeroValue, keyMinute, keyMinutes));
        if (!text.empty()) --budget;
    }
    if (highest >= static_cast<int>(EUnitTime::Second) && budget >= 1) {
        AppendItem(text, UnitItem(p.seconds, isShowZeroValue, keySecond, keySeconds));
    }
    return text;
}

std::string ConvertTimeSpanToFullTimeString(TimeSpan timeSpan, EUnitTime highestUnitTime, int maxUnitQuantity,
                                            bool isShowZeroValue, const std::string& keyDay,
                                            const std::string& keyDays, const std::string& keyHour,
                                            const std::string& keyHours, const std::string& keyMinute,
                                            const std::string& keyMinutes, const std::string& keySecond,
                                            const std::string& keySeconds) {
    return _ConvertTimeSpanToTimeString(timeSpan, highestUnitTime, maxUnitQuantity, isShowZeroValue, keyDay, keyDays,
                                        keyHour, keyHours, keyMinute, keyMinutes, keySecond, keySeconds);
}

std::string ConvertTimeSpanToShortTimeString(TimeSpan timeSpan, EUnitTime highestUnitTime, int maxUnitQuantity,
                                             bool isShowZeroValue, const std::string& keyDay,
                                             const std::string& keyDays, const std::string& keyHour,
                                             const std::string& keyHours, const std::string& keyMinute,
                                             const std::string& keyMinutes, const std::string& keySecond,
                                             const std::string& keySeconds) {
    return _ConvertTimeSpanToTimeString(timeSpan, highestUnitTime, maxUnitQuantity, isShowZeroValue, keyDay, keyDays,
                                        keyHour, keyHours, keyMinute, keyMinutes, keySecond, keySeconds);
}

// Appends units from days down to smallestUnitTime with no limit on their number. 93784 seconds
// down to Minute give days, hours and minutes, and the 4 seconds are dropped. A hidden zero costs
// nothing here, so one day and 3 minutes shows both.
std::string _ConvertTimeSpanToTimeString(TimeSpan timeSpan, EUnitTime smallestUnitTime, bool isShowZeroValue,
                                         const std::string& keyDay, const std::string& keyDays,
                                         const std::string& keyHour, const std::string& keyHours,
                                         const std::string& keyMinute, const std::string& keyMinutes,
                                         const std::string& keySecond, const std::string& keySeconds) {
    const int smallest = static_cast<int>(smallestUnitTime);
    // A value above Day would match none of the stops below and run on to seconds, so it is turned
    // away first.
    if (smallest > static_cast<int>(EUnitTime::Day)) return std::string();
    const SpanParts p = PartsOf(timeSpan);
    std::string text;
    AppendItem(text, UnitItem(p.days, isShowZeroValue, keyDay, keyDays));
    if (smallest == static_cast<int>(EUnitTime::Day)) return text;
    AppendItem(text, UnitItem(p.hours, isShowZeroValue, keyHour, keyHours));
    if (smallest == static_cast<int>(EUnitTime::Hour)) return text;
    AppendItem(text, UnitItem(p.minutes, isShowZeroValue, keyMinute, keyMinutes));
    if (smallest == static_cast<int>(EUnitTime::Minute)) return text;
    AppendItem(text, UnitItem(p.seconds, isShowZeroValue, keySecond, keySeconds));
    return text;
}

std::string ConvertTimeSpanToFullTimeString(TimeSpan timeSpan, EUnitTime smallestUnitTime, bool isShowZeroValue,
                                            const std::string& keyDay, const std::string& keyDays,
                                            const std::string& keyHour, const std::string& keyHours,
                                            const std::string& keyMinute, const std::string& keyMinutes,
                                            const std::string& keySecond, const std::string& keySeconds) {
    // Eleven arguments select the smallest-unit helper; the one with maxUnitQuantity takes twelve.
    return _ConvertTimeSpanToTimeString(timeSpan, smallestUnitTime, isShowZeroValue, keyDay, keyDays, keyHour,
                                        keyHours, keyMinute, keyMinutes, keySecond, keySeconds);
}

std::string ConvertTimeSpanToShortTimeString(TimeSpan timeSpan, EUnitTime smallestUnitTime, bool isShowZeroValue,
                                             const std::string& keyDay, const std::string& keyDays,
                                             const std::string& keyHour, const std::string& keyHours,
                                             const std::string& keyMinute, const std::string& keyMinutes,
                                             const std::string& keySecond, const std::string& keySeconds) {
    return _ConvertTimeSpanToTimeString(timeSpan, smallestUnitTime, isShowZeroValue, keyDay, keyDays, keyHour,
                                        keyHours, keyMinute, keyMinutes, keySecond, keySeconds);
}

}  // namespace MyUtilities
