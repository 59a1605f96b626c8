// The analytics and remote-configuration service: a readiness check whose
// answer arrives on a worker thread, the collection switch, parameterless
// events, user properties, and remote text values that are fetched, then
// activated, then read by key.
//
// LocalAnalyticsService works offline: it answers the readiness check from a
// worker, records events and properties, and serves remote values a test has
// scripted. FileAnalyticsService keeps everything on this computer: events and
// user properties go to a JSON-lines log a user can read, remote values come
// from a JSON file; both live in the game's data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class AnalyticsDependencyStatus { Available = 0, UnavailableDisabled = 1, UnavailableMissing = 2, UnavailableOther = 3 };

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Checks (and where it can, fixes) what the service needs; the answer runs
    // on a worker thread.
    virtual void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onAnswer) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool isEnabled) = 0;
    // Thread-safe.
    virtual void LogEvent(std::string_view name) = 0;
    // Thread-safe.
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    // Fetches the remote values, asking the server when the cached ones are
    // older than cacheAgeSeconds (0: always). onComplete may run on any thread.
    virtual void FetchAsync(double cacheAgeSeconds, std::function<void()> onComplete) = 0;
    // Whether the last fetch succeeded.
    virtual bool LastFetchSucceeded() const = 0;
    // Makes the fetched values the ones GetString returns; onComplete may run on any thread.
    virtual void ActivateAsync(std::function<void()> onComplete) = 0;
    // The activated text value of a key; empty when the service has none.
    virtual std::string GetString(std::string_view key) const = 0;

    // The package installer's name ("com.android.vending"); empty when unknown.
    virtual std::string InstallerPackageName() const = 0;
};

// Remote values as the local services keep them: fetched, then activated,
// then read by key. Thread-safe.
class RemoteValues {
public:
    // Records a fetch; its values are kept when it succeeded.
    void Fetched(bool isSuccess, std::map<std::string, std::string> values);
    bool LastFetchSucceeded() const;
    void Activate();
    std::string Get(std::string_view key) const;

private:
    mutable std::mutex _mutex;
    bool _lastFetchSucceeded = false;
    std::map<std::string, std::string> _fetched;
    std::map<std::string, std::string> _active;
};

class LocalAnalyticsService final : public AnalyticsService {
public:
    void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onAnswer) override;
    void SetAnalyticsCollectionEnabled(bool isEnabled) override;
    void LogEvent(std::string_view name) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void FetchAsync(double cacheAgeSeconds, std::function<void()> onComplete) override;
    bool LastFetchSucceeded() const override { return _remote.LastFetchSucceeded(); }
    void ActivateAsync(std::function<void()> onComplete) override;
    std::string GetString(std::string_view key) const override { return _remote.Get(key); }
    std::string InstallerPackageName() const override;

    // ---- scripting ----
    void SetDependencyStatus(AnalyticsDependencyStatus status);
    // What the next fetch delivers; an unreachable server fails the fetch.
    void SetServerValues(std::map<std::string, std::string> values);
    void SetServerReachable(bool isReachable);
    void SetInstallerPackageName(std::string name);

    // ---- what was sent ----
    std::vector<std::string> Events() const;
    std::vector<std::pair<std::string, std::string>> UserProperties() const;
    // The last value of a property; empty when never set.
    std::string UserProperty(const std::string& name) const;
    bool IsCollectionEnabled() const;
    int FetchCount() const;
    double LastCacheAgeSeconds() const;
    void ClearRecords();

private:
    mutable std::mutex _mutex;
    AnalyticsDependencyStatus _status = AnalyticsDependencyStatus::Available;
    std::map<std::string, std::string> _server;
    RemoteValues _remote;
    bool _isReachable = true;
    std::string _installer;
    std::vector<std::string> _events;
    std::vector<std::pair<std::string, std::string>> _properties;
    bool _isCollectionEnabled = false;
    int _fetchCount = 0;
    double _lastCacheAge = -1;
};

// The desktop's analytics and remote configuration, all in one folder:
//
// - "analytics.jsonl": one JSON object per line, appended while collection is
//   on (it is off until switched on):
//     {"time": "2027-01-15T08:00:00.000Z", "event": "click_free_gift"}
//     {"time": "2027-01-15T08:00:00.000Z", "property": "Star", "value": "120"}
//   When a line would take the file past maxLogBytes it becomes
//   "analytics.1.jsonl" (the older ones move up to "analytics.<keptLogs>.jsonl",
//   the oldest is deleted) and a new file starts.
// - "remote_config.json": the remote values, an object whose members are the
//   remote keys; a member that is an object or array is handed on as its JSON
//   text, a text as it is, anything else is left out. No file: the fetch fails
//   quietly (the game keeps its cached or built-in values); a file that is not
//   a JSON object, or larger than maxRemoteBytes, is logged and fails the fetch.
//
// Every operation may be called from any thread.
class FileAnalyticsService final : public AnalyticsService {
public:
    struct Options {
        std::string directory;
        std::size_t maxLogBytes = 1 << 20;
        int keptLogs = 3;
        std::size_t maxRemoteBytes = 256 << 10;
        // Milliseconds since the epoch (UTC) for the log lines; must be thread-safe.
        // None: the system clock.
        std::function<std::int64_t()> clockMs;
    };

    explicit FileAnalyticsService(Options options);

    void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onAnswer) override;
    void SetAnalyticsCollectionEnabled(bool isEnabled) override;
    void LogEvent(std::string_view name) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void FetchAsync(double cacheAgeSeconds, std::function<void()> onComplete) override;
    bool LastFetchSucceeded() const override { return _remote.LastFetchSucceeded(); }
    void ActivateAsync(std::function<void()> onComplete) override;
    std::string GetString(std::string_view key) const override { return _remote.Get(key); }
    // A desktop build is not installed from a store.
    std::string InstallerPackageName() const override { return {}; }

    std::string LogPath() const;
    // The n-th older log ("analytics.<n>.jsonl").
    std::string RotatedLogPath(int n) const;
    std::string RemoteConfigPath() const;
    // "2027-01-15T08:00:00.000Z".
    static std::string FormatTime(std::int64_t unixMs);

private:
    void _Append(const std::string& line);
    void _Rotate();

    Options _options;
    mutable std::mutex _mutex;
    bool _isCollectionEnabled = false;
    std::size_t _logBytes = 0;
    bool _isLogSizeKnown = false;
    RemoteValues _remote;
};

}  // namespace platform
