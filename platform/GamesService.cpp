#include "platform/GamesService.h"

#include <algorithm>

namespace platform {

void LocalGamesService::Authenticate(std::function<void(bool, std::string)> onDone) {
    ++_authCount;
    _pendingAuth.push_back(std::move(onDone));
    if (!_isHoldAuth) CompleteAuthenticate();
}

bool LocalGamesService::CompleteAuthenticate() {
    if (_pendingAuth.empty()) return false;
    auto pending = std::move(_pendingAuth);
    _pendingAuth.clear();
    _isAuthenticated = _authResult;
    for (auto& callback : pending) {
        if (callback) callback(_authResult, _authResult ? std::string() : std::string("Sign-in failed."));
    }
    return true;
}

void LocalGamesService::UnlockAchievement(const std::string& id) { _unlocks.push_back(id); }

void LocalGamesService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> onDone) {
    _steps[id] += steps;
    if (onDone) onDone(true);
}

void LocalGamesService::LoadAchievements(std::function<void(AchievementList)> onLoaded) {
    ++_loadCount;
    if (onLoaded) onLoaded(_achievements);
}

void LocalGamesService::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                    std::function<void(bool)> onDone) {
    _scores.emplace_back(leaderboardId, score);
    if (onDone) onDone(true);
}

int LocalGamesService::UnlockCount(const std::string& id) const {
    return static_cast<int>(std::count(_unlocks.begin(), _unlocks.end(), id));
}

int LocalGamesService::Steps(const std::string& id) const {
    auto it = _steps.find(id);
    return it == _steps.end() ? 0 : it->second;
}

void LocalGamesService::ClearRecords() {
    _unlocks.clear();
    _steps.clear();
    _scores.clear();
}

}  // namespace platform
