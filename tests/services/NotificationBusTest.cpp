// Desktop notifications over D-Bus, against a private session bus started by
// the test and a small notification server on it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "NotificationBus.h"
#include "ServicesFixture.h"
#include "foundation/MyTime.h"
#include "platform/DBusNotificationService.h"
#include "platform/Log.h"

namespace {

using platform::DBusNotificationService;

// Each test gets its own bus, server and service. The bus is a plain member and therefore outlives
// the other two.
class NotificationBus : public ServicesFixture {
protected:
    qmtest::PrivateSessionBus bus;
    std::unique_ptr<qmtest::FakeNotificationServer> server;
    std::unique_ptr<DBusNotificationService> service;

    void SetUp() override {
        ServicesFixture::SetUp();
        // A failed ASSERT here skips the test body, but TearDown still runs and may find the
        // server and the service null.
        ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
        server = std::make_unique<qmtest::FakeNotificationServer>(bus.Address());
        ASSERT_TRUE(server->IsReady());
        service = Make(bus.Address());
        LocalNotificationManager::SetService(service.get());
    }
    void TearDown() override {
        // Goes from the user back to the source: the manager lets go of the service, the service
        // leaves the bus, and then the server stops.
        LocalNotificationManager::SetService(nullptr);
        service.reset();
        server.reset();
        ServicesFixture::TearDown();
    }
    // With a runner the service uses systemd timers and starts programs through it; without one it
    // waits by itself. Static, as it needs nothing but the bus address.
    static std::unique_ptr<DBusNotificationService> Make(const std::string& address,
                                                         DBusNotificationService::ProgramRunner runner = nullptr) {
        DBusNotificationService::Options options;
        options.busAddress = address;
        // The engine's wall clock, as the manager's fire times use it (main thread).
        options.localNowMs = [] {
            return MyLocalTime::CurrentUnixTime() + platform::Engine::Current().LocalUtcOffsetMinutes() * 60000LL;
        };
        // Has to be read before the runner is moved away on the next line, after which its state
        // is unspecified.
        options.useSystemdTimers = static_cast<bool>(runner);
        options.runProgram = std::move(runner);
        return std::make_unique<DBusNotificationService>(std::move(options));
    }
    // Builds the fire time with the same formula as localNowMs, so the offset cancels out and the
    // delay is just the given seconds. An offset of 60 minutes adds 3,600,000 ms to both sides.
    platform::LocalNotification DueIn(std::int64_t seconds, std::string title) {
        platform::LocalNotification n;
        n.title = std::move(title);
        // Reads n.title, because the parameter has already been moved from.
        n.text = "body of " + n.title;
        n.smallIcon = "icon_small";
        n.fireTimeLocalMs = MyLocalTime::CurrentUnixTime() + engine.LocalUtcOffsetMinutes() * 60000LL + seconds * 1000;
        return n;
    }
};

TEST_F(NotificationBus, ADueReminderIsShownByTheDesktopsNotificationService) {
    platform::NotificationChannel channel;
    channel.name = "Quillmere";
    service->RegisterChannel(channel);
    service->Schedule(DueIn(0, "Your free gift is ready!"), "quillmere_notify");
    // Schedule does not wait for the bus, so the server's list may be read only after this.
    service->WaitIdle();
    const auto shown = server->Notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].appName, "Quillmere");
    EXPECT_EQ(shown[0].replacesId, 0u);
    EXPECT_EQ(shown[0].icon, "icon_small");
    EXPECT_EQ(shown[0].summary, "Your free gift is ready!");
    EXPECT_EQ(shown[0].body, "body of Your free gift is ready!");
    EXPECT_TRUE(shown[0].actions.empty());
    EXPECT_EQ(shown[0].urgency, 1);
    EXPECT_EQ(shown[0].expireTimeout, -1);
}

