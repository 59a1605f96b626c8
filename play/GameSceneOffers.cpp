// The game screen: the extra-star and extra-time offers, one flow for both.
// An offer freezes the level while its popup is open; its watch button plays
// a rewarded video, or an interstitial in its place, or shows the no-video
// dialog; every step belongs to the board it was opened on.
#include "play/GameScene.h"

#include <memory>
#include <string>

#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "platform/Log.h"
#include "play/GameItemButton.h"
#include "play/GamePopups.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"
#include "services/OfferPreload.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

// What an advertisement shown for an offer has reported so far; its callbacks
// only mark it, and the offer's routine reads it.
struct AdReport {
    bool isOpened = false;
    bool isRewarded = false;
    bool isFailed = false;
    bool isSkipped = false;
    bool isClosed = false;
};

MyAdsManager::Callback Mark(const std::shared_ptr<AdReport>& report, bool AdReport::*flag) {
    return [report, flag] { (*report).*flag = true; };
}

// Whether the pointer was never set (or was reset), as opposed to set and expired since.
bool IsUnset(const std::weak_ptr<MyUGUIBase>& weak) {
    const std::weak_ptr<MyUGUIBase> unset;
    return !weak.owner_before(unset) && !unset.owner_before(weak);
}

void ShowAdIndicator() {
    if (auto* ui = MyUGUIManager::Instance()) ui->ShowLoadingIndicator(DataManager::LOADING_INDICATOR_TIMEOUT, nullptr);
    if (auto* sound = MySoundManager::Instance()) sound->PauseBGM();
}

void HideAdIndicator() {
    if (auto* ui = MyUGUIManager::Instance()) ui->HideLoadingIndicator(0.15f);
}

}  // namespace

void GameScene::_OpenOffer(EOffer offer) {
    // Like the pause, an offer waits for a move to end, so the level cannot end under it.
    if (!_isStarted || _isProcessing) return;
    std::weak_ptr<MyUGUIBase>& stored = _offerPopups[static_cast<int>(offer)];
    if (auto shown = stored.lock(); shown != nullptr && shown->IsActive()) return;
    const bool isStar = offer == EOffer::Star;
    if (auto* bar = _starBarView.Get()) bar->SetHighlight(isStar);
    if (auto* bar = _timeBarView.Get()) bar->SetHighlight(!isStar);
    _FreezeLevel();
    auto onClosed = _boardLife.Bind([this, offer](MyUGUIPopupBase* closed) {
        if (auto popup = _offerPopups[static_cast<int>(offer)].lock(); popup != nullptr && popup.get() == closed)
            _CloseOffer(offer);
    });
    MyUGUIPopup* popup = _OpenPopup(isStar ? EPopupID::ExtraStarPopup : EPopupID::ExtraTimePopup, onClosed);
    stored = popup != nullptr ? popup->weak_from_this() : std::weak_ptr<MyUGUIBase>();
    auto onClose = _boardLife.Bind([this, offer] { _HideOffer(offer); });
    auto onWatch = _boardLife.Bind([this, offer](int amount) { _WatchOffer(offer, amount); });
    if (auto* starOffer = isStar ? dynamic_cast<IGameExtraStarPopup*>(popup) : nullptr) {
        starOffer->SetData(onClose, onWatch);
        return;
    }
    if (auto* timeOffer = isStar ? nullptr : dynamic_cast<IGameExtraTimePopup*>(popup)) {
        timeOffer->SetData(onClose,
                           _boardLife.Bind([this](int star, int second) {
                               _GrantOfferTime(star, second);
                               _HideOffer(EOffer::Time);
                           }),
                           onWatch);
        return;
    }
    platform::Log::Error(std::string("GameScene: the extra-") + (isStar ? "star" : "time") +
                         " offer could not be opened");
    if (popup != nullptr) popup->Hide();
    stored.reset();
    _EndOffer(offer);
}

