/*
 * Shows reminders on the desktop by passing work from the calling thread to one worker thread.
 * Schedule and CancelAll only queue a job and return; _Loop takes jobs in order and either starts
 * a timer program, files a reminder in _waiting or cancels. Reminders in _waiting are shown over
 * the bus once due. The mutex guards the queue, the waiting list and the busy and stopping flags,
 * while the bus connection and shown ids belong to the worker and need no lock. Schedule and
 * RegisterChannel share unlocked fields, so call them from one thread.
 */
#include "platform/DBusNotificationService.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <systemd/sd-bus.h>

#include "platform/Log.h"

extern char** environ;

namespace platform {

namespace {

constexpr const char* kDestination = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Urgency hint: 1 is "normal" (2, "critical", would never expire).
constexpr int kUrgencyNormal = 1;

// Shifts the UTC time by the zone's current offset: at UTC+1, tm_gmtoff is 3600, so 3,600,000 ms
// are added.
std::int64_t SystemLocalNowMs() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto utcMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return utcMs + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string folders = path;
    std::size_t start = 0;
    // With "/usr/bin:/bin" the first pass ends at 8 and the next starts at 9; there find() returns
    // npos, which is clamped to the size 13, so start becomes 14 and the loop ends.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Returns -1 for an empty list, a failed start or a program ended by a signal, and otherwise the
// exit status. It blocks until the program ends, so it belongs on the worker thread.
int SpawnAndWait(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    // posix_spawnp wants writable char pointers and a closing null, so the strings are copied and
    // must stay alive and unchanged until the call is done.
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again; giving up there would lose the exit
    // status and leave the child unreaped.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

DBusNotificationService::DBusNotificationService(Options options)
    : _options(std::move(options)), _appName(_options.appName) {
    // The defaults must be in place before the worker starts, because it calls runProgram without
    // checking it.
    if (!_options.localNowMs) _options.localNowMs = SystemLocalNowMs;
    if (!_options.runProgram) _options.runProgram = SpawnAndWait;
    _worker = std::thread([this] { _Loop(); });
}

// The loop tests _isStopping before it takes another job, so jobs still queued are dropped; call
// WaitIdle first if they must be handled. The bus is closed only after the join, as the worker may
// be using it until then.
DBusNotificationService::~DBusNotificationService() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _isStopping = true;
    }
    _wake.notify_all();
    _worker.join();
    if (_bus != nullptr) sd_bus_flush_close_unref(_bus);
}

bool DBusNotificationService::SystemdTimersAvailable() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    std::error_code ec;
    if (!std::filesystem::exists(std::string(runtime) + "/systemd/private", ec)) return false;
    return OnPath("systemd-run") && OnPath("systemctl") && OnPath("busctl");
}

std::vector<std::string> DBusNotificationService::TimerCommand(const std::string& unitName, std::int64_t delaySeconds,
                                                               const std::string& appName,
                                                               const LocalNotification& notification) {
    // Each text is its own argument, so no shell quoting is needed. The values after the signature
    // follow it in order: sender, 0 for no notification to replace, icon, title, text, 0 actions,
    // 1 hint with its name, type and value, and -1 for the server's default expiry. The delay is
    // at least one second.
    return {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unitName,
            "--description=" + appName + " reminder", "--timer-property=AccuracySec=1s",
            "--on-active=" + std::to_string(std::max<std::int64_t>(1, delaySeconds)) + "s", "--",
            // "--" ends busctl's options too: a text starting with "-" stays a text.
            "busctl", "--user", "--", "call", kDestination, kPath, kInterface, "Notify", "susssasa{sv}i", appName, "0",
            notification.smallIcon, notification.title, notification.text, "0", "1", "urgency", "y",
            std::to_string(kUrgencyNormal), "-1"};
}

void DBusNotificationService::RegisterChannel(const NotificationChannel& channel) {
    if (!channel.name.empty()) _appName = channel.name;
}

