/*
 * Serves levels, rewards, prices, bomb times, store pages and a few saved counters. A context
 * supplies the outside parts, such as preferences, remote values and the text loader; the
 * constructor fills in a missing loader or store before it reads the level table. Challenge levels
 * come from that table, while other modes get a newly generated model that GetLevel adjusts and
 * checks. Prices and bomb times ask for the remote values at each call, so they follow a change at
 * once. Instance builds the shared object on first use from the default context, which must be set
 * before then to count.
 */
#include "data/DataManager.h"

#include <algorithm>

#include "data/ChallengeTable.h"
#include "foundation/MyLogger.h"
#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesConvert.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

#ifndef QM_VERSION_NAME
#define QM_VERSION_NAME "0"
#endif
#ifndef QM_RESOURCE_ROOT
#define QM_RESOURCE_ROOT "resources"
#endif

namespace {

constexpr std::string_view CLASS_NAME = "DataManager";

constexpr const char* STORE_PAGE_PREFIX = "https://play.google.com/store/apps/details?id=";
constexpr const char* APPLICATION_ID = "com.quillmere.tilepairs";

// These are the keys the values are saved under. Renaming one makes the getter fall back to its
// default, as the value saved under the old key is no longer found.
constexpr const char* KEY_REMIND_UPDATE = "RemindUpdateVersionTargetTimestamp";
constexpr const char* KEY_FERNWICK = "inhouse_ads_fernwick_banner";
constexpr const char* KEY_BRAMBLETON = "inhouse_ads_brambleton_banner";
constexpr const char* KEY_PINDAROW = "inhouse_ads_pindarow_banner";
constexpr const char* KEY_GRISHOLT = "inhouse_ads_grisholt_banner";
constexpr const char* KEY_TOLVARY = "inhouse_ads_tolvary_banner";

std::unique_ptr<DataManager>& InstanceSlot() {
    static std::unique_ptr<DataManager> instance;
    return instance;
}

// The remote base price of an item; none for the stars.
std::int32_t RemoteConfigCommon::*ItemStar(EGameItemType item) {
    // A pointer to the field, not its value, is returned so that callers can apply it to a record
    // copy they already hold. The rocket takes its price from item_bomb_star, while the item that
    // destroys bombs has a field of its own.
    switch (item) {
        case EGameItemType::Shuffle: return &RemoteConfigCommon::item_shuffle_star;
        case EGameItemType::Search: return &RemoteConfigCommon::item_search_star;
        case EGameItemType::ExtraTime: return &RemoteConfigCommon::item_extra_time_star;
        case EGameItemType::DestroyBomb: return &RemoteConfigCommon::item_destroy_bomb_star;
        case EGameItemType::Rocket: return &RemoteConfigCommon::item_bomb_star;
        default: return nullptr;
    }
}

DataManagerContext& DefaultContextSlot() {
    static DataManagerContext context;
    return context;
}

// Without a running engine: a text file of the game's resource folder, the
// path with ".csv", ".txt" or nothing appended, the first that exists, read
// under the resource store's rules (a regular file inside the folder, capped).
std::optional<std::string> ReadResourceFile(const std::string& path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    for (const char* extension : {".csv", ".txt", ""}) {
        std::string text, why;
        const auto read = platform::ReadFileBelow(QM_RESOURCE_ROOT, path + extension,
                                                  platform::ResourceStore::kMaxTextBytes, text, &why);
        if (read == platform::FileReadResult::Ok) return text;
        // A missing file just moves the search on to the next extension. Any other failure is
        // logged too, but the remaining extensions are still tried.
        if (read != platform::FileReadResult::Missing) {
            MyLogger::Error(CLASS_NAME, "DataManager", "\"" + path + extension + "\" is not read: " + why);
        }
    }
    return std::nullopt;
}

}  // namespace

LevelScreenClass DataManager::DeviceScreenClass() {
    if (!platform::Engine::HasCurrent()) return LevelScreenClass::Tall();
    LevelScreenClass screen;
    screen.IsShortScreen = MyUtilities::GetDeviceDisplayAspectRatio() < SHORT_SCREEN_ASPECT_RATIO;
    screen.IsTablet = MyUtilities::IsTablet();
    screen.IsPhone = MyUtilities::IsPhone();
    return screen;
}

