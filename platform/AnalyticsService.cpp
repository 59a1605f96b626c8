#include "platform/AnalyticsService.h"

#include "platform/Engine.h"

namespace platform {

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onAnswer) {
    AnalyticsDependencyStatus status;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        status = _status;
    }
    if (!onAnswer) return;
    if (Engine::HasCurrent()) {
        Engine::Current().Workers().Start("analytics-dependencies", [onAnswer, status] { onAnswer(status); });
    } else {
        onAnswer(status);
    }
}

void LocalAnalyticsService::SetAnalyticsCollectionEnabled(bool isEnabled) {
    std::lock_guard<std::mutex> lock(_mutex);
    _isCollectionEnabled = isEnabled;
}

void LocalAnalyticsService::LogEvent(std::string_view name) {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.emplace_back(name);
}

void LocalAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _properties.emplace_back(std::string(name), std::string(value));
}

void LocalAnalyticsService::FetchAsync(double cacheAgeSeconds, std::function<void()> onComplete) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_fetchCount;
        _lastCacheAge = cacheAgeSeconds;
        _lastFetchSucceeded = _isReachable;
        if (_isReachable) _fetched = _server;
    }
    if (onComplete) onComplete();
}

bool LocalAnalyticsService::LastFetchSucceeded() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastFetchSucceeded;
}

void LocalAnalyticsService::ActivateAsync(std::function<void()> onComplete) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _active = _fetched;
    }
    if (onComplete) onComplete();
}

std::string LocalAnalyticsService::GetString(std::string_view key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _active.find(std::string(key));
    return it == _active.end() ? std::string() : it->second;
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

void LocalAnalyticsService::ClearRecords() {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.clear();
    _properties.clear();
}

}  // namespace platform
