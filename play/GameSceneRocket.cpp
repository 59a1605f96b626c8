// The Rocket item: arming, the target tap, and one rocket per tile of the
// target's picture flying in from the side opposite the tile.
#include <cmath>
#include <memory>
#include <numbers>

#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyPoolManager.h"
#include "board/GameRocketView.h"
#include "platform/GameObject.h"
#include "platform/TweenShortcuts.h"
#include "play/GameItemButton.h"
#include "play/GameScene.h"
#include "ui/MyUGUIManager.h"

using platform::Vector3;

// Only switches the mode: the next tap on a tappable tile goes from _OnClickPieceView to
// _OnRocketTarget. A tile selected for a pair is let go first, so it cannot be matched by a later
// tap.
void GameScene::_ArmRocket() {
    GameBoardView* board = _boardView.Get();
    _isFindRocketTarget = true;
    if (GamePieceView* selected = _selectedPieceView.Get()) selected->SetIsSelect(false);
    _selectedPieceView = nullptr;
    if (auto* b = _buttonRocket.Get()) b->PlayWaitingEffect();
    if (board) board->SetAim(true);
}

void GameScene::_OnRocketTarget(GamePieceView* tile) {
    GameBoardView* board = _boardView.Get();
    // A tile that is not suggested is ignored and the rocket stays armed for another tap.
    if (board == nullptr || !tile->IsSuggest()) return;
    std::vector<GamePieceView*> targets = board->GetPieceViews(tile->Id());
    if (targets.empty()) return;
    // Blocks pairs and offers until the last rocket has landed; onEach clears it.
    _isProcessing = true;
    _isFindRocketTarget = false;
    board->StopSuggestPieceEffect();
    if (auto* b = _buttonRocket.Get()) b->StopWaitingEffect();
    board->SetDark(true);
    board->SetAim(false);
    auto counter = std::make_shared<std::size_t>(0);
    // Fixed before the first launch, because a tile can be destroyed within the loop below when
    // its rocket cannot fly. With 4 targets, three reports return early and the fourth finishes
    // the item.
    const std::size_t total = targets.size();
    const std::uint32_t generation = _boardGeneration;
    auto onEach = [this, counter, total, generation] {
        // A report from an earlier board is dropped, so it cannot end a turn on the new one.
        if (++*counter < total || generation != _boardGeneration) return;
        GameBoardView* b = _boardView.Get();
        if (b != nullptr) b->SetDark(false);
        if (_VictoryTest()) return;
        if (b != nullptr) b->ReshuffleIfStuck();  // the rule moves nothing after a Rocket, but a move must remain
        _isProcessing = false;
        _RefreshtemButtons();
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i]->SetIsDark(false);
        _FirePieceViewByRocketB1(targets, static_cast<int>(i), onEach);
    }
}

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
        // The report is due even without a rocket, or the count would never reach the total and
        // _isProcessing would stay set.
        if (onComplete) onComplete();
        return;
    }
    // With 8 columns, tiles in columns 4 to 7 are hit from the bottom-left anchor's side and those
    // in 0 to 3 from the top-right anchor's side.
    const bool isRightSide = target->Col() >= board->NumCol() / 2;
    platform::Transform* anchor = isRightSide ? botLeft : topRight;
    const float dx = static_cast<float>(_random.Range(20, 35));
    const float x = isRightSide ? anchor->Position().x + dx : anchor->Position().x - dx;
    const float dy = static_cast<float>(_random.Range(0, 300));
    // The launch height follows the tile's half of the board: the lower-numbered rows measure down
    // from the top anchor, the others up from the bottom one, by a random 0 to 300.
    const float y = target->Row() < board->NumRow() / 2 ? topRight->Position().y - dy : botLeft->Position().y + dy;
    const Vector3 launch{x, y, 0};
    const Vector3 to = target->GetTransform()->Position();
    const Vector3 d{to.x - launch.x, to.y - launch.y, 0};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A launch point on top of the target gives a zero direction instead of a division by zero.
    const Vector3 u = length > 0.00001f ? Vector3{d.x / length, d.y / length, 0} : Vector3{0, 0, 0};

    platform::Transform* tr = go->GetTransform();
    tr->SetParent(GameObjectCanvas() ? GameObjectCanvas()->GetTransform() : nullptr, false);
    // The rocket starts 150 units behind the anchor, against its flight direction, and then eases
    // to the launch point.
    tr->SetPosition(Vector3{anchor->Position().x - 150 * u.x, anchor->Position().y - 150 * u.y, 0 - 150 * u.z});
    // The quarter turn fits a picture that points up when unrotated: a flight straight up gives 90
    // - 90 = 0 degrees, one to the right gives -90.
    const float degrees = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float> - 90.0f;
    tr->SetLocalEulerAngles(Vector3{0, 0, degrees});
    const float s = _random.Range(1.8f, 2.1f);
    tr->SetLocalScale(Vector3{s, s, s});
    auto* rocket = go->GetComponent<GameRocketView>();
    // The trail stays off during the approach and is switched on at the launch point.
    if (rocket) rocket->DeactiveTrail();

    float height = 1920.0f;
    if (auto* ui = MyUGUIManager::Instance())
        if (ui->DesignResolution().y > 0) height = ui->DesignResolution().y;
    // Flight time in seconds, so that speed is the same for every rocket: one design height takes
    // 1 s, and 960 of 1920 takes 0.5 s.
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
    // Spreads the launches by index: the first rocket waits 0.6 s at its launch point, the fourth
    // 0.6 + 0.45 = 1.05 s.
    seq->AppendInterval(0.6f + 0.15f * static_cast<float>(index));
    seq->AppendCallback([] {
        if (auto* sm = MySoundManager::Instance()) sm->PlaySFX("Sounds/sfx_rocket_launch", 0, 1);
    });
    // The flight is joined to this step, so both start together and the rocket reaches normal size
    // at nine tenths of the way in time.
    seq->Append(platform::Tweens::Scale(tr, 1.0f, 0.9f * t));
    auto flight = platform::Tweens::Move(tr, to, t);
    const std::uint32_t generation = _boardGeneration;
    flight->OnComplete([this, goHandle, targetHandle, onComplete, generation] {
        // The rocket goes back to the pool before the generation check, so it is returned even
        // when its board has been replaced. The report below is sent even if the tile is already
        // gone, to keep the count complete.
        if (auto* g = goHandle.Get()) MyPoolManager::Instance()->Return(g);
        if (generation != _boardGeneration) return;
        if (auto* p = targetHandle.Get()) _DestroyPieceView(p);
        if (onComplete) onComplete();
    });
    seq->Join(flight);
}

