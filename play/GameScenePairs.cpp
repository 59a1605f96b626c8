// The game screen: taps, pairs, the stars they win and the board moving after a pair.
#include "play/GameScene.h"

#include <algorithm>
#include <cmath>

#include "data/AssetManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyPoolManager.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/TweenShortcuts.h"
#include "play/GameItemButton.h"
#include "play/GameSceneSounds.h"
#include "play/GameStarBarView.h"
#include "ui/widgets/MyUGUIButton.h"
#include "ui/widgets/MyUGUILine.h"

using platform::Vector3;
using game_scene::PlaySound;

// ---------------------------------------------------------------- taps and pairs

void GameScene::_OnClickPiece(platform::PointerEventData& eventData) {
    platform::GameObject* pressed = eventData.pointerPress.Get();
    if (pressed == nullptr) return;
    // The press can land on a child object of a tile, so the lookup climbs to the tile's view.
    // When there is none, null goes on and IsTappable turns it down.
    _OnClickPieceView(pressed->GetComponentInParent<GamePieceView>(true));
}

namespace {

// A tile that can take part in a pair: not removed, not empty, not a block,
// and not already taken by an accepted pair (its button is off).
bool IsTappable(const GamePieceView* tile) {
    if (tile == nullptr || tile->Id() <= 0) return false;
    const MyUGUIButton* button = tile->Button();
    // A tile without a button still counts as tappable, because there is no switch that could mark
    // it as taken.
    return button == nullptr || button->IsEnable();
}

void SetTappable(GamePieceView* tile, bool isTappable) {
    if (MyUGUIButton* button = tile->Button()) button->SetEnable(isTappable);
}

}  // namespace

