/*
 * Runs the main menu from layout lookup to leaving for a game. OnUGUIInit resolves handles to the
 * layout's objects, OnUGUIEnter attaches the click listeners and refreshes what is shown, and
 * OnUGUIUpdate keeps the gift countdown and star balance in step with the profile on each update.
 * The profile is the shared state: clicks and tester actions write to it, and the view methods
 * read it back. A mode click ends in _StartGame, directly or through the restart/resume dialog,
 * which sets the mode before switching scene. The tap counter _cheat diverts several buttons to
 * tester actions while it rests on certain values.
 */
#include "screens/MainMenuScene.h"

#include <memory>

#include "board/GameBoardView.h"
#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesFormat.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/TweenShortcuts.h"
#include "screens/ScreenClicks.h"
#include "screens/ScreenTexts.h"
#include "screens/SettingPopup.h"
#include "services/AnalyticsManager.h"
#include "services/GameCenterManager.h"
#include "services/MyAdsManager.h"
#include "services/OfferPreload.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"

using ScreenTexts::Format;
using ScreenTexts::Text;

namespace {

// Looks up a layout object by path and wraps its T component in a handle. A missing object is
// logged and gives an empty handle, so users of these handles test Get() for null. An object that
// exists but lacks the component gets no warning here.
template <class T>
platform::Handle<T> Find(platform::GameObject* root, const char* path) {
    platform::GameObject* go = MyUtilities::FindObject(root, path);
    if (go == nullptr) {
        platform::Log::Warning(std::string("[MainMenuScene] OnUGUIInit(): the layout has no \"") + path + "\".");
        return {};
    }
    return platform::Handle<T>(go->GetComponent<T>());
}

// An action that runs at most once.
std::function<void(const std::any&)> Once(std::function<void()> action) {
    // The flag lives on the heap because std::function is copyable: a copy of the returned
    // callback shares the same flag and cannot run the action a second time. Separate calls to
    // Once have separate flags, so a dialog's two buttons don't block each other.
    auto done = std::make_shared<bool>(false);
    return [done, action = std::move(action)](const std::any&) {
        if (*done) return;
        *done = true;
        if (action) action();
    };
}

}  // namespace

const std::array<MainMenuScene::ECheatCorner, MainMenuScene::CHEAT_LENGTH>& MainMenuScene::CheatSequence() {
    using C = ECheatCorner;
    // Indexed by the number of taps accepted so far, so entry 0 is the first tap. The list must
    // keep CHEAT_LENGTH entries: a shorter one would still compile, with the rest zero-filled,
    // which means TopLeft.
    static const std::array<ECheatCorner, CHEAT_LENGTH> kSequence = {
        C::TopLeft,  C::TopRight, C::BotRight, C::BotLeft,  C::TopLeft,  C::BotLeft, C::TopRight, C::BotRight,
        C::TopLeft,  C::TopLeft,  C::BotRight, C::BotRight, C::TopRight, C::BotLeft, C::TopLeft,  C::TopRight};
    return kSequence;
}

MainMenuScene::MainMenuScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene,
                             bool isHideHUD, float fadeInDuration, float fadeOutDuration)
    : MyUGUIScene(id, std::move(prefabNameCanvas), isInitWhenLoadEngineScene, isHideHUD, fadeInDuration,
                  fadeOutDuration) {}

// The result can be null when the layout lacks the button, so callers check it before use.
MyUGUIButton* MainMenuScene::ButtonOfMode(EGameMode mode) const {
    switch (mode) {
        case EGameMode::Challenge: return _buttonChallengeMode.Get();
        case EGameMode::Endless: return _buttonEndlessMode.Get();
        case EGameMode::LimitedTime: return _buttonLimitedTimeMode.Get();
        case EGameMode::TimeBomb: return _buttonTimeBombMode.Get();
    }
    // Reached only by a value outside the four modes.
    return nullptr;
}

