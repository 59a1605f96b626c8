/*
 * Shows a GameBoardModel as pooled tile views and keeps the two in step. The model decides cells,
 * ids, pairs, moves and the bomb; the view at index i of _pieceViews belongs to piece i of the
 * model, and calls go through that slot number. Create or Load has to run first, since they fill
 * the model, fix the tile size and take the views. After that a change is made in the model and
 * then copied to the views, either at once or behind an animation whose end triggers the reshuffle
 * check.
 */
#include "board/GameBoardView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/GameEffectViews.h"
#include "board/GameRocketView.h"
#include "board/GameStarView.h"
#include "board/ValentinePieceImageView.h"
#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/GameSaveModel.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyPoolManager.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TweenShortcuts.h"
#include "platform/TypeRegistry.h"
#include "ui/widgets/MyUGUIButton.h"
#include "ui/widgets/MyUGUILine.h"

using platform::Vector2;
using platform::Vector3;

namespace {

Vector3 V3(Vector2 v) { return Vector3{v.x, v.y, 0}; }

// Both constructors need this, because each builds a new model and a model has no bomb times of
// its own. The function captures nothing, so it does not depend on the board's lifetime.
void BindBombTime(GameBoardModel& model) {
    model.SetBombTimeFunction(
        [](int numRow, int numCol, int numRemaining) { return DataManager::Instance().GetBombTime(numRow, numCol, numRemaining); });
}

}  // namespace

void GameBoardView::RegisterTypes() {
    AssetManager::RegisterTypes();
    GamePieceView::RegisterTypes();
    GameStarView::RegisterTypes();
    GameRocketView::RegisterTypes();
    ValentinePieceImageView::RegisterTypes();
    GameSheetEffectView::RegisterTypes();
    // The board's templates use the framework's button and line.
    platform::ComponentTypes().Ensure<MyUGUIButton>("MyUGUIButton");
    platform::ComponentTypes().Ensure<MyUGUILine>("MyUGUILine");
    platform::ComponentTypes().Ensure<GameBoardView>("GameBoardView");
}

// The model and the cosmetic effects draw from separate generators, so an extra effect does not
// change how the next tiles are dealt. The seeds are constants, so the sequences repeat until
// SetSeeds is called.
GameBoardView::GameBoardView() : _modelRandom(0x51A7Bu), _random(std::make_shared<platform::Random>(0xC05Eu)), _model(_modelRandom) {
    BindBombTime(_model);
    _isShake = [] { return ProfileManager::Instance().IsShake(); };
}

// Copies the set-up but no running board: the model is new and the tile views are not taken over,
// so the copy needs its own Create or Load. The cosmetic generator is duplicated, not shared. The
// part handles still point at the source's objects until OnCloned remaps them.
GameBoardView::GameBoardView(const GameBoardView& other)
    : platform::Component(other),
      _modelRandom(other._modelRandom),
      _random(std::make_shared<platform::Random>(*other._random)),
      _model(_modelRandom),
      _screen(other._screen),
      _isScreenSet(other._isScreenSet),
      _isShake(other._isShake),
      _rectTransform(other._rectTransform),
      _rectTransformArea(other._rectTransformArea),
      _gameObjectBackground(other._gameObjectBackground),
      _gameObjectSuggest(other._gameObjectSuggest),
      _transformPieceParent(other._transformPieceParent),
      _lines(other._lines),
      _line(other._line),
      _transformStarParent(other._transformStarParent) {
    BindBombTime(_model);
}

void GameBoardView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_rectTransform", _rectTransform);
    ctx.Ref(f, "_rectTransformArea", _rectTransformArea);
    ctx.Ref(f, "_gameObjectBackground", _gameObjectBackground);
    ctx.Ref(f, "_gameObjectSuggest", _gameObjectSuggest);
    ctx.Ref(f, "_transformPieceParent", _transformPieceParent);
    ctx.Ref(f, "_transformStarParent", _transformStarParent);
    if (f.is_object() && f.contains("_lines") && f["_lines"].is_array()) {
        // The list gets its full size before its elements are passed out by reference, since
        // growing it later would move them.
        _lines.assign(f["_lines"].size(), {});
        for (std::size_t i = 0; i < _lines.size(); ++i) ctx.Ref(f["_lines"][i], _lines[i]);
    }
}

