// The level screen: builds or restores the board of the mode's current level,
// plays the start sequence, runs taps, pairs, items, the play clock (autosave,
// hints and suggestions), pause and the end of a level.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "board/GameBoardView.h"
#include "data/GameSaveModel.h"
#include "data/LevelModel.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Text.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/MyUGUISceneBase.h"

class GameItemButton;
class GameStarBarView;
class GameTimeBarView;
class MyUGUIButton;

class GameScene : public MyUGUIScene {
public:
    // Opens a popup of the game by id (the screen manager's ShowPopup by default).
    using PopupCallback = MyUGUIPopupBase::Callback;
    using PopupOpener = std::function<MyUGUIPopup*(EPopupID, PopupCallback onClose)>;

    static constexpr float AUTOSAVE_INTERVAL = 3.0f;
    static constexpr float AUTOSAVE_AFTER_MOVE = 0.1f;
    static constexpr float THINKING_TIME = 9.0f;

    GameScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
              float fadeInDuration, float fadeOutDuration);

    static void SetPopupOpener(PopupOpener opener);
    void SetSeed(std::uint64_t seed) { _random.Seed(seed); }

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    // ---- the screen's handlers (also driven directly by tests) ----
    void _CreateBoard(const LevelModel& levelModel, std::optional<GameSaveModel> gameSaveModel);
    void _ShowBoard(bool isShowBoard, bool isShowLevel);
    void _OnClickPiece(platform::PointerEventData& eventData);
    void _OnClickPieceView(GamePieceView* pieceView);
    void _OnClickItem(GameItemButton* itemButton);
    void _OnClickPause();
    // The app goes to the background or loses the focus (isLeaving), or comes back.
    void _OnLeaveApplication(bool isLeaving);
    void _OnClickAddStar();
    void _OnClickAddTime();
    void _OnVictory();
    void _OnDefeat();
    void _OnBombTimeout(GamePieceView* pieceView);
    void _Save();
    void _RefreshtemButtons();
    void _LoadRewardedVideo(int id);
    void _LoadInterstitial(int id);

    // ---- state ----
    bool IsStarted() const { return _isStarted; }
    bool IsProcessing() const { return _isProcessing; }
    int Star() const;
    float CountdownToSave() const { return _countdownToSave; }
    float ThinkingTime() const { return _thinkingTime; }
    bool IsSearchSuggested() const { return _isSearchSuggested; }
    GamePieceView* SelectedPieceView() const { return _selectedPieceView.Get(); }
    const GameSaveModel& SaveModel() const { return _gameSaveModel; }
    GameBoardView* BoardView() const { return _boardView.Get(); }
    GameTimeBarView* TimeBarView() const { return _timeBarView.Get(); }
    GameStarBarView* StarBarView() const { return _starBarView.Get(); }
    GameItemButton* ItemButton(EGameItemType type) const;
    platform::GameObject* BombExplosion() const { return _gameObjectBombExplosion.Get(); }
    platform::GameObject* StartPanel() const;

