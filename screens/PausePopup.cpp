/*
 * Runs a level's pause menu and previews a board theme that a rewarded video can buy. Entering the
 * popup draws a proposal, shows it in the preview and asks for an ad preload; accepting it plays
 * the video, whose reward callback writes the theme to the profile and draws the next proposal.
 * Resume, Restart and Quit run nothing themselves: each clears the callbacks of the other two and
 * hides the popup, and the one left runs when hiding has finished. The background music is paused
 * on enter and resumed on exit.
 */
#include "screens/PausePopup.h"

#include <algorithm>
#include <memory>

#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Engine.h"
#include "screens/ScreenClicks.h"
#include "screens/ScreenTexts.h"
#include "services/AnalyticsManager.h"
#include "services/GameCenterManager.h"
#include "services/MyAdsManager.h"
#include "services/OfferPreload.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

// Does nothing on an empty handle, so callers need not check whether the layout had the object.
void SetActive(platform::Handle<platform::GameObject>& go, bool active) {
    if (platform::GameObject* g = go.Get()) g->SetActive(active);
}

// Touches no member and looks the manager up at each call, so ad callbacks can use it without
// holding the popup.
void HideIndicator() {
    if (MyUGUIManager* m = MyUGUIManager::Instance()) m->HideLoadingIndicator(0.15f);
}

}  // namespace

PausePopup::PausePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable), INHOUSE_BANNER_SCALE_TIME(0.15f) {}

// A generator given through SetRandom wins over the default one, so a caller can fix the sequence
// of draws.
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
        // The floor of 1 keeps the modulo below from dividing by zero when the profile reports no
        // background.
        quantity = std::max(p.ThemeBackgroundQuantity(), 1);
        current = p.ThemeBackgroundIndex();
    }
    out.index = r100() % quantity;
    // Steps past the theme in use and wraps at the end: with 3 themes, current 2 and a draw of 50,
    // 50 % 3 gives 2, which becomes 0. With a single background, index 0 stays 0, as (0 + 1) % 1
    // is 0.
    if (out.index == current) out.index = (out.index + 1) % quantity;
    return out;
}

// Replaces all four at once. An empty callback is allowed: its button then does its own work and
// nothing more runs.
void PausePopup::SetCallbacks(Callback onClickQuitCallback, Callback onClickResumeCallback,
                              Callback onClickRestartCallback, Callback onClickChangeCallback) {
    _onClickQuitCallback = std::move(onClickQuitCallback);
    _onClickResumeCallback = std::move(onClickResumeCallback);
    _onClickRestartCallback = std::move(onClickRestartCallback);
    _onClickChangeCallback = std::move(onClickChangeCallback);
}