void GameBoardView::OnCloned(platform::CloneMap& m) {
    m.Remap(_rectTransform);
    m.Remap(_rectTransformArea);
    m.Remap(_gameObjectBackground);
    m.Remap(_gameObjectSuggest);
    m.Remap(_transformPieceParent);
    m.Remap(_transformStarParent);
    for (auto& line : _lines) m.Remap(line);
    // _line refers to one of the entries in _lines, so it has to follow them to the clone.
    m.Remap(_line);
}

// Wires the parts from code instead of a template. The area rectangle is not among them, and the
// current line is only chosen by RefreshLine when a board is created or loaded.
void GameBoardView::SetParts(platform::RectTransform* rectTransform, platform::GameObject* background,
                             platform::GameObject* suggest, platform::Transform* pieceParent,
                             std::vector<MyUGUILine*> lines, platform::Transform* starParent) {
    _rectTransform = rectTransform;
    _gameObjectBackground = background;
    _gameObjectSuggest = suggest;
    _transformPieceParent = pieceParent;
    _lines.clear();
    for (auto* line : lines) _lines.emplace_back(line);
    _transformStarParent = starParent;
}

BoardScreen GameBoardView::DeviceScreen(Vector2 designResolution) {
    BoardScreen screen;
    screen.DesignWidth = designResolution.x;
    screen.DesignHeight = designResolution.y;
    screen.DeviceShortEdge = MyUtilities::GetDeviceShortEdge();
    screen.DeviceLongEdge = MyUtilities::GetDeviceLongEdge();
    screen.IsNotch = MyUtilities::IsDeviceNotch();
    return screen;
}

void GameBoardView::SetSeeds(std::uint64_t modelSeed, std::uint64_t cosmeticSeed) {
    _modelRandom.Seed(modelSeed);
    // The generator is reseeded in place rather than replaced, because the tile views were handed
    // the same shared pointer.
    _random->Seed(cosmeticSeed);
}

void GameBoardView::SetShuffleReportFunction(GameBoardModel::ShuffleReportFunction function) {
    _model.SetShuffleReportFunction(std::move(function));
}

// ---- sizing and lookups -----------------------------------------------------------

BoardScreen GameBoardView::CurrentScreen() const {
    // A screen that was set explicitly wins over all measurements.
    if (_isScreenSet) return _screen;
    BoardScreen screen = DeviceScreen(Vector2(_screen.DesignWidth, _screen.DesignHeight));
    if (auto* canvas = GetGameObject()->GetComponentInParent<platform::Canvas>())
        if (auto* rootRect = platform::GetRectTransform(canvas->RootCanvas())) {
            const float width = rootRect->GetRect().width;
            // A width or height of zero, as before the first layout, is ignored so that it cannot
            // shrink the board to nothing.
            if (width > 0.0f) screen.CanvasWidth = width;
        }
    if (auto* area = _rectTransformArea.Get()) {
        const float height = area->GetRect().height;
        if (height > 0.0f) screen.MaxBoardHeight = height;
    }
    return screen;
}

// Fixes the tile size for a new board, at scale 1. Later screen changes only alter the scale, in
// _FitToScreen.
void GameBoardView::_CalculateSize(int numRow, int numCol) {
    // Setting the size below can call OnRectTransformDimensionsChange; the flag keeps that from
    // fitting the board while its measurements are half updated.
    _isSizing = true;
    _geometry = BoardGeometry::Calculate(CurrentScreen(), numRow, numCol);
    _pieceSize = _geometry.PieceSize;
    if (auto* rt = _rectTransform.Get()) rt->SetSizeDelta(_geometry.BoardSize);
    if (auto* line = _line.Get()) line->SetThickness(static_cast<float>(_geometry.LineThickness));
    GetTransform()->SetLocalScale(Vector3{1, 1, 1});
    _isSizing = false;
}

void GameBoardView::OnRectTransformDimensionsChange() {
    if (!_isSizing) _FitToScreen();
}