// Resolves the handles the other methods depend on. The paths must match the prefab's hierarchy; a
// wrong one leaves its handle empty, and the code that uses it then skips that part of the menu.
void MainMenuScene::OnUGUIInit() {
    MyUGUIScene::OnUGUIInit();
    platform::GameObject* root = GameObject();
    _imageBackground = Find<platform::Image>(root, "Background");
    _btnCheatTopLeft = Find<MyUGUIButton>(root, "Cheat/ButtonCheatTopLeft");
    _btnCheatTopRight = Find<MyUGUIButton>(root, "Cheat/ButtonCheatTopRight");
    _btnCheatBotRight = Find<MyUGUIButton>(root, "Cheat/ButtonCheatBotRight");
    _btnCheatBotLeft = Find<MyUGUIButton>(root, "Cheat/ButtonCheatBotLeft");
    _buttonChallengeMode = Find<MyUGUIButton>(root, "Modes/ButtonChallenge");
    _buttonEndlessMode = Find<MyUGUIButton>(root, "Modes/ButtonEndless");
    _buttonLimitedTimeMode = Find<MyUGUIButton>(root, "Modes/ButtonLimitedTime");
    _buttonTimeBombMode = Find<MyUGUIButton>(root, "Modes/ButtonTimeBomb");
    _buttonAchievement = Find<MyUGUIButton>(root, "BotBar/Achievement/ButtonAchievement");
    _buttonLeaderboard = Find<MyUGUIButton>(root, "BotBar/Leaderboard/ButtonLeaderboard");
    _buttonSetting = Find<MyUGUIButton>(root, "BotBar/Setting/ButtonSetting");
    _buttonFreeGift = Find<MyUGUIButton>(root, "BotBar/FreeGift/ButtonFreeGift");
    // Same object as the gift button: the canvas group carries the fade, the button the text and
    // the movement.
    _canvasGroupFreeGift = Find<platform::CanvasGroup>(root, "BotBar/FreeGift/ButtonFreeGift");
    if (platform::GameObject* go = MyUtilities::FindObject(root, "BotBar")) _transformBotBar = go->GetTransform();
    // A position marker only: OnUGUIEnter copies its local position to the bottom bar.
    if (platform::GameObject* go = MyUtilities::FindObject(root, "Positions/Tall/BotBar"))
        _transformTallBotBar = go->GetTransform();
    _starBarView = Find<GameStarBarView>(root, "TopBar/StarBar");
    // Playback starts here; OnUGUIEnter only resumes it.
    if (MySoundManager* sound = MySoundManager::Instance())
        sound->PlayBGM(AssetManager::Instance()->GetAudioClipMusic(), true, 0.0f);
}

// Called on each entry because leaving the scene drops the listeners again.
void MainMenuScene::_AddListeners() {
    using Self = MainMenuScene;
    ListenClicks(*this, {
        {_btnCheatTopLeft.Get(), &Self::_OnClickCheatTopLeft},     {_btnCheatTopRight.Get(), &Self::_OnClickCheatTopRight},
        {_btnCheatBotRight.Get(), &Self::_OnClickCheatBotRight},   {_btnCheatBotLeft.Get(), &Self::_OnClickCheatBotLeft},
        {_buttonChallengeMode.Get(), &Self::_OnClickChallenge},    {_buttonEndlessMode.Get(), &Self::_OnClickEndless},
        {_buttonLimitedTimeMode.Get(), &Self::_OnClickLimitedTime}, {_buttonTimeBombMode.Get(), &Self::_OnClickTimeBomb},
        {_buttonAchievement.Get(), &Self::_OnClickAchievement},    {_buttonLeaderboard.Get(), &Self::_OnClickLeaderboard},
        {_buttonSetting.Get(), &Self::_OnClickSetting},            {_buttonFreeGift.Get(), &Self::_OnClickFreeGift},
    });
}

// Brings the menu up to date with a profile that may have changed while another scene was shown.
// The animation is stopped first so that the later _UpdateFreeGift finds no sequence and can build
// a fresh one.
void MainMenuScene::OnUGUIEnter() {
    MyUGUIScene::OnUGUIEnter();
    _AddListeners();
    _StopButtonFreeGift();
    _ResetButtonFreeGift();
    _UpdateBackground();
    _UpdateLevels();
    if (platform::Transform* bar = _transformBotBar.Get()) {
        if (platform::Transform* tall = _transformTallBotBar.Get()) bar->SetLocalPosition(tall->LocalPosition());
    }
    _UpdateFreeGift();
    if (GameStarBarView* bar = _starBarView.Get()) {
        bar->Load();
        bar->SetHighlight(false);
    }
    if (MySoundManager* sound = MySoundManager::Instance()) sound->ResumeBGM();
    // Read after _UpdateFreeGift, which replaces a timestamp of 0 with the first gift's time. Read
    // earlier, a new profile's 0 would count as due.
    const bool isDue = MyLocalTime::CurrentUnixTime() >= ProfileManager::Instance().FreeGiftTimestamp();
    // Builds the second step of a two-ad chain. That step passes nullptr onwards, which ends the
    // chain. It goes through Life().Bind because it captures this and may run much later, when an
    // ad request finishes.
    auto again = [this](bool video) {
        return Life().Bind([this, video] {
            if (video)
                _PreloadVideo(nullptr);
            else
                _PreloadInterstitial(nullptr);
        });
    };
    // The two ad kinds load one after the other, and the gift decides which goes first: the
    // rewarded video while the gift is still counting down, the interstitial once it is due.
    if (!isDue)
        _PreloadVideo(again(false));
    else
        _PreloadInterstitial(again(true));
    // Leaving and re-entering the menu ends tester mode and discards a half-entered sequence.
    _cheat = 0;
}

