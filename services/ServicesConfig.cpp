/*
 * Turns the services configuration into a ServicesConfig of achievement, leaderboard and ad ids.
 * FromJson reads section by section through small helpers that log a bad value and put a neutral
 * one in its place, so one faulty entry does not cost the rest. Current() loads the asset on first
 * use and keeps the result in Slot(), which SetCurrent replaces.
 */
#include "services/ServicesConfig.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

const char* const kPath = "Configs/services";

void Error(const std::string& text) { platform::Log::Error("[ServicesConfig] FromJson(): " + text); }

std::string Text(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key)) {
        Error(std::string("\"") + key + "\" is missing.");
        return {};
    }
    const auto& v = obj.at(key);
    if (!v.is_string()) {
        Error(std::string("\"") + key + "\" is not a text.");
        return {};
    }
    return v.get<std::string>();
}

std::vector<std::string> Ids(const nlohmann::json& obj, const char* key, std::size_t count) {
    if (!obj.is_object() || !obj.contains(key) || !obj.at(key).is_array()) {
        Error(std::string("\"") + key + "\" is not a list of ids.");
        return {};
    }
    std::vector<std::string> out;
    for (const auto& v : obj.at(key)) {
        if (!v.is_string()) {
            Error(std::string("\"") + key + "\" holds a value that is not a text.");
            return {};
        }
        out.push_back(v.get<std::string>());
    }
    // The list is taken whole or not at all: it has exactly count ids or is empty, so check for
    // empty before indexing.
    if (out.size() != count) {
        Error(std::string("\"") + key + "\" holds " + std::to_string(out.size()) + " ids instead of " +
              std::to_string(count) + ".");
        return {};
    }
    return out;
}

// The step counts of a group's incremental achievements: rising whole numbers
// of at least 1, one per id; anything else is logged and every count is 1.
std::vector<int> Steps(const nlohmann::json& group, const char* key, std::size_t count) {
    std::vector<int> steps;
    const auto it = group.find("steps");
    bool isValid = it != group.end() && it->is_array() && it->size() == count;
    for (std::size_t i = 0; isValid && i < count; ++i) {
        const auto& v = (*it)[i];
        // The range is checked on the 64-bit value before it is read as an int, so a huge number
        // cannot wrap into a valid one. Each count must also exceed the one before: 5, 10, 10
        // fails at the third.
        isValid = v.is_number_integer() && v.get<std::int64_t>() >= 1 && v.get<std::int64_t>() <= 1'000'000 &&
                  (steps.empty() || v.get<int>() > steps.back());
        if (isValid) steps.push_back(v.get<int>());
    }
    if (!isValid) {
        if (count > 0) Error(std::string("\"") + key + "\" has no rising step count for each incremental id.");
        // Replaces the counts accepted so far as well: 5, 10, 10 becomes 1, 1, 1.
        steps.assign(count, 1);
    }
    return steps;
}

ServicesConfig::CounterGroup Group(const nlohmann::json& obj, const char* key, bool hasLucky, std::size_t count) {
    ServicesConfig::CounterGroup group;
    if (!obj.is_object() || !obj.contains(key) || !obj.at(key).is_object()) {
        Error(std::string("\"") + key + "\" is not an achievement group.");
        return group;
    }
    const auto& g = obj.at(key);
    if (hasLucky) group.Lucky = Text(g, "lucky");
    group.First = Text(g, "first");
    group.Incremental = Ids(g, "incremental", count);
    // Sized by the ids actually read, which keeps both lists equally long. When the ids were
    // rejected the size is 0, and Steps returns an empty list without logging a second error.
    group.Steps = Steps(g, key, group.Incremental.size());
    return group;
}

// A static inside a function is built on first use, so it does not depend on the initialization
// order of other files.
std::shared_ptr<const ServicesConfig>& Slot() {
    static std::shared_ptr<const ServicesConfig> slot;
    return slot;
}

}  // namespace

ServicesConfig ServicesConfig::FromJson(const nlohmann::json& data) {
    ServicesConfig c;
    if (!data.is_object()) {
        Error("the configuration is not an object.");
        return c;
    }
    // Optional: without a text here the default name stays and nothing is logged.
    if (data.contains("product_name") && data.at("product_name").is_string()) {
        c.ProductName = data.at("product_name").get<std::string>();
    }
    // Stands in for a missing section, so that each id in it is reported by name. It must live to
    // the end of the function, because the references below may point to it.
    const nlohmann::json empty = nlohmann::json::object();
    const auto& a = data.contains("achievements") ? data.at("achievements") : empty;
    c.Challenge = Ids(a, "challenge", NUM_CHALLENGE);
    c.Endless = Ids(a, "endless", NUM_ENDLESS);
    c.LimitedTime = Ids(a, "limited_time", NUM_LIMITED_TIME);
    c.TimeBomb = Ids(a, "time_bomb", NUM_TIME_BOMB);
    c.LuckyChest = Text(a, "lucky_chest");
    c.Play = Group(a, "play", true, 10);
    c.FreeGift = Group(a, "free_gift", true, 5);
    c.SmallChest = Group(a, "small_chest", false, 4);
    c.LargeChest = Group(a, "large_chest", false, 4);
    c.ItemUse = Group(a, "item_use", true, 8);

    const auto& l = data.contains("leaderboards") ? data.at("leaderboards") : empty;
    c.LeaderboardChallenge = Text(l, "challenge");
    c.LeaderboardEndless = Text(l, "endless");
    c.LeaderboardLimitedTime = Text(l, "limited_time");
    c.LeaderboardTimeBomb = Text(l, "time_bomb");

    const auto& ads = data.contains("ads") ? data.at("ads") : empty;
    c.BannerIdHigh = Text(ads, "banner_id_high");
    c.InterstitialIdMedium = Text(ads, "interstitial_id_medium");
    c.InterstitialIdHigh = Text(ads, "interstitial_id_high");
    c.InterstitialIdHigh2 = Text(ads, "interstitial_id_high2");
    c.RewardedIdMedium = Text(ads, "rewarded_id_medium");
    c.RewardedIdHigh = Text(ads, "rewarded_id_high");
    c.RewardedIdHigh2 = Text(ads, "rewarded_id_high2");
    c.TestInterstitialId = Text(ads, "test_interstitial_id");
    c.TestRewardedId = Text(ads, "test_rewarded_id");
    return c;
}

// The reference points into the slot's object. Do not keep it across SetCurrent, which may release
// that object.
const ServicesConfig& ServicesConfig::Current() {
    auto& slot = Slot();
    if (!slot) {
        std::shared_ptr<platform::ConfigAsset> asset;
        if (platform::Engine::HasCurrent()) asset = platform::Resources::Load<platform::ConfigAsset>(kPath);
        if (asset) {
            slot = std::make_shared<ServicesConfig>(FromJson(asset->data));
        } else {
            platform::Log::Error(std::string("[ServicesConfig] Current(): \"") + kPath +
                                 "\" could not be loaded; no ids are configured.");
            // The empty configuration is kept like a loaded one, so the error is logged once and
            // later calls do not try again.
            slot = std::make_shared<ServicesConfig>();
        }
    }
    return *slot;
}

// A null config empties the slot, and the next Current() loads the asset again.
void ServicesConfig::SetCurrent(std::shared_ptr<const ServicesConfig> config) { Slot() = std::move(config); }
