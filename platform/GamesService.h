// The games-service client: sign-in of the local user, achievements (unlock,
// increment, load with their completed flags), leaderboard scores, and the
// service's achievements and leaderboards screens.
//
// LocalGamesService works offline: it records every call and answers from its
// script, at once or, with SetHoldAuthenticate(true), when the owner calls
// CompleteAuthenticate() (so tests can order start-up events).
// FileGamesService is the desktop's: a local account kept in a file.
#pragma once

#include <cstddef>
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

// One achievement as the service defines it: incremental ones complete when
// their steps reach totalSteps; the others (totalSteps 0) when unlocked.
struct AchievementDefinition {
    std::string id;
    int totalSteps = 0;
};

// The desktop's games service: one local player, always signed in, whose
// account is a file ("games_account.json" in the data folder) holding each
// achievement's steps and whether it is unlocked, and the best score of each
// leaderboard. Changes are kept in memory and written by Flush() (atomic
// replace); a damaged file is logged, kept aside and the account starts empty.
// The two screens are shown by the presenter the app installs; without one
// they log a warning.
//
//   {"kind": "games_account",
//    "achievements": {"achievement_play_first": {"steps": 0, "unlocked": true}, ...},
//    "leaderboards": {"leaderboard_challenge": 12, ...}}
class FileGamesService final : public GamesService {
public:
    static constexpr std::size_t MAX_FILE_BYTES = 1 << 20;

    enum class Screen { Achievements, Leaderboards };
    struct AchievementRow {
        std::string id;
        int steps = 0;
        int totalSteps = 0;
        bool isUnlocked = false;
    };
    struct LeaderboardRow {
        std::string id;
        std::optional<std::int64_t> best;
    };

    // Achievements and leaderboards in the order the screens list them.
    FileGamesService(std::string directory, std::vector<AchievementDefinition> achievements,
                     std::vector<std::string> leaderboards);

    void SetDebugLogEnabled(bool) override {}
    void Activate() override {}
    bool IsAuthenticated() const override { return _isAuthenticated; }
    void Authenticate(std::function<void(bool, std::string)> onDone) override;
    void UnlockAchievement(const std::string& id) override;
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> onDone) override;
    // Every defined achievement with its completed flag.
    void LoadAchievements(std::function<void(AchievementList)> onLoaded) override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score, std::function<void(bool)> onDone) override;
    void ShowAchievementsUI() override { _Present(Screen::Achievements); }
    void ShowLeaderboardUI() override { _Present(Screen::Leaderboards); }

    using Presenter = std::function<void(Screen)>;
    void SetPresenter(Presenter presenter) { _presenter = std::move(presenter); }

    std::vector<AchievementRow> Achievements() const;
    std::vector<LeaderboardRow> Leaderboards() const;

    // Writes the account when it changed; true when the file is current.
    bool Flush();
    bool IsDirty() const { return _isDirty; }
    std::string FilePath() const { return _directory + "/games_account.json"; }

private:
    struct State {
        int steps = 0;
        bool isUnlocked = false;
    };
    void _Load();
    void _Present(Screen screen);
    const AchievementDefinition* _Definition(const std::string& id) const;

    std::string _directory;
    std::vector<AchievementDefinition> _definitions;
    std::vector<std::string> _leaderboardIds;
    std::map<std::string, State> _achievements;
    std::map<std::string, std::int64_t> _best;
    bool _isAuthenticated = false;
    bool _isDirty = false;
    Presenter _presenter;
};

}  // namespace platform
