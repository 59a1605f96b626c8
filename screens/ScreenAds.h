// Advertisement preloads the game's popups share.
#pragma once

namespace ScreenAds {

// A rewarded video (Is...Loaded or Is...Loading) / an interstitial is there.
bool IsRewardedReadyOrLoading();
bool IsInterstitialReadyOrLoading();
// The offers' preload: a rewarded video by the remote high unit, then an
// interstitial on success or a video by the stored unit on failure; only the
// interstitial when a video is already there.
void PreloadOffer();

}  // namespace ScreenAds
