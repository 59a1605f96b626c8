// The persisted player profile. It keeps no copy: every property reads or
// writes the preference store at once. Progress setters also report to
// analytics, post achievements and leaderboard scores, and write the value
// to the cloud copy; SyncCloudProfile reconciles the two copies at start.
//
// Counters marked scrambled are stored as MyEncryptedNumber.EncryptInt of
// the value; timestamps as decimal text; saved games as the text of
// GameSaveModel.Serialize (the empty text for none).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/GameEnums.h"
#include "data/GameSaveModel.h"
#include "data/LevelModel.h"
#include "data/ProfileReporting.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/Preferences.h"

struct ProfileManagerContext {
    // Required; without one the profile lives in memory for the run (logged).
    platform::PreferenceStore* Preferences = nullptr;
    // The cloud copy; none skips every cloud write and the reconciliation.
    platform::CloudKeyValueStore* Cloud = nullptr;
    IUserPropertyReporter* UserProperties = nullptr;
    IAchievementReporter* Achievements = nullptr;
    ILeaderboardReporter* Leaderboards = nullptr;
    IProfileChangeReporter* ProfileChange = nullptr;
    // The number of background pictures that bounds ThemeBackgroundQuantity;
    // default the static data's count.
    std::function<int()> BackgroundQuantity;
    // Shows a short message to the player (the game's toast); none only logs.
    std::function<void(const std::string& text)> ShowMessage;
};

class ProfileManager {
public:
    static constexpr int MAX_STAR = 999999;
    static constexpr int MAX_ITEM = 99;
    // The longest wait for a free gift that a remote value may ask for: 30 days.
    static constexpr std::int64_t MAX_FREE_GIFT_SECOND = 30LL * 24 * 3600;

    // A flush that fails (a full disk, a read-only folder) keeps the profile
    // in memory, tells the player once (until a flush succeeds again) with the
    // text of this key, and is tried again every FLUSH_RETRY_SECONDS of real
    // time while an engine runs, as well as by every later flushing setter.
    static constexpr const char* KEY_PROGRESS_NOT_SAVED = "TOAST_PROGRESS_NOT_SAVED";
    static constexpr double FLUSH_RETRY_SECONDS = 10.0;

    explicit ProfileManager(ProfileManagerContext context);
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // The process-wide profile, made at the first call on the running
    // engine's preference store and the context set by SetDefaultContext.
    static ProfileManager& Instance();
    static bool HasInstance();
    static void SetDefaultContext(ProfileManagerContext context);
    static void SetInstance(std::unique_ptr<ProfileManager> instance);

    // The services layer plugs in its pieces; none drops that kind of report.
    void SetCloud(platform::CloudKeyValueStore* cloud) { _context.Cloud = cloud; }
    void SetUserPropertyReporter(IUserPropertyReporter* reporter) { _context.UserProperties = reporter; }
    void SetAchievementReporter(IAchievementReporter* reporter) { _context.Achievements = reporter; }
    void SetLeaderboardReporter(ILeaderboardReporter* reporter) { _context.Leaderboards = reporter; }
    void SetProfileChangeReporter(IProfileChangeReporter* reporter) { _context.ProfileChange = reporter; }
    void SetShowMessage(std::function<void(const std::string&)> show) { _context.ShowMessage = std::move(show); }

    // Whether the last flush failed (the profile waits in memory for a retry).
    bool IsSaveFailing() const { return _isSaveFailing; }

    // ---- mode levels (scrambled, default 1) ----
    int ChallengeLevel() const;
    void SetChallengeLevel(int level);
    int EndlessLevel() const;
    void SetEndlessLevel(int level);
    int LimitedTimeLevel() const;
    void SetLimitedTimeLevel(int level);
    int TimeBombLevel() const;
    void SetTimeBombLevel(int level);

    // ---- chests (scrambled) ----
    int RewardSmallLevel() const;
    void SetRewardSmallLevel(int level);
    int RewardLargeLevel() const;
    void SetRewardLargeLevel(int level);
    int RewardSmallProgress() const;
    void SetRewardSmallProgress(int progress);
    int RewardLargeProgress() const;
    void SetRewardLargeProgress(int progress);

    // ---- stars and items (scrambled; items -1 while locked) ----
    int Star() const;
    void SetStar(int star);
    int ItemShuffle() const;
    void SetItemShuffle(int quantity);
    int ItemSearch() const;
    void SetItemSearch(int quantity);
    int ItemExtraTime() const;
    void SetItemExtraTime(int quantity);
    int ItemDestroyBomb() const;
    void SetItemDestroyBomb(int quantity);
    // The Rocket item.
    int ItemBomb() const;
    void SetItemBomb(int quantity);

    // ---- item use counters (plain) ----
    int UseItemShuffle() const;
    void SetUseItemShuffle(int quantity);
    int UseItemSearch() const;
    void SetUseItemSearch(int quantity);
    int UseItemExtraTime() const;
    void SetUseItemExtraTime(int quantity);
    int UseItemDestroyBomb() const;
    void SetUseItemDestroyBomb(int quantity);
    int UseItemBomb() const;
    void SetUseItemBomb(int quantity);

    // ---- other counters ----
    int WatchExtraMoneyQuantity() const;
    void SetWatchExtraMoneyQuantity(int quantity);
    int PlayGameQuantity() const;
    void SetPlayGameQuantity(int quantity);
    int FreeGiftQuantity() const;
    void SetFreeGiftQuantity(int quantity);
    std::int64_t FreeGiftTimestamp() const;
    void SetFreeGiftTimestamp(std::int64_t timestamp);
    // The next free gift `seconds` after `nowUnixTime` (milliseconds), reckoned
    // in 64 bits; a wait below 0 or above MAX_FREE_GIFT_SECOND is logged and
    // clamped into that range.
    void SetFreeGiftAfterSeconds(std::int64_t nowUnixTime, std::int64_t seconds);
    int OfferRating() const;
    void SetOfferRating(int stage);

