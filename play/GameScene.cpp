#include "play/GameScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyEncryptedNumber.h"
#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScreen.h"
#include "foundation/MyPoolManager.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TweenShortcuts.h"
#include "play/GameItemButton.h"
#include "play/GamePopups.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "play/StartIconView.h"
#include "services/AnalyticsManager.h"
#include "services/MyAdsManager.h"
#include "services/OneShotFlow.h"
#include "ui/MyUGUIPopupDialogs.h"
#include "ui/MyUGUIManager.h"
#include "ui/widgets/MyUGUIButton.h"
#include "ui/widgets/MyUGUILine.h"

using platform::Vector3;

namespace {

GameScene::PopupOpener& Opener() {
    static GameScene::PopupOpener opener;
    return opener;
}

void PlaySound(const char* path, float delay = 0) {
    if (auto* sm = MySoundManager::Instance()) sm->PlaySFX(path, delay, 1);
}

template <class T>
T* FindComponent(const platform::GameObject* root, std::string_view path) {
    platform::GameObject* go = MyUtilities::FindObject(root, path);
    if (go == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, platform::GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, platform::Transform>) {
        return go->GetTransform();
    } else {
        return go->GetComponent<T>();
    }
}

void SetLocalX(platform::Transform* tr, float x) {
    Vector3 p = tr->LocalPosition();
    p.x = x;
    tr->SetLocalPosition(p);
}

}  // namespace

GameScene::GameScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
                     float fadeInDuration, float fadeOutDuration)
    : MyUGUIScene(id, std::move(prefabNameCanvas), isInitWhenLoadEngineScene, isHideHUD, fadeInDuration,
                  fadeOutDuration) {}

void GameScene::SetPopupOpener(PopupOpener opener) { Opener() = std::move(opener); }

EGameMode GameScene::_Mode() const { return DataManager::Instance().GameMode(); }

int GameScene::Star() const { return MyEncryptedNumber::DecryptInt(_encryptedStar); }

void GameScene::_SetStar(int star) { _encryptedStar = MyEncryptedNumber::EncryptInt(star); }

GameItemButton* GameScene::ItemButton(EGameItemType type) const {
    switch (type) {
        case EGameItemType::Shuffle: return _buttonShuffle.Get();
        case EGameItemType::Search: return _buttonSearch.Get();
        case EGameItemType::ExtraTime: return _buttonExtraTime.Get();
        case EGameItemType::DestroyBomb: return _buttonDestroyBomb.Get();
        case EGameItemType::Rocket: return _buttonRocket.Get();
        default: return nullptr;
    }
}

GameItemButton* GameScene::_AllButton(int index) const {
    static const EGameItemType kOrder[] = {EGameItemType::Shuffle, EGameItemType::Search, EGameItemType::ExtraTime,
                                           EGameItemType::DestroyBomb, EGameItemType::Rocket};
    return ItemButton(kOrder[index]);
}

platform::GameObject* GameScene::StartPanel() const {
    auto* tr = _transformStartBackground.Get();
    return tr && tr->Parent() ? tr->Parent()->GetGameObject() : nullptr;
}

// Delayed steps are tied to the board they were made for: a newer board, or
// a screen that is gone, drops them.
void GameScene::_AfterDelay(float seconds, Callback fn) {
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    const bool isOwned = !weak.expired();
    const std::uint32_t generation = _boardGeneration;
    MyCoroutiner::ExecuteAfterDelayTime(seconds, [this, weak, isOwned, generation, fn = std::move(fn)] {
        if (isOwned && weak.expired()) return;
        if (generation != _boardGeneration) return;
        fn();
    });
}

void GameScene::_AfterFrame(Callback fn) {
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    const bool isOwned = !weak.expired();
    const std::uint32_t generation = _boardGeneration;
    MyCoroutiner::ExecuteAfterDelayFrame(1, [this, weak, isOwned, generation, fn = std::move(fn)] {
        if (isOwned && weak.expired()) return;
        if (generation != _boardGeneration) return;
        fn();
    });
}

MyUGUIPopup* GameScene::_OpenPopup(EPopupID id, PopupCallback onClose) {
    if (Opener()) return Opener()(id, std::move(onClose));
    if (auto* ui = MyUGUIManager::Instance()) return ui->ShowPopup(id, std::move(onClose));
    return nullptr;
}

// ---------------------------------------------------------------- screen callbacks

