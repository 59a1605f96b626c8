// The game screen: the extra-star and extra-time offers and their advertisements.
#include "play/GameScene.h"

#include <string>

#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/Log.h"
#include "play/GameItemButton.h"
#include "play/GamePopups.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"
#include "services/OneShotFlow.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"

void GameScene::_OnClickAddStar() {
    if (!_isStarted) return;
    if (_extraStarPopup != nullptr && _extraStarPopup->IsActive()) return;
    if (auto* bar = _starBarView.Get()) bar->SetHighlight(true);
    if (auto* bar = _timeBarView.Get()) bar->SetHighlight(false);
    _FreezeLevel();
    MyUGUIPopup* popup = _OpenPopup(EPopupID::ExtraStarPopup, [this](MyUGUIPopupBase* closed) {
        if (closed == _extraStarPopup) _CloseExtraOffer(true);
    });
    _extraStarPopup = popup;
    auto* offerPopup = dynamic_cast<IGameExtraStarPopup*>(popup);
    if (offerPopup == nullptr) {
        platform::Log::Error("GameScene: the extra-star offer could not be opened");
        if (popup != nullptr) popup->Hide();
        _CloseExtraOffer(true);
        return;
    }
    auto offer = std::make_shared<ExtraOffer>();
    offer->isStar = true;
    offerPopup->SetData(_IfAlive([this] { _HideExtraOffer(true); }), [this, offer](int star) {
        offer->star = star;
        _OnWatchOffer(offer);
    });
}

void GameScene::_OnClickAddTime() {
    if (!_isStarted) return;
    if (_extraTimePopup != nullptr && _extraTimePopup->IsActive()) return;
    if (auto* bar = _timeBarView.Get()) bar->SetHighlight(true);
    if (auto* bar = _starBarView.Get()) bar->SetHighlight(false);
    _FreezeLevel();
    MyUGUIPopup* popup = _OpenPopup(EPopupID::ExtraTimePopup, [this](MyUGUIPopupBase* closed) {
        if (closed == _extraTimePopup) _CloseExtraOffer(false);
    });
    _extraTimePopup = popup;
    auto* offerPopup = dynamic_cast<IGameExtraTimePopup*>(popup);
    if (offerPopup == nullptr) {
        platform::Log::Error("GameScene: the extra-time offer could not be opened");
        if (popup != nullptr) popup->Hide();
        _CloseExtraOffer(false);
        return;
    }
    auto offer = std::make_shared<ExtraOffer>();
    offer->isStar = false;
    offerPopup->SetData(
        _IfAlive([this] { _HideExtraOffer(false); }),
        [this, offer](int star, int second) {
            offer->star = star;
            offer->second = second;
            _GrantOfferTime(star, second);
            _HideExtraOffer(false);
        },
        [this, offer](int second) {
            offer->second = second;
            _OnWatchOffer(offer);
        });
}

GameScene::Callback GameScene::_IfAlive(Callback fn) {
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    const bool isOwned = !weak.expired();
    return [weak, isOwned, fn = std::move(fn)] {
        if (!_IsAlive(weak, isOwned)) return;
        if (fn) fn();
    };
}

// The offer's popup goes away and the level runs again.
void GameScene::_HideExtraOffer(bool isStar) {
    MyUGUIPopup* popup = isStar ? _extraStarPopup : _extraTimePopup;
    if (popup != nullptr) popup->Hide();
    _CloseExtraOffer(isStar);
}

void GameScene::_CloseExtraOffer(bool isStar) {
    MyUGUIPopup*& popup = isStar ? _extraStarPopup : _extraTimePopup;
    if (popup == nullptr) return;  // already closed by the other path
    popup = nullptr;
    if (isStar) {
        if (auto* bar = _starBarView.Get()) bar->SetHighlight(false);
    } else if (auto* bar = _timeBarView.Get()) {
        bar->SetHighlight(false);
    }
    _UnfreezeLevel();
}

void GameScene::_OnWatchOffer(const std::shared_ptr<ExtraOffer>& offer) {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (ads != nullptr && ads->IsRewardedAdLoaded())
        _ShowOfferVideo(offer);
    else if (ads != nullptr && ads->IsInterstitialAdLoaded())
        _ShowOfferInterstitial(offer);
    else
        _ShowNoVideo(offer->isStar);
}

namespace {
void ShowAdIndicator() {
    if (auto* ui = MyUGUIManager::Instance()) ui->ShowLoadingIndicator(DataManager::LOADING_INDICATOR_TIMEOUT, nullptr);
    if (auto* sound = MySoundManager::Instance()) sound->PauseBGM();
}
void HideAdIndicator() {
    if (auto* ui = MyUGUIManager::Instance()) ui->HideLoadingIndicator(0.15f);
}
}  // namespace

