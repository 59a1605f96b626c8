// What the static data asks of the services layer, as interfaces: the remote
// tuning values it prices and times with, and the debug events it raises. The
// services layer plugs in the real ones; the built-in defaults serve until
// then and in tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Remote values read afresh on every call.
class IDataRemoteConfig {
public:
    virtual ~IDataRemoteConfig() = default;

    virtual std::int32_t GetRemoteConfigItemExtraTimeStar() const = 0;
    virtual std::int32_t GetRemoteConfigItemDestroyBombStar() const = 0;
    virtual std::int32_t GetRemoteConfigItemBombStar() const = 0;
    virtual std::int32_t GetRemoteConfigItemShuffleStar() const = 0;
    virtual std::int32_t GetRemoteConfigItemSearchStar() const = 0;
    virtual std::int32_t GetRemoteConfigItemIncreaseStarByNumLevel() const = 0;
    virtual std::int32_t GetRemoteConfigItemIncreaseStarPercent() const = 0;
    virtual std::int32_t GetRemoteConfigItemIncreaseStarMaxPercent() const = 0;
    virtual std::int32_t GetRemoteConfigBombSecondPercent() const = 0;
    // The store's current version code; clientVersion is the built-in default.
    virtual std::int32_t GetRemoteConfigStoreVersionCode(std::int32_t clientVersion) const = 0;
};

// The built-in defaults, as plain fields so tests can change one.
class DataRemoteConfigDefaults final : public IDataRemoteConfig {
public:
    std::int32_t item_extra_time_star = 500;
    std::int32_t item_destroy_bomb_star = 500;
    std::int32_t item_bomb_star = 600;
    std::int32_t item_shuffle_star = 300;
    std::int32_t item_search_star = 300;
    std::int32_t item_increase_star_by_num_level = 10;
    std::int32_t item_increase_star_percent = 5;
    std::int32_t item_increase_star_max_percent = 100;
    std::int32_t bomb_second_percent = 120;
    // 0 stands for "not fetched": the client's own version is the store version.
    std::int32_t min_store_ver = 0;

    std::int32_t GetRemoteConfigItemExtraTimeStar() const override { return item_extra_time_star; }
    std::int32_t GetRemoteConfigItemDestroyBombStar() const override { return item_destroy_bomb_star; }
    std::int32_t GetRemoteConfigItemBombStar() const override { return item_bomb_star; }
    std::int32_t GetRemoteConfigItemShuffleStar() const override { return item_shuffle_star; }
    std::int32_t GetRemoteConfigItemSearchStar() const override { return item_search_star; }
    std::int32_t GetRemoteConfigItemIncreaseStarByNumLevel() const override {
        return item_increase_star_by_num_level;
    }
    std::int32_t GetRemoteConfigItemIncreaseStarPercent() const override { return item_increase_star_percent; }
    std::int32_t GetRemoteConfigItemIncreaseStarMaxPercent() const override {
        return item_increase_star_max_percent;
    }
    std::int32_t GetRemoteConfigBombSecondPercent() const override { return bomb_second_percent; }
    std::int32_t GetRemoteConfigStoreVersionCode(std::int32_t clientVersion) const override {
        return min_store_ver != 0 ? min_store_ver : clientVersion;
    }
};

// Analytics debug events ("debug_" + text on the services side).
class IDebugEventReporter {
public:
    virtual ~IDebugEventReporter() = default;
    virtual void LogDebug(std::string_view text) = 0;
};

// Keeps every reported text; also the default when no reporter is plugged in.
class DebugEventRecorder final : public IDebugEventReporter {
public:
    void LogDebug(std::string_view text) override { Texts.emplace_back(text); }
    std::vector<std::string> Texts;
};