void GameScene::OnUGUIInit() {
    MyUGUIScene::OnUGUIInit();
    const platform::GameObject* root = GameObjectCanvas();
    _imageBackground = FindComponent<platform::Image>(root, "Background");
    _starBarView = FindComponent<GameStarBarView>(root, "TopBar/StarBar");
    _timeBarView = FindComponent<GameTimeBarView>(root, "TopBar/TimeBar");
    _buttonPause = FindComponent<MyUGUIButton>(root, "TopBar/ButtonPause");
    _boardView = FindComponent<GameBoardView>(root, "Board");
    _gameObjectDestroyBombEffect = FindComponent<platform::GameObject>(root, "Board/DestroyBombEffect");
    _gameObjectBombExplosion = FindComponent<platform::GameObject>(root, "Board/BombExplosion");
    _transformStartBackground = FindComponent<platform::Transform>(root, "Board/Start/Background");
    _textStartLevel = FindComponent<platform::Text>(root, "Board/Start/Level");
    _buttonShuffle = FindComponent<GameItemButton>(root, "BotBar/Shuffle/ButtonShuffle");
    _buttonSearch = FindComponent<GameItemButton>(root, "BotBar/Search/ButtonSearch");
    _buttonExtraTime = FindComponent<GameItemButton>(root, "BotBar/ExtraTime/ButtonExtraTime");
    _buttonDestroyBomb = FindComponent<GameItemButton>(root, "BotBar/DestroyBomb/ButtonDestroyBomb");
    _buttonRocket = FindComponent<GameItemButton>(root, "BotBar/Rocket/ButtonRocket");
    _transformBotBar = FindComponent<platform::Transform>(root, "BotBar");
    _transformRocketBotLeft = FindComponent<platform::Transform>(root, "RocketBotLeft");
    _transformRocketTopRight = FindComponent<platform::Transform>(root, "RocketTopRight");
    if (_boardView.Get() == nullptr || _timeBarView.Get() == nullptr || _starBarView.Get() == nullptr)
        platform::Log::Error("GameScene: the layout lacks the board or a top bar; the level cannot be played");

    const bool isNormal = DataManager::Instance().IsShortScreen() || !MyUtilities::IsDeviceNotch();
    const std::string variant = isNormal ? "Positions/Normal/" : "Positions/Notch/";
    if (auto* topBar = FindComponent<platform::Transform>(root, "TopBar"))
        if (auto* anchor = FindComponent<platform::Transform>(root, variant + "TopBar"))
            topBar->SetLocalPosition(anchor->LocalPosition());
    _transformTallBotBar = FindComponent<platform::Transform>(root, variant + "Tall/BotBar");
    _transformTallBoard = FindComponent<platform::Transform>(root, variant + "Tall/Board");
}

void GameScene::OnUGUIEnter() {
    MyUGUIScene::OnUGUIEnter();
    if (auto* bar = _starBarView.Get())
        if (auto* plus = bar->ButtonPlus())
            plus->OnEventPointerClick().AddListener([this](platform::PointerEventData&) { _OnClickAddStar(); });
    if (auto* bar = _timeBarView.Get()) {
        if (auto* plus = bar->ButtonPlus())
            plus->OnEventPointerClick().AddListener([this](platform::PointerEventData&) { _OnClickAddTime(); });
        bar->OnEnd = [this] { _OnDefeat(); };
    }
    if (auto* pause = _buttonPause.Get())
        pause->OnEventPointerClick().AddListener([this](platform::PointerEventData&) { _OnClickPause(); });
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* item = _AllButton(i))
            if (auto* main = item->Button()) {
                platform::Handle<GameItemButton> handle(item);
                main->OnEventPointerClick().AddListener([this, handle](platform::PointerEventData&) {
                    if (auto* b = handle.Get()) _OnClickItem(b);
                });
            }

    if (auto* image = _imageBackground.Get())
        if (auto* assets = AssetManager::Instance())
            image->SetSprite(assets->GetSpriteBackground(ProfileManager::Instance().ThemeBackgroundIndex()));
    _loadRewardedAdId = 0;
    _loadIntertitialAdId = 0;

    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    auto level = DataManager::Instance().GetLevel(mode, profile.GetLevel(mode));
    if (level == nullptr) {
        platform::Log::Error("GameScene: no level " + std::to_string(profile.GetLevel(mode)) + " in this mode");
        return;
    }
    // A saved game that does not fit the level is dropped by the profile.
    std::optional<GameSaveModel> saved = profile.LoadGame(mode, *level);
    if (saved && saved->SaveTimestamp > 0)
        _CreateBoard(*level, std::move(saved));
    else
        _CreateBoard(*level, std::nullopt);
}