bool MainMenuScene::OnUGUIVisible() {
    const bool done = MyUGUIScene::OnUGUIVisible();
    // The reminder and the rating offer wait until the base class reports that it is done.
    if (!done) return false;
    _UpdateFreeGift();
    AnalyticsManager::CheckAndSaveRemoteConfig();
    if (MyLocalizationManager* l10n = MyLocalizationManager::Instance()) AnalyticsManager::SetLanguage(l10n->Language());
    // The update reminder takes precedence: when it is shown, the rating offer is not considered
    // in the same pass.
    if (DataManager::Instance().IsRemindUpdateVersion()) {
        AnalyticsManager::LogStoreNewVersion();
        _ShowStoreDialog("NEW_VERSION_POPUP_TITLE", "NEW_VERSION_POPUP_BODY_ANDROID", "BUTTON_UPDATE",
                         [] { AnalyticsManager::LogStoreNewVersionReject(); },
                         [] {
                             AnalyticsManager::LogStoreNewVersionAccept();
                             platform::Application::OpenURL(DataManager::Instance().GetStoreUrl());
                         });
    } else if (_isCheckOfferRating) {
        ProfileManager& profile = ProfileManager::Instance();
        const int sum = profile.ChallengeLevel() + profile.EndlessLevel() + profile.LimitedTimeLevel() +
                        profile.TimeBombLevel();
        // Picks the highest threshold reached by the four levels added together. A sum of 120
        // gives stage 100; a sum of 14 gives 0, which means no offer.
        const int stage = sum >= 200 ? 200 : sum >= 100 ? 100 : sum >= 15 ? 15 : 0;
        // Offers once per stage. With 15 stored and a sum of 120, stage 100 is stored and the
        // dialog requested; at 130 the stage is still 100 and nothing happens; at 200 the question
        // returns.
        if (stage > 0 && profile.OfferRating() < stage) {
            // Stored before the player answers, so choosing "later" also uses up this stage.
            profile.SetOfferRating(stage);
            AnalyticsManager::LogRateOffer();
            _ShowStoreDialog("RATE_FOR_US_POPUP_TITLE", "RATE_FOR_US_POPUP_BODY", "BUTTON_RATE",
                             [] { AnalyticsManager::LogRateOfferReject(); },
                             [] {
                                 AnalyticsManager::LogRateOfferAccept();
                                 // Above the highest stage, 200, so the check against the stored
                                 // value fails from now on and a player who accepted is not asked
                                 // again.
                                 ProfileManager::Instance().SetOfferRating(999);
                                 platform::Application::OpenURL(DataManager::Instance().GetStoreUrl());
                             });
        }
    }
    // Starts false, so the first time the menu becomes visible no rating is offered; that pass
    // only arms the check for later ones.
    _isCheckOfferRating = true;
    return true;
}

// Shared by the update reminder and the rating offer. The text arguments are localization keys,
// not display text, and the left button is labelled BUTTON_LATER in both cases. If the popup can't
// be shown or has another type, neither callback runs.
void MainMenuScene::_ShowStoreDialog(const std::string& title, const std::string& body, const std::string& right,
                                     std::function<void()> onLeft, std::function<void()> onRight) {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (manager == nullptr) return;
    auto* dialog = dynamic_cast<MyUGUIPopup2Buttons*>(manager->ShowPopup(EPopupID::Dialog2ButtonsPopup));
    if (dialog == nullptr) return;
    dialog->SetData(Text(title), Text(body), Text("BUTTON_LATER"), Once(std::move(onLeft)), Text(right),
                    Once(std::move(onRight)), nullptr, true);
}

void MainMenuScene::OnUGUIUpdate(float deltaTime) {
    MyUGUIScene::OnUGUIUpdate(deltaTime);
    // A one-shot signal: it is cleared here so that the labels are rebuilt once per profile change
    // and not on each update.
    if (GameCenterManager::IsHasChangeProfile) {
        GameCenterManager::IsHasChangeProfile = false;
        _UpdateLevels();
    }
    _UpdateFreeGift();
    _UpdateStar();
}

