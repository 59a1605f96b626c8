// The game's static data: the Challenge level table (read once), generated
// levels for the other modes, chest targets, bomb countdown, item prices,
// theme counts, the client version and update reminder, store links, the
// cross-promotion counters, and the mode being played.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataHooks.h"
#include "data/GameEnums.h"
#include "data/LevelGenerator.h"
#include "data/LevelModel.h"
#include "platform/Preferences.h"
#include "platform/Random.h"

// What the static data is made with. Absent pieces fall back as noted.
struct DataManagerContext {
    // Cross-promotion counters and the update reminder; required.
    platform::PreferenceStore* Preferences = nullptr;
    // Rule variants and block lines of generated levels; default Random::Default().
    platform::Random* Random = nullptr;
    // Remote tuning values; default the built-in defaults.
    const IDataRemoteConfig* RemoteConfig = nullptr;
    // Debug events of the generator; default dropped.
    IDebugEventReporter* DebugReporter = nullptr;
    // The device's screen class (which table, which generated board sizes);
    // default: asked of the running engine's screen (tall without one).
    std::optional<LevelScreenClass> Screen;
    // Wall-clock milliseconds since the epoch (UTC); default MyLocalTime.
    std::function<std::int64_t()> CurrentUnixTime;
    // The number of background pictures; default 2, the profile's starting count.
    std::function<int()> BackgroundQuantity;
    // The text resource at a path ("Configs/challenge_phone"); none when the
    // store has no such text. Default: the engine's resource store, else the
    // game's resource folder.
    std::function<std::optional<std::string>(const std::string&)> LoadText;
    // The application version text ("1.0.12"); empty: this build's version.
    std::string VersionName;
};

class DataManager {
public:
    static constexpr const char* SFX_SPINNING = "Sounds/sfx_spinning";
    static constexpr const char* SFX_SPIN_END = "Sounds/sfx_spin_end";
    static constexpr const char* SFX_CLICK = "Sounds/sfx_click";
    static constexpr const char* SFX_SEARCH = "Sounds/sfx_search";
    static constexpr const char* SFX_APPEAR = "Sounds/sfx_appear";
    static constexpr const char* SFX_WHOOSH = "Sounds/sfx_whoosh";
    static constexpr const char* SFX_KISS = "Sounds/sfx_valentine_kiss";
    static constexpr const char* SFX_START = "Sounds/sfx_start";
    static constexpr const char* SFX_SELECT = "Sounds/sfx_select";
    static constexpr const char* SFX_CRACK = "Sounds/sfx_crack";
    static constexpr const char* SFX_RIGHT_PAIR = "Sounds/sfx_right_pair";
    static constexpr const char* SFX_ROCKET_LAUNCH = "Sounds/sfx_rocket_launch";
    static constexpr const char* SFX_COLLECT_GIFT = "Sounds/sfx_collect_gift";
    static constexpr const char* SFX_COLLECT_STAR = "Sounds/sfx_collect_star";
    static constexpr const char* SFX_SHUFFLE = "Sounds/sfx_shuffle";
    static constexpr const char* SFX_FIXED = "Sounds/sfx_fixed";
    static constexpr const char* SFX_BOMB_WARNING = "Sounds/sfx_bomb_warning";
    static constexpr const char* SFX_BOMB_TIMEOUT = "Sounds/sfx_bomb_timeout";
    static constexpr const char* SFX_BOMB_EXPLOSION = "Sounds/sfx_bomb_explosion";
    static constexpr const char* SFX_TICK = "Sounds/sfx_tick";
    static constexpr const char* SFX_TOCK = "Sounds/sfx_tock";
    static constexpr const char* SFX_ALERT = "Sounds/sfx_alert";
    static constexpr const char* SFX_WIN = "Sounds/sfx_win";
    static constexpr const char* SFX_LOSE = "Sounds/sfx_lose";
    static constexpr const char* SFX_POINT_INCREASE = "Sounds/sfx_point_increase";
    static constexpr const char* SFX_CLAPPING = "Sounds/sfx_clapping";
    static constexpr const char* SFX_YAYYY = "Sounds/sfx_yayyy";
    static constexpr float LOADING_INDICATOR_TIMEOUT = 3.0f;

