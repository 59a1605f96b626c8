#include "screens/PausePopup.h"

#include <algorithm>
#include <memory>

#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "screens/ScreenAds.h"
#include "screens/ScreenTexts.h"
#include "services/AnalyticsManager.h"
#include "services/GameCenterManager.h"
#include "services/MyAdsManager.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

void SetActive(platform::Handle<platform::GameObject>& go, bool active) {
    if (platform::GameObject* g = go.Get()) g->SetActive(active);
}

void HideIndicator() {
    if (MyUGUIManager* m = MyUGUIManager::Instance()) m->HideLoadingIndicator(0.15f);
}

}  // namespace

PausePopup::PausePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable), INHOUSE_BANNER_SCALE_TIME(0.15f) {}

platform::Random& PausePopup::RandomSource() { return _random != nullptr ? *_random : platform::Random::Default(); }

PausePopup::Proposal PausePopup::DrawProposal(platform::Random& random) {
    const ProfileManager& p = ProfileManager::Instance();
    auto r100 = [&random] { return random.Range(0, 100); };
    Proposal out;
    int quantity = 1;
    int current = 0;
    if (p.ThemePieceQuantity() > 1 && r100() < 30) {
        out.type = EThemeType::Piece;
        quantity = p.ThemePieceQuantity();
        current = p.ThemePieceIndex();
    } else if (p.ThemeLineQuantity() > 1 && r100() < 40) {
        out.type = EThemeType::Line;
        quantity = p.ThemeLineQuantity();
        current = p.ThemeLineIndex();
    } else {
        out.type = EThemeType::Background;
        quantity = std::max(p.ThemeBackgroundQuantity(), 1);
        current = p.ThemeBackgroundIndex();
    }
    out.index = r100() % quantity;
    if (out.index == current) out.index = (out.index + 1) % quantity;
    return out;
}

void PausePopup::SetCallbacks(Callback onClickQuitCallback, Callback onClickResumeCallback,
                              Callback onClickRestartCallback, Callback onClickChangeCallback) {
    _onClickQuitCallback = std::move(onClickQuitCallback);
    _onClickResumeCallback = std::move(onClickResumeCallback);
    _onClickRestartCallback = std::move(onClickRestartCallback);
    _onClickChangeCallback = std::move(onClickChangeCallback);
}

void PausePopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    auto obj = [root](const char* path) { return platform::Handle<platform::GameObject>(MyUtilities::FindObject(root, path)); };
    auto button = [&obj](const char* path) {
        platform::GameObject* go = obj(path).Get();
        return platform::Handle<MyUGUIButton>(go ? go->GetComponent<MyUGUIButton>() : nullptr);
    };
    if (platform::GameObject* go = obj("Container/Theme/Background").Get()) _imageThemeBackground = go->GetComponent<platform::Image>();
    _imageThemePieces.clear();
    if (platform::GameObject* pieces = obj("Container/Theme/Pieces").Get()) {
        for (platform::Transform* child : pieces->GetTransform()->Children()) {
            platform::Image* image = nullptr;
            if (child->ChildCount() > 0) image = child->GetChild(0)->GetGameObject()->GetComponent<platform::Image>();
            _imageThemePieces.emplace_back(image);
        }
    }
    _gameObjectThemeLines.clear();
    if (platform::GameObject* lines = obj("Container/Theme/Lines").Get()) {
        for (platform::Transform* child : lines->GetTransform()->Children()) _gameObjectThemeLines.emplace_back(child->GetGameObject());
    }
    _gameObjectThemeNewBackground = obj("Container/Theme/Icons/Background");
    _gameObjectThemeNewPiece = obj("Container/Theme/Icons/Piece");
    _gameObjectThemeNewLine = obj("Container/Theme/Icons/Line");
    _btnChange = button("Container/Theme/ButtonChange");
    _btnResume = button("Container/Buttons/ButtonResume");
    _btnRestart = button("Container/Buttons/ButtonRestart");
    _btnSetting = button("Container/Buttons/ButtonSetting");
    _btnQuit = button("Container/Buttons/ButtonQuit");
    _banners.Bind(root);
}

void PausePopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    using Handler = void (PausePopup::*)(platform::PointerEventData&);
    const std::pair<MyUGUIButton*, Handler> entries[5] = {
        {_btnChange.Get(), &PausePopup::_OnClickChange},   {_btnResume.Get(), &PausePopup::_OnClickResume},
        {_btnRestart.Get(), &PausePopup::_OnClickRestart}, {_btnSetting.Get(), &PausePopup::_OnClickSetting},
        {_btnQuit.Get(), &PausePopup::_OnClickQuit}};
    for (int i = 0; i < 5; ++i) {
        _listenerIds[i] = 0;
        if (entries[i].first == nullptr) continue;
        Handler handler = entries[i].second;
        _listenerIds[i] = entries[i].first->OnEventPointerClick().AddListener([weak, handler](platform::PointerEventData& e) {
            if (auto self = std::static_pointer_cast<PausePopup>(weak.lock())) ((*self).*handler)(e);
        });
    }
    _banners.AddListeners(weak);
    _banners.HideAll();
    _ChangeTheme();
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PauseBGM();
    ScreenAds::PreloadOffer();
}

void PausePopup::_ChangeTheme() {
    const Proposal proposal = DrawProposal(RandomSource());
    _newThemeType = proposal.type;
    _newThemeIndex = proposal.index;
    const ProfileManager& p = ProfileManager::Instance();
    AssetManager* assets = AssetManager::Instance();
    if (platform::Image* bg = _imageThemeBackground.Get()) {
        const int i = _newThemeType == EThemeType::Background ? _newThemeIndex : p.ThemeBackgroundIndex();
        if (auto sprite = assets->GetSpriteBackground(i)) bg->SetSprite(sprite);
    }
    const int theme = _newThemeType == EThemeType::Piece ? _newThemeIndex : p.ThemePieceIndex();
    for (std::size_t k = 0; k < _imageThemePieces.size(); ++k) {
        if (platform::Image* image = _imageThemePieces[k].Get()) {
            if (auto sprite = assets->GetSpritePiece(theme, std::max(static_cast<int>(k), 1))) image->SetSprite(sprite);
        }
    }
    const int line = _newThemeType == EThemeType::Line ? _newThemeIndex : p.ThemeLineIndex();
    for (std::size_t k = 0; k < _gameObjectThemeLines.size(); ++k) SetActive(_gameObjectThemeLines[k], static_cast<int>(k) == line);
    SetActive(_gameObjectThemeNewBackground, _newThemeType == EThemeType::Background);
    SetActive(_gameObjectThemeNewPiece, _newThemeType == EThemeType::Piece);
    SetActive(_gameObjectThemeNewLine, _newThemeType == EThemeType::Line);
}

bool PausePopup::OnUGUIVisible() {
    if (!MyUGUIPopup::OnUGUIVisible()) return false;
    if (ProfileManager::Instance().GetHighestLevel() >= 5) _banners.DrawAndShow(INHOUSE_BANNER_SCALE_TIME);
    return true;
}

void PausePopup::OnUGUIUpdate(float) {}

void PausePopup::_OnClickChange(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupChange();
    MyAdsManager* ads = MyAdsManager::Instance();
    MyUGUIManager* manager = MyUGUIManager::Instance();
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<PausePopup>(weak.lock()); };
    if (ads == nullptr) return;
    if (ads->IsRewardedAdLoaded()) {
        _ShowVideo();
    } else if (ads->IsRewardedAdLoading()) {
        if (manager)
            manager->ShowLoadingIndicator(DataManager::LOADING_INDICATOR_TIMEOUT, [self] {
                auto popup = self();
                if (!popup) return;
                if (MyAdsManager::Instance()->IsRewardedAdLoaded())
                    popup->_ShowVideo();
                else
                    popup->_NoVideo();
            });
    } else {
        // The wait ends once: with the load's outcome, or at the indicator's
        // time-out when the load has not answered by then.
        auto isDone = std::make_shared<bool>(false);
        auto finish = [self, isDone](bool isVideo) {
            if (*isDone) return;
            *isDone = true;
            auto popup = self();
            if (!popup) return;
            if (isVideo)
                popup->_ShowVideo();
            else
                popup->_NoVideo();
        };
        if (manager)
            manager->ShowLoadingIndicator(DataManager::LOADING_INDICATOR_TIMEOUT,
                                          [finish] { finish(MyAdsManager::Instance()->IsRewardedAdLoaded()); });
        ads->LoadRewardedAd(
            AnalyticsManager::GetRemoteConfigRewardedVideoHigh(),
            [finish] {
                AnalyticsManager::LogAdsVideoHighLoadSucceed(1);
                finish(true);
            },
            [finish] {
                AnalyticsManager::LogAdsVideoHighLoadFailed(1);
                if (ScreenAds::IsRewardedReadyOrLoading()) {
                    finish(false);
                    return;
                }
                MyAdsManager::Instance()->LoadRewardedAd(
                    nullptr,
                    [finish] {
                        AnalyticsManager::LogAdsVideoLoadSucceed(1);
                        finish(true);
                    },
                    [finish] {
                        AnalyticsManager::LogAdsVideoLoadFailed(1);
                        finish(false);
                    });
            });
    }
}