// The offer's popup goes away and the level runs again.
void GameScene::_HideOffer(EOffer offer) {
    if (auto popup = std::dynamic_pointer_cast<MyUGUIPopup>(_offerPopups[static_cast<int>(offer)].lock()))
        popup->Hide();
    _CloseOffer(offer);
}

void GameScene::_CloseOffer(EOffer offer) {
    std::weak_ptr<MyUGUIBase>& stored = _offerPopups[static_cast<int>(offer)];
    if (IsUnset(stored)) return;  // never opened, or already closed by the other path
    stored.reset();
    _EndOffer(offer);
}

void GameScene::_EndOffer(EOffer offer) {
    if (offer == EOffer::Star) {
        if (auto* bar = _starBarView.Get()) bar->SetHighlight(false);
    } else if (auto* bar = _timeBarView.Get()) {
        bar->SetHighlight(false);
    }
    _UnfreezeLevel();
}

// The watch button, with the popup's amount: the stars to grant (star offer)
// or the seconds to add (time offer).
void GameScene::_WatchOffer(EOffer offer, int amount) {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (ads != nullptr && ads->IsRewardedAdLoaded())
        MyCoroutiner::Start(_DoOfferVideo(offer, amount), _boardLife);
    else if (ads != nullptr && ads->IsInterstitialAdLoaded())
        MyCoroutiner::Start(_DoOfferInterstitial(offer, amount), _boardLife);
    else
        _ShowNoVideo(offer);
}

platform::Routine GameScene::_DoOfferVideo(EOffer offer, int amount) {
    const bool isStar = offer == EOffer::Star;
    ShowAdIndicator();
    auto ad = std::make_shared<AdReport>();
    MyAdsManager::Instance()->ShowRewardedAd(Mark(ad, &AdReport::isOpened), Mark(ad, &AdReport::isRewarded),
                                             Mark(ad, &AdReport::isFailed), Mark(ad, &AdReport::isSkipped),
                                             Mark(ad, &AdReport::isClosed));
    auto isOpenedOrOver = platform::WaitUntil([ad] { return ad->isOpened || ad->isFailed || ad->isClosed; });
    co_await isOpenedOrOver;
    if (ad->isOpened) {
        isStar ? AnalyticsManager::LogAdsVideoAddStarStart() : AnalyticsManager::LogAdsVideoAddTimeStart();
        HideAdIndicator();
    }
    auto isDecided = platform::WaitUntil(
        [ad] { return ad->isRewarded || ad->isFailed || ad->isSkipped || ad->isClosed; });
    co_await isDecided;
    if (ad->isRewarded) {
        isStar ? AnalyticsManager::LogAdsVideoAddStarFinish() : AnalyticsManager::LogAdsVideoAddTimeFinish();
        _RewardOffer(offer, amount);
    } else if (ad->isFailed) {
        isStar ? AnalyticsManager::LogAdsVideoAddStarFail() : AnalyticsManager::LogAdsVideoAddTimeFail();
        if (!isStar) _HideOffer(offer);
        co_return;  // a video that did not open does not close
    } else if (ad->isSkipped) {
        isStar ? AnalyticsManager::LogAdsVideoAddStarSkip() : AnalyticsManager::LogAdsVideoAddTimeSkip();
        if (!isStar) _HideOffer(offer);
    }
    auto isClosed = platform::WaitUntil([ad] { return ad->isClosed; });
    co_await isClosed;
    _AfterOfferAd();
}

// No video, an interstitial loaded: it stands in for the video, and its
// close grants what the video would have.
platform::Routine GameScene::_DoOfferInterstitial(EOffer offer, int amount) {
    const bool isStar = offer == EOffer::Star;
    ShowAdIndicator();
    auto ad = std::make_shared<AdReport>();
    MyAdsManager::Instance()->ShowInterstitialAd(Mark(ad, &AdReport::isOpened), Mark(ad, &AdReport::isClosed));
    auto isOpenedOrClosed = platform::WaitUntil([ad] { return ad->isOpened || ad->isClosed; });
    co_await isOpenedOrClosed;
    if (ad->isOpened) {
        isStar ? AnalyticsManager::LogAdsInterstitialAddMoneyStart() : AnalyticsManager::LogAdsInterstitialAddTimeStart();
        HideAdIndicator();
    }
    auto isClosed = platform::WaitUntil([ad] { return ad->isClosed; });
    co_await isClosed;
    HideAdIndicator();
    if (auto* sound = MySoundManager::Instance()) sound->ResumeBGM();
    _RewardOffer(offer, amount);
    _LoadRewardedVideo(_loadRewardedAdId + 1);
    _LoadInterstitial(_loadIntertitialAdId + 1);
}

