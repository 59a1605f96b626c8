// The game screen: the item buttons (the Rocket's flight is in GameSceneRocket.cpp).
#include "play/GameScene.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/TweenShortcuts.h"
#include "play/GameItemButton.h"
#include "play/GameSceneSounds.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "services/AnalyticsManager.h"

using platform::Vector3;
using game_scene::PlaySound;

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
