// The games-service client: sign-in of the local user, achievements (unlock,
// increment, load with their completed flags), leaderboard scores, and the
// service's achievements and leaderboards screens.
//
// LocalGamesService works offline: it records every call and answers from its
// script, at once or, with SetHoldAuthenticate(true), when the owner calls
// CompleteAuthenticate() (so tests can order start-up events).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct AchievementState {
    std::string id;
    bool isCompleted = false;
};

using AchievementList = std::optional<std::vector<AchievementState>>;

class GamesService {
public:
    virtual ~GamesService() = default;
    virtual void SetDebugLogEnabled(bool isEnabled) = 0;
    // Makes this client the platform's social service.
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void Authenticate(std::function<void(bool isSuccess, std::string error)> onDone) = 0;
    virtual void UnlockAchievement(const std::string& id) = 0;
    virtual void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> onDone) = 0;
    // None when the list could not be loaded.
    virtual void LoadAchievements(std::function<void(AchievementList)> onLoaded) = 0;
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score,
                             std::function<void(bool)> onDone) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
};

class LocalGamesService final : public GamesService {
public:
    void SetDebugLogEnabled(bool isEnabled) override { _isDebugLog = isEnabled; }
    void Activate() override { _isActivated = true; }
    bool IsAuthenticated() const override { return _isAuthenticated; }
    void Authenticate(std::function<void(bool, std::string)> onDone) override;
    void UnlockAchievement(const std::string& id) override;
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> onDone) override;
    void LoadAchievements(std::function<void(AchievementList)> onLoaded) override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score, std::function<void(bool)> onDone) override;
    void ShowAchievementsUI() override { ++_achievementsUiCount; }
    void ShowLeaderboardUI() override { ++_leaderboardUiCount; }

    // ---- scripting ----
    void SetAuthenticateResult(bool isSuccess) { _authResult = isSuccess; }
    void SetHoldAuthenticate(bool isHold) { _isHoldAuth = isHold; }
    bool CompleteAuthenticate();
    // What LoadAchievements answers (none: the load fails).
    void SetAchievements(AchievementList list) { _achievements = std::move(list); }

    // ---- records ----
    bool IsDebugLogEnabled() const { return _isDebugLog; }
    bool IsActivated() const { return _isActivated; }
    int AuthenticateCount() const { return _authCount; }
    const std::vector<std::string>& Unlocks() const { return _unlocks; }
    int UnlockCount(const std::string& id) const;
    // Steps added per id.
    int Steps(const std::string& id) const;
    const std::vector<std::pair<std::string, std::int64_t>>& Scores() const { return _scores; }
    int LoadAchievementsCount() const { return _loadCount; }
    int AchievementsUICount() const { return _achievementsUiCount; }
    int LeaderboardUICount() const { return _leaderboardUiCount; }
    void ClearRecords();

private:
    bool _isDebugLog = true;
    bool _isActivated = false;
    bool _isAuthenticated = false;
    bool _authResult = true;
    bool _isHoldAuth = false;
    std::vector<std::function<void(bool, std::string)>> _pendingAuth;
    AchievementList _achievements = std::vector<AchievementState>{};
    int _authCount = 0;
    int _loadCount = 0;
    std::vector<std::string> _unlocks;
    std::map<std::string, int> _steps;
    std::vector<std::pair<std::string, std::int64_t>> _scores;
    int _achievementsUiCount = 0;
    int _leaderboardUiCount = 0;
};

}  // namespace platform