// The initialiser of _screen reads _context, so _context must stay declared before _screen in the
// class. A screen class given in the context wins over the one measured from the device.
DataManager::DataManager(DataManagerContext context)
    : _context(std::move(context)), _screen(_context.Screen ? *_context.Screen : DeviceScreenClass()) {
    if (_context.Preferences == nullptr) {
        MyLogger::Error(CLASS_NAME, "DataManager", "no preference store; counters live in memory for this run");
        _fallbackPreferences = std::make_unique<platform::MemoryPreferenceStore>();
    }
    if (!_context.LoadText) {
        _context.LoadText = [](const std::string& path) -> std::optional<std::string> {
            // The engine is looked up on each call, not when the loader is made, so the same
            // loader reads plain files without an engine and engine resources once one is running.
            if (!platform::Engine::HasCurrent()) return ReadResourceFile(path);
            const auto asset = platform::Engine::Current().Resources().Load<platform::TextAsset>(path);
            if (!asset) return std::nullopt;
            return asset->text;
        };
    }
    // This comes last because it calls _context.LoadText, which may have been set just above.
    _ReadChallengeTable();
}

DataManager& DataManager::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) {
        DataManagerContext context = DefaultContextSlot();
        if (context.Preferences == nullptr && platform::Engine::HasCurrent()) {
            // The engine's store is put into the local copy, so the default context itself keeps
            // its null and a later instance picks up the engine current at that time.
            context.Preferences = &platform::Engine::Current().Preferences();
        }
        slot = std::make_unique<DataManager>(std::move(context));
    }
    return *slot;
}

bool DataManager::HasInstance() { return InstanceSlot() != nullptr; }

void DataManager::SetDefaultContext(DataManagerContext context) { DefaultContextSlot() = std::move(context); }

// The former instance is destroyed here, so references obtained from Instance() must not be used
// afterwards. Passing null makes the next Instance() call build a new one from the default
// context.
void DataManager::SetInstance(std::unique_ptr<DataManager> instance) { InstanceSlot() = std::move(instance); }

// The pointer is kept without ownership, so the object must outlive its use here. Null switches
// back to the built-in defaults.
void DataManager::SetRemoteConfig(const IDataRemoteConfig* remoteConfig) { _context.RemoteConfig = remoteConfig; }

const IDataRemoteConfig& DataManager::_Remote() const {
    return _context.RemoteConfig != nullptr ? *_context.RemoteConfig : _defaults;
}

platform::PreferenceStore& DataManager::_Preferences() const {
    // The constructor creates the fallback store whenever the context has none, so one of the two
    // is there to return.
    return _context.Preferences != nullptr ? *_context.Preferences : *_fallbackPreferences;
}

void DataManager::_ReadChallengeTable() {
    const std::string path = IsShortScreen() ? TABLE_TABLET : TABLE_PHONE;
    const auto text = _context.LoadText(path);
    if (!text) {
        MyLogger::Error(CLASS_NAME, "DataManager", "the level table \"" + path + "\" is missing");
        _challengeLevels.clear();
        _numChallengeLevel = 0;
        return;
    }
    LoadChallengeTable(*text);
}

int DataManager::LoadChallengeTable(std::string_view text) {
    auto table = ChallengeTable::Parse(text);
    // The new table replaces the former one as a whole, even when no row of the text could be
    // read; levels are not merged. A level that a caller still holds stays valid through its
    // shared pointer.
    _challengeLevels = std::move(table.Levels);
    _numChallengeLevel = table.NumChallengeLevel;
    if (table.NumRefusedRows > 0) {
        MyLogger::Error(CLASS_NAME, "LoadChallengeTable",
                        std::to_string(table.NumRefusedRows) + " level rows refused, " +
                            std::to_string(_challengeLevels.size()) + " read");
    }
    return static_cast<int>(_challengeLevels.size());
}

std::unique_ptr<LevelModel> DataManager::_GetLevel(int level) {
    platform::Random& random = _context.Random != nullptr ? *_context.Random : platform::Random::Default();
    LevelGenerator generator(_screen, random, _context.DebugReporter);
    return generator._GetLevel(level);
}

