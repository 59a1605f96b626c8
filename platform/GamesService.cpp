/*
 * Two games-service clients with the same calls: one keeps its records in memory for inspection,
 * the other keeps a player account that outlives the process. The first queues sign-in callbacks
 * and answers them together from a preset result, while its other calls record their arguments or
 * a count and reply at once. The second loads its file in the constructor, changes two maps as
 * calls arrive and sets a dirty flag when a value really changes. Nothing reaches the disk until
 * Flush() is called, so the owner must call it before the object goes away. Callbacks in both run
 * on the caller's stack, before the call that triggers them returns.
 */
#include "platform/GamesService.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/ServiceFiles.h"

namespace platform {

// The callback is queued even when the answer is not held, so both modes deliver through
// CompleteAuthenticate(). Without a hold it has run by the time this returns.
void LocalGamesService::Authenticate(std::function<void(bool, std::string)> onDone) {
    ++_authCount;
    _pendingAuth.push_back(std::move(onDone));
    if (!_isHoldAuth) CompleteAuthenticate();
}

// Answers every waiting sign-in with the one scripted result: three held calls get three callbacks
// from a single completion. Returns false, leaving the sign-in state alone, when nobody is
// waiting.
bool LocalGamesService::CompleteAuthenticate() {
    if (_pendingAuth.empty()) return false;
    // The queue is detached before any callback runs, because a callback may call Authenticate()
    // again and push onto _pendingAuth, which would invalidate the loop's iterators. The state is
    // also set first, so callbacks already see it through IsAuthenticated().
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

// Repeated unlocks of one id are kept as separate records, so this counts calls, not distinct
// achievements.
int LocalGamesService::UnlockCount(const std::string& id) const {
    return static_cast<int>(std::count(_unlocks.begin(), _unlocks.end(), id));
}

int LocalGamesService::Steps(const std::string& id) const {
    auto it = _steps.find(id);
    return it == _steps.end() ? 0 : it->second;
}

// Sign-in state, scripted answers and the call counters survive this; a test that compares counts
// afterwards must work from their running values.
void LocalGamesService::ClearRecords() {
    _unlocks.clear();
    _steps.clear();
    _scores.clear();
}

// ---- FileGamesService ---------------------------------------------------------------

FileGamesService::FileGamesService(std::string directory, std::vector<AchievementDefinition> achievements,
                                   std::vector<std::string> leaderboards)
    : _directory(std::move(directory)), _definitions(std::move(achievements)), _leaderboardIds(std::move(leaderboards)) {
    // Runs in the body because FilePath() needs _directory to be set already.
    _Load();
}

// Parses into local maps and moves them into the members only after the whole document was
// accepted. One bad entry therefore leaves the account empty, not half filled.
void FileGamesService::_Load() {
    std::map<std::string, State> achievements;
    std::map<std::string, std::int64_t> best;
    auto read = [&](const nlohmann::json& doc) {
        for (const auto& [id, a] : doc.at("achievements").items()) {
            const bool isShaped = a.is_object() && a.contains("steps") && a.at("steps").is_number_integer() &&
                                  a.contains("unlocked") && a.at("unlocked").is_boolean();
            // The range is checked on the 64-bit value before it is narrowed: 3000000000 steps is
            // a valid JSON integer but does not fit an int, so the document is rejected.
            if (!isShaped || a.at("steps").get<std::int64_t>() < 0 ||
                a.at("steps").get<std::int64_t>() > std::numeric_limits<int>::max())
                return false;
            achievements[id] = State{a.at("steps").get<int>(), a.at("unlocked").get<bool>()};
        }
        for (const auto& [id, score] : doc.at("leaderboards").items()) {
            if (!score.is_number_integer()) return false;
            best[id] = score.get<std::int64_t>();
        }
        return true;
    };
    if (!ServiceFiles::LoadDocument(FilePath(), "games_account", {"achievements", "leaderboards"}, MAX_FILE_BYTES,
                                    "games account", read))
        return;
    _achievements = std::move(achievements);
    _best = std::move(best);
}

// The dirty flag is cleared only after a successful save, so a failed write is tried again by the
// next Flush(). Ids that have no definition are written too, which keeps their progress in the
// file.
bool FileGamesService::Flush() {
    if (!_isDirty) return true;
    // Starting from object() makes an empty map come out as {}; a default json value would be
    // written as null.
    nlohmann::json achievements = nlohmann::json::object();
    for (const auto& [id, state] : _achievements)
        achievements[id] = {{"steps", state.steps}, {"unlocked", state.isUnlocked}};
    nlohmann::json leaderboards = nlohmann::json::object();
    for (const auto& [id, score] : _best) leaderboards[id] = score;
    if (!ServiceFiles::SaveDocument(FilePath(), {{"kind", "games_account"}, {"achievements", achievements},
                                                 {"leaderboards", leaderboards}}))
        return false;
    _isDirty = false;
    return true;
}

// Returns a pointer into _definitions, or nullptr for an unknown id. It stays valid as long as
// that vector is not changed.
const AchievementDefinition* FileGamesService::_Definition(const std::string& id) const {
    for (const auto& d : _definitions) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

void FileGamesService::Authenticate(std::function<void(bool, std::string)> onDone) {
    _isAuthenticated = true;
    if (onDone) onDone(true, {});
}

void FileGamesService::UnlockAchievement(const std::string& id) {
    State& state = _achievements[id];
    if (state.isUnlocked) return;
    state.isUnlocked = true;
    _isDirty = true;
}

// Adds steps up to the defined total and unlocks on reaching it: with 8 of 10 steps, adding 5
// gives 13, stored as 10 and unlocked. An unknown id or a total of 0 has no goal, so its steps
// only count up to the int maximum and never unlock. Zero or negative steps change nothing, yet
// onDone still gets true.
void FileGamesService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> onDone) {
    const AchievementDefinition* definition = _Definition(id);
    State& state = _achievements[id];
    const int total = definition != nullptr ? definition->totalSteps : 0;
    if (steps > 0 && !(total > 0 && state.steps >= total)) {
        // Added in 64 bits, since two large int values could overflow before the clamp is applied.
        const std::int64_t sum = std::int64_t{state.steps} + steps;
        state.steps = static_cast<int>(total > 0 ? std::min<std::int64_t>(sum, total)
                                                 : std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
        if (total > 0 && state.steps >= total) state.isUnlocked = true;
        _isDirty = true;
    }
    if (onDone) onDone(true);
}

void FileGamesService::LoadAchievements(std::function<void(AchievementList)> onLoaded) {
    std::vector<AchievementState> list;
    for (const auto& row : Achievements()) list.push_back(AchievementState{row.id, row.isUnlocked});
    if (onLoaded) onLoaded(std::move(list));
}

void FileGamesService::ReportScore(const std::string& leaderboardId, std::int64_t score, std::function<void(bool)> onDone) {
    auto it = _best.find(leaderboardId);
    // Only a higher score replaces the stored one: against a best of 12, another 12 is ignored and
    // 15 is kept. The first score is stored whatever its value, even 0 or below.
    if (it == _best.end() || score > it->second) {
        _best[leaderboardId] = score;
        _isDirty = true;
    }
    if (onDone) onDone(true);
}

// Walks the definitions, not the saved map, so rows follow the defined order, untouched
// achievements show 0 steps and locked, and saved ids without a definition are left out.
std::vector<FileGamesService::AchievementRow> FileGamesService::Achievements() const {
    std::vector<AchievementRow> rows;
    for (const auto& d : _definitions) {
        AchievementRow row{d.id, 0, d.totalSteps, false};
        if (auto it = _achievements.find(d.id); it != _achievements.end()) {
            row.steps = it->second.steps;
            row.isUnlocked = it->second.isUnlocked;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<FileGamesService::LeaderboardRow> FileGamesService::Leaderboards() const {
    std::vector<LeaderboardRow> rows;
    for (const auto& id : _leaderboardIds) {
        // An empty best means no score was reported yet, which differs from a best of 0.
        LeaderboardRow row{id, std::nullopt};
        if (auto it = _best.find(id); it != _best.end()) row.best = it->second;
        rows.push_back(row);
    }
    return rows;
}

void FileGamesService::_Present(Screen screen) {
    if (_presenter) {
        _presenter(screen);
        return;
    }
    Log::Warning(std::string("[GamesService] Show") +
                 (screen == Screen::Achievements ? "AchievementsUI" : "LeaderboardUI") + "(): no screen to show it on.");
}

}  // namespace platform