bool GameScene::OnUGUIVisible() {
    const bool isDone = MyUGUIScene::OnUGUIVisible();
    if (isDone && _levelModel) _ShowBoard(_gameSaveModel.SaveTimestamp == 0, true);
    return isDone;
}

void GameScene::OnUGUIExit() {
    MyUGUIScene::OnUGUIExit();
    if (auto* bar = _starBarView.Get())
        if (auto* plus = bar->ButtonPlus()) plus->OnEventPointerClick().RemoveAllListeners();
    if (auto* bar = _timeBarView.Get()) {
        if (auto* plus = bar->ButtonPlus()) plus->OnEventPointerClick().RemoveAllListeners();
        bar->OnEnd = nullptr;
    }
    if (auto* pause = _buttonPause.Get()) pause->OnEventPointerClick().RemoveAllListeners();
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* item = _AllButton(i))
            if (auto* main = item->Button()) main->OnEventPointerClick().RemoveAllListeners();
    _loadRewardedAdId = -1;
    _loadIntertitialAdId = -1;
}

bool GameScene::OnUGUIInvisible() { return MyUGUIScene::OnUGUIInvisible(); }

void GameScene::OnUGUIBackKey() { _OnClickPause(); }

// ---------------------------------------------------------------- board creation

int GameScene::_DefeatStreakBonus(EGameMode mode) {
    if (mode != EGameMode::Challenge && mode != EGameMode::LimitedTime) return 0;
    ProfileManager& profile = ProfileManager::Instance();
    const int streak = mode == EGameMode::Challenge ? profile.CountChallengeDefeatStreak()
                                                    : profile.CountLimitedTimeDefeatStreak();
    struct Tier {
        int tier, threshold, seconds;
    };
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

void GameScene::_CreateBoard(const LevelModel& levelModel, std::optional<GameSaveModel> gameSaveModel) {
    ++_boardGeneration;
    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    if (auto* l10n = MyLocalizationManager::Instance()) AnalyticsManager::SetLanguage(l10n->Language());
    AnalyticsManager::LogGamePlay(mode);

    _isStarted = false;
    _isProcessing = false;
    _isFindRocketTarget = false;
    _selectedPieceView = nullptr;
    _isSearchSuggested = profile.SuggestItemSearchOrShuffle() <= 0;
    _isExtraTimeSuggested = false;
    _isExtraTimePopupSuggested = false;
    _isDestroyBombSuggested = profile.SuggestItemDestroyBomb() <= 0;
    _thinkingTime = 0;
    _countdownToSave = AUTOSAVE_AFTER_MOVE;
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

    auto onClick = [this](platform::PointerEventData& e) { _OnClickPiece(e); };
    auto onTimeout = [this](GamePieceView* view) { _OnBombTimeout(view); };
    const bool isRestored = gameSaveModel.has_value();
    int bonus = 0;
    bool isBuilt = false;
    if (isRestored) {
        _gameSaveModel = std::move(*gameSaveModel);
        isBuilt = board->Load(levelModel, _gameSaveModel, onClick, onTimeout);
        _gameSaveModel.PieceIdsExcludeBlock.clear();  // the next save takes the board's grid again
    } else {
        _gameSaveModel = GameSaveModel{};
        _gameSaveModel.Mode = mode;
        _gameSaveModel.Level = levelModel.Level;
        _gameSaveModel.BombCol = -1;
        _gameSaveModel.BombRow = -1;
        _gameSaveModel.SaveTimestamp = 0;
        bonus = _DefeatStreakBonus(mode);
        isBuilt = board->Create(levelModel, onClick, onTimeout);
    }
    if (!isBuilt) platform::Log::Error("GameScene: the board of level " + std::to_string(levelModel.Level) +
                                       " could not be built");

    if (auto* botBar = _transformBotBar.Get())
        if (auto* anchor = _transformTallBotBar.Get()) botBar->SetLocalPosition(anchor->LocalPosition());
    if (auto* anchor = _transformTallBoard.Get()) board->GetTransform()->SetLocalPosition(anchor->LocalPosition());

    if (isRestored) {
        timeBar->SetTime(static_cast<int>(_gameSaveModel.RemainingTime));
        timeBar->SetPlus(_gameSaveModel.RemainingTimePlus);
    } else {
        timeBar->SetTime(bonus + levelModel.Second);
        timeBar->SetPlus(2);
    }
    timeBar->SetActive(false);

    const bool hasTime = timeBar->GetGameObject()->ActiveSelf();
    if (auto* b = _buttonExtraTime.Get())
        if (auto* group = b->GetTransform()->Parent()) group->GetGameObject()->SetActive(hasTime);
    if (auto* b = _buttonDestroyBomb.Get())
        if (auto* group = b->GetTransform()->Parent()) group->GetGameObject()->SetActive(board->IsHasBomb());
    _RefreshtemButtons();

    if (!isRestored) profile.SetPlayGameQuantity(profile.PlayGameQuantity() + 1);
    _LoadRewardedVideo(_loadRewardedAdId + 1);
    _LoadInterstitial(_loadIntertitialAdId + 1);
}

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
        const std::uint32_t generation = _boardGeneration;
        board->Show([this, generation, next] {
            if (generation == _boardGeneration) next();
        });
    } else {
        board->RefreshAllPieceViews();
        next();
    }
}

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
    SetLocalX(background, -2000);
    background->SetLocalScale(Vector3{0, 0, 0});
    std::string format = "LEVEL";
    if (auto* l10n = MyLocalizationManager::Instance()) format = l10n->LoadKey("LEVEL");
    const std::string number = std::to_string(ProfileManager::Instance().GetLevel(_Mode()));
    std::string text = format;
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
    if (left != nullptr && right != nullptr) {
        left->SetActive(false);
        right->SetActive(false);
        platform::Handle<platform::GameObject> l(left), r(right);
        seq->AppendCallback([l, r] {
            PlaySound("Sounds/sfx_whoosh");
            if (auto* g = l.Get()) g->SetActive(true);
            if (auto* g = r.Get()) g->SetActive(true);
        });
        auto* icon = left->GetComponent<StartIconView>();
        seq->AppendInterval(icon ? icon->Duration() : 0.0f);
    }
    seq->AppendCallback([] { PlaySound("Sounds/sfx_whoosh"); });
    seq->Append(platform::Tweens::LocalMoveX(background, 2000, 0.6f));
    seq->Join(platform::Tweens::LocalMoveX(labelTr, -2000, 0.6f));
    seq->Join(platform::Tweens::Scale(background, 0.0f, 0.3f));
    seq->Join(platform::Tweens::Scale(labelTr, 0.0f, 0.3f));
    const std::uint32_t generation = _boardGeneration;
    seq->OnComplete([this, generation] {
        if (generation == _boardGeneration) _RunRulePopup();
    });
}

