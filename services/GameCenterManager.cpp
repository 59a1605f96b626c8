/*
 * Connects the profile's levels and counters to a games service and a cloud key-value store, all
 * through static state. Initialize starts two independent chains: sign-in with an optional restore
 * of levels from completed achievements, and a cloud synchronisation. Two flags join them, so that
 * the cloud callback waits for both. The posting methods read the current profile and the
 * configured ids and send unlocks, increments or scores. Posting, restoring and the catalogue
 * share the threshold tables, so they agree on which level belongs to which id. The service and
 * cloud store must be set before Initialize, which uses whichever is current.
 */
#include "services/GameCenterManager.h"

#include <algorithm>
#include <map>
#include <utility>

#include "data/ProfileManager.h"
#include "services/ServicesConfig.h"

namespace {

using CounterGroup = ServicesConfig::CounterGroup;
platform::GamesService* g_service = nullptr;
platform::CloudKeyValueStore* g_cloud = nullptr;
platform::Random* g_random = nullptr;

platform::Random& Rng() { return g_random != nullptr ? *g_random : platform::Random::Default(); }

// Entry k belongs to the k-th id of the mode's group in ServicesConfig. The values must stay
// ascending because _PostLevel stops at the first one not yet passed, and inserting a value in the
// middle shifts the ids after it to other levels.
const std::vector<int> kChallenge = {2, 5, 10, 20, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 600, 700, 800, 900, 1000};
const std::vector<int> kEndless = {2, 5, 10, 20, 50, 100, 200, 300, 400, 500, 1000, 2000, 3000, 4000};
const std::vector<int> kLimited = {2, 5, 10, 20, 50, 100, 200, 300, 400, 500, 1000, 2000};

// Static methods cannot be virtual, so this object forwards the interface calls to them. It holds
// no state, and one shared instance is enough.
class AchievementHookImpl final : public IAchievementReporter {
public:
    void PostAchievementChallenge() override { GameCenterManager::PostAchievementChallenge(); }
    void PostAchievementEndless() override { GameCenterManager::PostAchievementEndless(); }
    void PostAchievementLimitedTime() override { GameCenterManager::PostAchievementLimitedTime(); }
    void PostAchievementTimeBomb() override { GameCenterManager::PostAchievementTimeBomb(); }
    void PostAchievementBlueChestHunter() override { GameCenterManager::PostAchievementBlueChestHunter(); }
    void PostAchievementPinkChestHunter() override { GameCenterManager::PostAchievementPinkChestHunter(); }
    void PostAchievementPlay() override { GameCenterManager::PostAchievementPlay(); }
    void PostAchievementFreeGiftHunter() override { GameCenterManager::PostAchievementFreeGiftHunter(); }
    void PostAchievementGoldenHand() override { GameCenterManager::PostAchievementGoldenHand(); }
};

class LeaderboardHookImpl final : public ILeaderboardReporter {
public:
    void PostLeaderboardChallenge() override { GameCenterManager::PostLeaderboardChallenge(); }
    void PostLeaderboardEndless() override { GameCenterManager::PostLeaderboardEndless(); }
    void PostLeaderboardLimitedTime() override { GameCenterManager::PostLeaderboardLimitedTime(); }
    void PostLeaderboardTimeBomb() override { GameCenterManager::PostLeaderboardTimeBomb(); }
};

class ProfileChangeHookImpl final : public IProfileChangeReporter {
public:
    void SetHasChangeProfile() override { GameCenterManager::IsHasChangeProfile = true; }
};

// Fires a start-up callback at most once per assignment. The slot is emptied before the call, so a
// callback that calls Initialize again can store a new one without it being wiped afterwards. The
// explicit null is needed because a moved-from std::function is left in an unspecified state.
void Run(GameCenterManager::Callback& slot) {
    GameCenterManager::Callback callback = std::move(slot);
    slot = nullptr;
    if (callback) callback();
}

}  // namespace

// ---- wiring --------------------------------------------------------------------

void GameCenterManager::SetService(platform::GamesService* service) { g_service = service; }

platform::GamesService& GameCenterManager::Service() {
    static platform::LocalGamesService local;
    return g_service != nullptr ? *g_service : local;
}

void GameCenterManager::SetCloud(platform::CloudKeyValueStore* cloud) { g_cloud = cloud; }

platform::CloudKeyValueStore& GameCenterManager::Cloud() {
    static platform::LocalCloudKeyValueStore local;
    return g_cloud != nullptr ? *g_cloud : local;
}

void GameCenterManager::SetRandom(platform::Random* random) { g_random = random; }