void GameScene::_ShowOfferVideo(const std::shared_ptr<ExtraOffer>& offer) {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (ads == nullptr) return;
    ShowAdIndicator();
    const bool isStar = offer->isStar;
    OneShotFlow reward([this, offer] { _RewardOffer(offer); });
    ads->ShowRewardedAd(
        [isStar] {
            isStar ? AnalyticsManager::LogAdsVideoAddStarStart() : AnalyticsManager::LogAdsVideoAddTimeStart();
            HideAdIndicator();
        },
        _IfAlive([isStar, grant = reward.Trigger()] {
            isStar ? AnalyticsManager::LogAdsVideoAddStarFinish() : AnalyticsManager::LogAdsVideoAddTimeFinish();
            grant();
        }),
        _IfAlive([this, isStar] {
            if (isStar) {
                AnalyticsManager::LogAdsVideoAddStarFail();
            } else {
                AnalyticsManager::LogAdsVideoAddTimeFail();
                _HideExtraOffer(false);
            }
        }),
        _IfAlive([this, isStar] {
            if (isStar) {
                AnalyticsManager::LogAdsVideoAddStarSkip();
            } else {
                AnalyticsManager::LogAdsVideoAddTimeSkip();
                _HideExtraOffer(false);
            }
        }),
        _IfAlive([this] {
            HideAdIndicator();
            if (auto* sound = MySoundManager::Instance()) sound->ResumeBGM();
            _LoadRewardedVideo(_loadRewardedAdId + 1);
            _LoadInterstitial(_loadIntertitialAdId + 1);
        }));
}

void GameScene::_ShowOfferInterstitial(const std::shared_ptr<ExtraOffer>& offer) {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (ads == nullptr) return;
    ShowAdIndicator();
    const bool isStar = offer->isStar;
    OneShotFlow reward([this, offer] { _RewardOffer(offer); });
    ads->ShowInterstitialAd(
        [isStar] {
            isStar ? AnalyticsManager::LogAdsInterstitialAddMoneyStart()
                   : AnalyticsManager::LogAdsInterstitialAddTimeStart();
            HideAdIndicator();
        },
        _IfAlive([this, grant = reward.Trigger()] {
            HideAdIndicator();
            if (auto* sound = MySoundManager::Instance()) sound->ResumeBGM();
            grant();
            _LoadRewardedVideo(_loadRewardedAdId + 1);
            _LoadInterstitial(_loadIntertitialAdId + 1);
        }));
}

// The reward of a watched advertisement; the star offer stays open, the time offer closes.
void GameScene::_RewardOffer(const std::shared_ptr<ExtraOffer>& offer) {
    if (offer->isStar) {
        _GrantOfferStar(offer->star);
        ProfileManager& profile = ProfileManager::Instance();
        profile.SetWatchExtraMoneyQuantity(profile.WatchExtraMoneyQuantity() + 1);
        MyUGUIPopup* shown = _extraStarPopup;
        _AfterDelay(1.0f, [this, shown] {
            // Only the popup that is still the stored one is refreshed.
            if (shown == nullptr || shown != _extraStarPopup) return;
            if (auto* popup = dynamic_cast<IGameExtraStarPopup*>(shown)) popup->UpdatePrize();
        });
    } else {
        _GrantOfferTime(0, offer->second);
        _HideExtraOffer(false);
    }
}

void GameScene::_ShowNoVideo(bool isStar) {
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
    MyAdsManager* ads = MyAdsManager::Instance();
    if (ads == nullptr) return;
    auto loadInterstitial = [] {
        MyAdsManager* manager = MyAdsManager::Instance();
        if (manager == nullptr || manager->IsInterstitialAdLoaded() || manager->IsInterstitialAdLoading()) return;
        manager->LoadInterstitialAd(AnalyticsManager::GetRemoteConfigInterstitialHigh(),
                                    [] { AnalyticsManager::LogAdsInterstitialHighLoadSucceed(1); },
                                    [] { AnalyticsManager::LogAdsInterstitialHighLoadFailed(1); });
    };
    if (!ads->IsRewardedAdLoaded() && !ads->IsRewardedAdLoading()) {
        ads->LoadRewardedAd(
            AnalyticsManager::GetRemoteConfigRewardedVideoHigh(),
            [loadInterstitial] {
                AnalyticsManager::LogAdsVideoHighLoadSucceed(1);
                loadInterstitial();
            },
            [] {
                AnalyticsManager::LogAdsVideoHighLoadFailed(1);
                MyAdsManager* manager = MyAdsManager::Instance();
                if (manager == nullptr || manager->IsRewardedAdLoaded() || manager->IsRewardedAdLoading()) return;
                manager->LoadRewardedAd(nullptr, [] { AnalyticsManager::LogAdsVideoLoadSucceed(1); },
                                        [] { AnalyticsManager::LogAdsVideoLoadFailed(1); });
            });
    } else if (!isStar) {
        loadInterstitial();
    }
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