void GameScene::_RunRulePopup() {
    ProfileManager& profile = ProfileManager::Instance();
    GameBoardView* board = _boardView.Get();
    std::optional<EPopupID> id;
    if (profile.ShowLockRulePopup() >= 1 && board && board->IsHasLock()) {
        id = EPopupID::LockRulePopup;
    } else if (profile.ShowNormalRulePopup() >= 1) {
        profile.SetShowNormalRulePopup(profile.ShowNormalRulePopup() - 1);
        id = EPopupID::NormalRulePopup;
    }
    if (id) {
        if (auto* rule = dynamic_cast<IGameRulePopup*>(_OpenPopup(*id))) {
            const std::uint32_t generation = _boardGeneration;
            rule->SetCallback([this, generation] {
                if (generation == _boardGeneration) _StartPlay();
            });
            return;
        }
        platform::Log::Warning("GameScene: the rule popup could not be opened; play starts at once");
    }
    _StartPlay();
}

void GameScene::_StartPlay() {
    PlaySound("Sounds/sfx_start");
    if (auto* panel = StartPanel()) panel->SetActive(false);
    _isStarted = true;
    _isProcessing = false;
    _isFindRocketTarget = false;
    if (auto* bar = _timeBarView.Get()) bar->SetActive(true);
    if (auto* board = _boardView.Get())
        if (GamePieceView* bomb = board->BombPieceView()) bomb->SetIsCountdown(true);
    _RefreshtemButtons();
}

void GameScene::_RefreshtemButtons() {
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* b = _AllButton(i)) b->Refresh();
}

// ---------------------------------------------------------------- taps and pairs

void GameScene::_OnClickPiece(platform::PointerEventData& eventData) {
    platform::GameObject* pressed = eventData.pointerPress.Get();
    if (pressed == nullptr) return;
    _OnClickPieceView(pressed->GetComponentInParent<GamePieceView>(true));
}