// The balance follows the profile. While the lucky wheel is open the balance
// draws above its dim layer and waits: the wheel grants its stars when it
// stops, and the balance counts them in once they have flown to it and the
// wheel has closed.
void MainMenuScene::_UpdateStar() {
    GameStarBarView* bar = _starBarView.Get();
    if (bar == nullptr) return;
    MyUGUIManager* manager = MyUGUIManager::Instance();
    MyUGUIPopup* popup = manager ? manager->CurrentPopup() : nullptr;
    const bool isWheelOpen = popup != nullptr && popup->ID() == EPopupID::LuckywheelPopup;
    bar->SetHighlight(isWheelOpen);
    // Refreshing during a count would disturb it, so a difference that remains is picked up by a
    // later update.
    if (isWheelOpen || bar->IsCounting()) return;
    // Compared first because this runs on each update; an unchanged balance costs no refresh.
    if (bar->CurrentStar() != ProfileManager::Instance().Star()) bar->Refresh();
}

void MainMenuScene::OnUGUIExit() {
    MyUGUIScene::OnUGUIExit();  // drops the buttons' listeners
}

bool MainMenuScene::OnUGUIInvisible() { return MyUGUIScene::OnUGUIInvisible(); }

// Deliberately does nothing, base class included: the back key has no effect from this override.
void MainMenuScene::OnUGUIBackKey() {}

// ---- views ----

void MainMenuScene::_UpdateBackground() {
    platform::Image* image = _imageBackground.Get();
    if (image == nullptr) return;
    // Without a sprite for the stored index, the image keeps what it already shows.
    if (auto sprite = AssetManager::Instance()->GetSpriteBackground(ProfileManager::Instance().ThemeBackgroundIndex()))
        image->SetSprite(sprite);
}

// Writes each mode's level into its button text. The label is looked up again on each call, which
// is why the settings popup can use this method as its language-change callback.
void MainMenuScene::_UpdateLevels() {
    const std::string label = Text("LEVEL");
    for (EGameMode mode : {EGameMode::Challenge, EGameMode::Endless, EGameMode::LimitedTime, EGameMode::TimeBomb}) {
        if (MyUGUIButton* button = ButtonOfMode(mode))
            button->SetText(Format(label, ProfileManager::Instance().GetLevel(mode)));
    }
}

// Ends the fade and the hop and clears both pointers. The null _sequenceFreeGift matters as much
// as the kill: _UpdateFreeGift and IsFreeGiftAnimating read it as "not animating".
void MainMenuScene::_StopButtonFreeGift() {
    if (_tweenerFreeGift && _tweenerFreeGift->IsActive()) _tweenerFreeGift->Kill();
    if (_sequenceFreeGift && _sequenceFreeGift->IsActive()) _sequenceFreeGift->Kill();
    _tweenerFreeGift.reset();
    _sequenceFreeGift.reset();
}

// Undoes whatever the animation left behind, since it can be stopped halfway through a hop or
// fade. Call it after _StopButtonFreeGift, or running tweens would overwrite these values. It
// takes the button's resting place to be its parent's origin.
void MainMenuScene::_ResetButtonFreeGift() {
    if (platform::CanvasGroup* group = _canvasGroupFreeGift.Get()) group->alpha = 1.0f;
    if (MyUGUIButton* button = _buttonFreeGift.Get()) {
        platform::Transform* t = button->GetTransform();
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalEulerAngles({0, 0, 0});
        t->SetLocalScale({1, 1, 1});
    }
}