// The first tap selects a tile and the second decides: it moves the selection, shakes the board
// when no path joins the two tiles, or starts a pair. While a rocket is armed the tap picks its
// target instead and never reaches the pair logic.
void GameScene::_OnClickPieceView(GamePieceView* tile) {
    if (!_isStarted || !IsTappable(tile)) return;
    PlaySound("Sounds/sfx_select");
    if (auto* b = _buttonShuffle.Get()) b->StopSuggestEffect();
    if (auto* b = _buttonSearch.Get()) b->StopSuggestEffect();
    _thinkingTime = 0;
    if (_isFindRocketTarget) {
        _OnRocketTarget(tile);
        return;
    }

    GamePieceView* first = _selectedPieceView.Get();
    // The remembered tile may have been removed or taken since it was selected. It then counts as
    // no selection, and this tap becomes a first tap.
    if (!IsTappable(first)) first = nullptr;
    if (first == nullptr) {
        _selectedPieceView = tile;
        tile->SetIsSelect(true);
        return;
    }
    const bool isSameCell = first->Row() == tile->Row() && first->Col() == tile->Col();
    // Equal ids match, and so do two locked tiles whatever their ids: ids 5 and 9 with locks 1 and
    // 2 are a candidate, but with locks 0 and 1 they are not.
    const bool isCandidate = !isSameCell && (first->Id() == tile->Id() || (first->Lock() >= 1 && tile->Lock() >= 1));
    // The newer tile takes over the selection. A second tap on the same cell also comes here, and
    // since the mark is cleared before it is set, that tile stays selected.
    if (!isCandidate) {
        first->SetIsSelect(false);
        _selectedPieceView = tile;
        tile->SetIsSelect(true);
        return;
    }
    GameBoardView* board = _boardView.Get();
    std::vector<MyPoint> path = board->GetConnectPoints(first->Row(), first->Col(), tile->Row(), tile->Col());
    // A connection has at least its two end points, so a shorter path means the tiles cannot be
    // joined.
    if (path.size() < 2) {
        first->SetIsSelect(false);
        _selectedPieceView = nullptr;
        board->Shake();
        return;
    }
    // The check comes this late so that tiles can still be selected while an earlier pair is being
    // worked off. A valid second tap during that time is dropped and the first tile stays
    // selected.
    if (_isProcessing) return;
    _isProcessing = true;
    _selectedPieceView = nullptr;
    tile->SetIsSelect(true);
    // Taken by the pair until it is removed (or, locked, cracked and refreshed).
    SetTappable(first, false);
    SetTappable(tile, false);
    // The plain pair is removed a moment later, when either view may be gone, so the delayed step
    // holds handles and looks both up again.
    platform::Handle<GamePieceView> a(first), b(tile);
    if (tile->Lock() <= 0) {
        auto remove = [this, a, b, path] {
            GamePieceView* pa = a.Get();
            GamePieceView* pb = b.Get();
            if (pa == nullptr || pb == nullptr) return;
            // Read before the removal, while the tile still carries its id; _AfterPlainPair needs
            // it later for the stars.
            const bool isDouble = pb->IsHolidayId();
            _CheckAndRemovePairView(pa, pb, [this, isDouble, path] { _AfterPlainPair(isDouble, path); });
        };
        MyCoroutiner::ExecuteAfterDelayTime(0.025f, remove, _boardLife);
    } else {
        // A locked pair shows its line while the locks crack. A plain pair gets its line only
        // after both tiles have shrunk, in _AfterPlainPair.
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

// Locked tiles lose lock levels and stay on the board; plain tiles shrink away. Either way the
// completion is counted once per tile, and onComplete runs a single time, at the second count.
void GameScene::_CheckAndRemovePairView(GamePieceView* pieceView1, GamePieceView* pieceView2, Callback onComplete) {
    GameBoardView* board = _boardView.Get();
    auto counter = std::make_shared<int>(0);
    Callback done = _boardLife.Bind([counter, onComplete = std::move(onComplete)] {
        if (++*counter == 2 && onComplete) onComplete();
    });
    if (pieceView1->Lock() >= 1) {
        PlaySound("Sounds/sfx_crack");
        // A bomb on either tile is cleared from both before the board changes its bomb tile. The
        // board may then have none, in which case no countdown starts.
        if (pieceView1->IsBomb() || pieceView2->IsBomb()) {
            pieceView1->SetIsBomb(false);
            pieceView2->SetIsBomb(false);
            board->ChangeBombPieceView();
            if (GamePieceView* bomb = board->BombPieceView()) bomb->SetIsCountdown(true);
        }
        pieceView1->SetIsSelect(false);
        pieceView2->SetIsSelect(false);
        // The model loses the lock levels at once; the views crack and then follow it.
        board->UnlockPieceViews(pieceView1, pieceView2, [done] {
            // One callback covers both tiles, so it reports twice to bring the counter to 2.
            done();
            done();
        });
        return;
    }
    PlaySound("Sounds/sfx_right_pair");
    for (GamePieceView* view : {pieceView1, pieceView2}) {
        view->SetIsSelect(false);
        platform::Handle<platform::GameObject> go(view->GetGameObject());
        // Stops a tween still running on the tile, which would otherwise work against the shrink.
        platform::Tweens::Kill(view->GetTransform());
        platform::Tweens::Scale(view->GetTransform(), 0.0f, 0.1f)->OnComplete([go, done] {
            if (auto* g = go.Get()) g->SetActive(false);
            done();
        });
    }
    // Must come before the removal below, since the effect reads position, row and column from
    // both views.
    if (pieceView1->IsHolidayId() && pieceView2->IsHolidayId()) _PlayHolidayExplosion(pieceView1, pieceView2);
    // The board drops the tiles at once while their views shrink for another 0.1 s, so the victory
    // test that follows no longer counts them.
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
    // The time grows with the row and column distance within limits: neighbours (0.04) are raised
    // to 0.2 s, distance 7 takes 0.28 s, and 9 or more stays at 0.36 s.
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
        // The first copy opens the sequence and the second joins it, so both reach the midpoint
        // together. The flag changes only once a copy exists, so a failed first one does not upset
        // this.
        if (isFirst) seq->Append(move); else seq->Join(move);
        if (graphic != nullptr) fade->Join(platform::Tweens::Fade(graphic, 0.0f, 0.7f));
        fade->Join(platform::Tweens::Scale(tr, scale * 2.0f, 0.75f));
        isFirst = false;
    }
    if (effects.empty()) return;
    seq->AppendCallback([] { PlaySound("Sounds/sfx_valentine_kiss"); });
    // Fading and growing start when the copies meet and run side by side, 0.7 s and 0.75 s, so the
    // copies go back to the pool 0.75 s after the meeting.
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
    // Each star is this board's: it always reaches the balance, and the tally
    // only while this board is the one in play.
    board->ShowStars(isDouble, path, 0.25f, toPos,
                     Life().Bind([this, owner = _boardLife.Owner()] { _OnStarLanded(owner); }),
                     _boardLife.Bind([this] { _VictoryTest(); }));
    // The line stays for 0.25 s. A victory ends the turn here; otherwise the tiles move and the
    // next pair has to wait for them.
    auto afterLine = [this] {
        _HideLine();
        if (_VictoryTest()) return;
        _MoveAfterPair();
    };
    MyCoroutiner::ExecuteAfterDelayTime(0.25f, afterLine, _boardLife);
}

void GameScene::_OnStarLanded(const platform::Handle<platform::Object>& board) {
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetStar(profile.Star() + 1);
    if (_boardLife.IsCurrent(board)) _SetStar(Star() + 1);
    if (auto* bar = _starBarView.Get()) {
        bar->Refresh();
        bar->PlayAnimationEat();
    }
}

void GameScene::_AfterLockedPair() {
    _HideLine();
    if (_VictoryTest()) return;
    _MoveAfterPair();
}

// The end of every pair that did not win. _isProcessing is cleared only when the board reports its
// moves done, so no new pair is accepted while tiles are still travelling.
void GameScene::_MoveAfterPair() {
    GameBoardView* board = _boardView.Get();
    if (board == nullptr) return;
    board->MovePieceViews(_boardLife.Bind([this] {
        _isProcessing = false;
        _countdownToSave = AUTOSAVE_AFTER_MOVE;
    }));
}

// The level is won when the board has no available pair left. True tells the caller that
// _OnVictory has run and that it must not go on with the turn; a missing board is not a victory.
bool GameScene::_VictoryTest() {
    GameBoardView* board = _boardView.Get();
    if (board == nullptr || board->IsHasAvailablePair()) return false;
    _OnVictory();
    return true;
}
