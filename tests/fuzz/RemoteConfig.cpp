// The remote configuration: the values "android" and "common" (the input
// split at its first zero byte) fetched, parsed, checked and cached.
#include <map>
#include <memory>

#include "FuzzSupport.h"
#include "data/DataManager.h"
#include "platform/AdsService.h"
#include "platform/AnalyticsService.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& engine = fuzz::SharedEngine();
    // The services are static because their addresses are handed out below and must stay valid
    // from one input to the next.
    static platform::LocalAnalyticsService analytics;
    static platform::LocalAdsService ads;
    static const bool wired = [&] {
        DataManagerContext context;
        context.Preferences = &engine.Preferences();
        // Each text asked for is found but empty, so the input is the only source of varying
        // content.
        context.LoadText = [](const std::string&) { return std::optional<std::string>(std::string()); };
        DataManager::SetInstance(std::make_unique<DataManager>(std::move(context)));
        MyAdsManager::SetService(&ads);
        return true;
    }();
    (void)wired;
    const std::string_view text = fuzz::Text(data, size);
    const std::size_t zero = text.find('\0');
    std::map<std::string, std::string> values;
    // Without a zero byte, substr takes the whole input and "common" stays absent rather than
    // empty. With "ab", a zero byte and "cd", "android" is "ab" and "common" is "cd".
    values["android"] = std::string(text.substr(0, zero));
    if (zero != std::string_view::npos) values["common"] = std::string(text.substr(zero + 1));
    // Values cached by the previous input must go before the defaults load, or the result would
    // depend on the order of inputs.
    engine.Preferences().DeleteAll();
    AnalyticsManager::Reset();
    AnalyticsManager::SetService(&analytics);
    analytics.SetServerValues(values);
    AnalyticsManager::LoadDefaultConfig();
    AnalyticsManager::Initialize();
    // Waits for the worker threads first, so that their work is finished when the two frames run.
    engine.Workers().JoinAll();
    engine.Step();
    engine.Step();
    AnalyticsManager::CheckAndSaveRemoteConfig();
    // Every getter answers; the accepted values come back from the cache.
    const auto gift = AnalyticsManager::GetRemoteConfigFreeGiftSecond();
    const auto store = AnalyticsManager::GetRemoteConfigStoreVersionCode();
    AnalyticsManager::GetRemoteConfigRewardedVideoHigh();
    AnalyticsManager::GetRemoteConfigBombSecondPercent();
    // No new fetch comes before this second load, so a value that was accepted but not stored
    // would show up as a difference in the checks below.
    AnalyticsManager::LoadDefaultConfig();
    FUZZ_CHECK(AnalyticsManager::GetRemoteConfigFreeGiftSecond() == gift);
    FUZZ_CHECK(AnalyticsManager::GetRemoteConfigStoreVersionCode() == store);
    return 0;
}
