// The game screen: victory and defeat, the result popup, restart, next level and the bomb's explosion.
#include "play/GameScene.h"

#include "content/MySoundManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "platform/Log.h"
#include "play/GameItemButton.h"
#include "play/GamePopups.h"
#include "play/GameSceneSounds.h"
#include "play/GameTimeBarView.h"
#include "services/AnalyticsManager.h"
#include "ui/MyUGUIManager.h"

using game_scene::PlaySound;

// ---------------------------------------------------------------- end of a level

void GameScene::_StopEffectsAtEnd() {
    if (auto* bar = _timeBarView.Get()) bar->SetActive(false);
    if (auto* b = _buttonRocket.Get()) b->StopWaitingEffect();
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* b = _AllButton(i)) b->StopSuggestEffect();
    if (GameBoardView* board = _boardView.Get()) {
        board->StopSuggestPieceEffect();
        if (auto* bg = board->Background()) bg->SetActive(false);
    }
}

namespace {

// What a level's end reports by mode: the analytics events of a win and of a
// loss, and the defeat streak that follows the result (Challenge and Limited
// Time only): cleared by a win, raised by a loss.
struct ModeEnd {
    void (*logWin)(int level);
    void (*logLose)(int level);
    int (ProfileManager::*streak)() const;
    void (ProfileManager::*setStreak)(int);
};

ModeEnd EndOf(EGameMode mode) {
    switch (mode) {
        case EGameMode::Challenge:
            return {&AnalyticsManager::LogChallengeWin, &AnalyticsManager::LogChallengeLose,
                    &ProfileManager::CountChallengeDefeatStreak, &ProfileManager::SetCountChallengeDefeatStreak};
        case EGameMode::LimitedTime:
            return {&AnalyticsManager::LogLimitedTimeWin, &AnalyticsManager::LogLimitedTimeLose,
                    &ProfileManager::CountLimitedTimeDefeatStreak, &ProfileManager::SetCountLimitedTimeDefeatStreak};
        case EGameMode::Endless:
            return {&AnalyticsManager::LogEndlessWin, &AnalyticsManager::LogEndlessLose, nullptr, nullptr};
        case EGameMode::TimeBomb: break;
    }
    return {&AnalyticsManager::LogTimeBombWin, &AnalyticsManager::LogTimeBombLose, nullptr, nullptr};
}

}  // namespace

void GameScene::_OnVictory() { _EndLevel(true); }

void GameScene::_OnDefeat() { _EndLevel(false); }

// A level ends once (_isStarted is lowered first): the result is reported, the
// saved game cleared, a win raises the mode's level, and the result popup
// follows.
void GameScene::_EndLevel(bool isVictory) {
    if (!_isStarted) return;
    _isStarted = false;
    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    const ModeEnd end = EndOf(mode);
    (isVictory ? end.logWin : end.logLose)(profile.GetLevel(mode));
    if (end.setStreak != nullptr) (profile.*end.setStreak)(isVictory ? 0 : (profile.*end.streak)() + 1);
    if (auto* sm = MySoundManager::Instance(); sm != nullptr && !isVictory) sm->Vibrate();
    _StopEffectsAtEnd();
    if (isVictory) profile.SetLevel(mode, profile.GetLevel(mode) + 1);
    profile.SaveGame(mode, std::nullopt);
    if (isVictory) {
        profile.SetShowNormalRulePopup(0);
        if (GameBoardView* board = _boardView.Get(); board && board->IsHasLock())
            profile.SetShowLockRulePopup(profile.ShowLockRulePopup() - 1);
    }
    MyCoroutiner::Start(_DoShowResult(isVictory), _boardLife);
}

// The result comes once the last stars of the level have landed, so that it
// shows every star the level won, the ones of its last pair included.
platform::Routine GameScene::_DoShowResult(bool isVictory) {
    auto isLanded = [this] {
        GameBoardView* board = _boardView.Get();
        return board == nullptr || board->NumFlyingStar() == 0;
    };
    if (!isLanded()) co_await platform::WaitUntil(isLanded);
    auto* result = dynamic_cast<IGameResultPopup*>(_OpenPopup(EPopupID::ResultPopup));
    if (result == nullptr) {
        platform::Log::Error("GameScene: the result popup could not be opened");
        co_return;
    }
    result->SetStar(Star());
    auto onReward = _boardLife.Bind([this] { _RefreshtemButtons(); });
    auto onQuit = _boardLife.Bind([this] { _ShowMainMenu(); });
    if (isVictory)
        result->SetVictory(onReward, onQuit, _boardLife.Bind([this] { _Next(); }));
    else
        result->SetDefeat(onReward, onQuit, _boardLife.Bind([this] { _Restart(); }));
}

void GameScene::_ShowMainMenu() {
    if (auto* ui = MyUGUIManager::Instance()) ui->ShowScene(ESceneID::MainMenuScene, false, true);
}

void GameScene::_Restart() {
    const EGameMode mode = _Mode();
    LevelModel level;
    if (_levelModel) {
        level = *_levelModel;
    } else if (auto found = DataManager::Instance().GetLevel(mode, ProfileManager::Instance().GetLevel(mode))) {
        level = *found;
    } else {
        platform::Log::Error("GameScene: no level to restart");
        return;
    }
    _CreateBoard(level, std::nullopt);
    _ShowBoard(true, false);
}

void GameScene::_Next() {
    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    DataManager& data = DataManager::Instance();
    if (mode == EGameMode::Challenge && profile.ChallengeLevel() > data.NumChallengeLevel()) {
        _ShowMainMenu();
        return;
    }
    auto level = data.GetLevel(mode, profile.GetLevel(mode));
    if (level == nullptr) {
        platform::Log::Error("GameScene: no next level; back to the main menu");
        _ShowMainMenu();
        return;
    }
    _CreateBoard(*level, std::nullopt);
    _ShowBoard(true, true);
}

// A bomb that runs out ends the level 3 seconds later, as a defeat; nothing
// is played in between.
void GameScene::_OnBombTimeout(GamePieceView*) {
    if (!_isStarted) return;
    MyCoroutiner::Start(_DoBombExplosion(), _boardLife);
}

platform::Routine GameScene::_DoBombExplosion() {
    PlaySound("Sounds/sfx_bomb_timeout");
    PlaySound("Sounds/sfx_bomb_explosion", 2.5f);
    _isStarted = false;
    _isProcessing = true;
    if (auto* bar = _timeBarView.Get()) bar->SetActive(false);
    if (auto* go = _gameObjectBombExplosion.Get()) go->SetActive(true);
    co_await platform::WaitForSeconds(3.0);
    if (auto* go = _gameObjectBombExplosion.Get()) go->SetActive(false);
    _isStarted = true;
    _OnDefeat();
}
