// The board on the game screen: owns the board model and one pooled tile view
// per cell, and animates what the model reports (the intro, rule moves,
// reshuffles, removed tiles, the bomb, stars flying to the counter, shakes).
// It answers the game screen through results and the callbacks handed in.
// Cosmetic draws come from a generator of its own; the model's draws from
// another, so the rules stay the same whatever the animations draw.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/GameBoardModel.h"
#include "board/GamePieceView.h"
#include "data/GameEnums.h"
#include "data/LevelModel.h"
#include "foundation/MyPoint.h"
#include "platform/Component.h"
#include "platform/Template.h"
#include "platform/Tween.h"
#include "platform/EventSystem.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"

class GameSaveModel;
class MyUGUILine;

// Sizing: the board is sized when it is built, for the screen the layout gives
// (the canvas's width in design units and the room "_rectTransformArea" leaves
// between the bars) unless SetScreen fixed one. When the window changes size
// later, the sizing runs again for the new screen and the board is scaled by
// the new tile size over the built one, so tiles in flight keep their paths
// and a return to the first size gives back scale 1 exactly.
class GameBoardView : public platform::Component, public platform::RectDimensionsListener {
    QM_COMPONENT(GameBoardView)
public:
    static constexpr float MOVE_TIME_PER_CELL = GameBoardModel::MOVE_TIME_PER_CELL;
    static constexpr float MOVE_MIN_TIME_FOR_ONE_CELL = GameBoardModel::MOVE_MIN_TIME_FOR_ONE_CELL;
    static constexpr float MOVE_MIN_TIME = GameBoardModel::MOVE_MIN_TIME;
    static constexpr float MOVE_MAX_TIME = GameBoardModel::MOVE_MAX_TIME;

    using ClickCallback = std::function<void(platform::PointerEventData&)>;
    using BombTimeoutCallback = std::function<void(GamePieceView*)>;
    using Callback = std::function<void()>;

    GameBoardView();
    static void RegisterTypes();
    // Tester switch: new boards get no locked tiles.
    static void SetCheatDisableLock(bool value) { GameBoardModel::CHEAT_DISABLE_LOCK = value; }
    static bool CheatDisableLock() { return GameBoardModel::CHEAT_DISABLE_LOCK; }

    // The layout's parts (also read from the template's refs).
    void SetParts(platform::RectTransform* rectTransform, platform::GameObject* background,
                  platform::GameObject* suggest, platform::Transform* pieceParent, std::vector<MyUGUILine*> lines,
                  platform::Transform* starParent);
    // The screen the board is sized for (design resolution, device edges, notch);
    // once set, the layout's screen is no longer read.
    void SetScreen(const BoardScreen& screen) {
        _screen = screen;
        _isScreenSet = true;
    }
    // The screen the next sizing uses.
    BoardScreen CurrentScreen() const;
    void OnRectTransformDimensionsChange() override;
    // The running device's screen for a design resolution (the screen manager's).
    static BoardScreen DeviceScreen(platform::Vector2 designResolution);
    // Seeds of the model's and of the cosmetic generators.
    void SetSeeds(std::uint64_t modelSeed, std::uint64_t cosmeticSeed);
    void SetShuffleReportFunction(GameBoardModel::ShuffleReportFunction function);
    // Whether the wrong-pair shake moves the tiles (the profile's IsShake by default).
    void SetShakeSwitch(std::function<bool()> isShake) { _isShake = std::move(isShake); }

    // ---- build and restore ----
    bool Create(const LevelModel& levelModel, ClickCallback onClickCallback, BombTimeoutCallback onBombTimeoutCallback);
    bool Load(const LevelModel& levelModel, const GameSaveModel& gameSaveModel, ClickCallback onClickCallback,
              BombTimeoutCallback onBombTimeoutCallback);
    // Writes the board, the bomb's seconds left and the picture variants into the saved game.
    void WriteSave(GameSaveModel& gameSaveModel) const;
    void Clear();
    void RefreshAllPieceViews();
    void ResetAllPieceViews();
    void RefreshLine();

    // ---- geometry and lookups ----
    platform::GameObject* Background() const { return _gameObjectBackground.Get(); }
    MyUGUILine* Line() const { return _line.Get(); }
    GamePieceView* BombPieceView() const;
    const std::vector<platform::Handle<GamePieceView>>& PieceViews() const { return _pieceViews; }
    GamePieceView* PieceViewAt(int slotRow, int slotCol) const;
    std::vector<std::vector<int>> PieceIdsExcludeBlock() const { return _model.PieceIdsExcludeBlock(); }
    std::optional<BoolGrid> Blocks() const { return _model.Blocks(); }
    int RemainingPieceIdsExcludeBlock() const { return _model.RemainingPieceIdsExcludeBlock(); }
    int NumRemainingBlock() const { return _model.NumRemainingBlock(); }
    float PieceSize() const { return _pieceSize; }
    bool IsHasLock() const { return _model.IsHasLock(); }
    bool IsHasBomb() const { return _model.IsHasBomb(); }
    bool IsTall() const { return true; }
    int NumRow() const { return _model.NumRow(); }
    int NumCol() const { return _model.NumCol(); }
    ELevelRule Rule() const { return _model.Rule(); }
    const GameBoardModel& Model() const { return _model; }
    platform::Vector2 GetPosition(int row, int col) const { return _geometry.GetPosition(row, col); }
    bool IsBlockRow(int row) const { return _model.IsBlockRow(row); }
    bool IsBlockColumn(int col) const { return _model.IsBlockColumn(col); }
    GamePieceView* GetPieceView(int row, int col) const;
    GamePieceView* GetPieceViewExcludeBlock(int row, int col) const;

