// The game screen: building or restoring the board and the start sequence
// (board, level banner, rule popup, play).
#include "play/GameScene.h"

#include <algorithm>
#include <string>

#include "content/MyLocalizationManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenShortcuts.h"
#include "play/GameItemButton.h"
#include "play/GamePopups.h"
#include "play/GameSceneSounds.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "play/StartIconView.h"
#include "services/AnalyticsManager.h"

using platform::Vector3;
using game_scene::PlaySound;

namespace {

// Moves a transform sideways only: y and z are read back and written unchanged, so each banner
// part keeps its own height while it slides.
void SetLocalX(platform::Transform* tr, float x) {
    Vector3 p = tr->LocalPosition();
    p.x = x;
    tr->SetLocalPosition(p);
}

}  // namespace

// ---------------------------------------------------------------- board creation

int GameScene::_DefeatStreakBonus(EGameMode mode) {
    // Only these two modes keep a defeat streak, so the others get no extra seconds. The streak is
    // just read here; _EndLevel raises it on a loss and clears it on a win, and a late restart
    // from the pause popup raises it too.
    if (mode != EGameMode::Challenge && mode != EGameMode::LimitedTime) return 0;
    ProfileManager& profile = ProfileManager::Instance();
    const int streak = mode == EGameMode::Challenge ? profile.CountChallengeDefeatStreak()
                                                    : profile.CountLimitedTimeDefeatStreak();
    struct Tier {
        int tier, threshold, seconds;
    };
    // The order matters: the first tier reached wins, so the list runs from the highest down. If
    // the thresholds were 12, 8, 5 and 3, a streak of 9 would miss tier 4, stop at tier 3 and get
    // that tier's seconds alone, not a sum.
    const Tier tiers[] = {
        {4, AnalyticsManager::GetRemoteConfigDefeatStreakForExtraSecond4(), AnalyticsManager::GetRemoteConfigDefeatStreakExtraSecond4()},
        {3, AnalyticsManager::GetRemoteConfigDefeatStreakForExtraSecond3(), AnalyticsManager::GetRemoteConfigDefeatStreakExtraSecond3()},
        {2, AnalyticsManager::GetRemoteConfigDefeatStreakForExtraSecond2(), AnalyticsManager::GetRemoteConfigDefeatStreakExtraSecond2()},
        {1, AnalyticsManager::GetRemoteConfigDefeatStreakForExtraSecond(), AnalyticsManager::GetRemoteConfigDefeatStreakExtraSecond()},
    };
    for (const Tier& t : tiers) {
        if (streak < t.threshold) continue;
        if (mode == EGameMode::Challenge)
            AnalyticsManager::LogChallengeDefeatExtraSecond(t.tier);
        else
            AnalyticsManager::LogLimitedTimeDefeatExtraSecond(t.tier);
        return t.seconds;
    }
    return 0;
}