void GameCenterManager::Reset() {
    // The listener is removed from the store it was added to, which may differ from Cloud() if
    // SetCloud was called since. Id 0 stands for no listener.
    if (_syncStore != nullptr && _syncListenerId != 0) _syncStore->RemoveSyncListener(_syncListenerId);
    _syncStore = nullptr;
    _syncListenerId = 0;
    _isAchievementLoaded = false;
    _isCloudSaveLoaded = false;
    _onAchievementCompleted = nullptr;
    _onCloudSaveLoaded = nullptr;
    IsHasChangeProfile = false;
}

IAchievementReporter& GameCenterManager::AchievementHook() {
    static AchievementHookImpl hook;
    return hook;
}

ILeaderboardReporter& GameCenterManager::LeaderboardHook() {
    static LeaderboardHookImpl hook;
    return hook;
}

IProfileChangeReporter& GameCenterManager::ProfileChangeHook() {
    static ProfileChangeHookImpl hook;
    return hook;
}

// ---- start-up ------------------------------------------------------------------

void GameCenterManager::Initialize(Callback onAchievementCompleted, Callback onCloudSaveLoaded) {
    _onAchievementCompleted = std::move(onAchievementCompleted);
    _onCloudSaveLoaded = std::move(onCloudSaveLoaded);
    // Until the profile has been reconciled with the cloud copy, nothing of
    // this run (the restore from achievements included) overwrites that copy.
    if (!_isCloudSaveLoaded || !_isAchievementLoaded) ProfileManager::Instance().HoldCloudWrites();
    platform::GamesService& service = Service();
    service.SetDebugLogEnabled(false);
    service.Activate();
    // The sign-in result is ignored here: a failed attempt also reaches _OnAuthenticated, so the
    // achievement step does not depend on success.
    service.Authenticate([](bool, std::string) { _OnAuthenticated(); });
    if (!_isCloudSaveLoaded) {
        platform::CloudKeyValueStore& cloud = Cloud();
        if (_syncListenerId == 0) {
            _syncStore = &cloud;
            _syncListenerId = cloud.AddSyncListener([](bool) { _OnSynchronizeComplete(); });
        }
        // Requested only after the listener is in place, so a store that answers at once is still
        // heard.
        cloud.Synchronize();
    }
}

void GameCenterManager::_OnAuthenticated() {
    if (ProfileManager::Instance().IsLoadProfileFromAchievement()) {
        Service().LoadAchievements([](platform::AchievementList list) { _OnLoadAchievements(list); });
        return;
    }
    _EndAchievementStep();
}

void GameCenterManager::_OnSynchronizeComplete() {
    // The listener stays registered, so later synchronisations come here too, but only the first
    // one counts. If the achievement step is still pending, the callback stays in its slot for
    // _EndAchievementStep to run.
    if (_isCloudSaveLoaded) return;
    _isCloudSaveLoaded = true;
    if (_isAchievementLoaded) Run(_onCloudSaveLoaded);
}

// Whichever chain finishes first, the achievement callback runs before the cloud one. If the cloud
// has already answered, both run here, one after the other; if not, _OnSynchronizeComplete runs
// the second one later. The flag is set first so that the callbacks see the step as done.
void GameCenterManager::_EndAchievementStep() {
    _isAchievementLoaded = true;
    Run(_onAchievementCompleted);
    if (_isCloudSaveLoaded) Run(_onCloudSaveLoaded);
}

// ---- restore from achievements ---------------------------------------------------