// Switches the gift button between countdown and animation. It runs on each update, so both
// branches must tolerate being repeated.
void MainMenuScene::_UpdateFreeGift() {
    ProfileManager& profile = ProfileManager::Instance();
    const std::int64_t now = MyLocalTime::CurrentUnixTime();
    // Zero marks a profile with no gift scheduled yet. The first delay comes from remote config,
    // and the timestamp is read again below to pick up the new value.
    if (profile.FreeGiftTimestamp() == 0)
        profile.SetFreeGiftAfterSeconds(now, AnalyticsManager::GetRemoteConfigFreeGiftFirstSecond());
    const std::int64_t timestamp = profile.FreeGiftTimestamp();
    MyUGUIButton* button = _buttonFreeGift.Get();
    if (timestamp >= now) {
        // Timestamps are in milliseconds and the formatter takes seconds. With 90,500 ms left, the
        // integer division passes 90; during the last second it passes 0.
        if (button != nullptr)
            button->SetText(MyUtilities::ConvertSecondsToTimeString(static_cast<int>((timestamp - now) / 1000),
                                                                    MyUtilities::ETimeFormat::Flexibility));
        // Also covers a gift that has just been rescheduled: the timestamp moves into the future
        // and the running animation ends here.
        _StopButtonFreeGift();
        _ResetButtonFreeGift();
        return;
    }
    // The animation is already running. Without this check each update would add another set of
    // endless tweens to the same button.
    if (_sequenceFreeGift) return;
    _ResetButtonFreeGift();
    if (button == nullptr) return;
    button->SetText(MyUtilities::ConvertSecondsToTimeString(0, MyUtilities::ETimeFormat::Flexibility));
    if (platform::CanvasGroup* group = _canvasGroupFreeGift.Get()) {
        auto fade = platform::Tweens::Fade(group, 0.33f, 1.0f);
        // Endless and back-and-forth, so the button pulses between full opacity and a third of it
        // until it is killed.
        fade->SetLoops(-1, platform::LoopType::Yoyo);
        _tweenerFreeGift = fade;
    }
    platform::Transform* t = button->GetTransform();
    // The wiggle runs later, from a tween callback, so it holds a handle and checks it instead of
    // keeping the raw pointer.
    platform::Handle<platform::Transform> handle(t);
    auto wiggle = [handle] {
        // Swings to alternating sides with shrinking angles and ends at 0, which leaves the button
        // upright. The two arrays are read in pairs, and the times add up to 0.8 seconds.
        static constexpr float kAngles[7] = {-60, 50, -40, 30, -20, 15, 0};
        static constexpr float kTimes[7] = {0.1f, 0.18f, 0.16f, 0.12f, 0.1f, 0.08f, 0.06f};
        platform::Transform* target = handle.Get();
        if (target == nullptr) return;
        auto sequence = platform::Tweens::NewSequence();
        for (int i = 0; i < 7; ++i) sequence->Append(platform::Tweens::LocalRotateZ(target, kAngles[i], kTimes[i]));
    };
    auto up = platform::Tweens::LocalMoveY(t, 50.0f, 0.2f);
    up->SetEase(platform::Ease::OutQuad);
    up->OnComplete(wiggle);
    auto grow = platform::Tweens::Scale(t, 1.2f, 0.6f);
    grow->SetEase(platform::Ease::OutQuad);
    auto down = platform::Tweens::LocalMoveY(t, 0.0f, 0.2f);
    down->SetEase(platform::Ease::InQuad);
    auto shrink = platform::Tweens::Scale(t, 1.0f, 0.2f);
    shrink->SetEase(platform::Ease::InQuad);
    auto hop = platform::Tweens::NewSequence();
    // One round lasts 3.7 seconds: 1.5 waiting, 0.6 for the rise and the longer growth beside it,
    // 0.4 holding, 0.2 dropping and shrinking, and 1.0 resting. The wiggle starts when the 0.2
    // second rise ends, at 1.7, and takes 0.8, so it finishes at 2.5, just as the drop begins.
    // Changing one duration means checking the others.
    hop->AppendInterval(1.5f);
    hop->Append(up);
    hop->Join(grow);
    hop->AppendInterval(0.4f);
    hop->Append(down);
    hop->Join(shrink);
    hop->AppendInterval(1.0f);
    hop->SetLoops(-1, platform::LoopType::Restart);
    // Stored last; from here on the check above treats the button as animated.
    _sequenceFreeGift = hop;
}

// ---- advertisement preloads ----

void MainMenuScene::_PreloadVideo(std::function<void()> next) {
    // An ad that is ready or still loading needs no new request, so the chain moves on at once,
    // without waiting for a load in progress.
    if (OfferPreload::IsRewardedReadyOrLoading()) {
        if (next) next();
        return;
    }
    // The success and failure callbacks both need next, and it can be moved only once, so they
    // share one copy. Both call it: a failed video still lets the interstitial load.
    auto shared = std::make_shared<std::function<void()>>(std::move(next));
    MyAdsManager::Instance()->LoadRewardedAd(
        AnalyticsManager::GetRemoteConfigRewardedVideoHigh(),
        [shared] {
            AnalyticsManager::LogAdsVideoHighLoadSucceed(1);
            if (*shared) (*shared)();
        },
        [shared] {
            AnalyticsManager::LogAdsVideoHighLoadFailed(1);
            if (*shared) (*shared)();
        });
}