int DBusNotificationService::Schedule(const LocalNotification& notification, const std::string&) {
    // A fire time already past gives a delay of 0, so the reminder comes as soon as possible.
    const std::int64_t delayMs = std::max<std::int64_t>(0, notification.fireTimeLocalMs - _options.localNowMs());
    const int id = ++_scheduled;
    Job job;
    if (_options.useSystemdTimers) {
        job.kind = Job::Kind::Run;
        // Ids start again at 1 in each process, so the process id keeps this run's unit names
        // apart from those of earlier runs.
        const std::string unit =
            _options.unitPrefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(id);
        // Milliseconds round up so that the timer does not fire early: 1500 becomes 2 seconds. The
        // sender's name is copied into the command, so a later channel does not change it.
        job.argv = TimerCommand(unit, (delayMs + 999) / 1000, _appName, notification);
    } else {
        job.kind = Job::Kind::Show;
        job.notification = notification;
        job.appName = _appName;
        // The due time is on the steady clock, so changing the system time later does not move a
        // reminder that waits here.
        job.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    }
    _Post(std::move(job));
    return id;
}

// Goes through the same queue as Schedule, so it cancels what was scheduled before it and leaves
// what is scheduled after.
void DBusNotificationService::CancelAll() {
    Job job;
    job.kind = Job::Kind::CancelAll;
    _Post(std::move(job));
}

void DBusNotificationService::_Post(Job job) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_all();
}

void DBusNotificationService::WaitIdle() {
    std::unique_lock<std::mutex> lock(_mutex);
    // A reminder due later does not hold this up, but one due now does until it has been handled.
    // _isBusy covers the job that has left the queue and is still running.
    _idle.wait(lock, [this] {
        const auto now = std::chrono::steady_clock::now();
        const bool isDue = std::any_of(_waiting.begin(), _waiting.end(), [now](const Waiting& w) { return w.due <= now; });
        return _jobs.empty() && !_isBusy && !isDue;
    });
}

std::size_t DBusNotificationService::PendingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _waiting.size();
}

// Holds the lock except while handling a job or showing a reminder. Queued jobs go before due
// reminders, so a waiting CancelAll removes a reminder that has just come due.
void DBusNotificationService::_Loop() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_isStopping) {
        if (!_jobs.empty()) {
            Job job = std::move(_jobs.front());
            _jobs.pop_front();
            // Set before unlocking, so WaitIdle does not take the now empty queue for finished
            // work. The lock must be released because _Handle takes it again and may block on a
            // program or the bus.
            _isBusy = true;
            lock.unlock();
            _Handle(job);
            lock.lock();
            _isBusy = false;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        auto due = std::find_if(_waiting.begin(), _waiting.end(), [now](const Waiting& w) { return w.due <= now; });
        if (due != _waiting.end()) {
            Waiting waiting = std::move(*due);
            _waiting.erase(due);
            _isBusy = true;
            lock.unlock();
            _Show(waiting);
            lock.lock();
            _isBusy = false;
            continue;
        }
        // Reached only with no job queued and nothing due, which is the state WaitIdle waits for.
        _idle.notify_all();
        if (_waiting.empty()) {
            _wake.wait(lock);
        } else {
            // Sleeps until the earliest due time or a new job. Waking early does no harm, as the
            // loop checks everything again.
            const auto next = std::min_element(_waiting.begin(), _waiting.end(),
                                               [](const Waiting& a, const Waiting& b) { return a.due < b.due; });
            _wake.wait_until(lock, next->due);
        }
    }
    _idle.notify_all();
}

