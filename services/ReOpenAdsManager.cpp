/*
 * Refills the ad slots when the application resumes, unless the splash screen is current or the
 * SDK has not finished starting. The interstitial is requested once the video's outcome is known,
 * or at once when a video is already loaded or loading.
 */
#include "services/ReOpenAdsManager.h"

#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"

namespace {
std::function<bool()> g_isSplashCurrent;
}  // namespace

void ReOpenAdsManager::SetIsSplashSceneCurrent(std::function<bool()> query) { g_isSplashCurrent = std::move(query); }

void ReOpenAdsManager::HandleApplicationPause(bool isPause) {
    if (g_isSplashCurrent && g_isSplashCurrent()) return;
    if (isPause) return;
    MyAdsManager* ads = MyAdsManager::Instance();
    if (!ads->IsInitialized()) return;
    if (ads->IsRewardedAdLoaded() || ads->IsRewardedAdLoading()) {
        _LoadInterstitial();
        return;
    }
    ads->LoadRewardedAd(
        AnalyticsManager::GetRemoteConfigRewardedVideoHigh2(),
        [] {
            AnalyticsManager::LogAdsVideoHigh2LoadSucceed(1);
            _LoadInterstitial();
        },
        [] {
            // A failed video does not hold up the interstitial, and no second video unit is tried
            // on this resume.
            AnalyticsManager::LogAdsVideoHigh2LoadFailed(1);
            _LoadInterstitial();
        });
}

void ReOpenAdsManager::_LoadInterstitial() {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (ads->IsInterstitialAdLoaded() || ads->IsInterstitialAdLoading()) return;
    ads->LoadInterstitialAd(
        AnalyticsManager::GetRemoteConfigInterstitialHigh2(), [] { AnalyticsManager::LogAdsInterstitialHigh2LoadSucceed(1); },
        [] { AnalyticsManager::LogAdsInterstitialHigh2LoadFailed(1); });
}
