// The game screen: pause and the play clock (autosave, hints and suggestions).
#include "play/GameScene.h"

#include <string>

#include "data/AssetManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyTime.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "play/GameItemButton.h"
#include "play/GamePopups.h"
#include "play/GameTimeBarView.h"
#include "services/AnalyticsManager.h"

namespace {

// An item suggestion drawn from its lifetime budget: it shows when the budget
// allows and the player can pay for the item, and then lowers the budget.
void SuggestItem(GameItemButton* button, int (ProfileManager::*budget)() const, void (ProfileManager::*setBudget)(int),
                 void (*log)()) {
    ProfileManager& profile = ProfileManager::Instance();
    if (button == nullptr || (profile.*budget)() < 1 || profile.Star() < button->UseStar()) return;
    log();
    (profile.*setBudget)((profile.*budget)() - 1);
    button->PlaySuggestEffect();
}

}  // namespace

// ---------------------------------------------------------------- pause

void GameScene::_FreezeLevel() {
    if (auto* bar = _timeBarView.Get()) bar->SetActive(false);
    if (GameBoardView* board = _boardView.Get()) {
        board->GetGameObject()->SetActive(false);
        if (GamePieceView* bomb = board->BombPieceView()) bomb->SetIsCountdown(false);
    }
}

void GameScene::_UnfreezeLevel() {
    if (auto* bar = _timeBarView.Get()) bar->SetActive(true);
    if (GameBoardView* board = _boardView.Get()) {
        board->GetGameObject()->SetActive(true);
        board->RefreshAllPieceViews();
        if (GamePieceView* bomb = board->BombPieceView()) bomb->SetIsCountdown(true);
    }
}

// The level is on screen: not hidden behind the pause popup or an offer.
bool GameScene::_IsLevelShown() const {
    GameBoardView* board = _boardView.Get();
    return board != nullptr && board->GetGameObject()->ActiveSelf();
}

// Going to the background, or losing the focus, pauses the level as the pause
// button does; a move or item effect under way ends first. Whatever the
// level's state, every value set so far is flushed at once. Coming back
// leaves the pause popup to the player.
void GameScene::_OnLeaveApplication(bool isLeaving) {
    static const std::string kKey = "GameScene_PauseWhenSettled";
    if (!isLeaving) {
        MyCoroutiner::Stop(kKey);
        return;
    }
    ProfileManager::Instance().Flush();
    if (!_isStarted) return;
    if (_isProcessing)
        MyCoroutiner::Start(kKey, _DoPauseWhenSettled(), _boardLife);
    else if (_IsLevelShown())
        _OnClickPause();
}

platform::Routine GameScene::_DoPauseWhenSettled() {
    auto isSettled = [this] { return !_isProcessing; };
    co_await platform::WaitUntil(isSettled);
    if (_isStarted && _IsLevelShown()) _OnClickPause();
}

void GameScene::_OnClickPause() {
    if (!_isStarted || _isProcessing) return;
    _Save();
    if (GameBoardView* board = _boardView.Get()) board->SetDark(false);
    _FreezeLevel();
    auto* pause = dynamic_cast<IGamePausePopup*>(_OpenPopup(EPopupID::PausePopup));
    if (pause == nullptr) {
        platform::Log::Error("GameScene: the pause popup could not be opened; play goes on");
        _UnfreezeLevel();
        return;
    }
    auto onQuit = [this] { _ShowMainMenu(); };
    auto onResume = [this] {
        _UnfreezeLevel();
        if (GameBoardView* board = _boardView.Get(); board && !board->IsHasAvailablePair()) {
            _OnVictory();
            return;
        }
        _LoadRewardedVideo(_loadRewardedAdId + 1);
        _LoadInterstitial(_loadIntertitialAdId + 1);
    };
    // A restart after enough played seconds counts as a defeat for the defeat-streak bonus.
    auto onRestart = [this] {
        GameTimeBarView* bar = _timeBarView.Get();
        const EGameMode mode = _Mode();
        ProfileManager& profile = ProfileManager::Instance();
        if (bar && bar->PassedSecond() >= AnalyticsManager::GetRemoteConfigPassedSecondToCountDefeatStreak()) {
            if (mode == EGameMode::Challenge)
                profile.SetCountChallengeDefeatStreak(profile.CountChallengeDefeatStreak() + 1);
            else if (mode == EGameMode::LimitedTime)
                profile.SetCountLimitedTimeDefeatStreak(profile.CountLimitedTimeDefeatStreak() + 1);
        }
        _Restart();
    };
    // A new look, stored by the popup: painted a frame later while the popup stays.
    auto onChange = [this] {
        auto repaint = [this] {
            if (auto* image = _imageBackground.Get())
                if (auto* assets = AssetManager::Instance())
                    image->SetSprite(assets->GetSpriteBackground(ProfileManager::Instance().ThemeBackgroundIndex()));
            if (GameBoardView* board = _boardView.Get()) {
                board->RefreshAllPieceViews();
                board->RefreshLine();
            }
        };
        MyCoroutiner::ExecuteAfterDelayFrame(1, repaint, _boardLife);
        _LoadRewardedVideo(_loadRewardedAdId + 1);
    };
    pause->SetCallbacks(_boardLife.Bind(onQuit), _boardLife.Bind(onResume), _boardLife.Bind(onRestart),
                        _boardLife.Bind(onChange));
}