std::shared_ptr<const LevelModel> DataManager::GetLevel(EGameMode gameMode, int level) {
    if (gameMode == EGameMode::Challenge) {
        // Challenge levels are shared from the table without another check, as ParseRow has
        // already run CheckPlayable on them. A number the table lacks gives null, so callers must
        // be ready for it.
        const auto it = _challengeLevels.find(level);
        if (it == _challengeLevels.end()) return nullptr;
        return it->second;
    }

    std::unique_ptr<LevelModel> model = _GetLevel(level);
    switch (gameMode) {
        case EGameMode::Endless:
            model->Second = 0;
            break;
        case EGameMode::TimeBomb: {
            model->Second = 0;
            model->IsHasBomb = true;
            const int L = model->Level;
            // The picture count grows in three stages. Levels 1 and 2 get 5 and 6.
            if (L <= 2) {
                model->NumType = L + 4;
            } else if (L <= 1000) {
                // The generated count is halved and raised by one for every 50 levels, then kept
                // within 7 to 45. Level 100 with 20 generated types gives a = 2 + 9 = 11, so 10
                // types.
                const int a = L / 50 + (model->NumType - 1) / 2;
                model->NumType = std::max(7, std::min(a - 1, 45));
            } else {
                // One type is added for every 200 levels past 800, and one is taken off in every
                // second group of seven levels. Level 1001 gives 1 - 1 = 0, so 45 types; level
                // 2800 gives 10 - 0, so 55; from a = 11 on it stays at 56.
                const int a = (L - 800) / 200 - ((L / 7) % 2);
                model->NumType = a <= 10 ? a + 45 : 56;
            }
            break;
        }
        default:
            break;
    }
    // The check has to follow the switch, since the time bomb mode changes the picture count and
    // the bomb flag of the generated model.
    const std::string why = model->CheckPlayable();
    if (!why.empty()) {
        MyLogger::Error(CLASS_NAME, "GetLevel", "level " + std::to_string(level) + " refused: " + why);
        return nullptr;
    }
    return std::shared_ptr<const LevelModel>(std::move(model));
}

int DataManager::GetRewardSmallTarget(int level) const {
    if (level < 2) return 50;
    // Level 5 gives 400; the cap of 1200 is reached at level 13.
    return std::min((level - 1) * 100, 1200);
}

int DataManager::GetRewardLargeTarget(int level) const {
    if (level < 2) return 100;
    // Level 5 gives 800; the cap of 3600 is reached at level 19.
    return std::min((level - 1) * 200, 3600);
}

int DataManager::GetBombTime(int numRow, int numCol, int numRemainingPiece) const {
    const int area = numRow * numCol;
    float x = 0.0f;
    // The time grows with the board area at a rate that changes at 60, 80 and 100 cells. The added
    // constants are the values reached at each border (36, 52 and 72), so there is no jump between
    // the branches; a changed rate needs the later constants worked out again.
    if (area <= 60) {
        x = static_cast<float>(area) * 0.6f;
    } else if (area <= 80) {
        x = static_cast<float>(area - 60) * 0.8f + 36.0f;
    } else if (area <= 100) {
        x = static_cast<float>(area - 80) + 52.0f;
    } else {
        x = static_cast<float>(area - 100) * 1.2f + 72.0f;
    }
    const float percent = static_cast<float>(_Remote().Common().bomb_second_percent);
    const float extra = x / 100.0f * percent;
    const int v = numRemainingPiece + static_cast<int>(extra);
    const int b = v / 2;
    // A half ending in 0 or 1 is lowered to the number ending in 9 just below: 60 and 61 both
    // become 59, while 62 stays.
    const int d = b % 10;
    if (d == 0) return b - 1;
    if (d == 1) return b - 2;
    return b;
}

int DataManager::GetItemUnlockStar(EGameItemType item) const {
    const bool isLocked =
        item == EGameItemType::ExtraTime || item == EGameItemType::DestroyBomb || item == EGameItemType::Rocket;
    if (!isLocked) return 0;
    // ItemStar returns null for items it does not know, and applying that here would be undefined.
    // An item added to the locked set above therefore needs a case in ItemStar as well.
    return _Remote().Common().*ItemStar(item);
}

int DataManager::GetItemStar(EGameItemType item, int level) const {
    std::int32_t RemoteConfigCommon::*const baseStar = ItemStar(item);
    if (baseStar == nullptr) return 0;
    // One copy serves the whole calculation, so the base price and the increase settings belong to
    // the same record even if the remote values are replaced meanwhile.
    const RemoteConfigCommon remote = _Remote().Common();
    const int base = remote.*baseStar;
    const int divisor = remote.item_increase_star_by_num_level;
    // A divisor of 0 turns the increase off instead of dividing by zero. With base 90, a divisor
    // of 10, 25 percent a step and a maximum of 50, level 35 makes 3 steps; their 75 percent is
    // cut to 50, and the price is 1.5 * 90 = 135. Fractions are dropped at the end.
    const int steps = divisor == 0 ? 0 : level / divisor;
    const int percent = std::min(steps * remote.item_increase_star_percent, remote.item_increase_star_max_percent);
    const float factor = static_cast<float>(percent) / 100.0f + 1.0f;
    const float price = factor * static_cast<float>(base);
    return static_cast<int>(price);
}

int DataManager::GetBackgroundQuantity() const {
    return _context.BackgroundQuantity ? _context.BackgroundQuantity() : 2;
}

