/*
 * Moves two groups of tuning values between a JSON object, a plain record and the preference
 * store, driven by one field table per record. Each row names a key, a member pointer, a kind and
 * a range; the three templates at the end walk the rows, and std::visit on the member pointer
 * picks the number, text or flag overload of the small readers and writers. Remote and cached
 * input are checked against the same limits, and a refused value leaves the member untouched. The
 * record passed in therefore has to hold its defaults before either reader runs.
 */
#include "data/RemoteConfigRecord.h"

#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Preferences.h"

namespace {

using Platform = RemoteConfigPlatform;
using Common = RemoteConfigCommon;
using Kind = RemoteFieldKind;

// Each number's range: what the game can use without a wrong result
// (durations up to a day or a month, percents up to tenfold, prices within
// what a player can hold).
constexpr std::int32_t kMaxVersion = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kDayMs = 86'400'000;
constexpr std::int32_t kDaySeconds = 86'400;
// 2,592,000 seconds, which bounds both gift waits.
constexpr std::int32_t kMonthSeconds = 30 * 86'400;
constexpr std::int32_t kHourSeconds = 3'600;
constexpr std::int32_t kPercent = 1'000;
constexpr std::int32_t kPrice = 99'999;
constexpr std::int32_t kLevels = 100'000;
constexpr std::int32_t kDefeats = 10'000;

// Text and flag rows give no range because their readers ignore it. A number row must give one:
// with the default 0 to 0 it would accept nothing but zero.
const RemoteField<Platform> kPlatformFields[] = {
    {"min_store_ver", &Platform::min_store_ver, Kind::Cached, 0, kMaxVersion},
    {"banner_id_high", &Platform::banner_id_high, Kind::CachedRequired},
    // The untiered ids are handed to the ads manager, never cached.
    {"interstitial_id", &Platform::interstitial_id, Kind::Uncached},
    {"interstitial_id_medium", &Platform::interstitial_id_medium, Kind::Cached},
    {"interstitial_id_high", &Platform::interstitial_id_high, Kind::CachedRequired},
    {"interstitial_id_high2", &Platform::interstitial_id_high2, Kind::CachedRequired},
    {"rewarded_id", &Platform::rewarded_id, Kind::Uncached},
    {"rewarded_id_medium", &Platform::rewarded_id_medium, Kind::Cached},
    {"rewarded_id_high", &Platform::rewarded_id_high, Kind::CachedRequired},
    {"rewarded_id_high2", &Platform::rewarded_id_high2, Kind::CachedRequired},
    {"inhouse_ad_fernwick", &Platform::inhouse_ad_fernwick, Kind::Cached},
    {"inhouse_ad_brambleton", &Platform::inhouse_ad_brambleton, Kind::Cached},
    {"inhouse_ad_pindarow", &Platform::inhouse_ad_pindarow, Kind::Cached},
    {"inhouse_ad_grisholt", &Platform::inhouse_ad_grisholt, Kind::Cached},
    {"inhouse_ad_tolvary", &Platform::inhouse_ad_tolvary, Kind::Cached},
};

// Keep each built-in default within its row's range, since the cache reader also checks the
// fallback it gets for a missing key.
const RemoteField<Common> kCommonFields[] = {
    {"banner_offset_millisecond", &Common::banner_offset_millisecond, Kind::UncachedRequired, 0, kDayMs},
    {"interstitial_offset_millisecond", &Common::interstitial_offset_millisecond, Kind::CachedRequired, 0, kDayMs},
    {"first_gift_second", &Common::first_gift_second, Kind::Uncached, 0, kMonthSeconds},
    {"gift_second", &Common::gift_second, Kind::CachedRequired, 0, kMonthSeconds},
    {"add_time_second", &Common::add_time_second, Kind::Cached, 0, kHourSeconds},
    {"add_time_star_percent", &Common::add_time_star_percent, Kind::Cached, 0, kPercent},
    {"bomb_second_percent", &Common::bomb_second_percent, Kind::Cached, 0, kPercent},
    {"item_increase_star_by_num_level", &Common::item_increase_star_by_num_level, Kind::Cached, 0, kLevels},
    {"item_increase_star_percent", &Common::item_increase_star_percent, Kind::Cached, 0, kPercent},
    {"item_increase_star_max_percent", &Common::item_increase_star_max_percent, Kind::Cached, 0, kPercent},
    {"item_shuffle_star", &Common::item_shuffle_star, Kind::Cached, 0, kPrice},
    {"item_search_star", &Common::item_search_star, Kind::Cached, 0, kPrice},
    {"item_extra_time_star", &Common::item_extra_time_star, Kind::Cached, 0, kPrice},
    {"item_extra_time_second", &Common::item_extra_time_second, Kind::Cached, 0, kHourSeconds},
    {"item_destroy_bomb_star", &Common::item_destroy_bomb_star, Kind::Cached, 0, kPrice},
    {"item_bomb_star", &Common::item_bomb_star, Kind::Cached, 0, kPrice},
    {"passed_second_to_count_defeat_streak", &Common::passed_second_to_count_defeat_streak, Kind::Cached, 0,
     kDaySeconds},
    {"defeat_streak_for_extra_second", &Common::defeat_streak_for_extra_second, Kind::Cached, 0, kDefeats},
    {"defeat_streak_extra_second", &Common::defeat_streak_extra_second, Kind::Cached, 0, kHourSeconds},
    {"defeat_streak_for_extra_second2", &Common::defeat_streak_for_extra_second2, Kind::Cached, 0, kDefeats},
    {"defeat_streak_extra_second2", &Common::defeat_streak_extra_second2, Kind::Cached, 0, kHourSeconds},
    {"defeat_streak_for_extra_second3", &Common::defeat_streak_for_extra_second3, Kind::Cached, 0, kDefeats},
    {"defeat_streak_extra_second3", &Common::defeat_streak_extra_second3, Kind::Cached, 0, kHourSeconds},
    {"defeat_streak_for_extra_second4", &Common::defeat_streak_for_extra_second4, Kind::Cached, 0, kDefeats},
    {"defeat_streak_extra_second4", &Common::defeat_streak_extra_second4, Kind::Cached, 0, kHourSeconds},
};

std::string LengthCapText() { return "is longer than " + std::to_string(kRemoteTextMaxLength) + " bytes"; }

// ---- one remote value into its member: false, with why, when refused --------

bool ReadRemote(const nlohmann::json& v, std::int32_t& target, std::int32_t min, std::int32_t max, std::string& why) {
    // Unsigned numbers are tested first because is_number_integer is true for them too, and
    // reading a huge one as signed would wrap: 18446744073709551615 would become -1.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // With min at 0 or below, the upper bound is enough for an unsigned value; casting a
        // negative min to unsigned would turn it into a huge bound. The casts rely on max not
        // being negative.
        if (min <= 0 ? u <= static_cast<std::uint64_t>(max)
                     : u >= static_cast<std::uint64_t>(min) && u <= static_cast<std::uint64_t>(max)) {
            target = static_cast<std::int32_t>(u);
            return true;
        }
    } else if (v.is_number_integer()) {
        // Compared in 64 bits before narrowing, so a value beyond 32 bits is refused rather than
        // cut down to one that seems to fit.
        const auto i = v.get<std::int64_t>();
        if (i >= min && i <= max) {
            target = static_cast<std::int32_t>(i);
            return true;
        }
    }
    // Wrong types and numbers out of range both end here. A fraction does too, even 5.0, because
    // the library holds it as a float.
    why = "is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return false;
}