// Finds the widgets by path and keeps them as handles, which stay empty where the object or
// component is missing.
void PausePopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    auto obj = [root](const char* path) { return platform::Handle<platform::GameObject>(MyUtilities::FindObject(root, path)); };
    auto button = [&obj](const char* path) {
        platform::GameObject* go = obj(path).Get();
        return platform::Handle<MyUGUIButton>(go ? go->GetComponent<MyUGUIButton>() : nullptr);
    };
    if (platform::GameObject* go = obj("Container/Theme/Background").Get()) _imageThemeBackground = go->GetComponent<platform::Image>();
    // Cleared first so that a repeated init cannot append the slots twice.
    _imageThemePieces.clear();
    if (platform::GameObject* pieces = obj("Container/Theme/Pieces").Get()) {
        for (platform::Transform* child : pieces->GetTransform()->Children()) {
            platform::Image* image = nullptr;
            if (child->ChildCount() > 0) image = child->GetChild(0)->GetGameObject()->GetComponent<platform::Image>();
            // A slot without a child still adds an empty handle, because the position in this
            // vector serves as the piece number in _ChangeTheme.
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

// The base exit drops the listeners, so they are added anew on each enter. The banners start
// hidden and wait for OnUGUIVisible.
void PausePopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    ListenClicks(*this, {{_btnChange.Get(), &PausePopup::_OnClickChange},
                         {_btnResume.Get(), &PausePopup::_OnClickResume},
                         {_btnRestart.Get(), &PausePopup::_OnClickRestart},
                         {_btnSetting.Get(), &PausePopup::_OnClickSetting},
                         {_btnQuit.Get(), &PausePopup::_OnClickQuit}});
    _banners.AddListeners(*this);
    _banners.HideAll();
    _ChangeTheme();
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PauseBGM();
    // Asked for early, so that a video may already be loaded when the player clicks Change.
    OfferPreload::Preload();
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
            // Slots 0 and 1 both ask for piece 1, slot 2 for piece 2 and so on. Where no sprite
            // comes back, the image keeps the one it had.
            if (auto sprite = assets->GetSpritePiece(theme, std::max(static_cast<int>(k), 1))) image->SetSprite(sprite);
        }
    }
    const int line = _newThemeType == EThemeType::Line ? _newThemeIndex : p.ThemeLineIndex();
    // At most one line object stays active; an index beyond the layout's children turns them all
    // off.
    for (std::size_t k = 0; k < _gameObjectThemeLines.size(); ++k) SetActive(_gameObjectThemeLines[k], static_cast<int>(k) == line);
    // DrawProposal returns one of these three kinds, so exactly one marker is meant to be on at a
    // time.
    SetActive(_gameObjectThemeNewBackground, _newThemeType == EThemeType::Background);
    SetActive(_gameObjectThemeNewPiece, _newThemeType == EThemeType::Piece);
    SetActive(_gameObjectThemeNewLine, _newThemeType == EThemeType::Line);
}

// Reports false until the base has finished, and draws banners only after that. A highest level of
// 4 shows none, 5 does.
bool PausePopup::OnUGUIVisible() {
    if (!MyUGUIPopup::OnUGUIVisible()) return false;
    if (ProfileManager::Instance().GetHighestLevel() >= 5) _banners.DrawAndShow(INHOUSE_BANNER_SCALE_TIME);
    return true;
}

void PausePopup::OnUGUIUpdate(float) {}

// _DoChangeLook uses the ads manager without testing it, so the null check has to come before the
// coroutine starts.
void PausePopup::_OnClickChange(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupChange();
    if (MyAdsManager::Instance() == nullptr) return;
    MyCoroutiner::Start("PausePopup_ChangeLook", _DoChangeLook(), Life());
}

// A change of look is paid with a rewarded video: one that is loaded plays at
// once; one that is loading is waited for, the whole three seconds; with none
// a load starts, waited for until it answers or three seconds have passed.
// No video then: the no-video dialog.
platform::Routine PausePopup::_DoChangeLook() {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (!ads->IsRewardedAdLoaded()) {
        const float timeout = DataManager::LOADING_INDICATOR_TIMEOUT;
        if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowLoadingIndicator(timeout);
        if (ads->IsRewardedAdLoading()) {
            // The callbacks of a running load were given by whoever started it, so this wait has
            // no signal to end on early.
            co_await platform::WaitForSeconds(timeout);
        } else {
            // Shared rather than a plain local: the load may answer after the timeout, when this
            // coroutine has ended, and its callbacks still need a flag to write to.
            auto isAnswered = std::make_shared<bool>(false);
            auto answer = [isAnswered] { *isAnswered = true; };
            ads->LoadRewardedAd(
                AnalyticsManager::GetRemoteConfigRewardedVideoHigh(),
                [answer] {
                    AnalyticsManager::LogAdsVideoHighLoadSucceed(1);
                    answer();
                },
                [answer] {
                    AnalyticsManager::LogAdsVideoHighLoadFailed(1);
                    // If another rewarded ad is ready or loading by now, a second request is
                    // needless; the wait ends and the loaded check below decides.
                    if (OfferPreload::IsRewardedReadyOrLoading()) {
                        answer();
                        return;
                    }
                    // The second attempt runs within the same time limit, since the failure of the
                    // first one does not set the flag.
                    MyAdsManager::Instance()->LoadRewardedAd(
                        nullptr,
                        [answer] {
                            AnalyticsManager::LogAdsVideoLoadSucceed(1);
                            answer();
                        },
                        [answer] {
                            AnalyticsManager::LogAdsVideoLoadFailed(1);
                            answer();
                        });
                });
            const double end = platform::Time::GameTime() + timeout;
            auto isOver = platform::WaitUntil([isAnswered, end] { return *isAnswered || platform::Time::GameTime() >= end; });
            co_await isOver;
        }
        // An answer does not mean a loaded ad, as failures set the flag too; only this check
        // decides between video and dialog.
        if (!MyAdsManager::Instance()->IsRewardedAdLoaded()) {
            _NoVideo();
            co_return;
        }
    }
    _ShowVideo();
}

