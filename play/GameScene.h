// The level screen: builds or restores the board of the mode's current level,
// plays the start sequence, runs taps, pairs, items, the play clock (autosave,
// hints and suggestions), pause and the end of a level.
//
// Two lifetimes carry every delayed step. The screen's own, Life(), holds its
// listeners and the advertisement preload chains. The board's, _boardLife,
// renewed by every new board, holds everything one board started: its intro
// and start sequence, the steps of a pair, the stars still flying to the
// counter, the rocket, the offers, the bomb's explosion and the end of the
// level. A board that is replaced, or a screen that goes, drops them all.
//
// Where things are: GameScene.cpp (layout, screen callbacks),
// GameSceneBoard.cpp (board creation and the start sequence),
// GameScenePairs.cpp (taps and pairs), GameSceneItems.cpp (items and the
// rocket), GameSceneOffers.cpp (extra stars and time), GameSceneClock.cpp
// (pause, leaving the app, autosave, hints), GameSceneEnd.cpp (victory and
// defeat), GameSceneAds.cpp (the preload chains).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/GameBoardView.h"
#include "data/GameSaveModel.h"
#include "data/LevelModel.h"
#include "foundation/MyLifeToken.h"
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
    // The plus buttons of the star and time bars: the two offers.
    void _OnClickAddStar() { _OpenOffer(EOffer::Star); }
    void _OnClickAddTime() { _OpenOffer(EOffer::Time); }
    void _OnVictory();
    void _OnDefeat();
    void _OnBombTimeout(GamePieceView* pieceView);
    void _Save();
    void _RefreshtemButtons();
    void _LoadRewardedVideo(int id) { _StartAdChain(EAdFormat::Rewarded, id); }
    void _LoadInterstitial(int id) { _StartAdChain(EAdFormat::Interstitial, id); }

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
    enum class EOffer { Star = 0, Time = 1 };
    enum class EAdFormat { Rewarded = 0, Interstitial = 1 };

    // ---- screen (GameScene.cpp) ----
    EGameMode _Mode() const;
    MyUGUIPopup* _OpenPopup(EPopupID id, PopupCallback onClose = nullptr);
    void _SetStar(int star);
    GameItemButton* _AllButton(int index) const;
    void _ClearScreen();
    void _ShowMainMenu();

    // ---- board and start (GameSceneBoard.cpp) ----
    int _DefeatStreakBonus(EGameMode mode);
    void _RunBanner();
    void _RunRulePopup();
    void _StartPlay();

    // ---- taps and pairs (GameScenePairs.cpp) ----
    void _DrawLine(const std::vector<MyPoint>& points);
    void _HideLine();
    void _CheckAndRemovePairView(GamePieceView* pieceView1, GamePieceView* pieceView2, Callback onComplete);
    void _AfterPlainPair(bool isDouble, std::vector<MyPoint> path);
    void _PlayHolidayExplosion(GamePieceView* pieceView1, GamePieceView* pieceView2);
    void _AfterLockedPair();
    void _OnStarLanded(const platform::Handle<platform::Object>& board);
    bool _VictoryTest();
    void _MoveAfterPair();

    // ---- items and the rocket (GameSceneItems.cpp) ----
    void _PunchPair(GamePieceView* a, GamePieceView* b);
    void _ArmRocket();
    void _OnRocketTarget(GamePieceView* tile);
    platform::Routine _DoRocket(std::vector<platform::Handle<GamePieceView>> targets);
    void _FirePieceViewByRocketB1(std::vector<GamePieceView*> pieceViews, int index, Callback onComplete);
    void _DestroyPieceView(GamePieceView* pieceView);

    // ---- offers (GameSceneOffers.cpp) ----
    void _OpenOffer(EOffer offer);
    void _HideOffer(EOffer offer);
    void _CloseOffer(EOffer offer);
    void _EndOffer(EOffer offer);
    void _WatchOffer(EOffer offer, int amount);
    platform::Routine _DoOfferVideo(EOffer offer, int amount);
    platform::Routine _DoOfferInterstitial(EOffer offer, int amount);
    void _RewardOffer(EOffer offer, int amount);
    void _ShowNoVideo(EOffer offer);
    void _GrantOfferStar(int star);
    void _GrantOfferTime(int price, int second);
    void _AfterOfferAd();

    // ---- pause and clock (GameSceneClock.cpp) ----
    void _FreezeLevel();
    void _UnfreezeLevel();
    bool _IsLevelShown() const;
    platform::Routine _DoPauseWhenSettled();
    void _StepClock(float dt);

    // ---- end of a level (GameSceneEnd.cpp) ----
    void _EndLevel(bool isVictory);
    void _StopEffectsAtEnd();
    platform::Routine _DoShowResult(bool isVictory);
    platform::Routine _DoBombExplosion();
    void _Restart();
    void _Next();

    // ---- preload chains (GameSceneAds.cpp) ----
    std::int32_t& _AdChainId(EAdFormat format);
    void _StartAdChain(EAdFormat format, int id);
    platform::Routine _DoAdChainWhenFree(EAdFormat format);
    platform::Routine _DoAdChain(EAdFormat format, int id);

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
    // The offer popup last opened, by EOffer; held weakly, the screen manager owns it.
    std::weak_ptr<MyUGUIBase> _offerPopups[2];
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
    // The life of the current board's delayed work; renewed by _CreateBoard.
    MyLifeToken _boardLife;
};