bool ReadRemote(const nlohmann::json& v, std::string& target, std::int32_t, std::int32_t, std::string& why) {
    if (!v.is_string()) {
        why = "is not a text";
        return false;
    }
    // Looks at the text in place, so an overlong one is never copied. The size is in bytes, and
    // exactly kRemoteTextMaxLength still passes.
    if (v.get_ref<const std::string&>().size() > kRemoteTextMaxLength) {
        why = LengthCapText();
        return false;
    }
    target = v.get<std::string>();
    return true;
}

// true/false, or the numbers 1 and 0.
bool ReadRemote(const nlohmann::json& v, bool& target, std::int32_t, std::int32_t, std::string& why) {
    if (v.is_boolean()) {
        target = v.get<bool>();
        return true;
    }
    // An unsigned number too large for the signed type turns negative here, so it cannot pass for
    // 0 or 1.
    if (v.is_number_integer() && (v.get<std::int64_t>() == 0 || v.get<std::int64_t>() == 1)) {
        target = v.get<std::int64_t>() == 1;
        return true;
    }
    why = "is not a flag";
    return false;
}

// Whether an accepted value satisfies a required row: a number must not be
// zero; an empty text counts as present.
bool Satisfies(std::int32_t value) { return value != 0; }
bool Satisfies(const std::string&) { return true; }
// A required flag may be false. Without this overload a bool would convert to the number version,
// and false would count as missing.
bool Satisfies(bool) { return true; }

// ---- one cached value: false, with why, when damaged ----------------------------

bool ReadCached(const platform::PreferenceStore& prefs, const char* key, std::int32_t& target, std::int32_t min,
                std::int32_t max, std::string& why) {
    // The member's present value is the fallback, so a missing key leaves it as it was.
    const int v = prefs.GetInt(key, target);
    if (v < min || v > max) {
        why = std::to_string(v) + " is outside " + std::to_string(min) + " to " + std::to_string(max);
        return false;
    }
    target = v;
    return true;
}