    // ---- pairs, shuffle and hints ----
    // The path between two cells (empty when none); the same list every call.
    std::vector<MyPoint>& GetConnectPoints(int row1, int col1, int row2, int col2);
    bool IsHasValidPair() { return _model.IsHasValidPair(); }
    std::optional<std::pair<GamePieceView*, GamePieceView*>> GetValidPairView();
    std::optional<std::pair<GamePieceView*, GamePieceView*>> GetValidLockPairView();
    bool IsHasAvailablePair() const { return _model.IsHasAvailablePair(); }
    bool IsOnly1LockedPieceLeft() const { return false; }
    void Shuffle(int time);
    // Reshuffles, with the shuffle effect, when no pair can be joined; whether it did.
    bool ReshuffleIfStuck();

    // ---- removal, locks, bomb, rockets ----
    void RemovePieceView(GamePieceView* pieceView);
    // A locked pair loses one lock level each: the model at once, the views by
    // their crack animation (UNLOCK_TIME); then the views are refreshed from
    // the model and onComplete runs.
    static constexpr float UNLOCK_TIME = 0.4f;
    void UnlockPieceViews(GamePieceView* pieceView1, GamePieceView* pieceView2, Callback onComplete);
    void ChangeBombPieceView();
    bool IsHasAim() const;
    void SetAim(bool isAim);
    std::vector<GamePieceView*> GetPieceViews(int id) const;

    // ---- rules ----
    // Applies the rule once and animates the moved tiles; onComplete once settled.
    BoardMoveResult MovePieceViews(Callback onComplete);

    // ---- intro, stars and effects ----
    // Plays the intro; returns its length G.
    float Show(Callback onComplete);
    void ShowStars(bool isDouble, std::vector<MyPoint>& connectPoints, float firstDelayTime, platform::Vector3 toPos,
                   Callback onStarEndComplete, Callback onEndComplete);
    void PlayShuffleEffect(Callback onComplete);
    // Stars of ShowStars still on their way to the counter.
    int NumFlyingStar() const;
    void Shake();
    void SetDark(bool isDark);
    void PlaySuggestPieceEffect();
    void StopSuggestPieceEffect();

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    GameBoardView(const GameBoardView& other);

private:
    void _CalculateSize(int numRow, int numCol);
    void _FitToScreen();
    GamePieceView* _View(int slot) const;
    int _SlotOf(const GamePieceView* view) const;
    GamePieceView* _TakeView(int slot, const BoardPiece& piece, const ClickCallback& onClick,
                             const BombTimeoutCallback& onTimeout);
    void _SyncViewsFromModel();
    void _HideRemovedBlocks(const BoardShuffleResult& result);
    void _Settle(const Callback& onComplete);
    void _RebuildDrawOrder();
    platform::Vector3 _StarStartInWindow(platform::Vector3 local, float size) const;
    void _PlaySound(const char* path);
    void _PlayIntroSound(const char* path);
    // The intro's sound callback for a sequence (paced by _PlayIntroSound).
    Callback _IntroSound(const char* path);
    // One tile's way in, shared by the enter and split intros (see the .cpp).
    struct IntroEntry {
        platform::Vector3 start;
        platform::Vector3 over;
        float delay = 0;
        float move = 0;
        bool isGrowing = false;
    };
    std::shared_ptr<platform::Sequence> _PlayIntroEntry(GamePieceView* view, int row, int col, const IntroEntry& entry);
    // visit(view, row, col) for the view of every cell, rows from the top down
    // or from row 0 up, each row from column 0; the view is made active and refreshed.
    template <class Visit>
    void _VisitIntroViews(bool isTopDown, Visit visit);
    float _IntroEnter(float wb, float hb, float k, float t);
    float _IntroSweep(float wb, float hb, float k, float t);
    float _IntroPopIn();
    float _IntroSplit(float wb, float t);
    float _IntroMirror();

    platform::Random _modelRandom;
    std::shared_ptr<platform::Random> _random;  // shared with the pooled views
    GameBoardModel _model;
    BoardScreen _screen;
    bool _isScreenSet = false;
    bool _isSizing = false;
    BoardGeometry _geometry;
    std::function<bool()> _isShake;

    platform::Handle<platform::RectTransform> _rectTransform;
    platform::Handle<platform::RectTransform> _rectTransformArea;  // the room between the bars
    platform::Handle<platform::GameObject> _gameObjectBackground;
    platform::Handle<platform::GameObject> _gameObjectSuggest;
    platform::Handle<platform::Transform> _transformPieceParent;
    std::vector<platform::Handle<MyUGUILine>> _lines;
    platform::Handle<MyUGUILine> _line;
    platform::Handle<platform::Transform> _transformStarParent;

    float _pieceSize = 0;
    std::vector<platform::Handle<GamePieceView>> _pieceViews;
    std::vector<MyPoint> _connectPoints;
    std::vector<MyPoint> _starPoints;
    double _lastIntroSoundTime = -1.0;
};