int DataManager::GetClientVersion() const {
    std::string digits = _context.VersionName.empty() ? std::string(QM_VERSION_NAME) : _context.VersionName;
    // The dots are taken out and the rest is read as one number, so "1.4.2" becomes 142. Text with
    // other characters, or a number too large for an int, gives the largest int, which
    // IsRemindUpdateVersion takes as up to date.
    std::erase(digits, '.');
    const bool isNumber = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!isNumber) return 2147483647;
    const auto value = MyUtilities::ParseInt64(digits, 0, 2147483647);
    return value ? static_cast<int>(*value) : 2147483647;
}

// A true answer also saves the time of the next reminder, so asking uses the reminder up: call it
// just when the reminder can be shown.
bool DataManager::IsRemindUpdateVersion() {
    const int clientVersion = GetClientVersion();
    // A store version at or below the client's own (the built-in default is the
    // client's own) asks for nothing.
    if (clientVersion >= _Remote().Platform().min_store_ver) return false;

    platform::PreferenceStore& preferences = _Preferences();
    const std::string stored = preferences.GetString(KEY_REMIND_UPDATE, "0");
    auto target = MyUtilities::ParseInt64(stored, INT64_MIN, INT64_MAX);
    if (!target) {
        MyLogger::Error(CLASS_NAME, "IsRemindUpdateVersion", "the stored reminder time \"" + stored + "\" is not a number");
        // Zero makes the reminder due at once, and the save below then replaces the unreadable
        // text with a proper number.
        target = 0;
    }
    const std::int64_t now = _context.CurrentUnixTime ? _context.CurrentUnixTime() : MyLocalTime::CurrentUnixTime();
    if (now < *target) return false;
    // The next reminder is counted from now, not from the old target, so a long absence does not
    // lead to several reminders in a row.
    preferences.SetString(KEY_REMIND_UPDATE, std::to_string(now + 86400000));
    return true;
}

std::string DataManager::GetStoreUrl() const { return std::string(STORE_PAGE_PREFIX) + APPLICATION_ID; }
std::string DataManager::GetStoreUrl_Fernwick() const { return std::string(STORE_PAGE_PREFIX) + "com.quillmere.fernwick"; }
std::string DataManager::GetStoreUrl_Brambleton() const {
    return std::string(STORE_PAGE_PREFIX) + "com.quillmere.brambleton";
}
std::string DataManager::GetStoreUrl_Pindarow() const { return std::string(STORE_PAGE_PREFIX) + "com.quillmere.pindarow"; }
std::string DataManager::GetStoreUrl_Grisholt() const { return std::string(STORE_PAGE_PREFIX) + "com.quillmere.grisholt"; }
std::string DataManager::GetStoreUrl_Tolvary() const { return std::string(STORE_PAGE_PREFIX) + "com.quillmere.tolvary"; }
std::string DataManager::GetStoreUrl_Corvello() const { return std::string(STORE_PAGE_PREFIX) + "com.quillmere.corvello"; }

// The second argument is returned until a value has been saved, so the counters start at different
// values, one of them at 0. Each getter must use the same key as its setter.
int DataManager::GetInhouseAdsFernwickBannerLeft() const { return _Preferences().GetInt(KEY_FERNWICK, 120); }
int DataManager::GetInhouseAdsBrambletonBannerLeft() const { return _Preferences().GetInt(KEY_BRAMBLETON, 90); }
int DataManager::GetInhouseAdsPindarowBannerLeft() const { return _Preferences().GetInt(KEY_PINDAROW, 0); }
int DataManager::GetInhouseAdsGrisholtBannerLeft() const { return _Preferences().GetInt(KEY_GRISHOLT, 90); }
int DataManager::GetInhouseAdsTolvaryBannerLeft() const { return _Preferences().GetInt(KEY_TOLVARY, 120); }
// The setters store the number as given, with no limit applied. With the fallback store the values
// last just for this run.
void DataManager::SetInhouseAdsFernwickBannerLeft(int left) { _Preferences().SetInt(KEY_FERNWICK, left); }
void DataManager::SetInhouseAdsBrambletonBannerLeft(int left) { _Preferences().SetInt(KEY_BRAMBLETON, left); }
void DataManager::SetInhouseAdsPindarowBannerLeft(int left) { _Preferences().SetInt(KEY_PINDAROW, left); }
void DataManager::SetInhouseAdsGrisholtBannerLeft(int left) { _Preferences().SetInt(KEY_GRISHOLT, left); }
void DataManager::SetInhouseAdsTolvaryBannerLeft(int left) { _Preferences().SetInt(KEY_TOLVARY, left); }
