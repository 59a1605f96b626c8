// Display texts of numbers and durations: thousands grouping, digits read
// back from a price-like text, abbreviated amounts with a unit word, clock
// texts of a number of seconds and spelled-out durations.
//
// Number texts never depend on the system's locale: ESeparator::Comma groups
// with ',' and marks decimals with '.', ESeparator::Dot groups with '.' and
// marks decimals with ','. Unit words are looked up by key through
// MyLocalizationHook (a missing word shows its key).
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>

namespace MyUtilities {

enum class ESeparator { Dot = 0, Comma = 1 };
enum class EUnitCurrency { Thousands = 0, Millions = 1, Billions = 2, Trillions = 3, Quadrillions = 4 };
enum class ETimeFormat { Flexibility = 0, DD_HH_MM_SS = 1, HH_MM_SS = 2, MM_SS = 3 };
enum class EUnitTime { Second = 0, Minute = 1, Hour = 2, Day = 3 };

// A signed span of 100-nanosecond ticks; any std::chrono duration of whole
// seconds, milliseconds and the like converts to it.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

// "#,0": every digit grouped by three, no decimals.
std::string AddThousandSeparator(std::int64_t number, ESeparator separator = ESeparator::Comma);
// decimalDigit >= 0: grouped, exactly that many decimals, rounded half away
// from zero (from the shortest decimal text of the value, so 2.345 with two
// decimals gives 2.35). decimalDigit < 0: grouped whole part, then the mark
// and the value's own fraction digits when it has a fraction.
std::string AddThousandSeparator(double number, int decimalDigit = 2, ESeparator separator = ESeparator::Comma);

// Keeps only the digits 0-9 and reads them as a 64-bit number; 0 when there
// are none or they are out of range.
std::int64_t ConvertCurrencyStringToNumber(const std::string& currencyString);

std::string ConvertNumberToFullCurrencyString(std::uint64_t number,
                                              EUnitCurrency highestUnitCurrency = EUnitCurrency::Billions,
                                              const std::string& decimalMark = ".",
                                              const std::string& keyThousand = "_TEXT_THOUSAND",
                                              const std::string& keyMillion = "_TEXT_MILLION",
                                              const std::string& keyBillion = "_TEXT_BILLION",
                                              const std::string& keyTrillion = "_TEXT_TRILLION",
                                              const std::string& keyQuarallion = "_TEXT_QUARALLION");
std::string ConvertNumberToShortCurrencyString(std::uint64_t number,
                                               EUnitCurrency highestUnitCurrency = EUnitCurrency::Billions,
                                               const std::string& decimalMark = ".",
                                               const std::string& keyThousand = "_TEXT_SHORT_THOUSAND",
                                               const std::string& keyMillion = "_TEXT_SHORT_MILLION",
                                               const std::string& keyBillion = "_TEXT_SHORT_BILLION",
                                               const std::string& keyTrillion = "_TEXT_SHORT_TRILLION",
                                               const std::string& keyQuarallion = "_TEXT_SHORT_QUARALLION");
std::string _ConvertNumberToCurrencyString(std::uint64_t number, EUnitCurrency highestUnitCurrency,
                                           const std::string& decimalMark, const std::string& keyThousand,
                                           const std::string& keyMillion, const std::string& keyBillion,
                                           const std::string& keyTrillion, const std::string& keyQuarallion);

// Clock text: fields of at least two digits joined by ':'. A negative count
// is 0. Flexibility: MM:SS below an hour, HH:MM:SS below a day, else
// DD:HH:MM:SS; HH_MM_SS does not wrap hours at 24, MM_SS does not wrap minutes.
std::string ConvertSecondsToTimeString(int seconds, ETimeFormat format = ETimeFormat::Flexibility);

// Spelled duration, largest units first, covering at most maxUnitQuantity
// adjacent unit positions from the first unit that shows.
std::string ConvertTimeSpanToFullTimeString(TimeSpan timeSpan, EUnitTime highestUnitTime = EUnitTime::Second,
                                            int maxUnitQuantity = 2, bool isShowZeroValue = false,
                                            const std::string& keyDay = "_TEXT_DAY",
                                            const std::string& keyDays = "_TEXT_DAYS",
                                            const std::string& keyHour = "_TEXT_HOUR",
                                            const std::string& keyHours = "_TEXT_HOURS",
                                            const std::string& keyMinute = "_TEXT_MINUTE",
                                            const std::string& keyMinutes = "_TEXT_MINUTES",
                                            const std::string& keySecond = "_TEXT_SECOND",
                                            const std::string& keySeconds = "_TEXT_SECONDS");
std::string ConvertTimeSpanToShortTimeString(TimeSpan timeSpan, EUnitTime highestUnitTime = EUnitTime::Second,
                                             int maxUnitQuantity = 2, bool isShowZeroValue = false,
                                             const std::string& keyDay = "_TEXT_SHORT_DAY",
                                             const std::string& keyDays = "_TEXT_SHORT_DAYS",
                                             const std::string& keyHour = "_TEXT_SHORT_HOUR",
                                             const std::string& keyHours = "_TEXT_SHORT_HOURS",
                                             const std::string& keyMinute = "_TEXT_SHORT_MINUTE",
                                             const std::string& keyMinutes = "_TEXT_SHORT_MINUTES",
                                             const std::string& keySecond = "_TEXT_SHORT_SECOND",
                                             const std::string& keySeconds = "_TEXT_SHORT_SECONDS");
std::string _ConvertTimeSpanToTimeString(TimeSpan timeSpan, EUnitTime highestUnitTime, int maxUnitQuantity,
                                         bool isShowZeroValue, const std::string& keyDay, const std::string& keyDays,
                                         const std::string& keyHour, const std::string& keyHours,
                                         const std::string& keyMinute, const std::string& keyMinutes,
                                         const std::string& keySecond, const std::string& keySeconds);

// Spelled duration down to a smallest unit. The zero-value switch has no
// default here so that a call is never ambiguous with the form above:
// (span, EUnitTime::Minute, false) picks this form, (span, EUnitTime::Day, 2)
// the one above.
std::string ConvertTimeSpanToFullTimeString(TimeSpan timeSpan, EUnitTime smallestUnitTime, bool isShowZeroValue,
                                            const std::string& keyDay = "_TEXT_DAY",
                                            const std::string& keyDays = "_TEXT_DAYS",
                                            const std::string& keyHour = "_TEXT_HOUR",
                                            const std::string& keyHours = "_TEXT_HOURS",
                                            const std::string& keyMinute = "_TEXT_MINUTE",
                                            const std::string& keyMinutes = "_TEXT_MINUTES",
                                            const std::string& keySecond = "_TEXT_SECOND",
                                            const std::string& keySeconds = "_TEXT_SECONDS");
std::string ConvertTimeSpanToShortTimeString(TimeSpan timeSpan, EUnitTime smallestUnitTime, bool isShowZeroValue,
                                             const std::string& keyDay = "_TEXT_SHORT_DAY",
                                             const std::string& keyDays = "_TEXT_SHORT_DAYS",
                                             const std::string& keyHour = "_TEXT_SHORT_HOUR",
                                             const std::string& keyHours = "_TEXT_SHORT_HOURS",
                                             const std::string& keyMinute = "_TEXT_SHORT_MINUTE",
                                             const std::string& keyMinutes = "_TEXT_SHORT_MINUTES",
                                             const std::string& keySecond = "_TEXT_SHORT_SECOND",
                                             const std::string& keySeconds = "_TEXT_SHORT_SECONDS");
std::string _ConvertTimeSpanToTimeString(TimeSpan timeSpan, EUnitTime smallestUnitTime, bool isShowZeroValue,
                                         const std::string& keyDay, const std::string& keyDays,
                                         const std::string& keyHour, const std::string& keyHours,
                                         const std::string& keyMinute, const std::string& keyMinutes,
                                         const std::string& keySecond, const std::string& keySeconds);

}  // namespace MyUtilities