void GameCenterManager::_OnLoadAchievements(const platform::AchievementList& achievements) {
    if (!achievements) return;
    ProfileManager& profile = ProfileManager::Instance();
    const ServicesConfig& ids = ServicesConfig::Current();

    // The enumerators index the running array, so their order must match its initialiser.
    enum Value { Small, Large, Challenge, Endless, LimitedTime, TimeBomb };
    int running[6] = {profile.RewardSmallLevel(), profile.RewardLargeLevel(), profile.ChallengeLevel(),
                      profile.EndlessLevel(),     profile.LimitedTimeLevel(), profile.TimeBombLevel()};
    struct Row {
        Value value;
        int threshold;
    };
    // Maps an achievement id to the value it proves and the threshold it stands for. An id
    // configured twice keeps the row added last.
    std::map<std::string, Row> rows;
    auto addLevels = [&rows](const std::vector<std::string>& group, const std::vector<int>& thresholds, Value v) {
        // The shorter of the two lists sets the count, so surplus ids or thresholds are ignored.
        for (std::size_t k = 0; k < group.size() && k < thresholds.size(); ++k) rows[group[k]] = Row{v, thresholds[k]};
    };
    addLevels(ids.Challenge, kChallenge, Challenge);
    addLevels(ids.Endless, kEndless, Endless);
    addLevels(ids.LimitedTime, kLimited, LimitedTime);
    addLevels(ids.TimeBomb, kLimited, TimeBomb);
    auto addChest = [&rows](const std::string& id, Value v, int threshold) {
        if (!id.empty()) rows[id] = Row{v, threshold};
    };
    addChest(ids.SmallChest.First, Small, 1);
    if (ids.SmallChest.Incremental.size() >= 2) {
        addChest(ids.SmallChest.Incremental[0], Small, 5);
        addChest(ids.SmallChest.Incremental[1], Small, 10);
    }
    addChest(ids.LargeChest.First, Large, 1);
    if (ids.LargeChest.Incremental.size() >= 3) {
        addChest(ids.LargeChest.Incremental[1], Large, 5);
        addChest(ids.LargeChest.Incremental[2], Large, 10);
    }

    for (const auto& achievement : *achievements) {
        if (!achievement.isCompleted) continue;
        auto it = rows.find(achievement.id);
        if (it == rows.end()) continue;
        const Row& row = it->second;
        // Levels only rise here, so the list may come in any order. With Challenge at 1 and
        // completed achievements for 2, 10 and 5, the level goes to 3, then to 11, and the last
        // one is skipped because 11 is greater than 5.
        if (running[row.value] > row.threshold) continue;
        // One above the threshold, because _PostLevel unlocks an id only when the level is greater
        // than its threshold. A level restored this way therefore qualifies for the same
        // achievement again.
        const int level = row.threshold + 1;
        running[row.value] = level;
        switch (row.value) {
            case Small: profile.SetRewardSmallLevel(level); break;
            case Large: profile.SetRewardLargeLevel(level); break;
            case Challenge: profile.SetChallengeLevel(level); break;
            case Endless: profile.SetEndlessLevel(level); break;
            case LimitedTime: profile.SetLimitedTimeLevel(level); break;
            case TimeBomb: profile.SetTimeBombLevel(level); break;
        }
    }
    // The profile may already hold a level above 9; otherwise it takes a completed threshold of 10
    // or more. A threshold of 10 restores as 11 and counts, while 5 restores as 6 and does not.
    // The chest values are left out of this test.
    if (running[Challenge] > 9 || running[Endless] > 9 || running[LimitedTime] > 9 || running[TimeBomb] > 9) {
        profile.SetShowNormalRulePopup(0);
    }
    // With this cleared, a later _OnAuthenticated skips the restore and goes straight to
    // _EndAchievementStep.
    profile.SetIsLoadProfileFromAchievement(false);
    // Raised whenever a list has been processed, even if no level changed.
    IsHasChangeProfile = true;
    _EndAchievementStep();
}

// ---- cloud store -------------------------------------------------------------------

void GameCenterManager::Synchronize() { Cloud().Synchronize(); }
bool GameCenterManager::GetBool(const std::string& key) { return Cloud().GetBool(key); }
void GameCenterManager::SetBool(const std::string& key, bool value) { Cloud().SetBool(key, value); }
std::int64_t GameCenterManager::GetLong(const std::string& key) { return Cloud().GetLong(key); }
std::int64_t GameCenterManager::GetLong(const std::string& key, std::int64_t defaultValue) {
    // Tests for the key rather than the value, so a stored 0 comes back as 0 and not as the
    // default.
    return Cloud().HasKey(key) ? Cloud().GetLong(key) : defaultValue;
}
void GameCenterManager::SetLong(const std::string& key, std::int64_t value) { Cloud().SetLong(key, value); }

// ---- screens -----------------------------------------------------------------------

void GameCenterManager::ShowAchievement() {
    if (Service().IsAuthenticated()) {
        Service().ShowAchievementsUI();
        return;
    }
    // The screen opens from the callback once sign-in succeeds; if it fails, nothing is shown.
    Service().Authenticate([](bool isSuccess, std::string) {
        if (isSuccess) Service().ShowAchievementsUI();
    });
}

void GameCenterManager::ShowLeaderboard() {
    if (Service().IsAuthenticated()) {
        Service().ShowLeaderboardUI();
        return;
    }
    Service().Authenticate([](bool isSuccess, std::string) {
        if (isSuccess) Service().ShowLeaderboardUI();
    });
}

// ---- achievements ------------------------------------------------------------------

