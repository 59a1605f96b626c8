/*
 * Pins down the clock, calendar and timer helpers with fixed moments. The TimeTest cases set the
 * headless engine's wall clock and then read it back through MyLocalTime and MyOnlineTime, so
 * nothing depends on the machine's own time or zone. The timer case needs no engine, because it
 * feeds elapsed seconds straight into MyTimer. Statements build on each other within a test, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include "foundation/MyTime.h"
#include "platform/Engine.h"

namespace {

constexpr std::int64_t kMonday1330 = 1767619800000;  // 2026-01-05 13:30 UTC
constexpr std::int64_t kSunday1330 = 1768138200000;  // 2026-01-11 13:30 UTC
constexpr std::int64_t kDay = 86400000;

// gtest builds a new fixture for each test, so a wall clock or zone offset set in one test ends
// with that test's engine.
class TimeTest : public ::testing::Test {
protected:
    void At(std::int64_t utcMs) { engine.Headless()->SetWallClock(utcMs); }
    platform::Engine engine;
};

TEST_F(TimeTest, TodayAndTomorrowAreUtcDays) {
    At(kMonday1330);
    EXPECT_EQ(MyLocalTime::CurrentUnixTime(), kMonday1330);
    // 13 h 30 min is 48,600 s, so midnight lies 48,600,000 ms before the moment set.
    EXPECT_EQ(MyLocalTime::TodayUnixTime(), kMonday1330 - (13 * 3600 + 30 * 60) * 1000LL);
    EXPECT_EQ(MyLocalTime::TomorrowUnixTime() - MyLocalTime::TodayUnixTime(), kDay);
    // A local zone far from UTC does not move "today".
    engine.Headless()->SetLocalUtcOffsetMinutes(14 * 60);
    EXPECT_EQ(MyLocalTime::TodayUnixTime(), kMonday1330 - (13 * 3600 + 30 * 60) * 1000LL);
}

TEST_F(TimeTest, MondayOfTheWeek) {
    At(kMonday1330);
    const std::int64_t mondayMidnight = MyLocalTime::TodayUnixTime();
    EXPECT_EQ(MyLocalTime::ConvertDateTimeToUnixTime(MyLocalTime::GetTimeSinceMonday(0)), mondayMidnight);
    At(kSunday1330);
    // Sunday closes the week that Monday opened: from 11 January the result goes back six days to
    // the 5th, not forward to the 12th.
    EXPECT_EQ(MyLocalTime::ConvertDateTimeToUnixTime(MyLocalTime::GetTimeSinceMonday(0)), mondayMidnight);
    EXPECT_EQ(MyLocalTime::GetTimeSinceMonday(0).DayOfWeek(), 1);
    EXPECT_EQ(MyLocalTime::ConvertDateTimeToUnixTime(MyLocalTime::GetTimeSinceMonday(3600000)),
              mondayMidnight + 3600000);
}

TEST_F(TimeTest, RangeOfToday) {
    At(kMonday1330);
    EXPECT_TRUE(MyLocalTime::IsThisMomentInTimeRangeOfToday(0, kDay));
    const std::int64_t now = kMonday1330 - MyLocalTime::TodayUnixTime();
    // Both bounds are inclusive, so a range of the single millisecond 48,600,000 still matches,
    // while one starting a millisecond later does not.
    EXPECT_TRUE(MyLocalTime::IsThisMomentInTimeRangeOfToday(now, now));
    EXPECT_FALSE(MyLocalTime::IsThisMomentInTimeRangeOfToday(now + 1, now + 1));
}

TEST_F(TimeTest, DateTimeConversions) {
    const MyDateTime d = MyDateTime::FromCalendar(2026, 1, 5, 13, 30);
    EXPECT_EQ(MyLocalTime::ConvertDateTimeToUnixTime(d), kMonday1330);
    EXPECT_EQ(d.Year(), 2026);
    EXPECT_EQ(d.Month(), 1u);
    EXPECT_EQ(d.Day(), 5u);
    EXPECT_EQ(d.Hour(), 13);
    EXPECT_EQ(d.Minute(), 30);
    // Local reading: a wall clock two hours ahead of UTC.
    engine.Headless()->SetLocalUtcOffsetMinutes(120);
    const MyDateTime local = MyDateTime::FromCalendar(2026, 1, 5, 15, 30, 0, 0, MyDateTime::EKind::Local);
    // 15:30 local less the 120 minutes of offset is 13:30 UTC.
    EXPECT_EQ(MyLocalTime::ConvertDateLocalTimeToUnixTime(local), kMonday1330);
    // Sub-millisecond parts are cut off, toward zero.
    MyDateTime fine{MyDateTime::Ticks(-15000), MyDateTime::EKind::Utc};
    // At 10,000 ticks to the millisecond, -15000 ticks is -1.5 ms; rounding down would give -2
    // instead.
    EXPECT_EQ(MyLocalTime::ConvertDateTimeToUnixTime(fine), -1);
    EXPECT_EQ(MyLocalTime::GetTimeSinceUnixEpoch(kMonday1330), d);
}

TEST_F(TimeTest, OnlineTimeFollowsTheSynchronisedOffset) {
    At(kMonday1330);
    EXPECT_EQ(MyOnlineTime::CurrentUnixTime(), kMonday1330);
    MyOnlineTime::SyncOnlineTime(kMonday1330 + 5000);
    EXPECT_EQ(MyOnlineTime::CurrentUnixTime(), kMonday1330 + 5000);
    engine.Step();
    EXPECT_GT(MyOnlineTime::CurrentUnixTime(), kMonday1330 + 5000);
    // Syncing to the local clock takes the five seconds out again, so they cannot carry over into
    // a later reader of the online time.
    MyOnlineTime::SyncOnlineTime(MyLocalTime::CurrentUnixTime());
}

TEST(MyTimerTest, CountdownAndOneShotDone) {
    MyTimer t(2.0f);
    for (int i = 0; i < 3; ++i) t.Update(0.5f);
    EXPECT_FALSE(t.IsDone());
    EXPECT_FLOAT_EQ(t.GetPercent(), 0.75f);
    t.Update(0.5f);
    EXPECT_TRUE(t.IsDone());
    // Reading IsJustDone uses it up: the first call after the end answers true, the next false.
    // IsDone above leaves it untouched.
    EXPECT_TRUE(t.IsJustDone());
    EXPECT_FALSE(t.IsJustDone());
    t.Update(1.0f);
    EXPECT_FALSE(t.IsJustDone());
    // A new time restarts the count and arms the one-shot again; the overshoot to 5 s below is
    // held at 100 percent.
    t.SetTime(1.0f);
    EXPECT_FALSE(t.IsDone());
    t.Update(5.0f);
    EXPECT_EQ(t.GetPercent(), 1.0f);
    EXPECT_TRUE(t.IsJustDone());

    // A length of zero, given or by default, counts as finished at 1.0, so the percentage never
    // becomes 0/0.
    MyTimer zero(0.0f), none;
    EXPECT_TRUE(zero.IsDone());
    EXPECT_EQ(zero.GetPercent(), 1.0f);
    EXPECT_TRUE(none.IsDone());
    EXPECT_EQ(none.GetPercent(), 1.0f);
}

}  // namespace
