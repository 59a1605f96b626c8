/*
 * Drives the notification manager with pause and focus signals and reads what the local
 * notification service then holds. The fixture pins the headless wall clock before it fetches the
 * manager, so delays compare as exact seconds. Pausing fills the pending list, while resuming or
 * regaining focus empties it. The parameterised suite skips the signals and hands its own two
 * times to the static delay function.
 */
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "foundation/MyTime.h"

namespace {

class Notifications : public ServicesFixture {
protected:
    static constexpr std::int64_t NOW = 1'800'000'000'000;
    LocalNotificationManager* manager = nullptr;

    void SetUp() override {
        ServicesFixture::SetUp();
        engine.Headless()->SetWallClock(NOW);
        AnalyticsManager::LoadDefaultConfig();
        manager = LocalNotificationManager::Instance();
        engine.Step();
    }

    std::vector<std::int64_t> DelaysSeconds() const {
        // Fire times are kept as local milliseconds, so now is moved to local time too; left in
        // UTC, a zone 120 minutes ahead would add 7200 seconds to each delay.
        const std::int64_t localNow = MyLocalTime::CurrentUnixTime() + engine.LocalUtcOffsetMinutes() * 60000LL;
        std::vector<std::int64_t> out;
        for (const auto& s : notifications.Pending()) out.push_back((s.notification.fireTimeLocalMs - localNow) / 1000);
        return out;
    }
};

TEST_F(Notifications, TheChannelIsRegisteredOnceAndEverythingClearedAtCreation) {
    ASSERT_EQ(notifications.Channels().size(), 1u);
    const auto& channel = notifications.Channels().front();
    EXPECT_EQ(channel.id, "quillmere_notify");
    EXPECT_EQ(channel.name, "Quillmere");
    EXPECT_EQ(channel.description, "Notification for Quillmere");
    EXPECT_EQ(channel.importance, platform::NotificationImportance::High);
    EXPECT_FALSE(channel.enableVibration);
    EXPECT_EQ(channel.lockScreenVisibility, platform::LockScreenVisibility::Private);
    EXPECT_EQ(notifications.CancelCount(), 1);
}

TEST_F(Notifications, GoingToTheBackgroundSchedulesSixRemindersAndFocusCancelsThem) {
    Profile().SetFreeGiftTimestamp(MyLocalTime::CurrentUnixTime() + 3600 * 1000);
    engine.SendApplicationPause(true);
    ASSERT_EQ(notifications.Pending().size(), 6u);
    // The gift is an hour away, so the first delay is 3600. The others are 23, 71, 95, 167 and 335
    // hours, each one hour short of 1, 3, 4, 7 and 14 days.
    EXPECT_EQ(DelaysSeconds(), (std::vector<std::int64_t>{3600, 82800, 255600, 342000, 601200, 1206000}));
    const auto& p = notifications.Pending();
    EXPECT_EQ(p[0].notification.title, "NOTIFICATION_FREE_GIFT_TITLE");
    EXPECT_EQ(p[0].notification.text.rfind("NOTIFICATION_FREE_GIFT_DESCRIPTION_", 0), 0u);
    EXPECT_EQ(p[3].notification.title, "NOTIFICATION_WE_MISS_YOU_TITLE");
    // The fourth reminder pairs the miss-you title with a gift text, which is why the loop below
    // leaves out index 3.
    EXPECT_EQ(p[3].notification.text.rfind("NOTIFICATION_FREE_GIFT_DESCRIPTION_", 0), 0u);
    for (int i : {1, 2, 4, 5}) {
        EXPECT_EQ(p[i].notification.title, "NOTIFICATION_WE_MISS_YOU_TITLE");
        const std::string prefix = "NOTIFICATION_WE_MISS_YOU_DESCRIPTION_";
        ASSERT_EQ(p[i].notification.text.rfind(prefix, 0), 0u);
        const int digit = std::stoi(p[i].notification.text.substr(prefix.size()));
        EXPECT_GE(digit, 0);
        EXPECT_LE(digit, 5);
    }
    for (const auto& s : p) {
        EXPECT_EQ(s.channelId, "quillmere_notify");
        EXPECT_EQ(s.notification.largeIcon, "icon_large");
        EXPECT_EQ(s.notification.smallIcon, "icon_small");
        EXPECT_EQ(s.notification.style, platform::NotificationStyle::BigTextStyle);
        EXPECT_EQ(s.notification.color.r, 0.0f);
        EXPECT_EQ(s.notification.color.g, 1.0f);
    }
    engine.SendApplicationFocus(false);
    EXPECT_EQ(notifications.Pending().size(), 6u);
    engine.SendApplicationFocus(true);
    EXPECT_TRUE(notifications.Pending().empty());
}

TEST_F(Notifications, ResumingCancelsAndSchedulesNothing) {
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    EXPECT_TRUE(notifications.Pending().empty());
}

TEST_F(Notifications, WithTheSwitchOffPausingOnlyCancels) {
    Profile().SetIsNotification(false);
    // Creation has already cancelled once, so the pause is measured against this count.
    const int cancels = notifications.CancelCount();
    engine.SendApplicationPause(true);
    EXPECT_TRUE(notifications.Pending().empty());
    EXPECT_EQ(notifications.CancelCount(), cancels + 1);
}

TEST_F(Notifications, TwoPausesInARowLeaveOneFreshSet) {
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(true);
    // The second pause replaces the first set; appended, it would make 12.
    EXPECT_EQ(notifications.Pending().size(), 6u);
}

struct DelayCase {
    const char* name;
    std::int64_t giftInMs;
    std::int32_t expected;
};

class NotificationDelay : public Notifications, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(NotificationDelay, TheFirstReminderWaitsForTheNextGift) {
    EXPECT_EQ(LocalNotificationManager::FreeGiftDelaySeconds(NOW + GetParam().giftInMs, NOW), GetParam().expected);
}

// A gift already due, or at most 60 whole seconds away, waits the configured 18000 seconds plus
// what is left: 60'999 ms is cut to 60 and gives 18060, while 61'000 ms gives plain 61. Time
// already past is not subtracted, so -5'000'000 ms still gives 18000. The last case is
// 4'000'000'000'000 seconds, held at the largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(Cases, NotificationDelay,
                         ::testing::Values(DelayCase{"AlreadyCollectable", -5'000'000, 18000},
                                           DelayCase{"NeverSet", -1'800'000'000'000, 18000},
                                           DelayCase{"In30Seconds", 30'000, 18030},
                                           DelayCase{"In60Seconds", 60'999, 18060},
                                           DelayCase{"In61Seconds", 61'000, 61},
                                           DelayCase{"FarFutureHeldTo32Bits", 4'000'000'000'000'000, 2147483647}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

TEST_F(Notifications, TheGiftWaitComesFromTheRemoteValue) {
    // SetUp has already loaded the configuration, so the stored value needs a second load to
    // count. A timestamp of 0 is long past and leaves the wait alone: 600.
    Prefs().SetInt("gift_second", 600);
    AnalyticsManager::LoadDefaultConfig();
    Profile().SetFreeGiftTimestamp(0);
    engine.SendApplicationPause(true);
    EXPECT_EQ(DelaysSeconds().front(), 600);
}

}  // namespace
