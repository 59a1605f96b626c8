/*
 * Records analytics events and user properties and supplies remote values, once in memory with
 * scripted answers and once through files in a directory. The file service appends one JSON object
 * per line to a log, rotates it by size, and reads remote values from a JSON file beside it. Both
 * pass fetch results to a RemoteValues store with two stages: a fetch fills the fetched set,
 * activation copies it to the active set, and Get reads only the active one. Callers therefore
 * fetch, activate and then read.
 */
#include "platform/AnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform {

namespace {

// The readiness answer comes from a worker when an engine is running, else at once.
void AnswerReadiness(std::function<void(AnalyticsDependencyStatus)> onAnswer, AnalyticsDependencyStatus status) {
    if (!onAnswer) return;
    if (Engine::HasCurrent()) {
        Engine::Current().Workers().Start("analytics-dependencies", [onAnswer, status] { onAnswer(status); });
    } else {
        onAnswer(status);
    }
}

}  // namespace

// A failed fetch updates only the success flag; values from an earlier successful fetch stay and
// can still be activated. A successful one replaces the whole set, so keys absent from the new
// answer disappear at the next activation.
void RemoteValues::Fetched(bool isSuccess, std::map<std::string, std::string> values) {
    std::lock_guard<std::mutex> lock(_mutex);
    _lastFetchSucceeded = isSuccess;
    if (isSuccess) _fetched = std::move(values);
}

bool RemoteValues::LastFetchSucceeded() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastFetchSucceeded;
}

void RemoteValues::Activate() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A copy, not a move: activating twice without a new fetch gives the same values.
    _active = _fetched;
}

std::string RemoteValues::Get(std::string_view key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _active.find(std::string(key));
    // A missing key reads as an empty string, the same as a key whose value is empty.
    return it == _active.end() ? std::string() : it->second;
}

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onAnswer) {
    AnalyticsDependencyStatus status;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        status = _status;
    }
    // The status was copied under the lock and is passed on outside it, since the answer may run
    // right here and call back into this service.
    AnswerReadiness(std::move(onAnswer), status);
}

void LocalAnalyticsService::SetAnalyticsCollectionEnabled(bool isEnabled) {
    std::lock_guard<std::mutex> lock(_mutex);
    _isCollectionEnabled = isEnabled;
}

void LocalAnalyticsService::LogEvent(std::string_view name) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Recorded whether or not collection is enabled; the switch is only stored for
    // IsCollectionEnabled.
    _events.emplace_back(name);
}

void LocalAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _properties.emplace_back(std::string(name), std::string(value));
}

void LocalAnalyticsService::FetchAsync(double cacheAgeSeconds, std::function<void()> onComplete) {
    bool isSuccess = false;
    std::map<std::string, std::string> values;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Counts every attempt, including those that fail.
        ++_fetchCount;
        _lastCacheAge = cacheAgeSeconds;
        // A server with nothing scripted has nothing to deliver: the fetch fails, as
        // a missing remote file does on the desktop.
        isSuccess = _isReachable && !_server.empty();
        if (isSuccess) values = _server;
    }
    // onComplete carries no result, so the outcome must be stored before it runs; the callback can
    // then ask the store whether the fetch succeeded.
    _remote.Fetched(isSuccess, std::move(values));
    if (onComplete) onComplete();
}

void LocalAnalyticsService::ActivateAsync(std::function<void()> onComplete) {
    _remote.Activate();
    if (onComplete) onComplete();
}

std::string LocalAnalyticsService::InstallerPackageName() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _installer;
}

void LocalAnalyticsService::SetDependencyStatus(AnalyticsDependencyStatus status) {
    std::lock_guard<std::mutex> lock(_mutex);
    _status = status;
}

void LocalAnalyticsService::SetServerValues(std::map<std::string, std::string> values) {
    std::lock_guard<std::mutex> lock(_mutex);
    _server = std::move(values);
}

