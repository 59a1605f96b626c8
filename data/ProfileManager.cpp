/*
 * Keeps the player's profile (levels, stars, items, chests, themes, settings and saved games) in a
 * key-value preference store and mirrors part of it to a cloud store. A typical counter setter
 * bounds its value, tells the plugged-in reporters, writes the store, flushes it and then passes
 * the value to the cloud; getters read the store each time, so no value is cached here. A failed
 * flush is reported once and retried on a timer until one succeeds. At start, HoldCloudWrites
 * parks cloud writes until SyncCloudProfile has decided whether the cloud copy or the local
 * profile wins.
 */
#include "data/ProfileManager.h"

#include <algorithm>
#include <array>

#include "content/MyLocalizationManager.h"
#include "data/DataManager.h"
#include "foundation/MyEncryptedNumber.h"
#include "foundation/MyLogger.h"
#include "foundation/MyUtilitiesConvert.h"
#include "platform/Engine.h"

namespace {

constexpr std::string_view CLASS_NAME = "ProfileManager";

// A function-local static is built on first use, so the slot is ready even when another file's
// static initialiser asks for it.
std::unique_ptr<ProfileManager>& InstanceSlot() {
    static std::unique_ptr<ProfileManager> instance;
    return instance;
}

// Read when Instance() has to create a profile, so a context put here later does not reach a
// profile that already exists.
ProfileManagerContext& DefaultContextSlot() {
    static ProfileManagerContext context;
    return context;
}

// Flag kept in the cloud store itself: set once a full profile has been written there, so that a
// later sync knows there is something to read.
constexpr const char* KEY_IS_CAN_READ = "IsCanRead";

}  // namespace

// Reports go to whichever reporter is plugged in; none drops them.
#define QM_REPORT(reporter, call)                        \
    do {                                                 \
        if (_context.reporter != nullptr) _context.reporter->call; \
    } while (false)

// The check reads the _context member because the parameter has already been moved from. Creating
// the fallback here is what lets _Store() return a reference on every path.
ProfileManager::ProfileManager(ProfileManagerContext context) : _context(std::move(context)) {
    if (_context.Preferences == nullptr) {
        MyLogger::Error(CLASS_NAME, "ProfileManager", "no preference store; the profile lives in memory for this run");
        _fallbackPreferences = std::make_unique<platform::MemoryPreferenceStore>();
    }
}

// Builds the profile on the first call after start or after SetInstance(nullptr). The default
// context is copied, not moved, so a later rebuild starts from the same settings.
ProfileManager& ProfileManager::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) {
        ProfileManagerContext context = DefaultContextSlot();
        // A store given in the default context wins over the engine's. With neither, Preferences
        // stays null and the constructor falls back to the in-memory store.
        if (context.Preferences == nullptr && platform::Engine::HasCurrent()) {
            context.Preferences = &platform::Engine::Current().Preferences();
        }
        slot = std::make_unique<ProfileManager>(std::move(context));
    }
    return *slot;
}

bool ProfileManager::HasInstance() { return InstanceSlot() != nullptr; }

void ProfileManager::SetDefaultContext(ProfileManagerContext context) { DefaultContextSlot() = std::move(context); }

// Replacing or clearing the instance destroys the previous one, so references obtained earlier
// from Instance() must not be used afterwards.
void ProfileManager::SetInstance(std::unique_ptr<ProfileManager> instance) { InstanceSlot() = std::move(instance); }

// ---- storage primitives ----------------------------------------------------

platform::PreferenceStore& ProfileManager::_Store() const {
    return _context.Preferences != nullptr ? *_context.Preferences : *_fallbackPreferences;
}

// The default is scrambled before it goes to the store because the result is always unscrambled: a
// missing key and a stored one then take the same path, and a missing ChallengeLevel comes out as
// 1.
int ProfileManager::_GetScrambled(const char* key, int defaultValue) const {
    return MyEncryptedNumber::DecryptInt(_Store().GetInt(key, MyEncryptedNumber::EncryptInt(defaultValue)));
}

void ProfileManager::_SetScrambled(const char* key, int value) {
    _Store().SetInt(key, MyEncryptedNumber::EncryptInt(value));
}

int ProfileManager::_GetPlain(const char* key, int defaultValue) const { return _Store().GetInt(key, defaultValue); }

void ProfileManager::_SetPlain(const char* key, int value) { _Store().SetInt(key, value); }