// Fits a running board by scaling the whole transform. _pieceSize stays as it was, so tile
// positions and running moves keep their local coordinates: a tile size of 120 that should now be
// 90 gives a scale of 0.75.
void GameBoardView::_FitToScreen() {
    if (_pieceSize <= 0.0f || NumRow() <= 0 || NumCol() <= 0) return;
    const BoardGeometry fitted = BoardGeometry::Calculate(CurrentScreen(), NumRow(), NumCol());
    if (fitted.PieceSize <= 0.0f) return;
    const float scale = fitted.PieceSize / _pieceSize;
    const Vector3 wanted{scale, scale, 1};
    if (GetTransform()->LocalScale() != wanted) GetTransform()->SetLocalScale(wanted);
}

// Gives null for a slot out of range, so a model answer of -1 for "none" can be passed straight
// in.
GamePieceView* GameBoardView::_View(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(_pieceViews.size())) return nullptr;
    return _pieceViews[static_cast<std::size_t>(slot)].Get();
}

int GameBoardView::_SlotOf(const GamePieceView* view) const {
    // Null is refused first, because a slot without a view also yields null and would otherwise
    // match.
    if (view == nullptr) return -1;
    for (std::size_t i = 0; i < _pieceViews.size(); ++i) {
        if (_pieceViews[i].Get() == view) return static_cast<int>(i);
    }
    return -1;
}

GamePieceView* GameBoardView::PieceViewAt(int slotRow, int slotCol) const {
    // The bounds are checked here because the model is asked for the cell directly.
    if (slotRow < 0 || slotCol < 0 || slotRow >= NumRow() || slotCol >= NumCol()) return nullptr;
    return _View(_model.SlotOf(slotRow, slotCol));
}

GamePieceView* GameBoardView::GetPieceView(int row, int col) const { return _View(_model.GetPieceView(row, col)); }

GamePieceView* GameBoardView::GetPieceViewExcludeBlock(int row, int col) const {
    return _View(_model.GetPieceViewExcludeBlock(row, col));
}

GamePieceView* GameBoardView::BombPieceView() const { return _View(_model.BombSlot()); }

// ---- build and restore -----------------------------------------------------------------

void GameBoardView::RefreshLine() {
    int index = ProfileManager::Instance().ThemeLineIndex();
    if (_lines.empty()) {
        _line = {};
        return;
    }
    // A theme index that this board has no line for falls back to the first line.
    if (index < 0 || index >= static_cast<int>(_lines.size())) index = 0;
    _line = _lines[static_cast<std::size_t>(index)];
}

// Gives tiles and stars back to the pool. Tweens and countdowns are stopped first, or they would
// go on acting on an object that another board may be using.
void GameBoardView::Clear() {
    MyPoolManager* pool = MyPoolManager::Instance();
    for (auto& handle : _pieceViews) {
        if (auto* view = handle.Get()) {
            platform::Tweens::Kill(view->GetTransform());
            view->SetIsCountdown(false);
            pool->Return(view->GetGameObject());
        }
    }
    _pieceViews.clear();
    if (auto* parent = _transformStarParent.Get()) {
        // Runs backwards because returning a star can take it out of the parent and shift the
        // indices after it.
        for (int i = static_cast<int>(parent->ChildCount()) - 1; i >= 0; --i) {
            pool->Return(parent->GetChild(static_cast<std::size_t>(i))->GetGameObject());
        }
    }
}

