// The preload that readies an advertisement for the next offer of a reward
// (extra stars, extra time, a change of look, the lucky wheel's more): one
// sequence that the game screen and the popups share.
//
//   OfferPreload::Preload();  // a video by the remote high unit, then an
//                             // interstitial, or a video by the stored unit
#pragma once

namespace OfferPreload {

// A rewarded video is loaded or loading (also true without an ads manager:
// then nothing can be loaded).
bool IsRewardedReadyOrLoading();
// The same for an interstitial.
bool IsInterstitialReadyOrLoading();
// When no rewarded video is loaded or loading, loads one by the remote
// `rewarded_id_high`: on success an interstitial by `interstitial_id_high`
// follows when none is loaded or loading; on failure a video by the ads
// manager's stored or default unit follows when none is loaded or loading by
// then. With a video already loaded or loading, only the interstitial load
// runs, under the same condition. Each outcome raises its analytics event
// (attempt 1).
void Preload();

}  // namespace OfferPreload