private:
    using Callback = std::function<void()>;

    EGameMode _Mode() const;
    void _AfterDelay(float seconds, Callback fn);
    void _AfterFrame(Callback fn);
    void _RunBanner();
    void _RunRulePopup();
    void _StartPlay();
    MyUGUIPopup* _OpenPopup(EPopupID id, PopupCallback onClose = nullptr);
    int _DefeatStreakBonus(EGameMode mode);
    void _SetStar(int star);
    void _FreezeLevel();
    void _UnfreezeLevel();
    void _DrawLine(const std::vector<MyPoint>& points);
    void _HideLine();
    void _CheckAndRemovePairView(GamePieceView* pieceView1, GamePieceView* pieceView2, Callback onComplete);
    void _AfterPlainPair(bool isDouble, std::vector<MyPoint> path);
    void _PlayHolidayExplosion(GamePieceView* pieceView1, GamePieceView* pieceView2);
    void _AfterLockedPair();
    bool _VictoryTest();
    void _MoveAfterPair();
    void _StopEffectsAtEnd();
    void _ShowResult(bool isVictory);
    void _Restart();
    void _Next();
    void _ShowMainMenu();
    void _ClearScreen();
    void _StepClock(float dt);
    static platform::Routine _DoPauseWhenSettled(std::weak_ptr<MyUGUIBase> weak);
    void _PunchPair(GamePieceView* a, GamePieceView* b);
    GameItemButton* _AllButton(int index) const;
    static bool _IsAlive(const std::weak_ptr<MyUGUIBase>& weak, bool isOwned);
    void _StartAdChain(bool isRewarded, int id);
    void _ArmRocket();
    void _OnRocketTarget(GamePieceView* tile);
    void _FirePieceViewByRocketB1(std::vector<GamePieceView*> pieceViews, int index, Callback onComplete);
    void _DestroyPieceView(GamePieceView* pieceView);
    void _RunAdStep(bool isRewarded, int id, int step);

    // One opening of an offer: what the popup's callbacks chose.
    struct ExtraOffer {
        bool isStar = true;
        int star = 0;    // the stars to grant (star offer) or to pay (time offer)
        int second = 0;  // the seconds to add (time offer)
    };
    Callback _IfAlive(Callback fn);
    void _HideExtraOffer(bool isStar);
    void _CloseExtraOffer(bool isStar);
    void _OnWatchOffer(const std::shared_ptr<ExtraOffer>& offer);
    void _ShowOfferVideo(const std::shared_ptr<ExtraOffer>& offer);
    void _ShowOfferInterstitial(const std::shared_ptr<ExtraOffer>& offer);
    void _RewardOffer(const std::shared_ptr<ExtraOffer>& offer);
    void _ShowNoVideo(bool isStar);
    void _GrantOfferStar(int star);
    void _GrantOfferTime(int price, int second);

    platform::Handle<platform::Image> _imageBackground;
    platform::Handle<GameStarBarView> _starBarView;
    platform::Handle<GameTimeBarView> _timeBarView;
    platform::Handle<MyUGUIButton> _buttonPause;
    platform::Handle<GameBoardView> _boardView;
    platform::Handle<platform::GameObject> _gameObjectDestroyBombEffect;
    platform::Handle<platform::GameObject> _gameObjectBombExplosion;
    platform::Handle<platform::Transform> _transformStartBackground;
    platform::Handle<platform::Text> _textStartLevel;
    platform::Handle<GameItemButton> _buttonShuffle;
    platform::Handle<GameItemButton> _buttonSearch;
    platform::Handle<GameItemButton> _buttonExtraTime;
    platform::Handle<GameItemButton> _buttonDestroyBomb;
    platform::Handle<GameItemButton> _buttonRocket;
    platform::Handle<platform::Transform> _transformBotBar;
    platform::Handle<platform::Transform> _transformTallBotBar;
    platform::Handle<platform::Transform> _transformTallBoard;
    platform::Handle<platform::Transform> _transformRocketBotLeft;
    platform::Handle<platform::Transform> _transformRocketTopRight;
    MyUGUIPopup* _extraStarPopup = nullptr;
    MyUGUIPopup* _extraTimePopup = nullptr;
    GameSaveModel _gameSaveModel;
    std::optional<LevelModel> _levelModel;
    platform::Handle<GamePieceView> _selectedPieceView;
    float _thinkingTime = 0;
    float _countdownToSave = 0;
    std::int32_t _encryptedStar = 0;
    std::int32_t _loadRewardedAdId = 0;
    std::int32_t _loadIntertitialAdId = 0;
    int _applicationPauseListener = 0;
    int _applicationFocusListener = 0;
    bool _isStarted = false;
    bool _isProcessing = false;
    bool _isFindRocketTarget = false;
    bool _isSearchSuggested = false;
    bool _isExtraTimeSuggested = false;
    bool _isExtraTimePopupSuggested = false;
    bool _isDestroyBombSuggested = false;
    // Cosmetic draws of the rocket flights and the draw of the idle suggestion.
    platform::Random _random{0x5EC7u};
    // Raised by each new board: callbacks scheduled for an older board are dropped.
    std::uint32_t _boardGeneration = 0;
};