// Takes one view from the pool and gives it the state of its piece. A reused view still carries
// what its last use left, so selection, bomb, scale and rotation are all reset. The view stays
// inactive; Load switches it on.
GamePieceView* GameBoardView::_TakeView(int slot, const BoardPiece& piece, const ClickCallback& onClick,
                                        const BombTimeoutCallback& onTimeout) {
    auto prefab = AssetManager::Instance()->PrefabPieceView();
    platform::GameObject* go = prefab ? MyPoolManager::Instance()->Use(prefab) : nullptr;
    GamePieceView* view = go != nullptr ? go->GetComponent<GamePieceView>() : nullptr;
    if (view == nullptr) {
        // The object goes back to the pool and the slot stays without a view; the rest of the
        // board is built as usual.
        if (go != nullptr) MyPoolManager::Instance()->Return(go);
        platform::Log::Error("[GameBoardView] The tile template has no GamePieceView; cell " + std::to_string(slot) +
                             " has no view.");
        return nullptr;
    }
    go->SetActive(false);
    go->GetTransform()->SetParent(_transformPieceParent.Get(), false);
    go->GetTransform()->SetLocalScale(Vector3{1, 1, 1});
    go->GetTransform()->SetLocalEulerAngles(Vector3{0, 0, 0});
    view->SetRandom(_random);
    view->SetSize(Vector2{_pieceSize, _pieceSize});
    view->SetBombSecond(static_cast<float>(piece.BombSecond));
    view->SetRow(piece.Row);
    view->SetCol(piece.Col);
    view->SetId(piece.Id);
    view->SetIsSelect(false);
    view->SetIsDark(false);
    view->SetIsSuggest(false);
    view->SetIsBomb(false);
    view->SetIsCountdown(false);
    view->SetOnBombTimeoutCallback(onTimeout);
    if (auto* button = view->Button()) {
        // Without this a reused tile would also call the listener of the board it was in before.
        button->OnEventPointerClick().RemoveAllListeners();
        if (onClick) button->OnEventPointerClick().AddListener(onClick);
    }
    // The background depends on the cell and the rule, so it is asked for only after the model has
    // been filled.
    if (piece.IsTile()) view->SetFixedBackground(_model.IsFixedPiece(piece.Row, piece.Col));
    return view;
}

// Builds a fresh level. The pictures are chosen before any view takes an id. If the model refuses
// the level, the old tiles are already gone and no new ones are made. The new views are left
// inactive and unplaced.
bool GameBoardView::Create(const LevelModel& levelModel, ClickCallback onClickCallback,
                           BombTimeoutCallback onBombTimeoutCallback) {
    GamePieceView::UpdateImageId(levelModel.Level, *_random);
    ValentinePieceImageView::SetRandom(_random);
    Clear();
    RefreshLine();
    StopSuggestPieceEffect();
    if (!_model.Create(levelModel)) return false;
    // The views take _pieceSize when they are set up, so the size has to be known before the loop.
    // RefreshLine has run by then, so the line thickness goes to the right line.
    _CalculateSize(NumRow(), NumCol());
    auto pieces = _model.Pieces();
    _pieceViews.assign(pieces.size(), {});
    for (std::size_t slot = 0; slot < pieces.size(); ++slot) {
        _pieceViews[slot] = _TakeView(static_cast<int>(slot), pieces[slot], onClickCallback, onBombTimeoutCallback);
    }
    return true;
}

// Restores a saved board the same way as Create, but shows it at once: each view is placed and
// refreshed here, with no intro.
bool GameBoardView::Load(const LevelModel& levelModel, const GameSaveModel& gameSaveModel,
                         ClickCallback onClickCallback, BombTimeoutCallback onBombTimeoutCallback) {
    // The pictures the board showed when it was saved.
    if (gameSaveModel.PictureVariants)
        GamePieceView::SetImageVariants(*gameSaveModel.PictureVariants, levelModel.Level);
    else
        GamePieceView::UpdateImageId(levelModel.Level, *_random);
    ValentinePieceImageView::SetRandom(_random);
    Clear();
    RefreshLine();
    StopSuggestPieceEffect();
    if (!_model.Load(levelModel, gameSaveModel)) return false;
    _CalculateSize(NumRow(), NumCol());
    auto pieces = _model.Pieces();
    _pieceViews.assign(pieces.size(), {});
    int bombSlot = _model.BombSlot();
    for (std::size_t slot = 0; slot < pieces.size(); ++slot) {
        const BoardPiece& piece = pieces[slot];
        GamePieceView* view = _TakeView(static_cast<int>(slot), piece, onClickCallback, onBombTimeoutCallback);
        _pieceViews[slot] = view;
        if (view == nullptr) continue;
        // A removed tile has id 0 and still gets a view, hidden, so that view and piece indices
        // keep matching.
        view->GetGameObject()->SetActive(piece.Id != 0);
        view->GetTransform()->SetLocalPosition(V3(GetPosition(piece.Row, piece.Col)));
        view->Refresh();
        if (static_cast<int>(slot) == bombSlot) {
            view->SetIsBomb(true);
            // Only the remaining time is restored; the countdown itself is not started here.
            view->SetBombRemainingSecond(static_cast<float>(piece.BombRemainingSecond));
        }
    }
    return true;
}