// Called without the lock, which is taken only to change _waiting; bus calls and programs run
// outside it.
void DBusNotificationService::_Handle(Job& job) {
    switch (job.kind) {
        case Job::Kind::Show: {
            std::lock_guard<std::mutex> lock(_mutex);
            _waiting.push_back(Waiting{job.due, std::move(job.notification), std::move(job.appName)});
            break;
        }
        case Job::Kind::CancelAll: {
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _waiting.clear();
            }
            _CloseShown();
            // The pattern leaves out the process id, so timers set by earlier runs with the same
            // prefix are stopped too.
            if (_options.useSystemdTimers)
                _Run({"systemctl", "--user", "--quiet", "stop", "--", _options.unitPrefix + "-*.timer"});
            break;
        }
        case Job::Kind::Run:
            if (_Run(job.argv) != 0)
                Log::Warning("[DBusNotificationService] Schedule(): systemd-run could not start the reminder's timer.");
            break;
    }
}

int DBusNotificationService::_Run(const std::vector<std::string>& argv) { return _options.runProgram(argv); }

// Keeps an open connection, and replaces one that has closed, so the service recovers when the bus
// comes back. Called on each show or close rather than once at the start.
bool DBusNotificationService::_Connect() {
    if (_bus != nullptr) {
        if (sd_bus_is_open(_bus) > 0) return true;
        sd_bus_flush_close_unref(_bus);
        _bus = nullptr;
    }
    sd_bus* bus = nullptr;
    int rc = 0;
    if (_options.busAddress.empty()) {
        rc = sd_bus_open_user(&bus);
    } else {
        rc = sd_bus_new(&bus);
        if (rc >= 0) rc = sd_bus_set_address(bus, _options.busAddress.c_str());
        // Marks the connection as a message bus client, so that sd-bus sends the Hello call a bus
        // expects before other traffic.
        if (rc >= 0) rc = sd_bus_set_bus_client(bus, 1);
        if (rc >= 0) rc = sd_bus_start(bus);
    }
    if (rc < 0) {
        if (bus != nullptr) sd_bus_unref(bus);
        if (!_isBusWarned) {
            // Warns once per outage: the flag is cleared by the next successful connection.
            _isBusWarned = true;
            Log::Warning(std::string("[DBusNotificationService] Connect(): No session bus (") + std::strerror(-rc) +
                         "); notifications are not shown.");
        }
        return false;
    }
    // The timeout is in microseconds, so an unresponsive daemon holds the worker for about 2
    // seconds per call.
    sd_bus_set_method_call_timeout(bus, 2'000'000);
    _bus = bus;
    _isBusWarned = false;
    return true;
}

void DBusNotificationService::_Show(const Waiting& waiting) {
    if (!_Connect()) return;
    const LocalNotification& n = waiting.notification;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal clang warns of
    sd_bus_message* reply = nullptr;
    // The variadic arguments must match the signature in type and order; the compiler does not
    // check them. The 0 and 1 are the entry counts of the actions and hints arrays.
    const int rc = sd_bus_call_method(_bus, kDestination, kPath, kInterface, "Notify", &error, &reply, "susssasa{sv}i",
                                      waiting.appName.c_str(), 0u, n.smallIcon.c_str(), n.title.c_str(), n.text.c_str(),
                                      0, 1, "urgency", "y", kUrgencyNormal, -1);
    if (rc < 0) {
        Log::Warning(std::string("[DBusNotificationService] Notify(): ") +
                     (error.message != nullptr ? error.message : std::strerror(-rc)));
    } else {
        std::uint32_t id = 0;
        // Ids are kept so that _CloseShown can close these notifications later.
        if (sd_bus_message_read(reply, "u", &id) >= 0 && id != 0) _shownIds.push_back(id);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
}

void DBusNotificationService::_CloseShown() {
    // The empty test comes first, so a cancel with nothing shown does not open a connection.
    // Without a bus the ids are forgotten, not kept for another try.
    if (_shownIds.empty() || !_Connect()) {
        _shownIds.clear();
        return;
    }
    for (const std::uint32_t id : _shownIds) {
        sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal clang warns of
        // The result is ignored on purpose: a notification may already be gone, and the remaining
        // ones must still be closed.
        sd_bus_call_method(_bus, kDestination, kPath, kInterface, "CloseNotification", &error, nullptr, "u", id);
        sd_bus_error_free(&error);
    }
    _shownIds.clear();
}

}  // namespace platform