// Exactly 1 counts as true; any other stored number, such as 2, reads as false whatever the
// default is.
bool ProfileManager::_GetFlag(const char* key, bool defaultValue) const {
    return _Store().GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ProfileManager::_SetFlag(const char* key, bool value) { _Store().SetInt(key, value ? 1 : 0); }

// _isSaveFailing marks a run of failed flushes. It makes the log entry and the player's message
// appear on the first failure alone, and the first success ends the run and logs the recovery.
void ProfileManager::_Flush() {
    if (_Store().Flush()) {
        if (_isSaveFailing) MyLogger::Info(CLASS_NAME, "_Flush", "the profile is saved again");
        _isSaveFailing = false;
        return;
    }
    // The flag is raised before ShowMessage is called, so a flush triggered from within the
    // message does not report the failure a second time.
    if (!_isSaveFailing) {
        _isSaveFailing = true;
        MyLogger::Error(CLASS_NAME, "_Flush",
                        "the profile could not be saved; it is kept in memory and saved again as soon as it can be");
        if (_context.ShowMessage) {
            // The localised text is looked up only while an engine is running; otherwise the
            // message shows the key itself.
            const bool haveTable = platform::Engine::HasCurrent();
            _context.ShowMessage(haveTable ? MyLocalizationManager::Instance()->LoadKey(KEY_PROGRESS_NOT_SAVED)
                                           : std::string(KEY_PROGRESS_NOT_SAVED));
        }
    }
    // Outside the first-failure block on purpose: every failed flush asks for another try, and
    // _ScheduleFlushRetry ignores the request when one is already waiting.
    _ScheduleFlushRetry();
}

// Keeps at most one retry pending however many setters fail in between. Without an engine there is
// no timer, and the next setter that flushes is the next attempt.
void ProfileManager::_ScheduleFlushRetry() {
    if (_isRetryScheduled || !platform::Engine::HasCurrent()) return;
    _isRetryScheduled = true;
    // The timer may fire after this profile is gone. The weak pointer is checked before `this` is
    // touched, so the callback then ends without using a destroyed object.
    std::weak_ptr<bool> alive = _alive;
    platform::Engine::Current().AfterRealtime(FLUSH_RETRY_SECONDS, [this, alive] {
        if (alive.expired()) return;
        // Cleared before flushing, otherwise a retry that fails again could not schedule the one
        // after it.
        _isRetryScheduled = false;
        // A setter may have flushed successfully while the timer ran, in which case nothing is
        // left to do.
        if (_isSaveFailing) _Flush();
    });
}

// While writes are held, the map keeps only the newest value per key: star counts of 5, 8 and 6
// set during the hold leave a single 6.
void ProfileManager::_Cloud(const char* key, std::int64_t value) {
    if (_context.Cloud == nullptr) return;
    if (_isCloudHeld) {
        _heldCloud[key] = value;
        return;
    }
    _context.Cloud->SetLong(key, value);
}

// ---- mode levels -------------------------------------------------------------

int ProfileManager::ChallengeLevel() const { return _GetScrambled("ChallengeLevel", 1); }
// The achievement and leaderboard calls carry no level, so they come after the write, when
// ChallengeLevel() already returns the new one. The setters of the other three modes keep the same
// order.
void ProfileManager::SetChallengeLevel(int level) {
    QM_REPORT(UserProperties, SetChallengeLevel(level));
    _SetScrambled("ChallengeLevel", level);
    _Flush();
    QM_REPORT(Achievements, PostAchievementChallenge());
    QM_REPORT(Leaderboards, PostLeaderboardChallenge());
    _Cloud("ChallengeLevel", level);
}

int ProfileManager::EndlessLevel() const { return _GetScrambled("EndlessLevel", 1); }
void ProfileManager::SetEndlessLevel(int level) {
    QM_REPORT(UserProperties, SetEndlessLevel(level));
    _SetScrambled("EndlessLevel", level);
    _Flush();
    QM_REPORT(Achievements, PostAchievementEndless());
    QM_REPORT(Leaderboards, PostLeaderboardEndless());
    _Cloud("EndlessLevel", level);
}

int ProfileManager::LimitedTimeLevel() const { return _GetScrambled("LimitedTimeLevel", 1); }
void ProfileManager::SetLimitedTimeLevel(int level) {
    QM_REPORT(UserProperties, SetLimitedTimeLevel(level));
    _SetScrambled("LimitedTimeLevel", level);
    _Flush();
    QM_REPORT(Achievements, PostAchievementLimitedTime());
    QM_REPORT(Leaderboards, PostLeaderboardLimitedTime());
    _Cloud("LimitedTimeLevel", level);
}

int ProfileManager::TimeBombLevel() const { return _GetScrambled("TimeBombLevel", 1); }
void ProfileManager::SetTimeBombLevel(int level) {
    QM_REPORT(UserProperties, SetTimeBombLevel(level));
    _SetScrambled("TimeBombLevel", level);
    _Flush();
    QM_REPORT(Achievements, PostAchievementTimeBomb());
    QM_REPORT(Leaderboards, PostLeaderboardTimeBomb());
    _Cloud("TimeBombLevel", level);
}

// ---- chests --------------------------------------------------------------------

int ProfileManager::RewardSmallLevel() const { return _GetScrambled("RewardSmallLevel", 1); }
void ProfileManager::SetRewardSmallLevel(int level) {
    QM_REPORT(UserProperties, SetRewardSmallLevel(level));
    _SetScrambled("RewardSmallLevel", level);
    _Flush();
    // Adopting a cloud profile sets the chest level without a chest being opened, so the
    // achievement is left out then. QM_REPORT expands to one do/while statement, which is why it
    // can follow an if without braces.
    if (!_isAdoptingCloud) QM_REPORT(Achievements, PostAchievementBlueChestHunter());
    _Cloud("RewardSmallLevel", level);
}

int ProfileManager::RewardLargeLevel() const { return _GetScrambled("RewardLargeLevel", 1); }
void ProfileManager::SetRewardLargeLevel(int level) {
    QM_REPORT(UserProperties, SetRewardLargeLevel(level));
    _SetScrambled("RewardLargeLevel", level);
    _Flush();
    if (!_isAdoptingCloud) QM_REPORT(Achievements, PostAchievementPinkChestHunter());
    _Cloud("RewardLargeLevel", level);
}

int ProfileManager::RewardSmallProgress() const { return _GetScrambled("RewardSmallProgress", 0); }
void ProfileManager::SetRewardSmallProgress(int progress) {
    _SetScrambled("RewardSmallProgress", progress);
    _Flush();
    _Cloud("RewardSmallProgress", progress);
}

int ProfileManager::RewardLargeProgress() const { return _GetScrambled("RewardLargeProgress", 0); }
void ProfileManager::SetRewardLargeProgress(int progress) {
    _SetScrambled("RewardLargeProgress", progress);
    _Flush();
    _Cloud("RewardLargeProgress", progress);
}

// ---- stars and items -------------------------------------------------------------

int ProfileManager::Star() const { return _GetScrambled("Star", 0); }
void ProfileManager::SetStar(int star) {
    // Capped before the report, so the reporter, the store and the cloud all receive the same
    // number.
    star = std::min(star, MAX_STAR);
    QM_REPORT(UserProperties, SetStar(star));
    _SetScrambled("Star", star);
    _Flush();
    _Cloud("Star", star);
}

// #Name turns the property name into the storage key and the cloud key, so renaming a property
// here makes it lose its stored value. Only the upper end is bounded, because -1 is the default of
// some items and has to pass through unchanged.
#define QM_ITEM_PROPERTY(Name, Default, Report)                  \
    int ProfileManager::Name() const { return _GetScrambled(#Name, Default); } \
    void ProfileManager::Set##Name(int quantity) {               \
        if (quantity > MAX_ITEM) quantity = MAX_ITEM;            \
        QM_REPORT(UserProperties, Report(quantity));             \
        _SetScrambled(#Name, quantity);                          \
        _Flush();                                                \
        _Cloud(#Name, quantity);                                 \
    }

// The second argument is what a profile without the key reads; it has to agree with the absent
// value of the same name in CloudEntries(). The third is the reporter method, whose name differs
// from the property's.
QM_ITEM_PROPERTY(ItemShuffle, 1, SetItemShuffleQuantity)
QM_ITEM_PROPERTY(ItemSearch, 1, SetItemSearchQuantity)
QM_ITEM_PROPERTY(ItemExtraTime, -1, SetItemExtraTimeQuantity)
QM_ITEM_PROPERTY(ItemDestroyBomb, -1, SetItemDestroyBombQuantity)
QM_ITEM_PROPERTY(ItemBomb, -1, SetItemBombQuantity)
#undef QM_ITEM_PROPERTY

#define QM_USE_PROPERTY(Name)                                    \
    int ProfileManager::Name() const { return _GetPlain(#Name, 0); } \
    void ProfileManager::Set##Name(int quantity) {               \
        if (quantity < 0) quantity = 1;                          \
        QM_REPORT(UserProperties, Set##Name(quantity));          \
        _SetPlain(#Name, quantity);                              \
        _Cloud(#Name, quantity);                                 \
    }

QM_USE_PROPERTY(UseItemShuffle)
QM_USE_PROPERTY(UseItemSearch)
QM_USE_PROPERTY(UseItemExtraTime)
QM_USE_PROPERTY(UseItemDestroyBomb)
QM_USE_PROPERTY(UseItemBomb)
#undef QM_USE_PROPERTY

// ---- other counters ------------------------------------------------------------

int ProfileManager::WatchExtraMoneyQuantity() const { return _GetScrambled("WatchExtraMoneyQuantity", 0); }
void ProfileManager::SetWatchExtraMoneyQuantity(int quantity) {
    QM_REPORT(UserProperties, SetAddStarQuantity(quantity));
    _SetScrambled("WatchExtraMoneyQuantity", quantity);
    _Flush();
    _Cloud("WatchExtraMoneyQuantity", quantity);
}

int ProfileManager::PlayGameQuantity() const { return _GetScrambled("PlayGameQuantity", 0); }
// Does not flush by itself; the value is carried out by the next setter that does. During cloud
// adoption the entries after this one in the list flush.
void ProfileManager::SetPlayGameQuantity(int quantity) {
    _SetScrambled("PlayGameQuantity", quantity);
    if (!_isAdoptingCloud) QM_REPORT(Achievements, PostAchievementPlay());
    _Cloud("PlayGameQuantity", quantity);
}

int ProfileManager::FreeGiftQuantity() const { return _GetPlain("FreeGiftQuantity", 0); }
void ProfileManager::SetFreeGiftQuantity(int quantity) {
    QM_REPORT(UserProperties, SetFreeGiftQuantity(quantity));
    _SetPlain("FreeGiftQuantity", quantity);
    _Flush();
    if (!_isAdoptingCloud) QM_REPORT(Achievements, PostAchievementFreeGiftHunter());
    _Cloud("FreeGiftQuantity", quantity);
}

// Kept as decimal text because the value is 64 bits wide and the integer calls used for the other
// values handle int. A missing key reads as "0", and text that is not a number is logged and also
// gives 0.
std::int64_t ProfileManager::FreeGiftTimestamp() const {
    const std::string text = _Store().GetString("FreeGiftTimestamp", "0");
    const auto value = MyUtilities::ParseInt64(text, INT64_MIN, INT64_MAX);
    if (!value) {
        MyLogger::Error(CLASS_NAME, "FreeGiftTimestamp", "the stored time \"" + text + "\" is not a number; 0 is used");
        return 0;
    }
    return *value;
}
void ProfileManager::SetFreeGiftTimestamp(std::int64_t timestamp) {
    _Store().SetString("FreeGiftTimestamp", std::to_string(timestamp));
    _Flush();
    _Cloud("FreeGiftTimestamp", timestamp);
}

void ProfileManager::SetFreeGiftAfterSeconds(std::int64_t nowUnixTime, std::int64_t seconds) {
    // Clamping comes before the multiplication below, so an extreme number of seconds cannot
    // overflow it. A negative wait becomes 0, which makes the stored time equal to now.
    const std::int64_t wait = std::clamp<std::int64_t>(seconds, 0, MAX_FREE_GIFT_SECOND);
    if (wait != seconds)
        MyLogger::Error(CLASS_NAME, "SetFreeGiftAfterSeconds",
                        "a gift wait of " + std::to_string(seconds) + " s is out of range; " + std::to_string(wait) +
                            " s is used");
    // The wait is turned into milliseconds, so nowUnixTime has to be in milliseconds too: a wait
    // of 60 s from 1000000 stores 1060000.
    SetFreeGiftTimestamp(nowUnixTime + wait * 1000);
}

int ProfileManager::OfferRating() const { return _GetPlain("OfferRating", 0); }
void ProfileManager::SetOfferRating(int stage) {
    _SetPlain("OfferRating", stage);
    _Flush();
    _Cloud("OfferRating", stage);
}

// ---- themes ----------------------------------------------------------------------

#define QM_THEME_PROPERTY(Name, Default, Bound)                  \
    int ProfileManager::Name() const { return _GetPlain(#Name, Default); } \
    void ProfileManager::Set##Name(int value) {                  \
        value = Bound;                                           \
        _SetPlain(#Name, value);                                 \
        _Flush();                                                \
        _Cloud(#Name, value);                                    \
    }

// The last argument is an expression over the setter's parameter `value`, pasted into its body, so
// it can also use _context. Indexes pass through as given, while quantities are capped:
// SetThemePieceQuantity(7) stores 3. The background cap is asked for on each call, from the
// context's callback when one is set and otherwise from DataManager.
QM_THEME_PROPERTY(ThemeBackgroundIndex, 0, value)
QM_THEME_PROPERTY(ThemeBackgroundQuantity, 2,
                  std::min(value, _context.BackgroundQuantity ? _context.BackgroundQuantity()
                                                              : DataManager::Instance().GetBackgroundQuantity()))
QM_THEME_PROPERTY(ThemePieceIndex, 0, value)
QM_THEME_PROPERTY(ThemePieceQuantity, 1, std::min(value, 3))
QM_THEME_PROPERTY(ThemeLineIndex, 0, value)
QM_THEME_PROPERTY(ThemeLineQuantity, 0, std::min(value, 5))
#undef QM_THEME_PROPERTY

// ---- settings and flags ------------------------------------------------------------

bool ProfileManager::IsNotification() const { return _GetFlag("Notification", true); }
// The settings and flags in this section stay in the local store; they are neither sent to the
// cloud nor listed in CloudEntries().
void ProfileManager::SetIsNotification(bool isOn) {
    _SetFlag("Notification", isOn);
    _Flush();
}

bool ProfileManager::IsShake() const { return _GetFlag("Shake", true); }
void ProfileManager::SetIsShake(bool isOn) {
    _SetFlag("Shake", isOn);
    _Flush();
}

bool ProfileManager::IsLoadProfileFromAchievement() const { return _GetFlag("IsLoadProfileFromAchievement", true); }
void ProfileManager::SetIsLoadProfileFromAchievement(bool isPending) {
    _SetFlag("IsLoadProfileFromAchievement", isPending);
    _Flush();
}

int ProfileManager::MusicIndex() const { return _GetPlain("MusicIndex", 1); }
// An index outside 0 to 3 is pulled to the nearest end, so 9 is stored as 3. The setter leaves
// flushing to a later call.
void ProfileManager::SetMusicIndex(int index) { _SetPlain("MusicIndex", std::clamp(index, 0, 3)); }

#define QM_PLAIN_PROPERTY(Name, Key, Default)                    \
    int ProfileManager::Name() const { return _GetPlain(Key, Default); } \
    void ProfileManager::Set##Name(int count) { _SetPlain(Key, count); }

// The key is given separately because it can differ from the property name: ShowNormalRulePopup
// lives under "IsShowNormalRulePopup" and holds a count, not a flag. These counters are stored
// unscrambled and unbounded, without a flush or a cloud write.
QM_PLAIN_PROPERTY(ShowNormalRulePopup, "IsShowNormalRulePopup", 2)
QM_PLAIN_PROPERTY(ShowLockRulePopup, "IsShowLockRulePopup", 2)
QM_PLAIN_PROPERTY(SuggestItemSearchOrShuffle, "SuggestItemSearchOrShuffle", 10)
QM_PLAIN_PROPERTY(SuggestItemExtraTime, "SuggestItemExtraTime", 5)
QM_PLAIN_PROPERTY(SuggestItemDestroyBomb, "SuggestItemDestroyBomb", 5)
QM_PLAIN_PROPERTY(CountChallengeDefeatStreak, "CountChallengeDefeatStreak", 0)
QM_PLAIN_PROPERTY(CountLimitedTimeDefeatStreak, "CountLimitedTimeDefeatStreak", 0)
#undef QM_PLAIN_PROPERTY

// ---- saved games -----------------------------------------------------------------

std::optional<GameSaveModel> ProfileManager::_GetSave(const char* key) const {
    const std::string text = _Store().GetString(key, "");
    // Empty text means no saved game, both for a key that was never written and for one cleared by
    // _SetSave.
    if (text.empty()) return std::nullopt;
    return GameSaveModel::Deserialize(text);
}

// Passing no save overwrites the key with empty text instead of deleting it. Saved games are not
// flushed here and do not go to the cloud.
void ProfileManager::_SetSave(const char* key, const std::optional<GameSaveModel>& save) {
    _Store().SetString(key, save ? GameSaveModel::Serialize(*save) : std::string());
}

std::optional<GameSaveModel> ProfileManager::ChallengeSave() const { return _GetSave("ChallengeSave"); }
void ProfileManager::SetChallengeSave(const std::optional<GameSaveModel>& save) { _SetSave("ChallengeSave", save); }
std::optional<GameSaveModel> ProfileManager::EndlessSave() const { return _GetSave("EndlessSave"); }
void ProfileManager::SetEndlessSave(const std::optional<GameSaveModel>& save) { _SetSave("EndlessSave", save); }
std::optional<GameSaveModel> ProfileManager::LimitedTimeSave() const { return _GetSave("LimitedTimeSave"); }
void ProfileManager::SetLimitedTimeSave(const std::optional<GameSaveModel>& save) { _SetSave("LimitedTimeSave", save); }
std::optional<GameSaveModel> ProfileManager::TimeBombSave() const { return _GetSave("TimeBombSave"); }
void ProfileManager::SetTimeBombSave(const std::optional<GameSaveModel>& save) { _SetSave("TimeBombSave", save); }

// ---- by kind -----------------------------------------------------------------------

int ProfileManager::GetItem(EGameItemType type) const {
    switch (type) {
        case EGameItemType::Star: return Star();
        case EGameItemType::Shuffle: return ItemShuffle();
        case EGameItemType::Search: return ItemSearch();
        case EGameItemType::ExtraTime: return ItemExtraTime();
        case EGameItemType::DestroyBomb: return ItemDestroyBomb();
        // The Rocket kind is stored under the ItemBomb property; SetItem and UseItem map it the
        // same way, and all three switches have to stay in step.
        case EGameItemType::Rocket: return ItemBomb();
    }
    // Reached only for a number that is not one of the listed kinds.
    return 0;
}

void ProfileManager::SetItem(EGameItemType type, int quantity) {
    switch (type) {
        case EGameItemType::Star: SetStar(quantity); break;
        case EGameItemType::Shuffle: SetItemShuffle(quantity); break;
        case EGameItemType::Search: SetItemSearch(quantity); break;
        case EGameItemType::ExtraTime: SetItemExtraTime(quantity); break;
        case EGameItemType::DestroyBomb: SetItemDestroyBomb(quantity); break;
        case EGameItemType::Rocket: SetItemBomb(quantity); break;
    }
}

// Adds to the lifetime use counter and leaves the owned quantity alone, so the caller lowers that
// through SetItem. Star has no use counter and falls to the default case, yet the achievement is
// posted for it as well.
void ProfileManager::UseItem(EGameItemType type, int quantity) {
    switch (type) {
        case EGameItemType::Shuffle: SetUseItemShuffle(UseItemShuffle() + quantity); break;
        case EGameItemType::Search: SetUseItemSearch(UseItemSearch() + quantity); break;
        case EGameItemType::ExtraTime: SetUseItemExtraTime(UseItemExtraTime() + quantity); break;
        case EGameItemType::DestroyBomb: SetUseItemDestroyBomb(UseItemDestroyBomb() + quantity); break;
        case EGameItemType::Rocket: SetUseItemBomb(UseItemBomb() + quantity); break;
        default: break;
    }
    QM_REPORT(Achievements, PostAchievementGoldenHand());
}

int ProfileManager::GetLevel(EGameMode mode) const {
    switch (mode) {
        case EGameMode::Challenge: return ChallengeLevel();
        case EGameMode::Endless: return EndlessLevel();
        case EGameMode::LimitedTime: return LimitedTimeLevel();
        case EGameMode::TimeBomb: return TimeBombLevel();
    }
    // A mode outside the four gives 0, which no real level uses since levels start at 1.
    return 0;
}

void ProfileManager::SetLevel(EGameMode mode, int level) {
    switch (mode) {
        case EGameMode::Challenge: SetChallengeLevel(level); break;
        case EGameMode::Endless: SetEndlessLevel(level); break;
        case EGameMode::LimitedTime: SetLimitedTimeLevel(level); break;
        case EGameMode::TimeBomb: SetTimeBombLevel(level); break;
    }
}

int ProfileManager::GetHighestLevel() const {
    return std::max({ChallengeLevel(), EndlessLevel(), LimitedTimeLevel(), TimeBombLevel()});
}

// A save is handed out only when it exists, has a positive timestamp and names the mode it was
// stored under. Callers see every other case as no saved game.
std::optional<GameSaveModel> ProfileManager::LoadGame(EGameMode mode) const {
    std::optional<GameSaveModel> save;
    switch (mode) {
        case EGameMode::Challenge: save = ChallengeSave(); break;
        case EGameMode::Endless: save = EndlessSave(); break;
        case EGameMode::LimitedTime: save = LimitedTimeSave(); break;
        case EGameMode::TimeBomb: save = TimeBombSave(); break;
        default: return std::nullopt;
    }
    if (!save || save->SaveTimestamp <= 0) return std::nullopt;
    // Each mode has its own key, so a different mode inside the record means the text does not
    // belong under this key; loading it would resume the wrong game.
    if (save->Mode != mode) {
        MyLogger::Error(CLASS_NAME, "LoadGame", "the saved game under this mode was saved in another mode");
        return std::nullopt;
    }
    return save;
}

// Adds the check against the level about to be played, so a save that does not fit its definition
// is treated as none and the level starts afresh. The stored text is left in place.
std::optional<GameSaveModel> ProfileManager::LoadGame(EGameMode mode, const LevelModel& level) const {
    auto save = LoadGame(mode);
    if (!save || !save->FitLevel(level, mode)) return std::nullopt;
    return save;
}

// Passing no model clears the mode's saved game, after which LoadGame returns none.
void ProfileManager::SaveGame(EGameMode mode, const std::optional<GameSaveModel>& gameSaveModel) {
    switch (mode) {
        case EGameMode::Challenge: SetChallengeSave(gameSaveModel); break;
        case EGameMode::Endless: SetEndlessSave(gameSaveModel); break;
        case EGameMode::LimitedTime: SetLimitedTimeSave(gameSaveModel); break;
        case EGameMode::TimeBomb: SetTimeBombSave(gameSaveModel); break;
    }
}

void ProfileManager::SetThemeIndex(EThemeType type, int index) {
    switch (type) {
        case EThemeType::Background: SetThemeBackgroundIndex(index); break;
        case EThemeType::Piece: SetThemePieceIndex(index); break;
        case EThemeType::Line: SetThemeLineIndex(index); break;
        default: break;
    }
}

// ---- cloud copy ----------------------------------------------------------------------

namespace {

// One value of the cloud copy: its key, what a cloud lacking it stands for,
// and how the profile reads and writes it.
struct CloudEntry {
    const char* key;
    // Used when the cloud has no such key, and equal to the getter's default, so a missing value
    // is adopted as that of a new profile.
    std::int64_t absent;
    // Plain function pointers, so the lambdas in the table must not capture; they receive the
    // profile as an argument.
    std::int64_t (*get)(const ProfileManager&);
    void (*set)(ProfileManager&, std::int64_t);
};

// One name supplies the key, the getter and the setter, so it has to match the key the setter
// itself sends to the cloud. The cast keeps the low 32 bits of a cloud value: 4294967301 becomes
// 5.
#define QM_CLOUD_INT(Name, Absent)                                                   \
    CloudEntry {                                                                     \
        #Name, Absent, [](const ProfileManager& p) -> std::int64_t { return p.Name(); }, \
            [](ProfileManager& p, std::int64_t v) { p.Set##Name(static_cast<std::int32_t>(v)); } \
    }

// The array size is part of the type: an extra entry fails to compile, but removing one without
// lowering 30 leaves a trailing entry with null pointers that the loops below would call. A new
// cloud value needs an entry here as well as the _Cloud call in its setter.
const std::array<CloudEntry, 30>& CloudEntries() {
    static const std::array<CloudEntry, 30> entries = {{
        QM_CLOUD_INT(OfferRating, 0),
        CloudEntry{"FreeGiftTimestamp", 0, [](const ProfileManager& p) { return p.FreeGiftTimestamp(); },
                   [](ProfileManager& p, std::int64_t v) { p.SetFreeGiftTimestamp(v); }},
        QM_CLOUD_INT(FreeGiftQuantity, 0),
        QM_CLOUD_INT(WatchExtraMoneyQuantity, 0),
        QM_CLOUD_INT(PlayGameQuantity, 0),
        QM_CLOUD_INT(Star, 0),
        QM_CLOUD_INT(ItemShuffle, 1),
        QM_CLOUD_INT(UseItemShuffle, 0),
        QM_CLOUD_INT(ItemSearch, 1),
        QM_CLOUD_INT(UseItemSearch, 0),
        QM_CLOUD_INT(ItemExtraTime, -1),
        QM_CLOUD_INT(UseItemExtraTime, 0),
        QM_CLOUD_INT(ItemDestroyBomb, -1),
        QM_CLOUD_INT(UseItemDestroyBomb, 0),
        QM_CLOUD_INT(ItemBomb, -1),
        QM_CLOUD_INT(UseItemBomb, 0),
        QM_CLOUD_INT(ChallengeLevel, 1),
        QM_CLOUD_INT(EndlessLevel, 1),
        QM_CLOUD_INT(LimitedTimeLevel, 1),
        QM_CLOUD_INT(TimeBombLevel, 1),
        QM_CLOUD_INT(ThemeBackgroundIndex, 0),
        QM_CLOUD_INT(ThemeBackgroundQuantity, 2),
        QM_CLOUD_INT(ThemePieceIndex, 0),
        QM_CLOUD_INT(ThemePieceQuantity, 1),
        QM_CLOUD_INT(ThemeLineIndex, 0),
        QM_CLOUD_INT(ThemeLineQuantity, 0),
        QM_CLOUD_INT(RewardSmallLevel, 1),
        QM_CLOUD_INT(RewardSmallProgress, 0),
        QM_CLOUD_INT(RewardLargeLevel, 1),
        QM_CLOUD_INT(RewardLargeProgress, 0),
    }};
    return entries;
}
#undef QM_CLOUD_INT

}  // namespace

// Call before the first setter of a session and follow with SyncCloudProfile, which ends the hold.
// Without a cloud store nothing is held.
void ProfileManager::HoldCloudWrites() { _isCloudHeld = _context.Cloud != nullptr; }

bool ProfileManager::SyncCloudProfile() {
    // The held writes are taken out and the hold lifted before anything is read, so setters run
    // during adoption reach the cloud directly instead of being parked again.
    std::map<std::string, std::int64_t> held = std::move(_heldCloud);
    _heldCloud.clear();
    _isCloudHeld = false;
    if (_context.Cloud == nullptr) return false;
    // The flag says the cloud already holds a profile, so the two are compared. Without it this is
    // the first sync and the whole local profile is uploaded.
    if (_context.Cloud->GetBool(KEY_IS_CAN_READ)) {
        if (!_ReadProfileFromCloud()) {
            // The local profile won, so the parked writes go out now. When the cloud wins they are
            // dropped, as they would overwrite the values just adopted.
            for (const auto& [key, value] : held) _context.Cloud->SetLong(key, value);
        }
        QM_REPORT(ProfileChange, SetHasChangeProfile());
    } else {
        _context.Cloud->SetBool(KEY_IS_CAN_READ, true);
        // The parked values need no replay here: their setters already stored them locally, and
        // this call sends every entry from the local profile.
        _WriteProfileToCloud();
    }
    return false;
}

// Dereferences the cloud store without a check; SyncCloudProfile calls it only after ruling out
// null.
void ProfileManager::_WriteProfileToCloud() {
    for (const auto& entry : CloudEntries()) _context.Cloud->SetLong(entry.key, entry.get(*this));
}

// Returns true when the cloud profile was adopted and false when the local one is kept. The choice
// is for the whole profile, never value by value.
bool ProfileManager::_ReadProfileFromCloud() {
    platform::CloudKeyValueStore& cloud = *_context.Cloud;
    // Narrows in the same way as the setters in CloudEntries(), so the comparison sees the number
    // that would be adopted.
    auto cloudInt = [&](const char* key) { return static_cast<std::int64_t>(static_cast<std::int32_t>(cloud.GetLong(key))); };

    // A damaged cloud level is replaced by the local one: it neither wins nor is adopted.
    std::map<std::string, std::int64_t> levels;
    for (const EGameMode mode : {EGameMode::Challenge, EGameMode::Endless, EGameMode::LimitedTime, EGameMode::TimeBomb}) {
        const char* key = mode == EGameMode::Challenge     ? "ChallengeLevel"
                          : mode == EGameMode::Endless     ? "EndlessLevel"
                          : mode == EGameMode::LimitedTime ? "LimitedTimeLevel"
                                                           : "TimeBombLevel";
        // A missing level counts as 1, the level of a new profile. The range test below looks at
        // the full 64-bit value, before narrowing could turn a huge number into a plausible one.
        const std::int64_t raw = cloud.HasKey(key) ? cloud.GetLong(key) : 1;
        if (raw < 1 || raw > MAX_LEVEL) {
            MyLogger::Error(CLASS_NAME, "SyncCloudProfile",
                            std::string("the cloud's ") + key + " " + std::to_string(raw) + " is outside 1 to " +
                                std::to_string(MAX_LEVEL) + "; the local level is kept");
            // The local level then adds the same to both sums. With local levels 10, 5, 3, 2 and
            // cloud levels 0, 7, 3, 2, the 0 becomes 10, the sums are 20 and 22, and the cloud is
            // adopted with Challenge still at 10.
            levels[key] = GetLevel(mode);
        } else {
            levels[key] = raw;
        }
    }

    const std::int64_t cloudSum =
        levels["ChallengeLevel"] + levels["EndlessLevel"] + levels["LimitedTimeLevel"] + levels["TimeBombLevel"];
    // The first term is widened so that the whole sum is done in 64 bits and cannot overflow an
    // int.
    const std::int64_t localSum = static_cast<std::int64_t>(ChallengeLevel()) + EndlessLevel() + LimitedTimeLevel() +
                                  TimeBombLevel();
    if (localSum > cloudSum) return false;
    // On equal sums, one local counter being ahead is enough to keep the local profile: 40 games
    // played against 35 in the cloud does so even if the cloud has more gifts. When both counters
    // are equal too, the cloud is adopted.
    if (localSum == cloudSum &&
        (PlayGameQuantity() > cloudInt("PlayGameQuantity") || FreeGiftQuantity() > cloudInt("FreeGiftQuantity"))) {
        return false;
    }

    // Silences the chest, play and free-gift achievements in the setters below; the level setters
    // still post theirs.
    _isAdoptingCloud = true;
    for (const auto& entry : CloudEntries()) {
        // Levels come from the checked map, not from the cloud again, so a damaged one cannot slip
        // in here.
        const auto level = levels.find(entry.key);
        const std::int64_t value = level != levels.end() ? level->second
                                   : cloud.HasKey(entry.key) ? cloud.GetLong(entry.key)
                                                             : entry.absent;
        // Going through the normal setters applies their caps, updates the reporters and writes
        // each value back, which also fills in keys the cloud lacked.
        entry.set(*this, value);
    }
    // Must be reset before returning, or later chest, play and gift achievements would stay
    // silent.
    _isAdoptingCloud = false;
    return true;
}

#undef QM_REPORT