void LocalAnalyticsService::SetServerReachable(bool isReachable) {
    std::lock_guard<std::mutex> lock(_mutex);
    _isReachable = isReachable;
}

void LocalAnalyticsService::SetInstallerPackageName(std::string name) {
    std::lock_guard<std::mutex> lock(_mutex);
    _installer = std::move(name);
}

std::vector<std::string> LocalAnalyticsService::Events() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _events;
}

std::vector<std::pair<std::string, std::string>> LocalAnalyticsService::UserProperties() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _properties;
}

std::string LocalAnalyticsService::UserProperty(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Each set appends an entry, so searching backwards finds the latest value for the name.
    for (auto it = _properties.rbegin(); it != _properties.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return {};
}

bool LocalAnalyticsService::IsCollectionEnabled() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _isCollectionEnabled;
}

int LocalAnalyticsService::FetchCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _fetchCount;
}

double LocalAnalyticsService::LastCacheAgeSeconds() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastCacheAge;
}

// Empties only the events and properties; the fetch count, the last cache age, the scripted
// answers and the remote values stay.
void LocalAnalyticsService::ClearRecords() {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.clear();
    _properties.clear();
}

// ---- FileAnalyticsService ---------------------------------------------------------

FileAnalyticsService::FileAnalyticsService(Options options) : _options(std::move(options)) {
    // A clock passed in the options is kept; the system clock fills in only when none was given.
    if (!_options.clockMs) {
        _options.clockMs = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    // _Rotate treats 0 as "keep no old logs", so a negative count is brought to that case.
    if (_options.keptLogs < 0) _options.keptLogs = 0;
}

std::string FileAnalyticsService::LogPath() const { return _options.directory + "/analytics.jsonl"; }

// Number 1 is the most recently rotated log; higher numbers are older.
std::string FileAnalyticsService::RotatedLogPath(int n) const {
    return _options.directory + "/analytics." + std::to_string(n) + ".jsonl";
}

std::string FileAnalyticsService::RemoteConfigPath() const { return _options.directory + "/remote_config.json"; }

std::string FileAnalyticsService::FormatTime(std::int64_t unixMs) {
    std::int64_t seconds = unixMs / 1000;
    std::int64_t millis = unixMs % 1000;
    // Division truncates toward zero, so a time before 1970 can leave a negative remainder. For -1
    // ms, seconds 0 and millis -1 become -1 and 999, giving 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r writes into the local struct, whereas gmtime uses a shared buffer that concurrent
    // callers would overwrite.
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

void FileAnalyticsService::CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onAnswer) {
    std::error_code ec;
    // Opening the log does not create missing directories, so this call has to come before the
    // first event if the directory may not exist. The error code keeps a failure from throwing,
    // and the answer does not depend on it.
    std::filesystem::create_directories(_options.directory, ec);
    AnswerReadiness(std::move(onAnswer), AnalyticsDependencyStatus::Available);
}

void FileAnalyticsService::SetAnalyticsCollectionEnabled(bool isEnabled) {
    std::lock_guard<std::mutex> lock(_mutex);
    _isCollectionEnabled = isEnabled;
}

void FileAnalyticsService::LogEvent(std::string_view name) {
    nlohmann::json line = {{"time", FormatTime(_options.clockMs())}, {"event", std::string(name)}};
    // Without indentation the dump stays on one line, and line breaks inside the name are escaped,
    // so each record is exactly one line. The replace handler substitutes invalid UTF-8 instead of
    // throwing.
    _Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void FileAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::json line = {
        {"time", FormatTime(_options.clockMs())}, {"property", std::string(name)}, {"value", std::string(value)}};
    _Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void FileAnalyticsService::_Append(const std::string& line) {
    // Held through the size check, the rotation and the write, so that lines from several threads
    // do not mix and the byte count matches them.
    std::lock_guard<std::mutex> lock(_mutex);
    // Entries that arrive while collection is off are dropped, not kept for later.
    if (!_isCollectionEnabled) return;
    // The size is read from disk once, to continue a log left by an earlier run; after that it is
    // counted in memory. A file that cannot be measured, such as a missing one, counts as 0.
    if (!_isLogSizeKnown) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(LogPath(), ec);
        _logBytes = ec ? 0 : static_cast<std::size_t>(size);
        _isLogSizeKnown = true;
    }
    const std::size_t bytes = line.size() + 1;
    // With a limit of 100 and 90 bytes logged, a 9-character line plus its line break gives
    // exactly 100 and stays; a 10-character line gives 101 and rotates first. An empty log never
    // rotates, so a single line above the limit is still written whole.
    if (_logBytes > 0 && _logBytes + bytes > _options.maxLogBytes) _Rotate();
    std::ofstream out(LogPath(), std::ios::binary | std::ios::app);
    if (!out) {
        Log::Error("[FileAnalyticsService] LogEvent(): Could not write \"" + LogPath() + "\".");
        return;
    }
    out << line << '\n';
    _logBytes += bytes;
}

// Must be called with _mutex held, as _Append does; it takes no lock itself.
void FileAnalyticsService::_Rotate() {
    std::error_code ec;
    if (_options.keptLogs == 0) {
        std::filesystem::remove(LogPath(), ec);
    } else {
        std::filesystem::remove(RotatedLogPath(_options.keptLogs), ec);
        // Goes from the oldest down so that no file is renamed over one still to be moved. With
        // three kept logs, 3 is removed, 2 becomes 3, 1 becomes 2, and the current log then
        // becomes 1. Numbers that do not exist yet only set the error code.
        for (int n = _options.keptLogs - 1; n >= 1; --n) std::filesystem::rename(RotatedLogPath(n), RotatedLogPath(n + 1), ec);
        std::filesystem::rename(LogPath(), RotatedLogPath(1), ec);
    }
    _logBytes = 0;
}

// The cache age is ignored: each call reads the file again.
void FileAnalyticsService::FetchAsync(double, std::function<void()> onComplete) {
    std::map<std::string, std::string> values;
    bool isRead = false;
    std::error_code ec;
    const std::string path = RemoteConfigPath();
    // A missing file is reported as a failed fetch without an error in the log.
    if (std::filesystem::exists(path, ec)) {
        const auto size = std::filesystem::file_size(path, ec);
        // Checked before reading, so an oversized file is never loaded into memory.
        if (ec || size > _options.maxRemoteBytes) {
            Log::Error("[FileAnalyticsService] FetchAsync(): \"" + path + "\" is larger than " +
                       std::to_string(_options.maxRemoteBytes) + " bytes; the remote values are not used.");
        } else {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // The false argument turns parse exceptions off; bad input comes back as a discarded
            // value, tested below.
            const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) {
                Log::Error("[FileAnalyticsService] FetchAsync(): \"" + path +
                           "\" is not a JSON object; the remote values are not used.");
            } else {
                // Strings are taken as they are, objects and arrays as compact JSON text, and
                // numbers, booleans and nulls are skipped. From {"a":"x","b":[1,2],"c":5} come a =
                // x and b = [1,2], with no entry for c.
                for (const auto& [key, value] : doc.items()) {
                    if (value.is_string()) {
                        values[key] = value.get<std::string>();
                    } else if (value.is_object() || value.is_array()) {
                        values[key] = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                    }
                }
                // Any valid object counts as read, even an empty one, which then replaces the
                // earlier fetched values with none.
                isRead = true;
            }
        }
    }
    _remote.Fetched(isRead, std::move(values));
    if (onComplete) onComplete();
}

void FileAnalyticsService::ActivateAsync(std::function<void()> onComplete) {
    _remote.Activate();
    if (onComplete) onComplete();
}


}  // namespace platform
