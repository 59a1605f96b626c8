// The game screen: the item buttons and the Rocket (arming, the target tap,
// and one rocket per tile of the target's picture flying in from the side
// opposite the tile).
#include "play/GameScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "board/GameRocketView.h"
#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyPoolManager.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/TweenShortcuts.h"
#include "play/GameItemButton.h"
#include "play/GameSceneSounds.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "services/AnalyticsManager.h"
#include "ui/MyUGUIManager.h"

using platform::Vector3;
using game_scene::PlaySound;

// ---------------------------------------------------------------- items

void GameScene::_PunchPair(GamePieceView* a, GamePieceView* b) {
    PlaySound("Sounds/sfx_search");
    if (GameBoardView* board = _boardView.Get()) board->ResetAllPieceViews();
    for (GamePieceView* v : {a, b}) {
        // A punch swings back to the scale it began with, so a tween still running on the tile is
        // ended first; otherwise the tile could settle at a wrong size.
        platform::Tweens::Kill(v->GetTransform());
        platform::Tweens::PunchScale(v->GetTransform(), Vector3{1, 1, 1}, 1.0f, 10, 1.0f)
            ->SetEase(platform::Ease::OutQuad);
    }
}

// Handles one tap in a fixed order: unlock, check, pay, then act. Taps are ignored during a move
// or effect, and while a Rocket already waits for its target, so no second item can be spent then.
void GameScene::_OnClickItem(GameItemButton* item) {
    if (!_isStarted || _isProcessing || _isFindRocketTarget || item == nullptr) return;
    // A tap counts as activity, so the wait for the next hint starts again.
    _thinkingTime = 0;
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* b = _AllButton(i)) b->StopSuggestEffect();
    GameStarBarView* starBar = _starBarView.Get();
    // A tap that unlocks the item does nothing more; using it takes another tap.
    if (item->Unlock()) {
        item->Refresh();
        if (starBar) starBar->Refresh();
        return;
    }
    GameBoardView* board = _boardView.Get();
    const EGameItemType type = item->Type();
    if (type == EGameItemType::Rocket && !board->IsHasAim()) return;  // nothing to aim at: nothing spent
    // When the item can't be used, the tap leads to the star offer instead, before anything is
    // logged or counted.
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
            // Blocks taps, pause and autosave until the shuffle effect reports its end. Should a
            // new board come first, the bound callback is dropped and _CreateBoard lowers the flag
            // itself.
            _isProcessing = true;
            board->Shuffle(1);
            auto playEffect = [this] {
                if (GameBoardView* b = _boardView.Get())
                    b->PlayShuffleEffect(_boardLife.Bind([this] { _isProcessing = false; }));
            };
            MyCoroutiner::ExecuteAfterDelayFrame(1, playEffect, _boardLife);
            break;
        }
        case EGameItemType::Search: {
            // Search only points the pair out. The player still has to join it, so _isProcessing
            // stays low.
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
            // The present bomb is fetched before ChangeBombPieceView picks another tile, as the
            // effect must appear where the old one was.
            GamePieceView* bomb = board->BombPieceView();
            if (auto* effect = _gameObjectDestroyBombEffect.Get(); effect && bomb) {
                effect->SetActive(true);
                effect->GetTransform()->SetPosition(bomb->GetTransform()->Position());
                // The effect follows the tile size up to a limit: tiles of 120 give 120, tiles of
                // 180 give 150.
                const float side = std::min(board->PieceSize(), 150.0f);
                if (auto* rt = platform::GetRectTransform(effect)) rt->SetSizeDelta(platform::Vector2{side, side});
                platform::Handle<platform::GameObject> h(effect);
                MyCoroutiner::ExecuteAfterDelayTime("HideDestroyBombEffect", 1.25f, [h] {
                    if (auto* g = h.Get()) g->SetActive(false);
                });
            }
            if (bomb) bomb->SetIsBomb(false);
            board->ChangeBombPieceView();
            // The next bomb gets a time worked out from the grid size and the tiles still left.
            // Its countdown is started here because _StartPlay did so only for the level's first
            // bomb. With no next bomb, play simply goes on.
            if (GamePieceView* next = board->BombPieceView()) {
                next->SetBombSecond(static_cast<float>(DataManager::Instance().GetBombTime(
                    board->NumRow(), board->NumCol(), board->RemainingPieceIdsExcludeBlock())));
                next->SetIsBomb(true);
                next->SetIsCountdown(true);
            }
            break;
        }
        // The Rocket is paid for when it is armed; tiles go only once a target is tapped.
        case EGameItemType::Rocket: _ArmRocket(); break;
        default: break;
    }
}

// ---------------------------------------------------------------- the rocket

void GameScene::_ArmRocket() {
    GameBoardView* board = _boardView.Get();
    // Until _DoRocket lowers it, this flag blocks the item buttons and stops the hint timer.
    _isFindRocketTarget = true;
    // A tile picked as the first of a pair is let go, so the next tap is read as a target and not
    // as the second half of a move.
    if (GamePieceView* selected = _selectedPieceView.Get()) selected->SetIsSelect(false);
    _selectedPieceView = nullptr;
    if (auto* b = _buttonRocket.Get()) b->PlayWaitingEffect();
    if (board) board->SetAim(true);
}

