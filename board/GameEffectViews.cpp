/*
 * Two one-shot board effects that start over each time they are enabled. The sheet effect works
 * out its current frame from elapsed time in Update and hides its image outside the playing
 * window. The bomb effect sizes and places the blast, then hands all timing to a tween sequence,
 * which it keeps so that disabling can cut it short.
 */
#include "board/GameEffectViews.h"

#include <algorithm>

#include "board/GameBoardView.h"
#include "board/GamePieceView.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TweenShortcuts.h"
#include "platform/TypeRegistry.h"

using platform::Color;
using platform::Vector2;
using platform::Vector3;

void GameSheetEffectView::RegisterTypes() {
    platform::ComponentTypes().Ensure<GameSheetEffectView>("GameSheetEffectView");
    platform::ComponentTypes().Ensure<GameBombExplosionView>("GameBombExplosionView");
}

// ---------------------------------------------------------------- sheet

void GameSheetEffectView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_image", _image);
    if (!f.is_object()) return;
    _sheet = f.value("_sheet", _sheet);
    _delay = std::max(0.0f, f.value("_delay", _delay));
    // The floor keeps the division by _duration in Update away from zero.
    _duration = std::max(0.01f, f.value("_duration", _duration));
}

void GameSheetEffectView::OnEnable() {
    // Loaded frames are kept across enables; after a failed load _frames stays empty, so the next
    // enable tries again.
    if (_frames.empty() && !_sheet.empty()) {
        if (auto frames = platform::Resources::LoadAllSprites(_sheet); frames && !frames->empty())
            _frames = *frames;
        else
            platform::Log::Error("[GameSheetEffectView] OnEnable(): no frames in \"" + _sheet + "\".");
    }
    _time = 0.0f;
    // With a delay the image starts hidden, otherwise frame 0 appears at once without waiting for
    // Update.
    _Show(_delay > 0.0f ? -1 : 0);
}

void GameSheetEffectView::Update() {
    if (_frames.empty()) return;
    _time += platform::Engine::Current().DeltaTime();
    const float played = _time - _delay;
    if (played < 0.0f) return;
    // With 8 frames over 0.5 s, 0.25 s played gives frame 4; at 0.5 s the result is 8, past the
    // last index, so the image is hidden.
    const int frame = static_cast<int>(played / _duration * static_cast<float>(_frames.size()));
    _Show(frame < NumFrame() ? frame : -1);
}

void GameSheetEffectView::_Show(int frame) {
    if (frame >= NumFrame()) frame = -1;
    // Only a repeated visible frame is skipped. A hide request always goes through, so the image
    // is disabled even when _frame is already negative.
    if (frame == _frame && frame >= 0) return;
    _frame = frame;
    platform::Image* image = _image.Get();
    if (image == nullptr) return;
    if (frame < 0) {
        image->SetEnabled(false);
        return;
    }
    image->SetSprite(_frames[static_cast<std::size_t>(frame)]);
    image->SetEnabled(true);
}

// ---------------------------------------------------------------- bomb

GameBombExplosionView::GameBombExplosionView(const GameBombExplosionView& other)
    : platform::Component(other),
      _imageFlash(other._imageFlash),
      _blast(other._blast),
      _blastTime(other._blastTime),
      _blastTiles(other._blastTiles) {}

void GameBombExplosionView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_imageFlash", _imageFlash);
    ctx.Ref(f, "_blast", _blast);
    if (!f.is_object()) return;
    _blastTime = std::max(0.0f, f.value("_blastTime", _blastTime));
    _blastTiles = std::max(1.0f, f.value("_blastTiles", _blastTiles));
}

// The copy constructor copies the references as they are, so they are remapped here; it leaves out
// _sequence, so a clone doesn't share a running tween.
void GameBombExplosionView::OnCloned(platform::CloneMap& map) {
    map.Remap(_imageFlash);
    map.Remap(_blast);
}

void GameBombExplosionView::OnEnable() {
    _Stop();
    auto* board = GetGameObject()->GetComponentInParent<GameBoardView>();
    platform::RectTransform* blast = _blast.Get();
    if (board != nullptr && blast != nullptr) {
        const float side = board->PieceSize() * _blastTiles;
        blast->SetSizeDelta(Vector2{side, side});
        if (GamePieceView* bomb = board->BombPieceView()) {
            // The bomb's world position is converted into the blast parent's space because it is
            // assigned as a local position; z is flattened to 0.
            const Vector3 at = blast->Parent() ? blast->Parent()->InverseTransformPoint(bomb->GetTransform()->Position())
                                               : bomb->GetTransform()->Position();
            blast->SetLocalPosition(Vector3{at.x, at.y, 0});
        } else {
            blast->SetLocalPosition(Vector3{0, 0, 0});
        }
    }
    platform::Image* flash = _imageFlash.Get();
    // Without a flash image no sequence is built, so the board shake is skipped too.
    if (flash == nullptr) return;
    // The fuse: the board glows red, faster and faster; then the blast's white flash.
    const Color red{1.0f, 0.25f, 0.15f, 0.0f};
    flash->SetColor(red);
    _sequence = platform::Tweens::NewSequence();
    float at = 0.0f;
    for (float beat : {0.5f, 0.4f, 0.3f, 0.25f, 0.2f, 0.15f}) {
        // With _blastTime 1.0, the 0.5 and 0.4 beats fit, but 0.3 would reach 1.2, so the loop
        // stops at 0.9.
        if (at + beat > _blastTime) break;
        _sequence->Append(platform::Tweens::Fade(flash, 0.35f, beat * 0.5f));
        _sequence->Append(platform::Tweens::Fade(flash, 0.0f, beat * 0.5f));
        at += beat;
    }
    // Pads the remainder, 0.1 s in that case, so the white flash lands at _blastTime.
    if (at < _blastTime) _sequence->AppendInterval(_blastTime - at);
    // The callback runs later, so it holds handles and checks each one instead of keeping raw
    // pointers.
    platform::Handle<GameBoardView> boardHandle(board);
    platform::Handle<platform::Image> flashHandle(flash);
    _sequence->AppendCallback([flashHandle, boardHandle] {
        if (auto* f = flashHandle.Get()) f->SetColor(Color{1.0f, 0.95f, 0.8f, 0.9f});
        if (auto* b = boardHandle.Get()) b->Shake();
    });
    _sequence->Append(platform::Tweens::Fade(flash, 0.0f, 0.45f));
}

void GameBombExplosionView::OnDisable() { _Stop(); }

// Clearing the alpha keeps an interrupted glow from staying on screen; the colour channels are
// left alone.
void GameBombExplosionView::_Stop() {
    if (_sequence && _sequence->IsActive()) _sequence->Kill();
    _sequence.reset();
    if (platform::Image* flash = _imageFlash.Get()) {
        platform::Tweens::Kill(flash);
        Color c = flash->GetColor();
        c.a = 0.0f;
        flash->SetColor(c);
    }
}
