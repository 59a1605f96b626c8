/*
 * Chains ad loads through the ads manager's callbacks, so each follow-up starts only when the
 * manager's per-frame step delivers the earlier result. A readiness check comes before each load,
 * because a new load of a format replaces its stored callbacks and destroys the ad in hand. If
 * both video units fail, no interstitial is requested here.
 */
#include "services/OfferPreload.h"

#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"

namespace OfferPreload {

bool IsRewardedReadyOrLoading() {
    MyAdsManager* ads = MyAdsManager::Instance();
    return ads == nullptr || ads->IsRewardedAdLoaded() || ads->IsRewardedAdLoading();
}

bool IsInterstitialReadyOrLoading() {
    MyAdsManager* ads = MyAdsManager::Instance();
    return ads == nullptr || ads->IsInterstitialAdLoaded() || ads->IsInterstitialAdLoading();
}

namespace {

void PreloadInterstitial() {
    if (IsInterstitialReadyOrLoading()) return;
    MyAdsManager::Instance()->LoadInterstitialAd(
        AnalyticsManager::GetRemoteConfigInterstitialHigh(),
        [] { AnalyticsManager::LogAdsInterstitialHighLoadSucceed(1); },
        [] { AnalyticsManager::LogAdsInterstitialHighLoadFailed(1); });
}

void PreloadRewardedByTheStoredUnit() {
    // The manager lowers its loading flag before it reports a failure, so the failed load itself
    // does not block this second try.
    if (IsRewardedReadyOrLoading()) return;
    MyAdsManager::Instance()->LoadRewardedAd(
        nullptr, [] { AnalyticsManager::LogAdsVideoLoadSucceed(1); },
        [] { AnalyticsManager::LogAdsVideoLoadFailed(1); });
}

}  // namespace

void Preload() {
    if (IsRewardedReadyOrLoading()) {
        PreloadInterstitial();
        return;
    }
    MyAdsManager::Instance()->LoadRewardedAd(
        AnalyticsManager::GetRemoteConfigRewardedVideoHigh(),
        [] {
            AnalyticsManager::LogAdsVideoHighLoadSucceed(1);
            PreloadInterstitial();
        },
        [] {
            AnalyticsManager::LogAdsVideoHighLoadFailed(1);
            PreloadRewardedByTheStoredUnit();
        });
}

}  // namespace OfferPreload