// Resets the play state, then loads the saved board or creates a new one, and sets the clock to
// match. It doesn't start play: _isStarted stays false, so a caller follows it with _ShowBoard, as
// _Restart and _Next do.
void GameScene::_CreateBoard(const LevelModel& levelModel, std::optional<GameSaveModel> gameSaveModel) {
    // Whatever the previous board still had under way (a pair, stars, an offer,
    // the end of its level) is dropped with its life.
    _boardLife.Renew();
    for (EOffer offer : {EOffer::Star, EOffer::Time})
        if (auto popup = std::dynamic_pointer_cast<MyUGUIPopup>(_offerPopups[static_cast<int>(offer)].lock()))
            popup->Hide();
    _offerPopups[0].reset();
    _offerPopups[1].reset();
    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    if (auto* l10n = MyLocalizationManager::Instance()) AnalyticsManager::SetLanguage(l10n->Language());
    AnalyticsManager::LogGamePlay(mode);

    _isStarted = false;
    _isProcessing = false;
    _isFindRocketTarget = false;
    _selectedPieceView = nullptr;
    // A suggestion budget already used up starts its flag as done, so _StepClock skips that check
    // for the whole level. This flag also guards the lock-pair hint there.
    _isSearchSuggested = profile.SuggestItemSearchOrShuffle() <= 0;
    _isExtraTimeSuggested = false;
    _isExtraTimePopupSuggested = false;
    _isDestroyBombSuggested = profile.SuggestItemDestroyBomb() <= 0;
    _thinkingTime = 0;
    _countdownToSave = AUTOSAVE_AFTER_MOVE;
    // The stars are taken from the save here, before its model is moved into _gameSaveModel below.
    _SetStar(gameSaveModel ? gameSaveModel->Star : 0);
    _levelModel = levelModel;

    GameStarBarView* starBar = _starBarView.Get();
    GameTimeBarView* timeBar = _timeBarView.Get();
    GameBoardView* board = _boardView.Get();
    if (starBar) {
        starBar->Load();
        starBar->SetHighlight(false);
    }
    if (timeBar) timeBar->SetHighlight(false);
    if (auto* go = _gameObjectDestroyBombEffect.Get()) go->SetActive(false);
    if (auto* go = _gameObjectBombExplosion.Get()) go->SetActive(false);
    if (auto* panel = StartPanel()) panel->SetActive(false);
    if (board == nullptr || timeBar == nullptr) return;
    board->GetGameObject()->SetActive(true);

    // Both callbacks are bound after the life was renewed, so they belong to this board and are
    // dropped when the next one replaces it.
    auto onClick = _boardLife.Bind([this](platform::PointerEventData& e) { _OnClickPiece(e); });
    auto onTimeout = _boardLife.Bind([this](GamePieceView* view) { _OnBombTimeout(view); });
    // Kept as a flag because an optional still reports a value after its content has been moved
    // out.
    const bool isRestored = gameSaveModel.has_value();
    int bonus = 0;
    bool isBuilt = false;
    if (isRestored) {
        _gameSaveModel = std::move(*gameSaveModel);
        isBuilt = board->Load(levelModel, _gameSaveModel, onClick, onTimeout);
        _gameSaveModel.PieceIdsExcludeBlock.clear();  // the next save takes the board's grid again
    } else {
        // A fresh model keeps the last level's data out of the next save. Mode and Level have to
        // be set here: _Save fills in the time, stars, board and clock, but relies on Mode to
        // choose where the game is stored.
        _gameSaveModel = GameSaveModel{};
        _gameSaveModel.Mode = mode;
        _gameSaveModel.Level = levelModel.Level;
        _gameSaveModel.BombCol = -1;
        _gameSaveModel.BombRow = -1;
        _gameSaveModel.SaveTimestamp = 0;
        // Asked for new boards only; a restored game's remaining time already contains any bonus
        // it was given.
        bonus = _DefeatStreakBonus(mode);
        isBuilt = board->Create(levelModel, onClick, onTimeout);
    }
    if (!isBuilt) platform::Log::Error("GameScene: the board of level " + std::to_string(levelModel.Level) +
                                       " could not be built");

    if (auto* botBar = _transformBotBar.Get())
        if (auto* anchor = _transformTallBotBar.Get()) botBar->SetLocalPosition(anchor->LocalPosition());
    if (auto* anchor = _transformTallBoard.Get()) board->GetTransform()->SetLocalPosition(anchor->LocalPosition());

    if (isRestored) {
        // Whole seconds; a game saved in its last second keeps one rather than losing its countdown.
        const float remaining = _gameSaveModel.RemainingTime;
        // 75.8 seconds resume as 75, and 0.4 would be cut to 0 but is raised to 1. A saved 0 stays
        // 0.
        timeBar->SetTime(remaining > 0 ? std::max(1, static_cast<int>(remaining)) : 0);
        timeBar->SetPlus(_gameSaveModel.RemainingTimePlus);
    } else {
        // A level of 300 seconds with a bonus of 20 starts at 320.
        timeBar->SetTime(bonus + levelModel.Second);
        // A new board starts with two, while a restored one keeps what was left. _StepClock opens
        // the extra-time offer only while at least one remains.
        timeBar->SetPlus(2);
    }
    // The clock is held until _StartPlay, so the banner and the rule popup cost no time.
    timeBar->SetActive(false);

    const bool hasTime = timeBar->GetGameObject()->ActiveSelf();
    if (auto* b = _buttonExtraTime.Get())
        if (auto* group = b->GetTransform()->Parent()) group->GetGameObject()->SetActive(hasTime);
    // This has to follow Create or Load, since the board itself is asked for a bomb. The button's
    // parent is switched, so everything grouped with the button goes with it.
    if (auto* b = _buttonDestroyBomb.Get())
        if (auto* group = b->GetTransform()->Parent()) group->GetGameObject()->SetActive(board->IsHasBomb());
    _RefreshtemButtons();

    // A resumed game was counted when it was first created.
    if (!isRestored) profile.SetPlayGameQuantity(profile.PlayGameQuantity() + 1);
    _LoadRewardedVideo(_loadRewardedAdId + 1);
    _LoadInterstitial(_loadIntertitialAdId + 1);
}