// Mirror of _PreloadVideo for the other ad kind. The two know nothing of each other; their order
// is set by the next callback that OnUGUIEnter passes in.
void MainMenuScene::_PreloadInterstitial(std::function<void()> next) {
    if (OfferPreload::IsInterstitialReadyOrLoading()) {
        if (next) next();
        return;
    }
    auto shared = std::make_shared<std::function<void()>>(std::move(next));
    MyAdsManager::Instance()->LoadInterstitialAd(
        AnalyticsManager::GetRemoteConfigInterstitialHigh(),
        [shared] {
            AnalyticsManager::LogAdsInterstitialHighLoadSucceed(1);
            if (*shared) (*shared)();
        },
        [shared] {
            AnalyticsManager::LogAdsInterstitialHighLoadFailed(1);
            if (*shared) (*shared)();
        });
}

// ---- mode buttons ----

void MainMenuScene::_StartGame(EGameMode mode, bool isNewGame) {
    ProfileManager& profile = ProfileManager::Instance();
    // Every new Challenge game needs a level of the table, a restart of a saved game included.
    if (isNewGame && mode == EGameMode::Challenge && profile.ChallengeLevel() > DataManager::Instance().NumChallengeLevel()) {
        MyUGUIManager* manager = MyUGUIManager::Instance();
        auto* dialog =
            manager ? dynamic_cast<MyUGUIPopup1Button*>(manager->ShowPopup(EPopupID::Dialog1ButtonPopup)) : nullptr;
        if (dialog == nullptr) return;
        dialog->SetData(Text("CHALLENGE_MAX_LEVEL_POPUP_TITLE"),
                        Format(Text("CHALLENGE_MAX_LEVEL_POPUP_BODY"), profile.ChallengeLevel()), Text("BUTTON_OK"),
                        nullptr, true);
        return;
    }
    // Storing nullopt discards this mode's saved game; a resume skips this and leaves it in place.
    if (isNewGame) profile.SaveGame(mode, std::nullopt);
    // Set before the scene switch, so the mode is already in DataManager when the game scene is
    // requested.
    DataManager::Instance().SetGameMode(mode);
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowScene(ESceneID::GameScene, false, true);
}

// Common path of the four mode buttons. In tester mode a click changes the level instead of
// starting a game, and it isn't logged as a game click.
void MainMenuScene::_OnClickMode(EGameMode mode) {
    if (ECheatState state = _CheatState(); state != ECheatState::None) {
        _CheatMode(mode, state);
        return;
    }
    switch (mode) {
        case EGameMode::Challenge: AnalyticsManager::LogClickGameChallenge(); break;
        case EGameMode::Endless: AnalyticsManager::LogClickGameEndless(); break;
        case EGameMode::LimitedTime: AnalyticsManager::LogClickGameLimitedTime(); break;
        case EGameMode::TimeBomb: AnalyticsManager::LogClickGameTimeBomb(); break;
    }
    ProfileManager& profile = ProfileManager::Instance();
    MyUGUIManager* manager = MyUGUIManager::Instance();
    const auto save = profile.LoadGame(mode);
    // A save counts only with a positive timestamp; otherwise a new game starts without asking.
    if (save.has_value() && save->SaveTimestamp > 0) {
        auto* dialog = manager ? dynamic_cast<MyUGUIPopup2Buttons*>(manager->ShowPopup(EPopupID::ReloadPopup)) : nullptr;
        if (dialog == nullptr) return;
        // Builds the callback for either answer: true restarts, false resumes. Once around it
        // keeps a repeated click on the same button from starting the game twice.
        auto start = [this, mode](bool isNewGame) {
            return Life().Bind([this, mode, isNewGame] { _StartGame(mode, isNewGame); });
        };
        dialog->SetData(Text("RELOAD_GAME_POPUP_TITLE"),
                        Format(Text("RELOAD_GAME_POPUP_BODY"), profile.GetLevel(mode)), Text("BUTTON_RESTART"),
                        Once(start(true)), Text("BUTTON_RESUME"), Once(start(false)), nullptr, true);
        return;
    }
    _StartGame(mode, true);
}

void MainMenuScene::_OnClickChallenge(platform::PointerEventData&) { _OnClickMode(EGameMode::Challenge); }
void MainMenuScene::_OnClickEndless(platform::PointerEventData&) { _OnClickMode(EGameMode::Endless); }
void MainMenuScene::_OnClickLimitedTime(platform::PointerEventData&) { _OnClickMode(EGameMode::LimitedTime); }
void MainMenuScene::_OnClickTimeBomb(platform::PointerEventData&) { _OnClickMode(EGameMode::TimeBomb); }