void GameBoardView::WriteSave(GameSaveModel& gameSaveModel) const {
    _model.WriteSave(gameSaveModel);
    gameSaveModel.PictureVariants = GamePieceView::ImageVariants();
    // The countdown runs in the view, so its time replaces the one the model wrote. The cast drops
    // the fraction: 12.9 seconds are saved as 12.
    if (GamePieceView* bomb = BombPieceView(); bomb != nullptr && gameSaveModel.IsHasBomb()) {
        gameSaveModel.BombRemainingTime = static_cast<std::int32_t>(bomb->BombRemainingSecond());
    }
}

// Copies cells and ids after a reshuffle. Positions are not touched.
void GameBoardView::_SyncViewsFromModel() {
    auto pieces = _model.Pieces();
    for (std::size_t slot = 0; slot < pieces.size() && slot < _pieceViews.size(); ++slot) {
        GamePieceView* view = _pieceViews[slot].Get();
        if (view == nullptr) continue;
        const BoardPiece& piece = pieces[slot];
        // A block the reshuffle took off the board hides.
        if (piece.Id == 0 && view->Id() == GamePieceView::BLOCK_PIECE) view->GetGameObject()->SetActive(false);
        view->SetRow(piece.Row);
        view->SetCol(piece.Col);
        // This comes after the block test above, which needs the id the view had before.
        if (view->Id() != piece.Id) view->SetId(piece.Id);
    }
}

// The model is the truth: its grid is rebuilt from its tiles and every view
// takes its cell and id (and so its picture and lock look) from it.
void GameBoardView::RefreshAllPieceViews() {
    // The model goes first, so that the views copy the rebuilt state.
    _model.RefreshAllPieceViews();
    auto pieces = _model.Pieces();
    for (std::size_t slot = 0; slot < pieces.size() && slot < _pieceViews.size(); ++slot) {
        GamePieceView* view = _pieceViews[slot].Get();
        if (view == nullptr) continue;
        view->SetRow(pieces[slot].Row);
        view->SetCol(pieces[slot].Col);
        view->SetId(pieces[slot].Id);
    }
}

// Stops tweens and restores the scale only; a tile caught in mid-move stays where it is.
void GameBoardView::ResetAllPieceViews() {
    for (auto& handle : _pieceViews) {
        if (auto* view = handle.Get()) {
            platform::Tweens::Kill(view->GetTransform());
            view->GetTransform()->SetLocalScale(Vector3{1, 1, 1});
        }
    }
}

// ---- pairs and shuffle ---------------------------------------------------------------------

std::vector<MyPoint>& GameBoardView::GetConnectPoints(int row1, int col1, int row2, int col2) {
    // The returned list is a member that is reused, so the next call overwrites it. No path gives
    // an empty list.
    _connectPoints.clear();
    ConnectPath path = _model.GetConnectPoints(row1, col1, row2, col2);
    for (int i = 0; i < path.Count(); ++i) _connectPoints.push_back(path[i]);
    return _connectPoints;
}

// Either pointer of a found pair can still be null if its slot has no view.
std::optional<std::pair<GamePieceView*, GamePieceView*>> GameBoardView::GetValidPairView() {
    auto pair = _model.GetValidPairView();
    if (!pair) return std::nullopt;
    return std::make_pair(_View(pair->first), _View(pair->second));
}

std::optional<std::pair<GamePieceView*, GamePieceView*>> GameBoardView::GetValidLockPairView() {
    auto pair = _model.GetValidLockPairView();
    if (!pair) return std::nullopt;
    return std::make_pair(_View(pair->first), _View(pair->second));
}

void GameBoardView::Shuffle(int time) {
    _model.Shuffle(time);
    _SyncViewsFromModel();
}

// ---- removal, bomb, rockets ---------------------------------------------------------------------