// Closes the level to input and to the clock, then leads to _StartPlay, with the banner and rule
// popup in between if isShowLevel is set. _Next asks for them; _Restart goes straight from the
// board to play.
void GameScene::_ShowBoard(bool isShowBoard, bool isShowLevel) {
    _isStarted = false;
    _isProcessing = true;
    GameBoardView* board = _boardView.Get();
    if (board == nullptr) return;
    auto next = [this, isShowLevel] {
        if (isShowLevel)
            _RunBanner();
        else
            _StartPlay();
    };
    if (isShowBoard) {
        // The board calls back later, so the step is bound to its life: a board replaced while
        // still appearing must not start play on its successor.
        board->Show(_boardLife.Bind(next));
    } else {
        board->RefreshAllPieceViews();
        next();
    }
}

// Slides the level title in, holds it while the icons play, slides it out and goes on to the rule
// popup. If a part of the banner is missing, the rule popup comes at once, so the start sequence
// never stalls here.
void GameScene::_RunBanner() {
    platform::Transform* background = _transformStartBackground.Get();
    platform::Text* label = _textStartLevel.Get();
    platform::GameObject* panel = StartPanel();
    if (background == nullptr || label == nullptr || panel == nullptr) {
        _RunRulePopup();
        return;
    }
    panel->SetActive(true);
    platform::Transform* labelTr = label->GetTransform();
    // The background enters from the left and the label from the right. Each later leaves on the
    // side opposite its entry, so both cross the screen in one direction.
    SetLocalX(background, -2000);
    background->SetLocalScale(Vector3{0, 0, 0});
    std::string format = "LEVEL";
    if (auto* l10n = MyLocalizationManager::Instance()) format = l10n->LoadKey("LEVEL");
    const std::string number = std::to_string(ProfileManager::Instance().GetLevel(_Mode()));
    std::string text = format;
    // A translation may place the number itself: "LEVEL {0}" with 12 gives "LEVEL 12". Without the
    // mark, the number is added after a space.
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, number);
    else
        text += " " + number;
    label->SetText(text);
    SetLocalX(labelTr, 2000);
    labelTr->SetLocalScale(Vector3{0, 0, 0});
    PlaySound("Sounds/sfx_whoosh");

    auto seq = platform::Tweens::NewSequence();
    auto bgIn = platform::Tweens::LocalMoveX(background, 0, 0.6f);
    bgIn->SetEase(platform::Ease::OutExpo);
    auto labelIn = platform::Tweens::LocalMoveX(labelTr, 0, 1.5f);
    labelIn->SetEase(platform::Ease::OutExpo);
    seq->Append(bgIn);
    seq->Join(labelIn);
    seq->Join(platform::Tweens::Scale(background, 1.0f, 0.2f));
    seq->Join(platform::Tweens::Scale(labelTr, 1.0f, 0.6f));

    platform::GameObject* left = MyUtilities::FindObject(label->GetGameObject(), "Left/Icon");
    platform::GameObject* right = MyUtilities::FindObject(label->GetGameObject(), "Right/Icon");
    // The icons are optional, but both are needed; otherwise the banner leaves without the extra
    // wait.
    if (left != nullptr && right != nullptr) {
        left->SetActive(false);
        right->SetActive(false);
        // The callback runs later in the sequence, when the icons may be gone, so it holds handles
        // and tests them.
        platform::Handle<platform::GameObject> l(left), r(right);
        seq->AppendCallback([l, r] {
            PlaySound("Sounds/sfx_whoosh");
            if (auto* g = l.Get()) g->SetActive(true);
            if (auto* g = r.Get()) g->SetActive(true);
        });
        // The left icon's duration sets the wait for both; without the component there is none.
        auto* icon = left->GetComponent<StartIconView>();
        seq->AppendInterval(icon ? icon->Duration() : 0.0f);
    }
    seq->AppendCallback([] { PlaySound("Sounds/sfx_whoosh"); });
    seq->Append(platform::Tweens::LocalMoveX(background, 2000, 0.6f));
    seq->Join(platform::Tweens::LocalMoveX(labelTr, -2000, 0.6f));
    seq->Join(platform::Tweens::Scale(background, 0.0f, 0.3f));
    seq->Join(platform::Tweens::Scale(labelTr, 0.0f, 0.3f));
    seq->OnComplete(_boardLife.Bind([this] { _RunRulePopup(); }));
}