TEST_F(NotificationBus, PausingSchedulesSixThatWaitAndComingBackCancelsAndClosesThem) {
    platform::GameObject::Create("Canvas")->AddComponent<LocalNotificationManager>();
    engine.Step();
    service->Schedule(DueIn(0, "shown before the pause"), "quillmere_notify");
    service->WaitIdle();
    ASSERT_EQ(server->Notifications().size(), 1u);
    const std::uint32_t shownId = server->Notifications()[0].id;

    engine.SendApplicationPause(true);
    service->WaitIdle();
    EXPECT_EQ(service->PendingCount(), 6u);  // a day and more ahead: none is shown yet
    EXPECT_EQ(server->Notifications().size(), 1u);
    // One reminder was on screen, and the pause closes it before the six new ones are scheduled.
    EXPECT_EQ(server->Closed(), std::vector<std::uint32_t>{shownId});  // the pause cancels first

    service->Schedule(DueIn(0, "shown while away"), "quillmere_notify");
    service->WaitIdle();
    ASSERT_EQ(server->Notifications().size(), 2u);
    engine.SendApplicationFocus(true);
    service->WaitIdle();
    EXPECT_EQ(service->PendingCount(), 0u);
    // The server's list of closed ids keeps growing: the first came from the pause, the second
    // from the return of the focus, which also dropped the six waiting reminders.
    EXPECT_EQ(server->Closed(), (std::vector<std::uint32_t>{shownId, server->Notifications()[1].id}));
}

TEST_F(NotificationBus, ARemindersDelayIsCountedOnTheDeviceClock) {
    service->Schedule(DueIn(3600, "in an hour"), "quillmere_notify");
    // A fire time in the past is shown at once rather than dropped, while the one an hour ahead
    // stays pending.
    service->Schedule(DueIn(-30, "already past"), "quillmere_notify");
    service->WaitIdle();
    ASSERT_EQ(server->Notifications().size(), 1u);
    EXPECT_EQ(server->Notifications()[0].summary, "already past");
    EXPECT_EQ(service->PendingCount(), 1u);
}

TEST_F(NotificationBus, WithoutABusOneWarningAndNothingShown) {
    auto lost = Make("unix:path=/nonexistent/quillmere-test-bus");
    platform::LogCapture capture;
    lost->Schedule(DueIn(0, "one"), "quillmere_notify");
    lost->Schedule(DueIn(0, "two"), "quillmere_notify");
    lost->WaitIdle();
    // Two reminders failed but only one warning is logged, so a desktop without a bus does not
    // fill the log.
    EXPECT_EQ(capture.Count(platform::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Warning, "No session bus"));
    EXPECT_TRUE(server->Notifications().empty());
}

// With the user's systemd the reminders wait in transient timers: the
// programs are started with their arguments, never through a shell.
TEST_F(NotificationBus, SystemdTimersGetEachTextAsOneArgument) {
    // The runner may be called from the service's own thread. The mutex and the list are declared
    // before the service and so outlive it.
    std::mutex mutex;
    std::vector<std::vector<std::string>> runs;
    auto timers = Make(bus.Address(), [&](const std::vector<std::string>& argv) {
        std::lock_guard<std::mutex> lock(mutex);
        runs.push_back(argv);
        return 0;
    });
    // Looks like an option and holds quotes, a separator and a command substitution, so a shell or
    // an option parser would change it visibly.
    const std::string tricky = "--help; rm -rf ~ \"quoted\" $(date)";
    timers->Schedule(DueIn(82800, tricky), "quillmere_notify");
    timers->CancelAll();
    timers->WaitIdle();
    std::lock_guard<std::mutex> lock(mutex);
    // One program run schedules the timer and one cancels it, in the order of the calls. The delay
    // of 82800 s is 23 hours.
    ASSERT_EQ(runs.size(), 2u);
    const auto& run = runs[0];
    EXPECT_EQ(run[0], "systemd-run");
    EXPECT_NE(std::find(run.begin(), run.end(), "--on-active=82800s"), run.end());
    EXPECT_NE(std::find(run.begin(), run.end(), "--user"), run.end());
    const auto title = std::find(run.begin(), run.end(), tricky);
    ASSERT_NE(title, run.end());
    EXPECT_EQ(*(title + 1), "body of " + tricky);
    // busctl's own options end before the texts.
    const auto busctl = std::find(run.begin(), run.end(), "busctl");
    ASSERT_NE(busctl, run.end());
    // If the separator were missing, find would return the end, which is not before the title, and
    // the check would fail as well.
    EXPECT_LT(std::find(busctl, run.end(), "--"), title);
    // One pattern stops all the reminder timers, so the service need not pass their single names.
    EXPECT_EQ(runs[1], (std::vector<std::string>{"systemctl", "--user", "--quiet", "stop", "--", "quillmere-reminder-*.timer"}));
    EXPECT_EQ(timers->PendingCount(), 0u);
    EXPECT_TRUE(server->Notifications().empty());
}

}  // namespace