void GameScene::_OnClickPieceView(GamePieceView* tile) {
    if (!_isStarted || tile == nullptr) return;
    PlaySound("Sounds/sfx_select");
    if (auto* b = _buttonShuffle.Get()) b->StopSuggestEffect();
    if (auto* b = _buttonSearch.Get()) b->StopSuggestEffect();
    _thinkingTime = 0;
    if (_isFindRocketTarget) {
        _OnRocketTarget(tile);
        return;
    }

    GamePieceView* first = _selectedPieceView.Get();
    if (first == nullptr) {
        _selectedPieceView = tile;
        tile->SetIsSelect(true);
        return;
    }
    const bool isSameCell = first->Row() == tile->Row() && first->Col() == tile->Col();
    const bool isCandidate = !isSameCell && (first->Id() == tile->Id() || (first->Lock() >= 1 && tile->Lock() >= 1));
    if (!isCandidate) {
        first->SetIsSelect(false);
        _selectedPieceView = tile;
        tile->SetIsSelect(true);
        return;
    }
    GameBoardView* board = _boardView.Get();
    std::vector<MyPoint> path = board->GetConnectPoints(first->Row(), first->Col(), tile->Row(), tile->Col());
    if (path.size() < 2) {
        first->SetIsSelect(false);
        _selectedPieceView = nullptr;
        board->Shake();
        return;
    }
    if (_isProcessing) return;
    _isProcessing = true;
    _selectedPieceView = nullptr;
    tile->SetIsSelect(true);
    platform::Handle<GamePieceView> a(first), b(tile);
    if (tile->Lock() <= 0) {
        _AfterDelay(0.025f, [this, a, b, path] {
            GamePieceView* pa = a.Get();
            GamePieceView* pb = b.Get();
            if (pa == nullptr || pb == nullptr) return;
            const bool isDouble = pb->IsHolidayId();
            _CheckAndRemovePairView(pa, pb, [this, isDouble, path] { _AfterPlainPair(isDouble, path); });
        });
    } else {
        _DrawLine(path);
        _CheckAndRemovePairView(first, tile, [this] { _AfterLockedPair(); });
    }
}

void GameScene::_DrawLine(const std::vector<MyPoint>& points) {
    GameBoardView* board = _boardView.Get();
    MyUGUILine* line = board ? board->Line() : nullptr;
    if (line == nullptr) return;
    std::vector<platform::Vector2> list;
    for (const MyPoint& p : points) list.push_back(board->GetPosition(p.Row, p.Col));
    line->SetPoints(std::move(list));
    line->GetGameObject()->SetActive(true);
}

void GameScene::_HideLine() {
    if (GameBoardView* board = _boardView.Get())
        if (MyUGUILine* line = board->Line()) line->GetGameObject()->SetActive(false);
}

void GameScene::_CheckAndRemovePairView(GamePieceView* pieceView1, GamePieceView* pieceView2, Callback onComplete) {
    GameBoardView* board = _boardView.Get();
    auto counter = std::make_shared<int>(0);
    auto done = [counter, onComplete = std::move(onComplete)] {
        if (++*counter == 2 && onComplete) onComplete();
    };
    if (pieceView1->Lock() >= 1) {
        PlaySound("Sounds/sfx_crack");
        if (pieceView1->IsBomb() || pieceView2->IsBomb()) {
            pieceView1->SetIsBomb(false);
            pieceView2->SetIsBomb(false);
            board->ChangeBombPieceView();
            if (GamePieceView* bomb = board->BombPieceView()) bomb->SetIsCountdown(true);
        }
        pieceView1->SetIsSelect(false);
        pieceView2->SetIsSelect(false);
        platform::Handle<GameBoardView> bh(board);
        auto refreshThenDone = std::make_shared<int>(0);
        auto unlockDone = [bh, refreshThenDone, done] {
            if (++*refreshThenDone == 2) {
                if (auto* b = bh.Get()) b->RefreshAllPieceViews();
                done();
                done();
            }
        };
        pieceView1->Unlock(0.4f, unlockDone);
        pieceView2->Unlock(0.4f, unlockDone);
        return;
    }
    PlaySound("Sounds/sfx_right_pair");
    for (GamePieceView* view : {pieceView1, pieceView2}) {
        view->SetIsSelect(false);
        platform::Handle<platform::GameObject> go(view->GetGameObject());
        platform::Tweens::Kill(view->GetTransform());
        platform::Tweens::Scale(view->GetTransform(), 0.0f, 0.1f)->OnComplete([go, done] {
            if (auto* g = go.Get()) g->SetActive(false);
            done();
        });
    }
    if (pieceView1->IsHolidayId() && pieceView2->IsHolidayId()) _PlayHolidayExplosion(pieceView1, pieceView2);
    board->RemovePieceView(pieceView1);
    board->RemovePieceView(pieceView2);
}