    static constexpr const char* TABLE_TABLET = "Configs/challenge_tablet";
    static constexpr const char* TABLE_PHONE = "Configs/challenge_phone";
    static constexpr float SHORT_SCREEN_ASPECT_RATIO = 1.8333334f;

    // Reads the Challenge table of the context's screen class.
    explicit DataManager(DataManagerContext context);
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // The process-wide static data, made at the first call from the running
    // engine (its preference and resource stores) and the context set by
    // SetDefaultContext.
    static DataManager& Instance();
    static bool HasInstance();
    // The context the first Instance() call is made with (the app sets the
    // screen class, the background count and the services' hooks here).
    static void SetDefaultContext(DataManagerContext context);
    // Installs a ready-made instance (or none) in place of the process-wide one.
    static void SetInstance(std::unique_ptr<DataManager> instance);

    // The services layer plugs in its remote values and debug events; none
    // restores the built-in defaults and drops the events.
    void SetRemoteConfig(const IDataRemoteConfig* remoteConfig);
    void SetDebugReporter(IDebugEventReporter* debugReporter) { _context.DebugReporter = debugReporter; }

    // Replaces the Challenge table with the rows of a table text; a refused
    // row is logged and left out. Returns the number of levels read.
    int LoadChallengeTable(std::string_view text);

    EGameMode GameMode() const { return _gameMode; }
    void SetGameMode(EGameMode gameMode) { _gameMode = gameMode; }
    int NumChallengeLevel() const { return _numChallengeLevel; }
    void SetNumChallengeLevel(int numChallengeLevel) { _numChallengeLevel = numChallengeLevel; }

    bool IsShortScreen() const { return _screen.IsShortScreen; }
    const LevelScreenClass& Screen() const { return _screen; }

    // The screen class of the device the engine runs on.
    static LevelScreenClass DeviceScreenClass();

    // The level definition; none for a Challenge level the table lacks. A
    // Challenge record is the same on every call; a generated one is new.
    std::shared_ptr<const LevelModel> GetLevel(EGameMode gameMode, int level);

    int GetRewardSmallTarget(int level) const;
    int GetRewardLargeTarget(int level) const;
    int GetBombTime(int numRow, int numCol, int numRemainingPiece) const;
    int GetItemUnlockStar(EGameItemType item) const;
    int GetItemStar(EGameItemType item, int level) const;
    int GetBackgroundQuantity() const;
    int GetPieceQuantity() const { return 3; }
    int GetLineQuantity() const { return 5; }
    int GetClientVersion() const;
    bool IsRemindUpdateVersion();

    std::string GetStoreUrl() const;
    std::string GetStoreUrl_Fernwick() const;
    std::string GetStoreUrl_Brambleton() const;
    std::string GetStoreUrl_Pindarow() const;
    std::string GetStoreUrl_Grisholt() const;
    std::string GetStoreUrl_Tolvary() const;
    std::string GetStoreUrl_Corvello() const;

    int GetInhouseAdsFernwickBannerLeft() const;
    int GetInhouseAdsBrambletonBannerLeft() const;
    int GetInhouseAdsPindarowBannerLeft() const;
    int GetInhouseAdsGrisholtBannerLeft() const;
    int GetInhouseAdsTolvaryBannerLeft() const;
    void SetInhouseAdsFernwickBannerLeft(int left);
    void SetInhouseAdsBrambletonBannerLeft(int left);
    void SetInhouseAdsPindarowBannerLeft(int left);
    void SetInhouseAdsGrisholtBannerLeft(int left);
    void SetInhouseAdsTolvaryBannerLeft(int left);

    // A generated level before the mode's own changes.
    std::unique_ptr<LevelModel> _GetLevel(int level);

private:
    const IDataRemoteConfig& _Remote() const;
    platform::PreferenceStore& _Preferences() const;
    void _ReadChallengeTable();

    DataManagerContext _context;
    LevelScreenClass _screen;
    DataRemoteConfigDefaults _defaults;
    std::unique_ptr<platform::MemoryPreferenceStore> _fallbackPreferences;
    EGameMode _gameMode = EGameMode::Challenge;
    int _numChallengeLevel = 0;
    std::map<int, std::shared_ptr<const LevelModel>> _challengeLevels;
};