void GameScene::_OnRocketTarget(GamePieceView* tile) {
    GameBoardView* board = _boardView.Get();
    // A tap on a tile that isn't marked is ignored and the Rocket stays armed, so the player can
    // choose again.
    if (board == nullptr || !tile->IsSuggest()) return;
    std::vector<platform::Handle<GamePieceView>> targets;
    // Every tile with the tapped tile's id is a target. They are kept as handles, because the
    // routine outlives this call and a view may go in the meantime.
    for (GamePieceView* view : board->GetPieceViews(tile->Id())) targets.emplace_back(view);
    if (targets.empty()) return;
    MyCoroutiner::Start(_DoRocket(std::move(targets)), _boardLife);
}

// One rocket per target, all in the air at once; when every target is gone the
// level is won, or play goes on (reshuffled when no pair can be joined).
platform::Routine GameScene::_DoRocket(std::vector<platform::Handle<GamePieceView>> targets) {
    // One flag rises as the other falls, so the item buttons stay blocked from arming to the last
    // hit.
    _isProcessing = true;
    _isFindRocketTarget = false;
    GameBoardView* board = _boardView.Get();
    board->StopSuggestPieceEffect();
    if (auto* b = _buttonRocket.Get()) b->StopWaitingEffect();
    board->SetDark(true);
    board->SetAim(false);
    // Views already gone are left out, and the total below is taken from this list, so the wait
    // never counts a tile that got no rocket.
    std::vector<GamePieceView*> views;
    for (const auto& h : targets)
        if (GamePieceView* view = h.Get()) views.push_back(view);
    // The counter is shared with the rocket callbacks, which may run after this routine has been
    // dropped; a local variable would no longer exist then.
    auto numHit = std::make_shared<std::size_t>(0);
    for (std::size_t i = 0; i < views.size(); ++i) {
        views[i]->SetIsDark(false);
        _FirePieceViewByRocketB1(views, static_cast<int>(i), [numHit] { ++*numHit; });
    }
    const std::size_t total = views.size();
    auto isAllHit = platform::WaitUntil([numHit, total] { return *numHit >= total; });
    co_await isAllHit;

    // The rockets took time to fly, so the board is fetched again rather than trusting the old
    // pointer.
    board = _boardView.Get();
    if (board == nullptr) co_return;
    board->SetDark(false);
    // Victory is tested before the reshuffle, which only matters while tiles remain. After a win
    // _isProcessing stays raised, and the next _CreateBoard lowers it.
    if (_VictoryTest()) co_return;
    board->ReshuffleIfStuck();  // the rule moves nothing after a Rocket, but a move must remain
    _isProcessing = false;
    _RefreshtemButtons();
}

