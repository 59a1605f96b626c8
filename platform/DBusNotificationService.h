// Notifications through the desktop's notification service: the
// org.freedesktop.Notifications interface on the user's session bus, spoken
// with sd-bus.
//
// Where the reminders wait:
// - With the user's systemd (see SystemdTimersAvailable), each reminder is a
//   transient timer ("systemd-run --user --on-active=...") whose service calls
//   Notify with busctl, so it is shown even after the game has exited. The
//   programs are started directly (exec), never through a shell; CancelAll
//   stops every such timer of the game.
// - Otherwise a reminder waits inside this process and is shown when it is
//   due while the game still runs; at exit the waiting ones are dropped.
// CancelAll also closes every notification this process has shown.
//
// All bus traffic and program starts happen on the service's own thread, so
// a slow or missing notification daemon never holds up a frame. Without a
// session bus the service logs one warning and shows nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/NotificationService.h"

struct sd_bus;

namespace platform {

class DBusNotificationService final : public NotificationService {
public:
    // Starts a program with these arguments (argv[0] is looked up on PATH)
    // and returns its exit status, or -1 when it could not start.
    using ProgramRunner = std::function<int(const std::vector<std::string>& argv)>;

    struct Options {
        // Empty: the user's session bus ($DBUS_SESSION_BUS_ADDRESS).
        std::string busAddress;
        // Before a channel is registered: the name shown as the sender.
        std::string appName = "Quillmere";
        // The device's local clock in milliseconds (the clock of the fire
        // times), read on the calling thread. None: the system clock with the
        // local time zone.
        std::function<std::int64_t()> localNowMs;
        // Whether reminders wait in the user's systemd timers.
        bool useSystemdTimers = false;
        // Runs systemd-run and systemctl. None: posix_spawnp and waitpid.
        ProgramRunner runProgram;
        // The transient units are named "<unitPrefix>-<pid>-<n>".
        std::string unitPrefix = "quillmere-reminder";
    };

    explicit DBusNotificationService(Options options);
    ~DBusNotificationService() override;
    DBusNotificationService(const DBusNotificationService&) = delete;
    DBusNotificationService& operator=(const DBusNotificationService&) = delete;

    // The channel's name becomes the sender's name.
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const LocalNotification& notification, const std::string& channelId) override;
    void CancelAll() override;

    // Blocks until everything asked so far has been handled and nothing due
    // now is waiting (for tests and for an orderly exit).
    void WaitIdle();
    // Reminders waiting inside this process.
    std::size_t PendingCount() const;

    // Whether the user's systemd can hold the reminders: its private socket in
    // $XDG_RUNTIME_DIR and systemd-run, systemctl and busctl on PATH.
    static bool SystemdTimersAvailable();
    // The arguments of the timer that shows `notification` after `delaySeconds`.
    static std::vector<std::string> TimerCommand(const std::string& unitName, std::int64_t delaySeconds,
                                                 const std::string& appName, const LocalNotification& notification);

private:
    struct Job {
        enum class Kind { Show, CancelAll, Run } kind;
        LocalNotification notification;
        std::string appName;
        std::chrono::steady_clock::time_point due;
        std::vector<std::string> argv;
    };
    struct Waiting {
        std::chrono::steady_clock::time_point due;
        LocalNotification notification;
        std::string appName;
    };

    void _Post(Job job);
    void _Loop();
    void _Handle(Job& job);
    void _Show(const Waiting& waiting);
    void _CloseShown();
    bool _Connect();
    int _Run(const std::vector<std::string>& argv);

    Options _options;
    std::string _appName;
    int _scheduled = 0;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    std::vector<Waiting> _waiting;
    bool _isBusy = false;
    bool _isStopping = false;

    // Worker thread only.
    sd_bus* _bus = nullptr;
    bool _isBusWarned = false;
    std::vector<std::uint32_t> _shownIds;

    std::thread _worker;
};

}  // namespace platform
