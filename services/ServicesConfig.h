// The ids the services need, read from the configuration asset
// "Configs/services": achievement ids in their groups, one leaderboard id per
// mode, the built-in advertising unit ids and the advertising network's test
// units, and the product name shown on the notification channel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ServicesConfig {
    // One counter group: a lucky achievement (none for the chests, which
    // share LuckyChest), a first achievement and the incremental ones, each
    // complete after its number of steps (the service's definition).
    struct CounterGroup {
        std::string Lucky;
        std::string First;
        std::vector<std::string> Incremental;
        std::vector<int> Steps;
    };

    static constexpr int NUM_CHALLENGE = 19;
    static constexpr int NUM_ENDLESS = 14;
    static constexpr int NUM_LIMITED_TIME = 12;
    static constexpr int NUM_TIME_BOMB = 12;

    std::string ProductName = "Quillmere";

    std::vector<std::string> Challenge;
    std::vector<std::string> Endless;
    std::vector<std::string> LimitedTime;
    std::vector<std::string> TimeBomb;
    std::string LuckyChest;
    CounterGroup Play;
    CounterGroup FreeGift;
    CounterGroup SmallChest;
    CounterGroup LargeChest;
    CounterGroup ItemUse;

    std::string LeaderboardChallenge;
    std::string LeaderboardEndless;
    std::string LeaderboardLimitedTime;
    std::string LeaderboardTimeBomb;

    std::string BannerIdHigh;
    std::string InterstitialIdMedium;
    std::string InterstitialIdHigh;
    std::string InterstitialIdHigh2;
    std::string RewardedIdMedium;
    std::string RewardedIdHigh;
    std::string RewardedIdHigh2;
    std::string TestInterstitialId;
    std::string TestRewardedId;

    // Reads the asset's fields. A section of the wrong shape, or an id group
    // of the wrong size, is logged and left empty (nothing is posted for it).
    static ServicesConfig FromJson(const nlohmann::json& data);

    // The configuration of the run: loaded from "Configs/services" at the
    // first call (an empty one, logged, when the asset is missing).
    static const ServicesConfig& Current();
    // Replaces the configuration of the run (none: load again at next use).
    static void SetCurrent(std::shared_ptr<const ServicesConfig> config);
};