// Takes a rocket from the pool, brings it to its launch point, holds it there, then flies it to
// the target and destroys the tile. onComplete has to run once for each target, even when no
// rocket can fly, because _DoRocket waits for the full count.
void GameScene::_FirePieceViewByRocketB1(std::vector<GamePieceView*> pieceViews, int index, Callback onComplete) {
    GameBoardView* board = _boardView.Get();
    platform::Transform* botLeft = _transformRocketBotLeft.Get();
    platform::Transform* topRight = _transformRocketTopRight.Get();
    GamePieceView* target = pieceViews[static_cast<std::size_t>(index)];
    auto* assets = AssetManager::Instance();
    auto prefab = assets ? assets->PrefabRocketView() : nullptr;
    platform::GameObject* go = prefab ? MyPoolManager::Instance()->Use(prefab) : nullptr;
    if (board == nullptr || botLeft == nullptr || topRight == nullptr || go == nullptr) {
        // No rocket can fly: the tile goes at once.
        _DestroyPieceView(target);
        if (onComplete) onComplete();
        return;
    }
    // Integer division puts the middle column of an odd board on the right: with 9 columns the
    // border is 4, so columns 4 to 8 are hit from the left.
    const bool isRightSide = target->Col() >= board->NumCol() / 2;
    platform::Transform* anchor = isRightSide ? botLeft : topRight;
    const float dx = static_cast<float>(_random.Range(20, 35));
    // The random offset moves the launch point inward from its anchor, to the right of the left
    // one and to the left of the right one.
    const float x = isRightSide ? anchor->Position().x + dx : anchor->Position().x - dx;
    const float dy = static_cast<float>(_random.Range(0, 300));
    // The first half of the rows is served from just below the top anchor, the rest from just
    // above the bottom one. The random part spreads the launch heights.
    const float y = target->Row() < board->NumRow() / 2 ? topRight->Position().y - dy : botLeft->Position().y + dy;
    const Vector3 launch{x, y, 0};
    const Vector3 to = target->GetTransform()->Position();
    const Vector3 d{to.x - launch.x, to.y - launch.y, 0};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Direction of length 1: an offset of (300, 400) has length 500 and gives (0.6, 0.8). A target
    // practically on the launch point gives zero instead of a division by zero.
    const Vector3 u = length > 0.00001f ? Vector3{d.x / length, d.y / length, 0} : Vector3{0, 0, 0};

    platform::Transform* tr = go->GetTransform();
    tr->SetParent(GameObjectCanvas() ? GameObjectCanvas()->GetTransform() : nullptr, false);
    // The rocket starts 150 units behind the anchor, against the flight direction; for (0.6, 0.8)
    // that is 90 left and 120 down.
    tr->SetPosition(Vector3{anchor->Position().x - 150 * u.x, anchor->Position().y - 150 * u.y, 0 - 150 * u.z});
    // The picture points up when unrotated, hence the 90 taken off: a flight straight up gives 0
    // degrees, one to the right gives -90.
    const float degrees = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float> - 90.0f;
    tr->SetLocalEulerAngles(Vector3{0, 0, degrees});
    const float s = _random.Range(1.8f, 2.1f);
    tr->SetLocalScale(Vector3{s, s, s});
    auto* rocket = go->GetComponent<GameRocketView>();
    // The trail stays off until the rocket has reached its launch point, so the approach leaves
    // none.
    if (rocket) rocket->DeactiveTrail();

    float height = 1920.0f;
    if (auto* ui = MyUGUIManager::Instance())
        if (ui->DesignResolution().y > 0) height = ui->DesignResolution().y;
    // Flight time in seconds at one design height per second, so all rockets are equally fast: 960
    // units at a height of 1920 take 0.5 seconds.
    const float t = length / height;
    platform::Handle<GameRocketView> rocketHandle(rocket);
    platform::Handle<platform::GameObject> goHandle(go);
    platform::Handle<GamePieceView> targetHandle(target);
    auto seq = platform::Tweens::NewSequence();
    auto approach = platform::Tweens::Move(tr, launch, 0.4f);
    approach->SetEase(platform::Ease::InQuad);
    seq->Append(approach);
    seq->AppendCallback([rocketHandle] {
        if (auto* r = rocketHandle.Get()) r->ActiveTrail();
    });
    // The launches are staggered: index 0 waits 0.6 seconds, index 1 waits 0.75, index 3 waits
    // 1.05.
    seq->AppendInterval(0.6f + 0.15f * static_cast<float>(index));
    seq->AppendCallback([] {
        if (auto* sm = MySoundManager::Instance()) sm->PlaySFX("Sounds/sfx_rocket_launch", 0, 1);
    });
    seq->Append(platform::Tweens::Scale(tr, 1.0f, 0.9f * t));
    auto flight = platform::Tweens::Move(tr, to, t);
    // Bound to the board's life, so a late rocket can't touch a new board. The hit is counted even
    // if its tile is already gone, or the wait in _DoRocket would not end.
    Callback hit = _boardLife.Bind([this, targetHandle, onComplete] {
        if (auto* p = targetHandle.Get()) _DestroyPieceView(p);
        if (onComplete) onComplete();
    });
    flight->OnComplete([goHandle, hit] {
        // The return to the pool stands outside the bound callback, so the rocket goes back even
        // when its board has been replaced.
        if (auto* g = goHandle.Get()) MyPoolManager::Instance()->Return(g);
        hit();
    });
    seq->Join(flight);
}

// Takes the tile off the board at once, while its picture shrinks for another 0.1 seconds and an
// explosion plays in its place. The victory test after the last hit thus no longer finds it.
void GameScene::_DestroyPieceView(GamePieceView* pieceView) {
    GameBoardView* board = _boardView.Get();
    if (board == nullptr || pieceView == nullptr) return;
    platform::Handle<platform::GameObject> go(pieceView->GetGameObject());
    platform::Tweens::Kill(pieceView->GetTransform());
    platform::Tweens::Scale(pieceView->GetTransform(), 0.0f, 0.1f)->OnComplete([go] {
        if (auto* g = go.Get()) g->SetActive(false);
    });
    // The position is read before the board lets go of the view, since the explosion needs it
    // afterwards.
    const Vector3 at = pieceView->GetTransform()->Position();
    board->RemovePieceView(pieceView);
    auto* assets = AssetManager::Instance();
    auto prefab = assets ? assets->PrefabPieceExplosion() : nullptr;
    // The explosion is only decoration; without it the tile is already removed.
    if (prefab == nullptr) return;
    platform::GameObject* explosion = MyPoolManager::Instance()->Use(prefab);
    if (explosion == nullptr) return;
    explosion->GetTransform()->SetParent(GameObjectCanvas() ? GameObjectCanvas()->GetTransform() : nullptr, false);
    explosion->GetTransform()->SetPosition(at);
    platform::Handle<platform::GameObject> e(explosion);
    // This timer isn't tied to the board's life, so the explosion returns to the pool even if the
    // level is replaced within the half second.
    MyCoroutiner::ExecuteAfterDelayTime(0.5f, [e] {
        if (auto* g = e.Get()) MyPoolManager::Instance()->Return(g);
    });
}
