// Time helpers: the device clock as whole milliseconds since 1970-01-01
// 00:00:00 UTC, calendar date-times, the same clock shifted to a trusted
// server time, and a countdown value object.
//
// "Today" is always the UTC calendar day of the device clock. The clock is
// the engine's wall clock while an engine runs (deterministic under the
// headless backend), else the system clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

// A point in time at 100-nanosecond resolution with a marker saying whether
// it is UTC or local wall-clock time.
struct MyDateTime {
    enum class EKind { Unspecified = 0, Utc = 1, Local = 2 };
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

    // Time since 1970-01-01 00:00:00 of the date-time's own calendar.
    Ticks SinceEpoch{0};
    EKind Kind = EKind::Utc;

    static MyDateTime FromUnixMilliseconds(std::int64_t ms, EKind kind = EKind::Utc);
    static MyDateTime FromCalendar(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                                   int second = 0, int millisecond = 0, EKind kind = EKind::Utc);

    int Year() const;
    unsigned Month() const;
    unsigned Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    // 00:00 of the same calendar day.
    MyDateTime Date() const;
    MyDateTime AddMilliseconds(std::int64_t ms) const;

    bool operator==(const MyDateTime& o) const { return SinceEpoch == o.SinceEpoch && Kind == o.Kind; }
};

class MyLocalTime {
public:
    MyLocalTime() = default;

    static MyDateTime EpochTime() { return MyDateTime{}; }
    static std::int64_t CurrentUnixTime();
    static std::int64_t TodayUnixTime();
    static std::int64_t TomorrowUnixTime() { return TodayUnixTime() + 86400000; }

    static MyDateTime GetTimeSinceToday(std::int64_t milliseconds);
    static MyDateTime GetTimeSinceUnixEpoch(std::int64_t milliseconds);
    static MyDateTime GetTimeSinceMonday(std::int64_t milliseconds);
    // Reads any date-time as if it were UTC; fractions of a millisecond are cut off.
    static std::int64_t ConvertDateTimeToUnixTime(const MyDateTime& date);
    // Reads the date-time as a local wall-clock time (the device's UTC offset).
    static std::int64_t ConvertDateLocalTimeToUnixTime(const MyDateTime& date);
    // Whether now lies between two offsets from today's 00:00 UTC, both ends included.
    static bool IsThisMomentInTimeRangeOfToday(std::int64_t beginMilliseconds, std::int64_t endMilliseconds);
};

class MyOnlineTime {
public:
    MyOnlineTime() = default;

    static std::int64_t CurrentUnixTime() { return MyLocalTime::CurrentUnixTime() + _offsetUnixTime; }
    static MyDateTime CurrentDateTime() { return MyLocalTime::GetTimeSinceUnixEpoch(CurrentUnixTime()); }
    static void SyncOnlineTime(std::int64_t onlineUnixTime) {
        _offsetUnixTime = onlineUnixTime - MyLocalTime::CurrentUnixTime();
    }

private:
    static inline std::int64_t _offsetUnixTime = 0;
};

// A countdown its owner steps each frame.
class MyTimer {
public:
    MyTimer() = default;
    explicit MyTimer(float second) { SetTime(second); }

    void SetTime(float second) {
        _totalTime = second;
        _curTime = second;
        _isJustDone = false;
    }
    float TotalTime() const { return _totalTime; }
    float GetTargetTime() const { return _totalTime; }

    void Update(float dt) {
        if (_curTime <= 0.0f) return;
        const float left = _curTime - dt;
        _curTime = left > 0.0f ? left : 0.0f;
    }
    // The share of the countdown that has passed.
    float GetPercent() const { return _totalTime > 0.0f ? 1.0f - _curTime / _totalTime : 1.0f; }
    bool IsDone() const { return _curTime <= 0.0f; }
    // True exactly once after the end.
    bool IsJustDone() {
        if (!_isJustDone && _curTime <= 0.0f) {
            _isJustDone = true;
            return true;
        }
        return false;
    }

private:
    float _totalTime = 0.0f;
    float _curTime = 0.0f;
    bool _isJustDone = false;
};
