// The game screen's preload chains, one per format: a waterfall of load
// attempts over four tiers of advertising units, run as a routine on the
// screen's life. A chain stops when a newer chain of its format has started
// (its id is no longer the stored one; leaving the screen stores -1), or when
// an ad of its format is ready or loading.
#include <memory>
#include <string>

#include "foundation/MyCoroutiner.h"
#include "play/GameScene.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"
#include "ui/MyUGUIManager.h"

namespace {

enum class ETier { High2, High, Medium, Low };
enum class ELoad { Pending, Loaded, Failed };

struct AdStep {
    ETier tier;
    int attempt;
    float rewardedDelay;
    float interstitialDelay;
};

constexpr AdStep kSteps[] = {
    {ETier::High2, 1, 0.0f, 1.0f},    {ETier::High, 1, 0.25f, 0.75f},  {ETier::High, 2, 2.0f, 3.0f},
    {ETier::High, 3, 2.0f, 5.0f},     {ETier::Medium, 1, 0.25f, 0.75f}, {ETier::High, 4, 4.0f, 7.0f},
    {ETier::Medium, 2, 0.25f, 0.75f}, {ETier::Low, 1, 0.25f, 0.75f},   {ETier::High, 5, 6.0f, 9.0f},
    {ETier::Low, 2, 0.25f, 0.75f},    {ETier::High, 6, 8.0f, 11.0f},   {ETier::Low, 3, 0.25f, 0.75f},
};
constexpr int kNumStep = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));
constexpr float kRewardedPause = 16.0f;
constexpr float kInterstitialPause = 22.0f;

std::string UnitId(bool isRewarded, ETier tier) {
    switch (tier) {
        case ETier::High2:
            return isRewarded ? AnalyticsManager::GetRemoteConfigRewardedVideoHigh2()
                              : AnalyticsManager::GetRemoteConfigInterstitialHigh2();
        case ETier::High:
            return isRewarded ? AnalyticsManager::GetRemoteConfigRewardedVideoHigh()
                              : AnalyticsManager::GetRemoteConfigInterstitialHigh();
        case ETier::Medium:
            return isRewarded ? AnalyticsManager::GetRemoteConfigRewardedVideoMedium()
                              : AnalyticsManager::GetRemoteConfigInterstitialMedium();
        default: return {};
    }
}

void LogOutcome(bool isRewarded, ETier tier, bool isSuccess, int attempt) {
    using A = AnalyticsManager;
    switch (tier) {
        case ETier::High2:
            if (isRewarded)
                isSuccess ? A::LogAdsVideoHigh2LoadSucceed(attempt) : A::LogAdsVideoHigh2LoadFailed(attempt);
            else
                isSuccess ? A::LogAdsInterstitialHigh2LoadSucceed(attempt) : A::LogAdsInterstitialHigh2LoadFailed(attempt);
            break;
        case ETier::High:
            if (isRewarded)
                isSuccess ? A::LogAdsVideoHighLoadSucceed(attempt) : A::LogAdsVideoHighLoadFailed(attempt);
            else
                isSuccess ? A::LogAdsInterstitialHighLoadSucceed(attempt) : A::LogAdsInterstitialHighLoadFailed(attempt);
            break;
        case ETier::Medium:
            if (isRewarded)
                isSuccess ? A::LogAdsVideoMediumLoadSucceed(attempt) : A::LogAdsVideoMediumLoadFailed(attempt);
            else
                isSuccess ? A::LogAdsInterstitialMediumLoadSucceed(attempt)
                          : A::LogAdsInterstitialMediumLoadFailed(attempt);
            break;
        case ETier::Low:
            if (isRewarded)
                isSuccess ? A::LogAdsVideoLoadSucceed(attempt) : A::LogAdsVideoLoadFailed(attempt);
            else
                isSuccess ? A::LogAdsInterstitialLoadSucceed(attempt) : A::LogAdsInterstitialLoadFailed(attempt);
            break;
    }
}

