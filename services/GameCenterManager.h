// The games-service facade: sign-in, the start-up achievement step (with the
// restore of progress from completed achievements on the first run), the
// cloud store's synchronisation, achievements and leaderboard scores posted
// from the profile's values, and the service's own screens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "data/ProfileReporting.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/GamesService.h"
#include "platform/Random.h"

class GameCenterManager {
public:
    using Callback = std::function<void()>;

    // Lucky-roll limits: the lucky achievement unlocks when a draw from
    // 0..9999 is at most the limit.
    static constexpr int LUCKY_PLAY = 9;
    static constexpr int LUCKY_FREE_GIFT = 499;
    static constexpr int LUCKY_SMALL_CHEST = 499;
    static constexpr int LUCKY_LARGE_CHEST = 999;
    static constexpr int LUCKY_ITEM_USE = 99;

    // Raised when the stored progress was replaced (restore or cloud copy);
    // the main menu refreshes its level labels and clears it.
    static inline bool IsHasChangeProfile = false;

    GameCenterManager() = delete;

    // ---- wiring ----
    static void SetService(platform::GamesService* service);
    static platform::GamesService& Service();
    // The cloud key-value store the profile mirrors to (none: a process-wide local one).
    static void SetCloud(platform::CloudKeyValueStore* cloud);
    static platform::CloudKeyValueStore& Cloud();
    // The generator of the lucky rolls (none: the engine's default).
    static void SetRandom(platform::Random* random);
    // Forgets the start-up flags and callbacks, as at process start (tests).
    static void Reset();
    static IAchievementReporter& AchievementHook();
    static ILeaderboardReporter& LeaderboardHook();
    static IProfileChangeReporter& ProfileChangeHook();

    // ---- start-up ----
    static void Initialize(Callback onAchievementCompleted, Callback onCloudSaveLoaded);
    static bool IsAchievementLoaded() { return _isAchievementLoaded; }
    static bool IsCloudSaveLoaded() { return _isCloudSaveLoaded; }

    // ---- cloud store ----
    static void Synchronize();
    static bool GetBool(const std::string& key);
    static void SetBool(const std::string& key, bool value);
    static std::int64_t GetLong(const std::string& key);
    static std::int64_t GetLong(const std::string& key, std::int64_t defaultValue);
    static void SetLong(const std::string& key, std::int64_t value);

    // ---- screens ----
    static void ShowAchievement();
    static void ShowLeaderboard();

    // ---- achievements and leaderboards ----
    static void PostAchievementChallenge();
    static void PostAchievementEndless();
    static void PostAchievementLimitedTime();
    static void PostAchievementTimeBomb();
    static void PostAchievementPlay();
    static void PostAchievementFreeGiftHunter();
    static void PostAchievementBlueChestHunter();
    static void PostAchievementPinkChestHunter();
    static void PostAchievementGoldenHand();
    static void PostLeaderboardChallenge();
    static void PostLeaderboardEndless();
    static void PostLeaderboardLimitedTime();
    static void PostLeaderboardTimeBomb();

    // The level thresholds of a mode's achievements, in posting order.
    static const std::vector<int>& Thresholds(EGameMode mode);

    // ---- what the service defines, and its screens list ----
    struct AchievementEntry {
        std::string id;
        // Localization key of the title; its "{0}" is `count`.
        std::string titleKey;
        int count = 0;
        // Steps to complete an incremental achievement; 0 for the others.
        int totalSteps = 0;
    };
    // Every configured achievement: the four modes' levels, then the counter
    // groups (games, free gifts, blue and pink chests, the chests' lucky one,
    // item use), each lucky, first, then incremental.
    static std::vector<AchievementEntry> AchievementCatalog();
    struct LeaderboardEntry {
        std::string id;
        std::string titleKey;
    };
    static std::vector<LeaderboardEntry> LeaderboardCatalog();
    // The catalogue as the service's definitions.
    static std::vector<platform::AchievementDefinition> AchievementDefinitions();
    static std::vector<std::string> LeaderboardIds();

    // The restore of progress from the player's achievements (none: the load failed).
    static void _OnLoadAchievements(const platform::AchievementList& achievements);

private:
    static void _OnAuthenticated();
    static void _OnSynchronizeComplete();
    static void _EndAchievementStep();
    static void _PostLevel(const std::vector<std::string>& ids, const std::vector<int>& thresholds, int level);
    static void _PostCounter(const std::string& lucky, int luckyLimit, const std::string& first,
                             const std::vector<std::string>& incremental);

    static inline bool _isAchievementLoaded = false;
    static inline bool _isCloudSaveLoaded = false;
    static inline Callback _onAchievementCompleted;
    static inline Callback _onCloudSaveLoaded;
    static inline int _syncListenerId = 0;
    static inline platform::CloudKeyValueStore* _syncStore = nullptr;
};