void GameBoardView::RemovePieceView(GamePieceView* pieceView) {
    // A view that is not on this board gives -1 and is ignored.
    int slot = _SlotOf(pieceView);
    if (slot < 0) return;
    BoardRemoveResult result = _model.RemovePieceView(slot);
    if (!result.IsRemoved) return;
    if (result.WasBomb) {
        pieceView->SetIsBomb(false);
        pieceView->SetIsCountdown(false);
    }
    pieceView->SetId(GamePieceView::EMPTY_PIECE);
    // Removing the bomb can pass it to another tile, whose countdown starts at once with the time
    // the model set for it.
    if (GamePieceView* bomb = _View(result.NewBombSlot)) {
        bomb->SetBombSecond(static_cast<float>(_model.Piece(result.NewBombSlot).BombSecond));
        bomb->SetIsBomb(true);
        bomb->SetIsCountdown(true);
    }
}

// The model is unlocked immediately while the two views play their cracks; both views must be
// non-null.
void GameBoardView::UnlockPieceViews(GamePieceView* pieceView1, GamePieceView* pieceView2, Callback onComplete) {
    for (GamePieceView* view : {pieceView1, pieceView2}) _model.UnlockPiece(_SlotOf(view));
    // Each view gets its own copy of the callback, so the count is shared through a pointer. The
    // first crack only counts; the second refreshes the board.
    auto numCracked = std::make_shared<int>(0);
    platform::Handle<GameBoardView> self(this);
    auto cracked = [self, numCracked, onComplete = std::move(onComplete)] {
        if (++*numCracked < 2) return;
        if (auto* board = self.Get()) board->RefreshAllPieceViews();
        // This runs even when the board has been destroyed in the meantime, so the caller is not
        // left waiting.
        if (onComplete) onComplete();
    };
    pieceView1->Unlock(UNLOCK_TIME, cracked);
    pieceView2->Unlock(UNLOCK_TIME, cracked);
}

int GameBoardView::NumFlyingStar() const {
    int n = 0;
    if (platform::Transform* parent = _transformStarParent.Get())
        for (platform::Transform* child : parent->Children())
            if (auto* star = child->GetGameObject()->GetComponent<GameStarView>(); star && star->IsFlying()) ++n;
    return n;
}

void GameBoardView::ChangeBombPieceView() {
    // The old view is found through the model, so it has to be cleared before the model picks
    // another slot.
    if (GamePieceView* old = BombPieceView()) old->SetIsBomb(false);
    int slot = _model.ChangeBombPieceView();
    if (GamePieceView* bomb = _View(slot)) {
        bomb->SetBombSecond(static_cast<float>(_model.Piece(slot).BombSecond));
        bomb->SetIsBomb(true);
    }
}

// Looks for an unlocked tile on show that has an active twin with exactly the same id. Since the
// lock goes with the id, the twin needs no lock test of its own.
bool GameBoardView::IsHasAim() const {
    auto pieces = _model.Pieces();
    for (std::size_t slot = 0; slot < pieces.size() && slot < _pieceViews.size(); ++slot) {
        GamePieceView* view = _pieceViews[slot].Get();
        if (view == nullptr || !view->GetGameObject()->ActiveInHierarchy()) continue;
        if (!pieces[slot].IsTile() || pieces[slot].IsLocked()) continue;
        for (std::size_t other = 0; other < pieces.size() && other < _pieceViews.size(); ++other) {
            GamePieceView* partner = _pieceViews[other].Get();
            if (other == slot || partner == nullptr || !partner->GetGameObject()->ActiveInHierarchy()) continue;
            if (pieces[other].Id == pieces[slot].Id) return true;
        }
    }
    return false;
}

// Marks each tile that passes the test in IsHasAim and clears the mark on the other active ones,
// so calling it with false removes all marks on show.
void GameBoardView::SetAim(bool isAim) {
    auto pieces = _model.Pieces();
    for (std::size_t slot = 0; slot < pieces.size() && slot < _pieceViews.size(); ++slot) {
        GamePieceView* view = _pieceViews[slot].Get();
        if (view == nullptr || !view->GetGameObject()->ActiveInHierarchy()) continue;
        bool isTarget = false;
        if (isAim && pieces[slot].IsTile() && !pieces[slot].IsLocked()) {
            for (std::size_t other = 0; other < pieces.size() && other < _pieceViews.size() && !isTarget; ++other) {
                GamePieceView* partner = _pieceViews[other].Get();
                isTarget = other != slot && partner != nullptr && partner->GetGameObject()->ActiveInHierarchy() &&
                           pieces[other].Id == pieces[slot].Id;
            }
        }
        view->SetIsSuggest(isTarget);
    }
}