bool ReadCached(const platform::PreferenceStore& prefs, const char* key, std::string& target, std::int32_t,
                std::int32_t, std::string& why) {
    // Read into a local first, so an overlong text leaves the member's fallback in place.
    std::string v = prefs.GetString(key, target);
    if (v.size() > kRemoteTextMaxLength) {
        why = LengthCapText();
        return false;
    }
    target = std::move(v);
    return true;
}

// A flag is cached as 1 or 0; any other number reads false.
bool ReadCached(const platform::PreferenceStore& prefs, const char* key, bool& target, std::int32_t, std::int32_t,
                std::string&) {
    // The fallback goes in as 1 or 0 to survive the comparison when the key is missing. No stored
    // number is reported as damaged: 2 simply reads false.
    target = prefs.GetInt(key, target ? 1 : 0) == 1;
    return true;
}

void WriteCached(platform::PreferenceStore& prefs, const char* key, std::int32_t value) { prefs.SetInt(key, value); }
void WriteCached(platform::PreferenceStore& prefs, const char* key, const std::string& value) {
    prefs.SetString(key, value);
}
void WriteCached(platform::PreferenceStore& prefs, const char* key, bool value) { prefs.SetInt(key, value ? 1 : 0); }

}  // namespace

// The span takes its length from the array, so a new row needs no count changed, and it stays
// valid because the table lives for the whole run.
std::span<const RemoteField<RemoteConfigPlatform>> RemoteConfigPlatform::Fields() { return kPlatformFields; }
std::span<const RemoteField<RemoteConfigCommon>> RemoteConfigCommon::Fields() { return kCommonFields; }

template <class Record>
bool ReadRemoteRecord(const nlohmann::json& obj, Record& record, const RemoteFieldRefusal& refuse) {
    bool isComplete = true;
    for (const RemoteField<Record>& f : Record::Fields()) {
        // An absent optional key is no fault and is not told to refuse; an absent required one
        // only marks the record incomplete. A JSON null is present, so it goes on to be refused.
        if (!obj.contains(f.key)) {
            if (IsRequired(f.kind)) isComplete = false;
            continue;
        }
        std::visit(
            [&](auto member) {
                std::string why;
                const bool isAccepted = ReadRemote(obj.at(f.key), record.*member, f.min, f.max, why);
                if (!isAccepted) refuse(f.key, why);
                // Acceptance has to be checked as well as the value: after a refusal the member
                // still holds its old number, so a default gift_second of 18000 would pass for a
                // received one. An accepted 0 is stored in the member but still makes the record
                // incomplete.
                if (IsRequired(f.kind) && !(isAccepted && Satisfies(record.*member))) isComplete = false;
            },
            f.member);
    }
    // The loop does not stop at a bad row, so on false the record may already hold some new
    // values; a caller that wants all or nothing should read into a copy.
    return isComplete;
}

template <class Record>
void ReadCachedRecord(const platform::PreferenceStore& prefs, Record& record, const RemoteFieldRefusal& damaged) {
    for (const RemoteField<Record>& f : Record::Fields()) {
        // Uncached members keep what the caller put in the record, even if the store has a value
        // under their key.
        if (!IsCached(f.kind)) continue;
        std::visit(
            [&](auto member) {
                std::string why;
                if (!ReadCached(prefs, f.key, record.*member, f.min, f.max, why)) damaged(f.key, why);
            },
            f.member);
    }
}

template <class Record>
void WriteCachedRecord(platform::PreferenceStore& prefs, const Record& record) {
    for (const RemoteField<Record>& f : Record::Fields()) {
        // Values are written without a range check; one out of range would be reported as damaged
        // at the next read.
        if (IsCached(f.kind)) std::visit([&](auto member) { WriteCached(prefs, f.key, record.*member); }, f.member);
    }
}

// The templates are defined here and only declared in the header, so other sources link to these
// instantiations. A new record type needs its own three lines.
template bool ReadRemoteRecord(const nlohmann::json&, RemoteConfigPlatform&, const RemoteFieldRefusal&);
template bool ReadRemoteRecord(const nlohmann::json&, RemoteConfigCommon&, const RemoteFieldRefusal&);
template void ReadCachedRecord(const platform::PreferenceStore&, RemoteConfigPlatform&, const RemoteFieldRefusal&);
template void ReadCachedRecord(const platform::PreferenceStore&, RemoteConfigCommon&, const RemoteFieldRefusal&);
template void WriteCachedRecord(platform::PreferenceStore&, const RemoteConfigPlatform&);
template void WriteCachedRecord(platform::PreferenceStore&, const RemoteConfigCommon&);