void GameScene::_DestroyPieceView(GamePieceView* pieceView) {
    GameBoardView* board = _boardView.Get();
    if (board == nullptr || pieceView == nullptr) return;
    platform::Handle<platform::GameObject> go(pieceView->GetGameObject());
    platform::Tweens::Kill(pieceView->GetTransform());
    platform::Tweens::Scale(pieceView->GetTransform(), 0.0f, 0.1f)->OnComplete([go] {
        if (auto* g = go.Get()) g->SetActive(false);
    });
    // Taken before the board lets go of the tile, since the explosion is placed there.
    const Vector3 at = pieceView->GetTransform()->Position();
    board->RemovePieceView(pieceView);
    auto* assets = AssetManager::Instance();
    auto prefab = assets ? assets->PrefabPieceExplosion() : nullptr;
    // Without the effect the tile is still removed; only the explosion is left out.
    if (prefab == nullptr) return;
    platform::GameObject* explosion = MyPoolManager::Instance()->Use(prefab);
    if (explosion == nullptr) return;
    explosion->GetTransform()->SetParent(GameObjectCanvas() ? GameObjectCanvas()->GetTransform() : nullptr, false);
    explosion->GetTransform()->SetPosition(at);
    platform::Handle<platform::GameObject> e(explosion);
    // Not tied to _boardLife, unlike the pair steps: the explosion has to return to the pool even
    // if the board changes within the half second.
    MyCoroutiner::ExecuteAfterDelayTime(0.5f, [e] {
        if (auto* g = e.Get()) MyPoolManager::Instance()->Return(g);
    });
}
