// The game screen's preload chains: one waterfall of load attempts over four
// tiers of advertising units per format, stopped by a newer chain or by an
// ad that is ready or loading.
#include <string>

#include "foundation/MyCoroutiner.h"
#include "play/GameScene.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"
#include "ui/MyUGUIManager.h"

namespace {

enum class ETier { High2, High, Medium, Low };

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

bool GameScene::_IsAlive(const std::weak_ptr<MyUGUIBase>& weak, bool isOwned) { return !isOwned || !weak.expired(); }

void GameScene::_LoadRewardedVideo(int id) { _StartAdChain(true, id); }

void GameScene::_LoadInterstitial(int id) { _StartAdChain(false, id); }

void GameScene::_StartAdChain(bool isRewarded, int id) {
    (isRewarded ? _loadRewardedAdId : _loadIntertitialAdId) = id;
    if (IsReadyOrLoading(isRewarded)) {
        std::weak_ptr<MyUGUIBase> weak = weak_from_this();
        const bool isOwned = !weak.expired();
        MyCoroutiner::ExecuteAfterDelayTime(isRewarded ? "_LoadRewardedVideo" : "_LoadInterstitial",
                                            isRewarded ? kRewardedPause : kInterstitialPause,
                                            [this, weak, isOwned, isRewarded] {
                                                if (!_IsAlive(weak, isOwned) || !IsGameSceneCurrent()) return;
                                                const int stored = isRewarded ? _loadRewardedAdId : _loadIntertitialAdId;
                                                _StartAdChain(isRewarded, stored + 1);
                                            });
        return;
    }
    _RunAdStep(isRewarded, id, 0);
}

void GameScene::_RunAdStep(bool isRewarded, int id, int step) {
    const AdStep& s = kSteps[step];
    const float delay = isRewarded ? s.rewardedDelay : s.interstitialDelay;
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    const bool isOwned = !weak.expired();
    auto attempt = [this, weak, isOwned, isRewarded, id, step] {
        if (!_IsAlive(weak, isOwned)) return;
        if (id != (isRewarded ? _loadRewardedAdId : _loadIntertitialAdId)) return;
        // The first rewarded attempt runs at once and checks only its id.
        if (!(isRewarded && step == 0) && IsReadyOrLoading(isRewarded)) return;
        MyAdsManager* ads = MyAdsManager::Instance();
        if (ads == nullptr) return;
        const AdStep& st = kSteps[step];
        auto onLoaded = [st, isRewarded] { LogOutcome(isRewarded, st.tier, true, st.attempt); };
        auto onFailed = [this, weak, isOwned, st, isRewarded, id, step] {
            LogOutcome(isRewarded, st.tier, false, st.attempt);
            if (!_IsAlive(weak, isOwned)) return;
            if (step + 1 < kNumStep) {
                _RunAdStep(isRewarded, id, step + 1);
                return;
            }
            MyCoroutiner::ExecuteAfterDelayTime(isRewarded ? kRewardedPause : kInterstitialPause,
                                                [this, weak, isOwned, isRewarded] {
                                                    if (!_IsAlive(weak, isOwned) || !IsGameSceneCurrent()) return;
                                                    _StartAdChain(isRewarded, isRewarded ? _loadRewardedAdId
                                                                                         : _loadIntertitialAdId);
                                                });
        };
        const std::string unit = UnitId(isRewarded, st.tier);
        const std::string* unitId = st.tier == ETier::Low ? nullptr : &unit;
        if (isRewarded)
            ads->LoadRewardedAd(unitId, onLoaded, onFailed);
        else
            ads->LoadInterstitialAd(unitId, onLoaded, onFailed);
    };
    if (delay <= 0)
        attempt();
    else
        MyCoroutiner::ExecuteAfterDelayTime(delay, attempt);
}