void GameScene::_PlayHolidayExplosion(GamePieceView* pieceView1, GamePieceView* pieceView2) {
    auto prefab = AssetManager::Instance()->PrefabPieceExplosionHoliday();
    platform::GameObject* canvas = GameObjectCanvas();
    GameBoardView* board = _boardView.Get();
    if (!prefab || canvas == nullptr || board == nullptr) return;
    MyPoolManager* pool = MyPoolManager::Instance();
    const Vector3 pos1 = pieceView1->GetTransform()->Position();
    const Vector3 pos2 = pieceView2->GetTransform()->Position();
    const Vector3 mid{(pos1.x + pos2.x) * 0.5f, (pos1.y + pos2.y) * 0.5f, (pos1.z + pos2.z) * 0.5f};
    const float scale = board->PieceSize() * 1.2f / 256.0f;
    const int distance =
        std::abs(pieceView1->Col() - pieceView2->Col()) + std::abs(pieceView1->Row() - pieceView2->Row());
    const float moveDuration = std::clamp(0.04f * static_cast<float>(distance), 0.2f, 0.36f);

    std::vector<platform::Handle<platform::GameObject>> effects;
    auto seq = platform::Tweens::NewSequence();
    auto fade = platform::Tweens::NewSequence();
    bool isFirst = true;
    for (const Vector3& pos : {pos1, pos2}) {
        platform::GameObject* go = pool->Use(prefab);
        if (go == nullptr) continue;
        go->SetActive(true);
        platform::Transform* tr = go->GetTransform();
        tr->SetParent(canvas->GetTransform(), false);
        tr->SetPosition(pos);
        tr->SetLocalScale(Vector3{scale, scale, scale});
        platform::Graphic* graphic = go->GetComponentInChildren<platform::Graphic>();
        if (graphic != nullptr) graphic->SetColor(platform::Color{1, 1, 1, 0.7f});
        effects.emplace_back(go);
        auto move = platform::Tweens::Move(tr, mid, moveDuration);
        move->SetEase(platform::Ease::OutQuad);
        if (isFirst) seq->Append(move); else seq->Join(move);
        if (graphic != nullptr) fade->Join(platform::Tweens::Fade(graphic, 0.0f, 0.7f));
        fade->Join(platform::Tweens::Scale(tr, scale * 2.0f, 0.75f));
        isFirst = false;
    }
    if (effects.empty()) return;
    seq->AppendCallback([] { PlaySound("Sounds/sfx_valentine_kiss"); });
    seq->Append(fade);
    seq->OnComplete([effects] {
        for (const auto& handle : effects)
            if (auto* go = handle.Get()) MyPoolManager::Instance()->Return(go);
    });
}

void GameScene::_AfterPlainPair(bool isDouble, std::vector<MyPoint> path) {
    GameBoardView* board = _boardView.Get();
    if (board == nullptr) return;
    _DrawLine(path);
    Vector3 toPos{0, 0, 0};
    if (auto* bar = _starBarView.Get())
        if (auto* image = bar->ImageStar()) toPos = image->GetTransform()->Position();
    const std::uint32_t generation = _boardGeneration;
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    const bool isOwned = !weak.expired();
    board->ShowStars(
        isDouble, path, 0.25f, toPos,
        [this, weak, isOwned] {
            if (!_IsAlive(weak, isOwned)) return;
            // A star that lands still counts after the level has ended.
            ProfileManager& profile = ProfileManager::Instance();
            profile.SetStar(profile.Star() + 1);
            _SetStar(Star() + 1);
            if (auto* bar = _starBarView.Get()) {
                bar->Refresh();
                bar->PlayAnimationEat();
            }
        },
        [this, generation] {
            if (generation == _boardGeneration) _VictoryTest();
        });
    _AfterDelay(0.25f, [this] {
        _HideLine();
        if (_VictoryTest()) return;
        _MoveAfterPair();
    });
}

void GameScene::_AfterLockedPair() {
    _HideLine();
    if (_VictoryTest()) return;
    _MoveAfterPair();
}

void GameScene::_MoveAfterPair() {
    GameBoardView* board = _boardView.Get();
    if (board == nullptr) return;
    const std::uint32_t generation = _boardGeneration;
    board->MovePieceViews([this, generation] {
        if (generation != _boardGeneration) return;
        _isProcessing = false;
        _countdownToSave = AUTOSAVE_AFTER_MOVE;
    });
}

bool GameScene::_VictoryTest() {
    GameBoardView* board = _boardView.Get();
    if (board == nullptr || board->IsHasAvailablePair()) return false;
    _OnVictory();
    return true;
}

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