    // ---- themes ----
    int ThemeBackgroundIndex() const;
    void SetThemeBackgroundIndex(int index);
    int ThemeBackgroundQuantity() const;
    void SetThemeBackgroundQuantity(int quantity);
    int ThemePieceIndex() const;
    void SetThemePieceIndex(int index);
    int ThemePieceQuantity() const;
    void SetThemePieceQuantity(int quantity);
    int ThemeLineIndex() const;
    void SetThemeLineIndex(int index);
    int ThemeLineQuantity() const;
    void SetThemeLineQuantity(int quantity);

    // ---- settings and flags ----
    bool IsNotification() const;
    void SetIsNotification(bool isOn);
    bool IsShake() const;
    void SetIsShake(bool isOn);
    bool IsLoadProfileFromAchievement() const;
    void SetIsLoadProfileFromAchievement(bool isPending);
    int MusicIndex() const;
    void SetMusicIndex(int index);

    // ---- rule popups, suggestions, streaks (plain, no flush) ----
    int ShowNormalRulePopup() const;
    void SetShowNormalRulePopup(int count);
    int ShowLockRulePopup() const;
    void SetShowLockRulePopup(int count);
    int SuggestItemSearchOrShuffle() const;
    void SetSuggestItemSearchOrShuffle(int count);
    int SuggestItemExtraTime() const;
    void SetSuggestItemExtraTime(int count);
    int SuggestItemDestroyBomb() const;
    void SetSuggestItemDestroyBomb(int count);
    int CountChallengeDefeatStreak() const;
    void SetCountChallengeDefeatStreak(int count);
    int CountLimitedTimeDefeatStreak() const;
    void SetCountLimitedTimeDefeatStreak(int count);

    // ---- saved games (no flush) ----
    std::optional<GameSaveModel> ChallengeSave() const;
    void SetChallengeSave(const std::optional<GameSaveModel>& save);
    std::optional<GameSaveModel> EndlessSave() const;
    void SetEndlessSave(const std::optional<GameSaveModel>& save);
    std::optional<GameSaveModel> LimitedTimeSave() const;
    void SetLimitedTimeSave(const std::optional<GameSaveModel>& save);
    std::optional<GameSaveModel> TimeBombSave() const;
    void SetTimeBombSave(const std::optional<GameSaveModel>& save);

    // ---- by kind ----
    int GetItem(EGameItemType type) const;
    void SetItem(EGameItemType type, int quantity);
    void UseItem(EGameItemType type, int quantity);
    int GetLevel(EGameMode mode) const;
    void SetLevel(EGameMode mode, int level);
    int GetHighestLevel() const;
    // The mode's saved game; none when there is none, when its text does not
    // read, when it was saved in another mode or its timestamp is 0 or less.
    std::optional<GameSaveModel> LoadGame(EGameMode mode) const;
    // The same, and none when it does not fit the level about to be played;
    // a bomb cell without a tile is cleared.
    std::optional<GameSaveModel> LoadGame(EGameMode mode, const LevelModel& level) const;
    // Stores the mode's saved game (none clears it) without flushing.
    void SaveGame(EGameMode mode, const std::optional<GameSaveModel>& gameSaveModel);
    // Makes every value set so far durable (the saved game with the star
    // balance and counters it goes with).
    void Flush() { _Flush(); }
    void SetThemeIndex(EThemeType type, int index);

    // Reconciles the profile with its cloud copy; always false. A cloud mode
    // level outside 1..MAX_LEVEL is damaged: it is logged and the local level
    // of that mode stands in for it, so it neither wins nor is adopted.
    // Adopting the cloud copy posts the level achievements and leaderboards
    // again (they only unlock what the levels prove) but not the counter
    // achievements, which would count the adopted games, gifts and chests as
    // earned now.
    bool SyncCloudProfile();
    // Keeps cloud writes back until the next SyncCloudProfile: a run must not
    // write its copy over the cloud's before it has compared the two. The
    // writes kept back reach the cloud when the local profile stays, and are
    // dropped when the cloud copy (or a first full write) replaces them.
    void HoldCloudWrites();
    bool IsHoldingCloudWrites() const { return _isCloudHeld; }

    static constexpr int MAX_LEVEL = 1'000'000;

private:
    void _WriteProfileToCloud();
    // Whether the cloud copy replaced the local profile.
    bool _ReadProfileFromCloud();

    platform::PreferenceStore& _Store() const;
    int _GetScrambled(const char* key, int defaultValue) const;
    void _SetScrambled(const char* key, int value);
    int _GetPlain(const char* key, int defaultValue) const;
    void _SetPlain(const char* key, int value);
    bool _GetFlag(const char* key, bool defaultValue) const;
    void _SetFlag(const char* key, bool value);
    void _Flush();
    void _Cloud(const char* key, std::int64_t value);
    std::optional<GameSaveModel> _GetSave(const char* key) const;
    void _SetSave(const char* key, const std::optional<GameSaveModel>& save);

    void _ScheduleFlushRetry();

    ProfileManagerContext _context;
    std::unique_ptr<platform::MemoryPreferenceStore> _fallbackPreferences;
    bool _isSaveFailing = false;
    bool _isRetryScheduled = false;
    // Lets a pending retry know that the profile is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _isCloudHeld = false;
    std::map<std::string, std::int64_t> _heldCloud;
    bool _isAdoptingCloud = false;
};