// The reward of a watched advertisement; the star offer stays open, the time offer closes.
void GameScene::_RewardOffer(EOffer offer, int amount) {
    if (offer == EOffer::Time) {
        _GrantOfferTime(0, amount);
        _HideOffer(offer);
        return;
    }
    _GrantOfferStar(amount);
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetWatchExtraMoneyQuantity(profile.WatchExtraMoneyQuantity() + 1);
    // The popup then shows what the next watch gives, if it is still the one open.
    std::weak_ptr<MyUGUIBase> shown = _offerPopups[static_cast<int>(EOffer::Star)];
    auto updatePrize = [this, shown] {
        auto popup = shown.lock();
        if (popup == nullptr || popup != _offerPopups[static_cast<int>(EOffer::Star)].lock()) return;
        if (auto* starOffer = dynamic_cast<IGameExtraStarPopup*>(popup.get())) starOffer->UpdatePrize();
    };
    MyCoroutiner::ExecuteAfterDelayTime(1.0f, updatePrize, _boardLife);
}

// The video has closed: the music and the preload chains start again.
void GameScene::_AfterOfferAd() {
    HideAdIndicator();
    if (auto* sound = MySoundManager::Instance()) sound->ResumeBGM();
    _LoadRewardedVideo(_loadRewardedAdId + 1);
    _LoadInterstitial(_loadIntertitialAdId + 1);
}

void GameScene::_ShowNoVideo(EOffer offer) {
    const bool isStar = offer == EOffer::Star;
    if (isStar) {
        AnalyticsManager::LogAdsVideoAddStarUnavailable();
        AnalyticsManager::LogAdsInterstitialAddMoneyUnavailable();
    } else {
        AnalyticsManager::LogAdsVideoAddTimeUnavailable();
        AnalyticsManager::LogAdsInterstitialAddTimeUnavailable();
    }
    HideAdIndicator();
    if (auto* dialog = dynamic_cast<MyUGUIPopup1Button*>(_OpenPopup(EPopupID::Dialog1ButtonPopup))) {
        std::string title = "NO_VIDEO_AVAILABLE_POPUP_TITLE", body = "NO_VIDEO_AVAILABLE_POPUP_BODY", ok = "BUTTON_OK";
        if (auto* l10n = MyLocalizationManager::Instance()) {
            title = l10n->LoadKey(title);
            body = l10n->LoadKey(body);
            ok = l10n->LoadKey(ok);
        }
        dialog->SetData(title, body, ok, nullptr, true);
    }
    // A reload for the next tap; the star offer leaves a video already on its way alone.
    if (!isStar || !OfferPreload::IsRewardedReadyOrLoading()) OfferPreload::Preload();
}

void GameScene::_GrantOfferStar(int star) {
    if (auto* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_collect_gift", 0.1f);
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetStar(profile.Star() + star);
    if (auto* bar = _starBarView.Get()) bar->Refresh();
}

void GameScene::_GrantOfferTime(int price, int second) {
    if (auto* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_collect_gift", 0.1f);
    if (price > 0) {
        ProfileManager& profile = ProfileManager::Instance();
        profile.SetStar(profile.Star() - price);
        if (auto* bar = _starBarView.Get()) bar->Refresh();
    }
    if (GameTimeBarView* bar = _timeBarView.Get()) {
        bar->AddTime(second);
        bar->SetRemainingPlus(bar->RemainingPlus() - 1);
        if (bar->RemainingPlus() > 0) _isExtraTimePopupSuggested = false;
    }
}