// ---- other buttons ----

void MainMenuScene::_OnClickFreeGift(platform::PointerEventData&) {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (_CheatState() != ECheatState::None) {
        // Tester mode opens the wheel without looking at the gift's timestamp.
        if (manager) manager->ShowPopup(EPopupID::LuckywheelPopup);
        return;
    }
    if (MyLocalTime::CurrentUnixTime() < ProfileManager::Instance().FreeGiftTimestamp()) {
        // An early tap is used to top up the ads: the rewarded video if none is ready or loading,
        // otherwise the interstitial. No chain follows, so one tap requests at most one kind.
        if (!OfferPreload::IsRewardedReadyOrLoading())
            _PreloadVideo(nullptr);
        else
            _PreloadInterstitial(nullptr);
        if (manager)
            manager->ShowFlyingMessage(Text("MAIN_MENU_SCENE_TOAST_GIFT_NOT_TIME_YET"),
                                       MyUGUIFlyingMessage::EType::LongFlyFromMid);
        return;
    }
    AnalyticsManager::LogClickFreeGift();
    if (manager) manager->ShowPopup(EPopupID::LuckywheelPopup);
}

void MainMenuScene::_OnClickAchievement(platform::PointerEventData&) {
    if (_CheatState() != ECheatState::None) {
        // Flips a switch held by GameBoardView, not by this scene, so it stays as set when the
        // menu is left.
        GameBoardView::SetCheatDisableLock(!GameBoardView::CheatDisableLock());
        if (MyUGUIManager* manager = MyUGUIManager::Instance())
            manager->ShowFlyingMessage(
                std::string("CHEAT_DISABLE_LOCK = ") + (GameBoardView::CheatDisableLock() ? "True" : "False"),
                MyUGUIFlyingMessage::EType::ShortFlyFromMid);
        return;
    }
    GameCenterManager::ShowAchievement();
}

void MainMenuScene::_OnClickLeaderboard(platform::PointerEventData&) {
    if (_CheatState() != ECheatState::None) {
        // Fills the star balance and the stock of each item set here. The star bar isn't touched;
        // _UpdateStar notices the difference on a later update.
        ProfileManager& profile = ProfileManager::Instance();
        profile.SetStar(9999);
        profile.SetItemShuffle(3);
        profile.SetItemSearch(3);
        profile.SetItemExtraTime(3);
        profile.SetItemDestroyBomb(3);
        profile.SetItemBomb(3);
        return;
    }
    GameCenterManager::ShowLeaderboard();
}

void MainMenuScene::_OnClickSetting(platform::PointerEventData&) {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (ECheatState state = _CheatState(); state != ECheatState::None) {
        ProfileManager& profile = ProfileManager::Instance();
        // The tap count decides what the button does: x100 steps through backgrounds, x10 through
        // piece themes, and x1 does nothing. In none of these cases does the settings popup open.
        if (state == ECheatState::X100) {
            const int quantity = DataManager::Instance().GetBackgroundQuantity();
            // Guards the remainder below against division by zero.
            if (quantity <= 0) return;
            profile.SetThemeBackgroundQuantity(quantity);
            // Wraps around: with 5 backgrounds, index 4 is followed by 0. The full quantity is
            // stored first, so the new index lies within the stored range.
            profile.SetThemeBackgroundIndex((profile.ThemeBackgroundIndex() + 1) % quantity);
            if (manager)
                manager->ShowFlyingMessage("ThemeBackgroundIndex = " + std::to_string(profile.ThemeBackgroundIndex()),
                                           MyUGUIFlyingMessage::EType::ShortFlyFromMid);
            _UpdateBackground();
        } else if (state == ECheatState::X10) {
            const int quantity = DataManager::Instance().GetPieceQuantity();
            if (quantity <= 0) return;
            profile.SetThemePieceQuantity(quantity);
            profile.SetThemePieceIndex((profile.ThemePieceIndex() + 1) % quantity);
            if (manager)
                manager->ShowFlyingMessage("ThemePieceIndex = " + std::to_string(profile.ThemePieceIndex()),
                                           MyUGUIFlyingMessage::EType::ShortFlyFromMid);
        }
        return;
    }
    if (!OfferPreload::IsRewardedReadyOrLoading()) _PreloadVideo(nullptr);
    if (manager == nullptr) return;
    if (auto* popup = dynamic_cast<SettingPopup*>(manager->ShowPopup(EPopupID::SettingPopup))) {
        // The level labels were written in the old language, so they are rebuilt when the popup
        // reports a change.
        popup->SetChangeLanguageCallback(Life().Bind([this] { _UpdateLevels(); }));
    }
}

