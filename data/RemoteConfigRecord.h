// The remote tuning values: one plain record per remote group ("android" and
// "common"), each member's built-in default in its initialiser, and one field
// table per record (RemoteConfigRecord.cpp) whose rows give, in record order,
// the member's key (the same in the remote JSON object and in the
// preference-store cache), the member, whether it is cached and required,
// and a number's range. The readers below walk a table, so a new value is a
// member here and a row there; a getter on AnalyticsManager where a caller
// needs one.
//
// The services layer holds the records (AnalyticsManager); the static data
// reads them through IDataRemoteConfig (DataHooks.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class PreferenceStore;
}

template <class Record>
struct RemoteField;

// The longest remote or cached text value accepted (unit ids are far shorter).
inline constexpr std::size_t kRemoteTextMaxLength = 256;

// Values of the remote key "android". Two defaults are not constants and are
// filled in by AnalyticsManager::DefaultPlatform: min_store_ver (the client
// version code) and the tiered unit ids (the services' configuration).
struct RemoteConfigPlatform {
    std::int32_t min_store_ver = 0;
    std::string banner_id_high;
    std::string interstitial_id;
    std::string interstitial_id_medium;
    std::string interstitial_id_high;
    std::string interstitial_id_high2;
    std::string rewarded_id;
    std::string rewarded_id_medium;
    std::string rewarded_id_high;
    std::string rewarded_id_high2;
    bool inhouse_ad_fernwick = true;
    bool inhouse_ad_brambleton = true;
    bool inhouse_ad_pindarow = false;
    bool inhouse_ad_grisholt = true;
    bool inhouse_ad_tolvary = true;

    bool operator==(const RemoteConfigPlatform&) const = default;
    static std::span<const RemoteField<RemoteConfigPlatform>> Fields();
};

// Values of the remote key "common"; units follow the name.
struct RemoteConfigCommon {
    std::int32_t banner_offset_millisecond = 40000;
    std::int32_t interstitial_offset_millisecond = 270000;
    std::int32_t first_gift_second = 600;
    std::int32_t gift_second = 18000;
    std::int32_t add_time_second = 120;
    std::int32_t add_time_star_percent = 140;
    std::int32_t bomb_second_percent = 120;
    std::int32_t item_increase_star_by_num_level = 10;
    std::int32_t item_increase_star_percent = 5;
    std::int32_t item_increase_star_max_percent = 100;
    std::int32_t item_shuffle_star = 300;
    std::int32_t item_search_star = 300;
    std::int32_t item_extra_time_star = 500;
    std::int32_t item_extra_time_second = 60;
    std::int32_t item_destroy_bomb_star = 500;
    std::int32_t item_bomb_star = 600;
    std::int32_t passed_second_to_count_defeat_streak = 15;
    std::int32_t defeat_streak_for_extra_second = 3;
    std::int32_t defeat_streak_extra_second = 15;
    std::int32_t defeat_streak_for_extra_second2 = 5;
    std::int32_t defeat_streak_extra_second2 = 30;
    std::int32_t defeat_streak_for_extra_second3 = 7;
    std::int32_t defeat_streak_extra_second3 = 45;
    std::int32_t defeat_streak_for_extra_second4 = 9;
    std::int32_t defeat_streak_extra_second4 = 60;

    bool operator==(const RemoteConfigCommon&) const = default;
    static std::span<const RemoteField<RemoteConfigCommon>> Fields();
};

// How a row's value is kept. Cached: written to the store under its key when
// a parse accepts the record, read back at the next start; uncached: starts
// from its default every run. Required: a record without it (absent, refused
// or, for a number, zero) is refused as a whole.
enum class RemoteFieldKind { Cached, Uncached, CachedRequired, UncachedRequired };

constexpr bool IsCached(RemoteFieldKind kind) {
    return kind == RemoteFieldKind::Cached || kind == RemoteFieldKind::CachedRequired;
}
constexpr bool IsRequired(RemoteFieldKind kind) {
    return kind == RemoteFieldKind::CachedRequired || kind == RemoteFieldKind::UncachedRequired;
}

// One row of a record's field table: a number (32-bit signed, within
// min..max), a text (at most kRemoteTextMaxLength bytes) or a flag (true or
// false, or 1 and 0; cached as 1 or 0).
template <class Record>
struct RemoteField {
    using Member = std::variant<std::int32_t Record::*, std::string Record::*, bool Record::*>;

    const char* key;
    Member member;
    RemoteFieldKind kind;
    std::int32_t min = 0;
    std::int32_t max = 0;
};

// Told of each value a reader refuses; "<key> <why>" says what was wrong
// ("gift_second is not a whole number from 0 to 2592000").
using RemoteFieldRefusal = std::function<void(const char* key, const std::string& why)>;

// Reads each row's key of the JSON object `obj` into `record`, in table
// order. An absent key leaves the member as it was; so does a refused value
// (of the wrong type, a number outside its range, an overlong text), which is
// told to `refuse`. Returns whether every required row was present, accepted
// and, for a number, not zero.
template <class Record>
bool ReadRemoteRecord(const nlohmann::json& obj, Record& record, const RemoteFieldRefusal& refuse);

// Reads each cached row from the store, the record's value as the fallback. A
// cached number outside its range or an overlong text is told to `damaged`
// ("gift_second -100 is outside 0 to 2592000") and keeps the fallback; a flag
// is true exactly when the stored integer is 1.
template <class Record>
void ReadCachedRecord(const platform::PreferenceStore& prefs, Record& record, const RemoteFieldRefusal& damaged);

// Writes each cached row under its key (flags as 1 or 0), without a flush.
template <class Record>
void WriteCachedRecord(platform::PreferenceStore& prefs, const Record& record);