void PausePopup::_ShowVideo() {
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowLoadingIndicator(DataManager::LOADING_INDICATOR_TIMEOUT);
    // Copied so that the start callback needs no pointer to the popup. The reward callback does
    // use the popup and is therefore bound through Life().
    const EThemeType type = _newThemeType;
    const int index = _newThemeIndex;
    MyAdsManager::Instance()->ShowRewardedAd(
        [type, index] {
            AnalyticsManager::LogAdsVideoChangeThemeStart(type, index);
            HideIndicator();
        },
        Life().Bind([this] {
            AnalyticsManager::LogAdsVideoChangeThemeFinish();
            // Must come before _ChangeTheme, which overwrites the proposal: the other way round,
            // the profile would receive the newly drawn theme instead of the one just paid for.
            ProfileManager::Instance().SetThemeIndex(_newThemeType, _newThemeIndex);
            _ChangeTheme();
            // Called last, so the listener finds the new theme already in the profile.
            if (_onClickChangeCallback) _onClickChangeCallback();
        }),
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
    // Prepares for the next click, unless an ad is already there or on its way.
    if (!OfferPreload::IsRewardedReadyOrLoading()) OfferPreload::Preload();
}

// Clearing the other two callbacks is what records the choice; OnUGUIInvisible later runs the one
// that is left.
void PausePopup::_OnClickResume(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupResume();
    _onClickRestartCallback = nullptr;
    _onClickQuitCallback = nullptr;
    Hide();
}

// Same scheme as Resume: only the restart callback remains to be found.
void PausePopup::_OnClickRestart(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupRestart();
    _onClickResumeCallback = nullptr;
    _onClickQuitCallback = nullptr;
    Hide();
}

// Leaves only the quit callback. The level is not left here but when that callback runs, after the
// popup has hidden.
void PausePopup::_OnClickQuit(platform::PointerEventData&) {
    AnalyticsManager::LogClickPausePopupQuit();
    _onClickResumeCallback = nullptr;
    _onClickRestartCallback = nullptr;
    Hide();
}

// Neither hides this popup nor touches the callbacks, so the choice between Resume, Restart and
// Quit stays open.
void PausePopup::_OnClickSetting(platform::PointerEventData&) {
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowPopup(EPopupID::SettingPopup);
}

// The back key counts as Resume, its click log included. The handler ignores the event, so a blank
// one will do.
void PausePopup::OnUGUIBackKey() {
    platform::PointerEventData e;
    _OnClickResume(e);
}

// Ends the music pause begun in OnUGUIEnter. The leaving callbacks have not run yet at this point;
// they wait for OnUGUIInvisible.
void PausePopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the button listeners
    if (MySoundManager* sound = MySoundManager::Instance()) sound->ResumeBGM();
    GameCenterManager::Synchronize();
}

// Runs at most one callback, the first one set in the order Resume, Restart, Quit. After a click
// only the chosen one can be set; if the popup was hidden without a click, several may be, and
// Resume comes first.
bool PausePopup::OnUGUIInvisible() {
    const bool done = MyUGUIPopup::OnUGUIInvisible();
    if (!done) return false;
    Callback* slots[3] = {&_onClickResumeCallback, &_onClickRestartCallback, &_onClickQuitCallback};
    for (Callback* slot : slots) {
        if (*slot) {
            // Moved to a local, and all three members cleared, before the call: the callback may
            // then call SetCallbacks for the next pause without having its values wiped
            // afterwards.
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