const std::vector<int>& GameCenterManager::Thresholds(EGameMode mode) {
    switch (mode) {
        case EGameMode::Challenge: return kChallenge;
        case EGameMode::Endless: return kEndless;
        // Limited time and time bomb share this table, so a change to it moves both.
        default: return kLimited;
    }
}

// Unlocks the ids whose thresholds the level has passed, sending them again on each call because
// nothing records what was sent. On the challenge table, level 11 unlocks the ids for 2, 5 and 10
// and stops at 20. Level 10 stops at 10, since reaching a threshold is not yet passing it.
void GameCenterManager::_PostLevel(const std::vector<std::string>& ids, const std::vector<int>& thresholds,
                                   int level) {
    for (std::size_t k = 0; k < ids.size() && k < thresholds.size(); ++k) {
        if (level <= thresholds[k]) break;
        Service().UnlockAchievement(ids[k]);
    }
}

void GameCenterManager::_PostCounter(const std::string& lucky, int luckyLimit, const std::string& first,
                                     const std::vector<std::string>& incremental) {
    // The draw comes before the test for an id, so the generator advances on each call whether or
    // not a lucky achievement is configured. A limit of 9 accepts the draws 0 to 9, which is 10 in
    // 10000 or 0.1 percent; a limit of 499 gives 5 percent.
    if (Rng().Range(0, 10000) <= luckyLimit && !lucky.empty()) Service().UnlockAchievement(lucky);
    if (!first.empty()) Service().UnlockAchievement(first);
    // All the incremental ids of the group move by one step per event, so goals of different
    // length advance side by side.
    for (const auto& id : incremental) Service().IncrementAchievement(id, 1, [](bool) {});
}

void GameCenterManager::PostAchievementChallenge() {
    // The level is read from the profile at the time of the call, so a new level has to be stored
    // there before posting.
    _PostLevel(ServicesConfig::Current().Challenge, kChallenge, ProfileManager::Instance().ChallengeLevel());
}

void GameCenterManager::PostAchievementEndless() {
    _PostLevel(ServicesConfig::Current().Endless, kEndless, ProfileManager::Instance().EndlessLevel());
}

void GameCenterManager::PostAchievementLimitedTime() {
    _PostLevel(ServicesConfig::Current().LimitedTime, kLimited, ProfileManager::Instance().LimitedTimeLevel());
}

void GameCenterManager::PostAchievementTimeBomb() {
    _PostLevel(ServicesConfig::Current().TimeBomb, kLimited, ProfileManager::Instance().TimeBombLevel());
}

void GameCenterManager::PostAchievementPlay() {
    const auto& g = ServicesConfig::Current().Play;
    _PostCounter(g.Lucky, LUCKY_PLAY, g.First, g.Incremental);
}

void GameCenterManager::PostAchievementFreeGiftHunter() {
    const auto& g = ServicesConfig::Current().FreeGift;
    _PostCounter(g.Lucky, LUCKY_FREE_GIFT, g.First, g.Incremental);
}

// Blue chests use the small chest group and pink ones the large group. Both roll for the same
// LuckyChest id, with limits of 499 and 999, so the chances are 5 and 10 percent.
void GameCenterManager::PostAchievementBlueChestHunter() {
    const auto& c = ServicesConfig::Current();
    _PostCounter(c.LuckyChest, LUCKY_SMALL_CHEST, c.SmallChest.First, c.SmallChest.Incremental);
}

void GameCenterManager::PostAchievementPinkChestHunter() {
    const auto& c = ServicesConfig::Current();
    _PostCounter(c.LuckyChest, LUCKY_LARGE_CHEST, c.LargeChest.First, c.LargeChest.Incremental);
}

void GameCenterManager::PostAchievementGoldenHand() {
    const auto& g = ServicesConfig::Current().ItemUse;
    _PostCounter(g.Lucky, LUCKY_ITEM_USE, g.First, g.Incremental);
}

// ---- the catalogue ------------------------------------------------------------------