std::vector<GamePieceView*> GameBoardView::GetPieceViews(int id) const {
    std::vector<GamePieceView*> views;
    for (int slot : _model.GetPieceViews(id)) {
        if (GamePieceView* view = _View(slot)) views.push_back(view);
    }
    return views;
}

// ---- rules ----------------------------------------------------------------------------------------

bool GameBoardView::ReshuffleIfStuck() {
    if (!_model.ReshuffleIfStuck()) return false;
    _SyncViewsFromModel();
    // Passing no callback means that nobody waits for this effect; _Settle goes on to its own
    // callback right away.
    PlayShuffleEffect(nullptr);
    return true;
}

void GameBoardView::_Settle(const Callback& onComplete) {
    ReshuffleIfStuck();
    if (onComplete) onComplete();
}

// Each call moves a tile to the front of the sibling list, so the last one ends up first. On a 2
// by 2 board the final order is (1,0), (1,1), (0,0), (0,1): top row first, left to right.
void GameBoardView::_RebuildDrawOrder() {
    for (int row = 0; row < NumRow(); ++row) {
        for (int col = NumCol() - 1; col >= 0; --col) {
            if (GamePieceView* view = GetPieceView(row, col)) view->GetTransform()->SetAsFirstSibling();
        }
    }
}

// The model is at its final state before the first tile slides; the views only catch up.
// IsReshuffled is not filled in here, because the reshuffle check comes later, in settle.
BoardMoveResult GameBoardView::MovePieceViews(Callback onComplete) {
    BoardMoveResult result = _model.ApplyRule(_pieceSize);
    auto settled = std::make_shared<bool>(false);
    platform::Handle<GameBoardView> self(this);
    auto settle = [self, settled, onComplete] {
        // All tweens share this function and one duration. The first to finish settles the board
        // and the others do nothing.
        if (*settled) return;
        *settled = true;
        if (auto* board = self.Get()) board->_Settle(onComplete);
    };
    int tweens = 0;
    for (const BoardMove& move : result.Moves) {
        GamePieceView* view = _View(move.Slot);
        if (view == nullptr) continue;
        view->SetRow(move.To.Row);
        view->SetCol(move.To.Col);
        // A tile that crosses the board is put last among its siblings, ahead of the later rebuild
        // of the order.
        if (move.IsWrapped) view->GetTransform()->SetAsLastSibling();
        // A hidden view takes its new cell but gets no tween and does not count.
        if (!view->GetGameObject()->ActiveSelf()) continue;
        auto tween = platform::Tweens::LocalMove(view->GetTransform(), V3(GetPosition(move.To.Row, move.To.Col)),
                                                 result.Duration);
        tween->OnComplete(settle);
        ++tweens;
    }
    if (!result.Moves.empty() && result.IsRebuildDrawOrder) {
        // The order changes a third of the way into the move: at 0.3 seconds, after about 0.1.
        // Both the handle passed along and the one in the callback tie this to the board's
        // lifetime.
        MyCoroutiner::ExecuteAfterDelayTime(
            0.33f * result.Duration,
            [self] {
                if (auto* board = self.Get()) board->_RebuildDrawOrder();
            },
            platform::Handle<platform::Object>(this));
    }
    // With nothing to animate, onComplete runs inside this call, before the caller has the result.
    if (tweens == 0) settle();
    return result;
}

// ---- sounds ------------------------------------------------------------------------------------------

void GameBoardView::_PlaySound(const char* path) { MySoundManager::Instance()->PlaySFX(path); }

void GameBoardView::_PlayIntroSound(const char* path) {
    double now = platform::Time::GameTime();
    // Drops a sound that comes within 0.05 seconds of the last one played. For calls at 1.00, 1.03
    // and 1.06 the second is dropped without moving the stored time, so the third plays. A
    // negative time means that none has played yet.
    if (_lastIntroSoundTime >= 0 && now - _lastIntroSoundTime < 0.05) return;
    _lastIntroSoundTime = now;
    _PlaySound(path);
}