// ---------------------------------------------------------------- play clock

void GameScene::_Save() {
    GameBoardView* board = _boardView.Get();
    GameTimeBarView* bar = _timeBarView.Get();
    if (board == nullptr || bar == nullptr) return;
    _gameSaveModel.SaveTimestamp = MyLocalTime::CurrentUnixTime();
    _gameSaveModel.Star = Star();
    board->WriteSave(_gameSaveModel);
    _gameSaveModel.RemainingTime = bar->RemainingSecond();
    _gameSaveModel.RemainingTimePlus = bar->RemainingPlus();
    // Flushed at once: the star balance is flushed star by star, so a save left
    // in memory would resume, after a kill, a board whose stars were already paid.
    ProfileManager& profile = ProfileManager::Instance();
    profile.SaveGame(_gameSaveModel.Mode, _gameSaveModel);
    profile.Flush();
}

void GameScene::OnUGUIUpdate(float deltaTime) {
    MyUGUIScene::OnUGUIUpdate(deltaTime);
    GameBoardView* board = _boardView.Get();
    if (!_isStarted || board == nullptr || !board->GetGameObject()->ActiveSelf()) return;
    _StepClock(deltaTime);
}

void GameScene::_StepClock(float dt) {
    GameBoardView* board = _boardView.Get();
    ProfileManager& profile = ProfileManager::Instance();
    _countdownToSave -= dt;
    // A save is taken of a settled board: one that falls due during a move or
    // an item effect waits for its end.
    if (_countdownToSave <= 0 && !_isProcessing) {
        _countdownToSave = AUTOSAVE_INTERVAL;
        _Save();
    }

    if (!_isSearchSuggested && !_isFindRocketTarget) {
        _thinkingTime += dt;
        if (_thinkingTime >= THINKING_TIME) {
            if (profile.ShowLockRulePopup() >= 2 && board->IsHasLock()) {
                if (auto pair = board->GetValidLockPairView()) {
                    _PunchPair(pair->first, pair->second);
                    _thinkingTime = 0;
                    if (profile.GetHighestLevel() >= 20) _isSearchSuggested = true;
                }
            } else {
                if (profile.SuggestItemSearchOrShuffle() >= 1) {
                    GameItemButton* pick = nullptr;
                    const bool hasSearch = profile.ItemSearch() >= 1;
                    if (hasSearch && _random.Range(0, 100) < 60) {
                        pick = _buttonSearch.Get();
                    } else if (profile.ItemShuffle() >= 1) {
                        pick = _buttonShuffle.Get();
                    } else if (hasSearch) {
                        pick = _buttonSearch.Get();
                    }
                    if (pick != nullptr) {
                        if (pick == _buttonSearch.Get())
                            AnalyticsManager::LogSuggestSearch();
                        else
                            AnalyticsManager::LogSuggestShuffle();
                        profile.SetSuggestItemSearchOrShuffle(profile.SuggestItemSearchOrShuffle() - 1);
                        pick->PlaySuggestEffect();
                    }
                }
                _isSearchSuggested = true;
            }
        }
    }

    GameTimeBarView* bar = _timeBarView.Get();
    if (bar && bar->GetGameObject()->ActiveSelf()) {
        if (!_isExtraTimeSuggested && bar->RemainingSecond() <= bar->RushSecond2()) {
            SuggestItem(_buttonExtraTime.Get(), &ProfileManager::SuggestItemExtraTime,
                        &ProfileManager::SetSuggestItemExtraTime, &AnalyticsManager::LogSuggestExtraTime);
            _isExtraTimeSuggested = true;
        }
        if (!_isExtraTimePopupSuggested && bar->RemainingSecond() <= bar->RushSecond()) {
            if (bar->RemainingPlus() >= 1 && !_isProcessing) {
                AnalyticsManager::LogSuggestExtraTimePopup();
                _OnClickAddTime();
            }
            _isExtraTimePopupSuggested = true;
        }
    }

    if (!_isDestroyBombSuggested) {
        GamePieceView* bomb = board->BombPieceView();
        if (bomb && bomb->BombRemainingSecond() <= GamePieceView::BOMB_RUSH_TIME) {
            SuggestItem(_buttonDestroyBomb.Get(), &ProfileManager::SuggestItemDestroyBomb,
                        &ProfileManager::SetSuggestItemDestroyBomb, &AnalyticsManager::LogSuggestDestroyBomb);
            _isDestroyBombSuggested = true;
        }
    }
}