bool IsReadyOrLoading(bool isRewarded) {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (ads == nullptr) return false;
    return isRewarded ? (ads->IsRewardedAdLoaded() || ads->IsRewardedAdLoading())
                      : (ads->IsInterstitialAdLoaded() || ads->IsInterstitialAdLoading());
}

bool IsGameSceneCurrent() {
    MyUGUIManager* ui = MyUGUIManager::Instance();
    MyUGUIScene* current = ui != nullptr ? ui->CurrentScene() : nullptr;
    return current != nullptr && current->ID() == ESceneID::GameScene;
}

}  // namespace

std::int32_t& GameScene::_AdChainId(EAdFormat format) {
    return format == EAdFormat::Rewarded ? _loadRewardedAdId : _loadIntertitialAdId;
}

void GameScene::_StartAdChain(EAdFormat format, int id) {
    const bool isRewarded = format == EAdFormat::Rewarded;
    _AdChainId(format) = id;
    if (IsReadyOrLoading(isRewarded)) {
        // Nothing to load now: a new chain is tried after the pause (the keyed
        // wait replaces one still pending).
        MyCoroutiner::Start(isRewarded ? "_LoadRewardedVideo" : "_LoadInterstitial", _DoAdChainWhenFree(format),
                            Life());
        return;
    }
    MyCoroutiner::Start(_DoAdChain(format, id), Life());
}

platform::Routine GameScene::_DoAdChainWhenFree(EAdFormat format) {
    const bool isRewarded = format == EAdFormat::Rewarded;
    while (true) {
        co_await platform::WaitForSeconds(isRewarded ? kRewardedPause : kInterstitialPause);
        if (!IsGameSceneCurrent()) co_return;
        const int id = ++_AdChainId(format);
        if (!IsReadyOrLoading(isRewarded)) {
            MyCoroutiner::Start(_DoAdChain(format, id), Life());
            co_return;
        }
    }
}

// The waterfall: each step waits its delay, then loads by its tier's unit; a
// failure goes on to the next step, a success ends the chain. After the last
// step the chain pauses and starts again from the first, with the id stored
// at that moment.
platform::Routine GameScene::_DoAdChain(EAdFormat format, int id) {
    const bool isRewarded = format == EAdFormat::Rewarded;
    auto isReplaced = [this, format, &id] { return id != _AdChainId(format); };
    while (true) {
        for (int step = 0; step < kNumStep; ++step) {
            const AdStep& s = kSteps[step];
            const float delay = isRewarded ? s.rewardedDelay : s.interstitialDelay;
            if (delay > 0) co_await platform::WaitForSeconds(delay);
            if (isReplaced()) co_return;
            // The first rewarded attempt runs at once and checks only its id.
            if (!(isRewarded && step == 0) && IsReadyOrLoading(isRewarded)) co_return;
            MyAdsManager* ads = MyAdsManager::Instance();
            if (ads == nullptr) co_return;
            auto outcome = std::make_shared<ELoad>(ELoad::Pending);
            auto onLoaded = [outcome, s, isRewarded] {
                LogOutcome(isRewarded, s.tier, true, s.attempt);
                *outcome = ELoad::Loaded;
            };
            auto onFailed = [outcome, s, isRewarded] {
                LogOutcome(isRewarded, s.tier, false, s.attempt);
                *outcome = ELoad::Failed;
            };
            const std::string unit = UnitId(isRewarded, s.tier);
            const std::string* unitId = s.tier == ETier::Low ? nullptr : &unit;
            if (isRewarded)
                ads->LoadRewardedAd(unitId, onLoaded, onFailed);
            else
                ads->LoadInterstitialAd(unitId, onLoaded, onFailed);
            // A load whose callbacks another load replaced never answers: a newer chain ends the wait.
            auto isAnswered = platform::WaitUntil([outcome, isReplaced] { return *outcome != ELoad::Pending || isReplaced(); });
            co_await isAnswered;
            if (*outcome != ELoad::Failed) co_return;
        }
        co_await platform::WaitForSeconds(isRewarded ? kRewardedPause : kInterstitialPause);
        if (!IsGameSceneCurrent()) co_return;
        id = _AdChainId(format);
    }
}
