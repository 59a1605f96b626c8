/*
 * Converts between ticks since 1970 and calendar fields, and derives day and week starts from the
 * current clock. MyDateTime computes its fields on demand by flooring SinceEpoch to a day and
 * splitting the rest; Kind is carried along but never shifts the value. MyLocalTime takes the time
 * from the engine, or from the system clock when no engine exists, and the device's UTC offset
 * enters only in ConvertDateLocalTimeToUnixTime.
 */
#include "foundation/MyTime.h"

#include "platform/Engine.h"

namespace {

using Ticks = MyDateTime::Ticks;
using std::chrono::duration_cast;
using std::chrono::floor;

constexpr std::int64_t kTicksPerMs = 10000;
constexpr std::int64_t kMsPerDay = 86400000;

// Floors rather than truncates, so one millisecond before the epoch falls on 1969-12-31. The time
// left within the day is then never negative, which Hour, Minute, Second and Millisecond rely on.
std::chrono::sys_days DaysOf(Ticks t) { return std::chrono::sys_days(floor<std::chrono::days>(t)); }

// Rounds toward negative infinity, where plain division rounds toward zero: -1 by 86400000 gives
// -1, not 0. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// With no engine the offset is 0, so local times are read as UTC.
int LocalOffsetMinutes() {
    return platform::Engine::HasCurrent() ? platform::Engine::Current().LocalUtcOffsetMinutes() : 0;
}

}  // namespace

MyDateTime MyDateTime::FromUnixMilliseconds(std::int64_t ms, EKind kind) {
    return MyDateTime{Ticks(ms * kTicksPerMs), kind};
}

MyDateTime MyDateTime::FromCalendar(int year, unsigned month, unsigned day, int hour, int minute, int second,
                                    int millisecond, EKind kind) {
    // A day past the month's end rolls over, so April 31 becomes May 1, but the month must be 1 to
    // 12. The clock parts are plain additions: hour 25 lands at 01:00 on the next day.
    const std::chrono::sys_days d{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    Ticks t = duration_cast<Ticks>(d.time_since_epoch()) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
              std::chrono::seconds(second) + std::chrono::milliseconds(millisecond);
    return MyDateTime{t, kind};
}

int MyDateTime::Year() const { return static_cast<int>(std::chrono::year_month_day(DaysOf(SinceEpoch)).year()); }
unsigned MyDateTime::Month() const {
    return static_cast<unsigned>(std::chrono::year_month_day(DaysOf(SinceEpoch)).month());
}
unsigned MyDateTime::Day() const { return static_cast<unsigned>(std::chrono::year_month_day(DaysOf(SinceEpoch)).day()); }

int MyDateTime::Hour() const {
    const Ticks inDay = SinceEpoch - duration_cast<Ticks>(DaysOf(SinceEpoch).time_since_epoch());
    return static_cast<int>(duration_cast<std::chrono::hours>(inDay).count());
}
int MyDateTime::Minute() const {
    const Ticks inDay = SinceEpoch - duration_cast<Ticks>(DaysOf(SinceEpoch).time_since_epoch());
    // Counts whole minutes since midnight, then drops the full hours: 13:45 is 825 minutes, and
    // 825 % 60 is 45.
    return static_cast<int>(duration_cast<std::chrono::minutes>(inDay).count() % 60);
}
int MyDateTime::Second() const {
    const Ticks inDay = SinceEpoch - duration_cast<Ticks>(DaysOf(SinceEpoch).time_since_epoch());
    return static_cast<int>(duration_cast<std::chrono::seconds>(inDay).count() % 60);
}
int MyDateTime::Millisecond() const {
    const Ticks inDay = SinceEpoch - duration_cast<Ticks>(DaysOf(SinceEpoch).time_since_epoch());
    return static_cast<int>(duration_cast<std::chrono::milliseconds>(inDay).count() % 1000);
}
int MyDateTime::DayOfWeek() const {
    return static_cast<int>(std::chrono::weekday(DaysOf(SinceEpoch)).c_encoding());
}
MyDateTime MyDateTime::Date() const {
    return MyDateTime{duration_cast<Ticks>(DaysOf(SinceEpoch).time_since_epoch()), Kind};
}
MyDateTime MyDateTime::AddMilliseconds(std::int64_t ms) const {
    return MyDateTime{SinceEpoch + Ticks(ms * kTicksPerMs), Kind};
}

std::int64_t MyLocalTime::CurrentUnixTime() {
    if (platform::Engine::HasCurrent()) return platform::Engine::Current().WallClockUtcMs();
    return duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Rounds down to a multiple of a day: 100000000 becomes 86400000, the start of 1970-01-02.
std::int64_t MyLocalTime::TodayUnixTime() { return FloorDiv(CurrentUnixTime(), kMsPerDay) * kMsPerDay; }

MyDateTime MyLocalTime::GetTimeSinceToday(std::int64_t milliseconds) {
    return MyDateTime::FromUnixMilliseconds(TodayUnixTime() + milliseconds);
}

MyDateTime MyLocalTime::GetTimeSinceUnixEpoch(std::int64_t milliseconds) {
    return MyDateTime::FromUnixMilliseconds(milliseconds);
}

MyDateTime MyLocalTime::GetTimeSinceMonday(std::int64_t milliseconds) {
    const MyDateTime now = MyDateTime::FromUnixMilliseconds(CurrentUnixTime());
    // On a Wednesday DayOfWeek is 3, so back is 2 and two days come off today's start.
    const int back = (now.DayOfWeek() + 6) % 7;  // Monday 0 ... Sunday 6
    return MyDateTime::FromUnixMilliseconds(TodayUnixTime() - back * kMsPerDay + milliseconds);
}

std::int64_t MyLocalTime::ConvertDateTimeToUnixTime(const MyDateTime& date) {
    return date.SinceEpoch.count() / kTicksPerMs;  // truncated toward zero
}

std::int64_t MyLocalTime::ConvertDateLocalTimeToUnixTime(const MyDateTime& date) {
    // The offset is what local time is ahead of UTC, hence the subtraction: at 120 minutes, 10:00
    // local becomes 08:00 UTC.
    return ConvertDateTimeToUnixTime(date) - static_cast<std::int64_t>(LocalOffsetMinutes()) * 60000;
}

bool MyLocalTime::IsThisMomentInTimeRangeOfToday(std::int64_t beginMilliseconds, std::int64_t endMilliseconds) {
    const std::int64_t start = TodayUnixTime();
    const std::int64_t now = CurrentUnixTime();
    // Both offsets count from the current UTC day, so a window reaching past 24 hours stops
    // matching at midnight, when start moves on.
    return start + beginMilliseconds <= now && now <= start + endMilliseconds;
}