std::vector<GameCenterManager::AchievementEntry> GameCenterManager::AchievementCatalog() {
    const ServicesConfig& c = ServicesConfig::Current();
    std::vector<AchievementEntry> out;
    auto levels = [&out](const std::vector<std::string>& ids, const std::vector<int>& thresholds, const char* key) {
        // A level entry carries its threshold as the count and 0 as total steps, which marks it as
        // not incremental.
        for (std::size_t k = 0; k < ids.size() && k < thresholds.size(); ++k) out.push_back({ids[k], key, thresholds[k], 0});
    };
    levels(c.Challenge, kChallenge, "ACHIEVEMENT_CHALLENGE");
    levels(c.Endless, kEndless, "ACHIEVEMENT_ENDLESS");
    levels(c.LimitedTime, kLimited, "ACHIEVEMENT_LIMITED_TIME");
    levels(c.TimeBomb, kLimited, "ACHIEVEMENT_TIME_BOMB");
    auto single = [&out](const std::string& id, const char* key) {
        if (!id.empty()) out.push_back({id, key, 0, 0});
    };
    auto group = [&](const CounterGroup& g, const char* lucky, const char* first, const char* incremental) {
        // The chest groups pass null here because the LuckyChest id they share is added once by a
        // separate call below.
        if (lucky != nullptr) single(g.Lucky, lucky);
        single(g.First, first);
        for (std::size_t k = 0; k < g.Incremental.size(); ++k) {
            // An incremental id without a configured step count gets 1, since 0 would mark it as a
            // plain achievement.
            const int steps = k < g.Steps.size() ? g.Steps[k] : 1;
            out.push_back({g.Incremental[k], incremental, steps, steps});
        }
    };
    group(c.Play, "ACHIEVEMENT_PLAY_LUCKY", "ACHIEVEMENT_PLAY_FIRST", "ACHIEVEMENT_PLAY");
    group(c.FreeGift, "ACHIEVEMENT_FREE_GIFT_LUCKY", "ACHIEVEMENT_FREE_GIFT_FIRST", "ACHIEVEMENT_FREE_GIFT");
    group(c.SmallChest, nullptr, "ACHIEVEMENT_SMALL_CHEST_FIRST", "ACHIEVEMENT_SMALL_CHEST");
    group(c.LargeChest, nullptr, "ACHIEVEMENT_LARGE_CHEST_FIRST", "ACHIEVEMENT_LARGE_CHEST");
    single(c.LuckyChest, "ACHIEVEMENT_CHEST_LUCKY");
    group(c.ItemUse, "ACHIEVEMENT_ITEM_USE_LUCKY", "ACHIEVEMENT_ITEM_USE_FIRST", "ACHIEVEMENT_ITEM_USE");
    return out;
}

std::vector<GameCenterManager::LeaderboardEntry> GameCenterManager::LeaderboardCatalog() {
    const ServicesConfig& c = ServicesConfig::Current();
    std::vector<LeaderboardEntry> out;
    for (const auto& [id, key] : {std::pair{c.LeaderboardChallenge, "LEADERBOARD_CHALLENGE"},
                                  std::pair{c.LeaderboardEndless, "LEADERBOARD_ENDLESS"},
                                  std::pair{c.LeaderboardLimitedTime, "LEADERBOARD_LIMITED_TIME"},
                                  std::pair{c.LeaderboardTimeBomb, "LEADERBOARD_TIME_BOMB"}}) {
        // A board without an id is left out, so the result can hold fewer than four entries.
        if (!id.empty()) out.push_back({id, key});
    }
    return out;
}

std::vector<platform::AchievementDefinition> GameCenterManager::AchievementDefinitions() {
    std::vector<platform::AchievementDefinition> out;
    // Derived from the catalogue, so the definitions carry the same ids and step counts as the
    // entries listed there.
    for (const auto& e : AchievementCatalog()) out.push_back({e.id, e.totalSteps});
    return out;
}

std::vector<std::string> GameCenterManager::LeaderboardIds() {
    std::vector<std::string> out;
    for (const auto& e : LeaderboardCatalog()) out.push_back(e.id);
    return out;
}

// ---- leaderboards ------------------------------------------------------------------

namespace {
void Report(const std::string& id, std::int64_t score) {
    if (id.empty()) return;  // no id configured: logged when the configuration was read
    // The result is dropped, so a score that could not be sent is not retried from here.
    GameCenterManager::Service().ReportScore(id, score, [](bool) {});
}
}  // namespace

void GameCenterManager::PostLeaderboardChallenge() {
    Report(ServicesConfig::Current().LeaderboardChallenge, ProfileManager::Instance().ChallengeLevel() - 1);
}

void GameCenterManager::PostLeaderboardEndless() {
    Report(ServicesConfig::Current().LeaderboardEndless, ProfileManager::Instance().EndlessLevel());
}

void GameCenterManager::PostLeaderboardLimitedTime() {
    Report(ServicesConfig::Current().LeaderboardLimitedTime, ProfileManager::Instance().LimitedTimeLevel());
}

void GameCenterManager::PostLeaderboardTimeBomb() {
    Report(ServicesConfig::Current().LeaderboardTimeBomb, ProfileManager::Instance().TimeBombLevel());
}