void GameScene::_OnVictory() {
    if (!_isStarted) return;
    _isStarted = false;
    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    switch (mode) {
        case EGameMode::Challenge:
            AnalyticsManager::LogChallengeWin(profile.ChallengeLevel());
            profile.SetCountChallengeDefeatStreak(0);
            break;
        case EGameMode::Endless: AnalyticsManager::LogEndlessWin(profile.EndlessLevel()); break;
        case EGameMode::LimitedTime:
            AnalyticsManager::LogLimitedTimeWin(profile.LimitedTimeLevel());
            profile.SetCountLimitedTimeDefeatStreak(0);
            break;
        case EGameMode::TimeBomb: AnalyticsManager::LogTimeBombWin(profile.TimeBombLevel()); break;
    }
    _StopEffectsAtEnd();
    profile.SetLevel(mode, profile.GetLevel(mode) + 1);
    profile.SaveGame(mode, std::nullopt);
    profile.SetShowNormalRulePopup(0);
    if (GameBoardView* board = _boardView.Get(); board && board->IsHasLock())
        profile.SetShowLockRulePopup(profile.ShowLockRulePopup() - 1);
    _ShowResult(true);
}

void GameScene::_OnDefeat() {
    if (!_isStarted) return;
    _isStarted = false;
    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    switch (mode) {
        case EGameMode::Challenge:
            AnalyticsManager::LogChallengeLose(profile.ChallengeLevel());
            profile.SetCountChallengeDefeatStreak(profile.CountChallengeDefeatStreak() + 1);
            break;
        case EGameMode::Endless: AnalyticsManager::LogEndlessLose(profile.EndlessLevel()); break;
        case EGameMode::LimitedTime:
            AnalyticsManager::LogLimitedTimeLose(profile.LimitedTimeLevel());
            profile.SetCountLimitedTimeDefeatStreak(profile.CountLimitedTimeDefeatStreak() + 1);
            break;
        case EGameMode::TimeBomb: AnalyticsManager::LogTimeBombLose(profile.TimeBombLevel()); break;
    }
    if (auto* sm = MySoundManager::Instance()) sm->Vibrate();
    _StopEffectsAtEnd();
    profile.SaveGame(mode, std::nullopt);
    _ShowResult(false);
}