void PausePopup::_ShowVideo() {
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowLoadingIndicator(DataManager::LOADING_INDICATOR_TIMEOUT);
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    const EThemeType type = _newThemeType;
    const int index = _newThemeIndex;
    MyAdsManager::Instance()->ShowRewardedAd(
        [type, index] {
            AnalyticsManager::LogAdsVideoChangeThemeStart(type, index);
            HideIndicator();
        },
        [weak] {
            AnalyticsManager::LogAdsVideoChangeThemeFinish();
            auto popup = std::static_pointer_cast<PausePopup>(weak.lock());
            if (!popup) return;
            ProfileManager::Instance().SetThemeIndex(popup->_newThemeType, popup->_newThemeIndex);
            popup->_ChangeTheme();
            if (popup->_onClickChangeCallback) popup->_onClickChangeCallback();
        },
        [] { AnalyticsManager::LogAdsVideoChangeThemeFail(); }, [] { AnalyticsManager::LogAdsVideoChangeThemeSkip(); },
        [] { HideIndicator(); });
}

void PausePopup::_NoVideo() {
    AnalyticsManager::LogAdsVideoChangeThemeUnavailable();
    HideIndicator();
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) {
        if (auto* dialog = dynamic_cast<MyUGUIPopup1Button*>(manager->ShowPopup(EPopupID::Dialog1ButtonPopup)))
            dialog->SetData(ScreenTexts::Text("NO_VIDEO_AVAILABLE_POPUP_TITLE"),
                            ScreenTexts::Text("NO_VIDEO_AVAILABLE_POPUP_BODY"), ScreenTexts::Text("BUTTON_OK"),
                            nullptr, true);
    }
    if (!ScreenAds::IsRewardedReadyOrLoading()) ScreenAds::PreloadOffer();
}

void PausePopup::_OnClickResume(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupResume();
    _onClickRestartCallback = nullptr;
    _onClickQuitCallback = nullptr;
    Hide();
}

void PausePopup::_OnClickRestart(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupRestart();
    _onClickResumeCallback = nullptr;
    _onClickQuitCallback = nullptr;
    Hide();
}

void PausePopup::_OnClickQuit(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupQuit();
    _onClickResumeCallback = nullptr;
    _onClickRestartCallback = nullptr;
    Hide();
}

void PausePopup::_OnClickSetting(platform::PointerEventData&) {
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowPopup(EPopupID::SettingPopup);
}

void PausePopup::OnUGUIBackKey() {
    platform::PointerEventData e;
    _OnClickResume(e);
}

void PausePopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();
    MyUGUIButton* buttons[5] = {_btnChange.Get(), _btnResume.Get(), _btnRestart.Get(), _btnSetting.Get(), _btnQuit.Get()};
    for (int i = 0; i < 5; ++i) {
        if (buttons[i] != nullptr && _listenerIds[i] != 0) buttons[i]->OnEventPointerClick().RemoveListener(_listenerIds[i]);
        _listenerIds[i] = 0;
    }
    _banners.RemoveListeners();
    if (MySoundManager* sound = MySoundManager::Instance()) sound->ResumeBGM();
    GameCenterManager::Synchronize();
}

bool PausePopup::OnUGUIInvisible() {
    const bool done = MyUGUIPopup::OnUGUIInvisible();
    if (!done) return false;
    Callback* slots[3] = {&_onClickResumeCallback, &_onClickRestartCallback, &_onClickQuitCallback};
    for (Callback* slot : slots) {
        if (*slot) {
            Callback run = std::move(*slot);
            _onClickResumeCallback = nullptr;
            _onClickRestartCallback = nullptr;
            _onClickQuitCallback = nullptr;
            run();
            break;
        }
    }
    return true;
}