// ---- tester mode ----

MainMenuScene::ECheatState MainMenuScene::_CheatState() const {
    // Only these exact counts are active. A ninth correct tap leaves x100 and gives None until the
    // tenth, so the tester stops tapping corners at the wanted state and then uses the other
    // buttons, which don't change the count.
    switch (_cheat) {
        case 8: return ECheatState::X100;
        case 10: return ECheatState::X10;
        case 12: return ECheatState::X1;
        default: return ECheatState::None;
    }
}

void MainMenuScene::_OnClickCheat(ECheatCorner corner) {
    // The length is tested first, so a finished sequence never reads past the array; the tap after
    // the sixteenth resets to 0. A wrong tap also resets to 0 and isn't counted as the first tap
    // of a new attempt, even if its corner would fit.
    if (_cheat < CHEAT_LENGTH && CheatSequence()[static_cast<std::size_t>(_cheat)] == corner)
        ++_cheat;
    else
        _cheat = 0;
    MyUGUIManager* manager = MyUGUIManager::Instance();
    auto message = [manager](const std::string& text) {
        if (manager) manager->ShowFlyingMessage(text, MyUGUIFlyingMessage::EType::ShortFlyFromMid);
    };
    ProfileManager& profile = ProfileManager::Instance();
    // Runs after each tap, but only the milestone counts act. Going on to 16 passes through 14, so
    // the reset happens before the high levels are set.
    switch (_cheat) {
        case 8:
            message("x100");
            GameCenterManager::PostAchievementPlay();
            break;
        case 10: message("x10"); break;
        case 12: message("x1"); break;
        case 14:
            message("reset");
            profile.SetShowLockRulePopup(0);
            profile.SetShowNormalRulePopup(0);
            profile.SetChallengeLevel(1);
            profile.SetEndlessLevel(1);
            profile.SetLimitedTimeLevel(1);
            profile.SetTimeBombLevel(1);
            _UpdateLevels();
            break;
        case 16:
            message("levels");
            profile.SetChallengeLevel(500);
            profile.SetEndlessLevel(3000);
            profile.SetLimitedTimeLevel(1000);
            profile.SetTimeBombLevel(1000);
            _UpdateLevels();
            break;
        default: break;
    }
}

void MainMenuScene::_CheatMode(EGameMode mode, ECheatState state) {
    ProfileManager& profile = ProfileManager::Instance();
    const int level = profile.GetLevel(mode);
    int next = level;
    int plays = 0;
    switch (state) {
        case ECheatState::X100:
            // From level 1 the step goes to 100, not 101, so repeated clicks land on round
            // hundreds: 1, 100, 200.
            next = level == 1 ? 100 : level + 100;
            plays = 122;
            break;
        case ECheatState::X10:
            next = level + 10;
            plays = 12;
            break;
        case ECheatState::X1:
            next = level + 1;
            plays = 2;
            break;
        // Leaves before anything is written to the profile.
        case ECheatState::None: return;
    }
    profile.SetLevel(mode, next);
    // The number of games played grows along with the level, by slightly more than the step, as if
    // the skipped levels had been played.
    profile.SetPlayGameQuantity(profile.PlayGameQuantity() + plays);
    // The x1 step also advances reward counters that depend on the button: Challenge adds a free
    // gift, Endless adds two small rewards and one large. The other two modes change only the
    // level and the play count.
    if (state == ECheatState::X1 && mode == EGameMode::Challenge)
        profile.SetFreeGiftQuantity(profile.FreeGiftQuantity() + 1);
    if (state == ECheatState::X1 && mode == EGameMode::Endless) {
        profile.SetRewardSmallLevel(profile.RewardSmallLevel() + 2);
        profile.SetRewardLargeLevel(profile.RewardLargeLevel() + 1);
    }
    _UpdateLevels();
}

void MainMenuScene::_OnClickCheatTopLeft(platform::PointerEventData&) { _OnClickCheat(ECheatCorner::TopLeft); }
void MainMenuScene::_OnClickCheatTopRight(platform::PointerEventData&) { _OnClickCheat(ECheatCorner::TopRight); }
void MainMenuScene::_OnClickCheatBotRight(platform::PointerEventData&) { _OnClickCheat(ECheatCorner::BotRight); }
void MainMenuScene::_OnClickCheatBotLeft(platform::PointerEventData&) { _OnClickCheat(ECheatCorner::BotLeft); }