void GameScene::_RunRulePopup() {
    ProfileManager& profile = ProfileManager::Instance();
    GameBoardView* board = _boardView.Get();
    std::optional<EPopupID> id;
    // At most one rule popup is shown per start, the lock rule first. The normal rule's count is
    // lowered as it is chosen, while the lock rule's count drops in _EndLevel, after a win on a
    // board with locks.
    if (profile.ShowLockRulePopup() >= 1 && board && board->IsHasLock()) {
        id = EPopupID::LockRulePopup;
    } else if (profile.ShowNormalRulePopup() >= 1) {
        profile.SetShowNormalRulePopup(profile.ShowNormalRulePopup() - 1);
        id = EPopupID::NormalRulePopup;
    }
    if (id) {
        // Play waits for this popup's callback. If the popup doesn't open or has no such
        // interface, control falls through to _StartPlay, or the level would stay closed.
        if (auto* rule = dynamic_cast<IGameRulePopup*>(_OpenPopup(*id))) {
            rule->SetCallback(_boardLife.Bind([this] { _StartPlay(); }));
            return;
        }
        platform::Log::Warning("GameScene: the rule popup could not be opened; play starts at once");
    }
    _StartPlay();
}

// Every path of the start sequence ends here. It reopens what _ShowBoard closed and hides the
// panel the banner left active.
void GameScene::_StartPlay() {
    PlaySound("Sounds/sfx_start");
    if (auto* panel = StartPanel()) panel->SetActive(false);
    _isStarted = true;
    _isProcessing = false;
    _isFindRocketTarget = false;
    if (auto* bar = _timeBarView.Get()) bar->SetActive(true);
    // The bomb starts counting only now, so the time before play is not taken from it.
    if (auto* board = _boardView.Get())
        if (GamePieceView* bomb = board->BombPieceView()) bomb->SetIsCountdown(true);
    _RefreshtemButtons();
}

void GameScene::_RefreshtemButtons() {
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* b = _AllButton(i)) b->Refresh();
}