void GameScene::_ShowResult(bool isVictory) {
    auto* result = dynamic_cast<IGameResultPopup*>(_OpenPopup(EPopupID::ResultPopup));
    if (result == nullptr) {
        platform::Log::Error("GameScene: the result popup could not be opened");
        return;
    }
    result->SetStar(Star());
    auto onReward = [this] { _RefreshtemButtons(); };
    auto onQuit = [this] { _ShowMainMenu(); };
    if (isVictory)
        result->SetVictory(onReward, onQuit, [this] { _Next(); });
    else
        result->SetDefeat(onReward, onQuit, [this] { _Restart(); });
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

void GameScene::_OnBombTimeout(GamePieceView*) {
    if (!_isStarted) return;
    PlaySound("Sounds/sfx_bomb_timeout");
    PlaySound("Sounds/sfx_bomb_explosion", 2.5f);
    _isStarted = false;
    _isProcessing = true;
    if (auto* bar = _timeBarView.Get()) bar->SetActive(false);
    if (auto* go = _gameObjectBombExplosion.Get()) go->SetActive(true);
    _AfterDelay(3.0f, [this] {
        if (auto* go = _gameObjectBombExplosion.Get()) go->SetActive(false);
        _isStarted = true;
        _OnDefeat();
    });
}

// ---------------------------------------------------------------- items

void GameScene::_PunchPair(GamePieceView* a, GamePieceView* b) {
    PlaySound("Sounds/sfx_search");
    if (GameBoardView* board = _boardView.Get()) board->ResetAllPieceViews();
    for (GamePieceView* v : {a, b}) {
        platform::Tweens::Kill(v->GetTransform());
        platform::Tweens::PunchScale(v->GetTransform(), Vector3{1, 1, 1}, 1.0f, 10, 1.0f)
            ->SetEase(platform::Ease::OutQuad);
    }
}

void GameScene::_OnClickItem(GameItemButton* item) {
    if (!_isStarted || _isProcessing || _isFindRocketTarget || item == nullptr) return;
    _thinkingTime = 0;
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* b = _AllButton(i)) b->StopSuggestEffect();
    GameStarBarView* starBar = _starBarView.Get();
    if (item->Unlock()) {
        item->Refresh();
        if (starBar) starBar->Refresh();
        return;
    }
    GameBoardView* board = _boardView.Get();
    const EGameItemType type = item->Type();
    if (type == EGameItemType::Rocket && !board->IsHasAim()) return;  // nothing to aim at: nothing spent
    if (!item->Use()) {
        _OnClickAddStar();
        return;
    }
    AnalyticsManager::LogUseItem(type);
    ProfileManager::Instance().UseItem(type, 1);
    item->Refresh();
    if (starBar) starBar->Refresh();

    switch (type) {
        case EGameItemType::Shuffle: {
            _isProcessing = true;
            board->Shuffle(1);
            _AfterFrame([this] {
                if (GameBoardView* b = _boardView.Get()) b->PlayShuffleEffect([this] { _isProcessing = false; });
            });
            break;
        }
        case EGameItemType::Search: {
            if (auto pair = board->GetValidPairView()) _PunchPair(pair->first, pair->second);
            break;
        }
        case EGameItemType::ExtraTime: {
            PlaySound("Sounds/sfx_collect_gift", 0.1f);
            if (auto* bar = _timeBarView.Get()) bar->AddTime(AnalyticsManager::GetRemoteConfigItemExtraTimeSecond());
            break;
        }
        case EGameItemType::DestroyBomb: {
            PlaySound("Sounds/sfx_fixed");
            GamePieceView* bomb = board->BombPieceView();
            if (auto* effect = _gameObjectDestroyBombEffect.Get(); effect && bomb) {
                effect->SetActive(true);
                effect->GetTransform()->SetPosition(bomb->GetTransform()->Position());
                const float side = std::min(board->PieceSize(), 150.0f);
                if (auto* rt = platform::GetRectTransform(effect)) rt->SetSizeDelta(platform::Vector2{side, side});
                platform::Handle<platform::GameObject> h(effect);
                MyCoroutiner::ExecuteAfterDelayTime("HideDestroyBombEffect", 1.25f, [h] {
                    if (auto* g = h.Get()) g->SetActive(false);
                });
            }
            if (bomb) bomb->SetIsBomb(false);
            board->ChangeBombPieceView();
            if (GamePieceView* next = board->BombPieceView()) {
                next->SetBombSecond(static_cast<float>(DataManager::Instance().GetBombTime(
                    board->NumRow(), board->NumCol(), board->RemainingPieceIdsExcludeBlock())));
                next->SetIsBomb(true);
                next->SetIsCountdown(true);
            }
            break;
        }
        case EGameItemType::Rocket: _ArmRocket(); break;
        default: break;
    }
}

// ---------------------------------------------------------------- pause and offers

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
    pause->SetCallbacks(
        [this] { _ShowMainMenu(); },
        [this] {
            _UnfreezeLevel();
            if (GameBoardView* board = _boardView.Get(); board && !board->IsHasAvailablePair()) {
                _OnVictory();
                return;
            }
            _LoadRewardedVideo(_loadRewardedAdId + 1);
            _LoadInterstitial(_loadIntertitialAdId + 1);
        },
        [this] {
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
        },
        [this] {
            _AfterFrame([this] {
                if (auto* image = _imageBackground.Get())
                    if (auto* assets = AssetManager::Instance())
                        image->SetSprite(assets->GetSpriteBackground(ProfileManager::Instance().ThemeBackgroundIndex()));
                if (GameBoardView* board = _boardView.Get()) {
                    board->RefreshAllPieceViews();
                    board->RefreshLine();
                }
            });
            _LoadRewardedVideo(_loadRewardedAdId + 1);
        });
}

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
    ProfileManager::Instance().SaveGame(_gameSaveModel.Mode, _gameSaveModel);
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
    if (_countdownToSave <= 0) {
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
            GameItemButton* b = _buttonExtraTime.Get();
            if (b && profile.SuggestItemExtraTime() >= 1 && profile.Star() >= b->UseStar()) {
                AnalyticsManager::LogSuggestExtraTime();
                profile.SetSuggestItemExtraTime(profile.SuggestItemExtraTime() - 1);
                b->PlaySuggestEffect();
            }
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
            GameItemButton* b = _buttonDestroyBomb.Get();
            if (b && profile.SuggestItemDestroyBomb() >= 1 && profile.Star() >= b->UseStar()) {
                AnalyticsManager::LogSuggestDestroyBomb();
                profile.SetSuggestItemDestroyBomb(profile.SuggestItemDestroyBomb() - 1);
                b->PlaySuggestEffect();
            }
            _isDestroyBombSuggested = true;
        }
    }
}
