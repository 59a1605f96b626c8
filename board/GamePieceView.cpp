/*
 * Turns one number per cell into what is seen there, and runs a bomb's clock. SetId splits the
 * number into a base and a lock level, picks the picture from the shared variant state or takes
 * the holiday prefab from the pool, and passes the lock on to the animator. Pictures are chosen
 * only at that moment, so UpdateImageId or SetImageVariants must run before a board's cells get
 * their ids. A bomb needs SetBombSecond before SetIsBomb, which copies the time; SetIsCountdown
 * then lets Update count down and call the timeout callback.
 */
#include "board/GamePieceView.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/AssetManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyPoolManager.h"
#include "platform/Engine.h"
#include "platform/TweenShortcuts.h"
#include "platform/TypeRegistry.h"
#include "ui/widgets/MyUGUIButton.h"

using platform::Vector2;
using platform::Vector3;

void GamePieceView::RegisterTypes() { platform::ComponentTypes().Ensure<GamePieceView>("GamePieceView"); }

void GamePieceView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_rectTransform", _rectTransform);
    ctx.Ref(f, "_button", _button);
    ctx.Ref(f, "_animator", _animator);
    ctx.Ref(f, "_imageBackground", _imageBackground);
    ctx.Ref(f, "_imagePiece", _imagePiece);
    ctx.Ref(f, "_gameObjectBlock", _gameObjectBlock);
    ctx.Ref(f, "_gameObjectSelect", _gameObjectSelect);
    ctx.Ref(f, "_gameObjectDark", _gameObjectDark);
    ctx.Ref(f, "_gameObjectSuggest", _gameObjectSuggest);
    ctx.Ref(f, "_imageBomb", _imageBomb);
    ctx.Ref(f, "_textTime", _textTime);
}

// A copied handle points at the original's part until it is remapped, so a new part needs a line
// both here and in Deserialize.
void GamePieceView::OnCloned(platform::CloneMap& m) {
    m.Remap(_rectTransform);
    m.Remap(_button);
    m.Remap(_animator);
    m.Remap(_imageBackground);
    m.Remap(_imagePiece);
    m.Remap(_gameObjectBlock);
    m.Remap(_gameObjectSelect);
    m.Remap(_gameObjectDark);
    m.Remap(_gameObjectSuggest);
    m.Remap(_imageBomb);
    m.Remap(_textTime);
    // A copy shares neither the pooled holiday picture nor the running pulse.
    _gameObjectHolidayImage = {};
    _sequenceBomb.reset();
    _audioSourceWarning = {};
}

void GamePieceView::_SetActive(const platform::Handle<platform::GameObject>& go, bool value) {
    if (auto* g = go.Get()) g->SetActive(value);
}

bool GamePieceView::_IsActive(const platform::Handle<platform::GameObject>& go) {
    auto* g = go.Get();
    return g != nullptr && g->ActiveSelf();
}

MyUGUIButton* GamePieceView::Button() const { return _button.Get(); }

Vector2 GamePieceView::Size() const {
    auto* rt = _rectTransform.Get();
    return rt != nullptr ? rt->SizeDelta() : Vector2{};
}

void GamePieceView::SetSize(Vector2 size) {
    if (auto* rt = _rectTransform.Get()) rt->SetSizeDelta(size);
    // The bomb's tweens scale from this: a tile 160 wide gives 0.8. Set the size before SetIsBomb,
    // which applies the scale.
    _bombScale = size.x / 200.0f;
}

// ---- id, lock and picture -----------------------------------------------------

int GamePieceView::Id() const {
    // Block (-1) and empty (0) carry no lock. Otherwise the lock goes into the hundreds: base 5
    // under lock 2 reads as 205, which SetId takes apart again.
    if (_id <= 0) return _id;
    return _id + LOCK * _lock;
}

void GamePieceView::SetId(int v) {
    if (v == BLOCK_PIECE) {
        _ReturnHolidayImage();
        _id = BLOCK_PIECE;
        if (auto* b = _button.Get()) b->SetEnable(false);
        _SetActive(_gameObjectBlock, true);
        SetLock(0);
        _isHolidayId = false;
        return;
    }
    _id = v % LOCK;
    // An empty cell skips the choice of picture, so a tile just removed keeps its last look,
    // holiday picture included, while it shrinks.
    if (_id > 0) {
        AssetManager* assets = AssetManager::Instance();
        if (_id == _holidayId && assets->PrefabPieceViewHolidayImage()) {
            if (auto* image = _imagePiece.Get()) image->SetEnabled(false);
            if (_gameObjectHolidayImage.IsEmpty() || _gameObjectHolidayImage.IsDestroyed()) {
                platform::GameObject* holiday = MyPoolManager::Instance()->Use(assets->PrefabPieceViewHolidayImage());
                if (holiday != nullptr) {
                    platform::Transform* parent = _imagePiece.Get() != nullptr ? _imagePiece.Get()->GetTransform()
                                                                                : GetTransform();
                    holiday->GetTransform()->SetParent(parent, false);
                    holiday->GetTransform()->SetLocalPosition(Vector3{0, 0, 0});
                    _gameObjectHolidayImage = holiday;
                }
            }
            if (auto* holiday = _gameObjectHolidayImage.Get()) {
                // Redone even for an object already held, since the cell may have been resized:
                // 160 wide gives 1, 200 gives 1.25.
                float scale = Size().x / 160.0f;
                holiday->GetTransform()->SetLocalScale(Vector3{scale, scale, 1});
                holiday->SetActive(true);
            }
            _isHolidayId = true;
        } else {
            _ReturnHolidayImage();
            if (auto* image = _imagePiece.Get()) {
                image->SetEnabled(true);
                image->SetSprite(assets->GetSpritePiece(GetPictureId(_id)));
            }
            _isHolidayId = false;
        }
    }
    // Only a tile can be tapped; a removed one, still shrinking, no longer.
    if (auto* b = _button.Get()) b->SetEnable(_id > 0);
    _SetActive(_gameObjectBlock, false);
    SetLock(v / LOCK);
}

void GamePieceView::_ReturnHolidayImage() {
    if (auto* holiday = _gameObjectHolidayImage.Get()) MyPoolManager::Instance()->Return(holiday);
    // The pool may hand the object to another cell, so this one must forget it.
    _gameObjectHolidayImage = {};
    if (auto* image = _imagePiece.Get()) image->SetEnabled(true);
}

void GamePieceView::SetLock(int lock) {
    _lock = std::clamp(lock, 0, 2);
    Refresh();
}

void GamePieceView::Refresh() {
    // The lock is kept but not drawn while the cell is hidden, so call Refresh once it is shown.
    if (!GetGameObject()->ActiveInHierarchy()) return;
    if (auto* animator = _animator.Get()) animator->Play("Lock_" + std::to_string(_lock));
}

// Plays the crack now and lowers the lock only when the time is up, so Lock() and Id() report the
// old level in between.
void GamePieceView::Unlock(float duration, std::function<void()> onComplete) {
    platform::Random& random = _random != nullptr ? *_random : platform::Random::Default();
    // Avoids dividing by zero. The speed fits a one-second clip to the duration: 0.5 seconds plays
    // at speed 2.
    float length = duration > 0 ? duration : 0.0001f;
    if (auto* animator = _animator.Get()) {
        animator->speed = 1.0f / length;
        if (_lock == 2) {
            animator->Play("Lock_2_1__" + std::to_string(random.Range(0, 4)));
        } else {
            animator->Play("Lock_1_0");
        }
    }
    // The cell may be gone when the delayed call runs; the handle then reads null and onComplete
    // is not called.
    platform::Handle<GamePieceView> self(this);
    MyCoroutiner::ExecuteAfterDelayTime(
        duration,
        [self, onComplete = std::move(onComplete)] {
            GamePieceView* view = self.Get();
            if (view == nullptr) return;
            view->SetLock(view->_lock - 1);
            if (onComplete) onComplete();
        },
        platform::Handle<platform::Object>(this));
}

// ---- overlays -------------------------------------------------------------------

bool GamePieceView::IsSelect() const { return _IsActive(_gameObjectSelect); }
void GamePieceView::SetIsSelect(bool value) { _SetActive(_gameObjectSelect, value); }
bool GamePieceView::IsDark() const { return _IsActive(_gameObjectDark); }
void GamePieceView::SetIsDark(bool value) { _SetActive(_gameObjectDark, value); }
bool GamePieceView::IsSuggest() const { return _IsActive(_gameObjectSuggest); }
void GamePieceView::SetIsSuggest(bool value) { _SetActive(_gameObjectSuggest, value); }

void GamePieceView::CalculateSiblingValue() {
    Vector3 p = GetTransform()->Position();
    // Height outweighs the horizontal position, and within a row the cell further left gets the
    // larger value: x 3, y 2 gives 1997, x 4, y 2 gives 1996.
    _siblingValue = static_cast<int>(std::trunc(p.y * 1000.0f - p.x));
}

std::string GamePieceView::ToString() const {
    return std::to_string(_id) + "(" + std::to_string(_row) + "," + std::to_string(_col) + ")";
}

void GamePieceView::SetFixedBackground(bool isFixed) {
    if (auto* image = _imageBackground.Get()) image->SetSprite(AssetManager::Instance()->GetSpritePiece(isFixed));
}

// ---- bomb ---------------------------------------------------------------------------

bool GamePieceView::IsBomb() const {
    auto* bomb = _imageBomb.Get();
    return bomb != nullptr && bomb->GetGameObject()->ActiveSelf();
}

void GamePieceView::SetIsBomb(bool value) {
    auto* bomb = _imageBomb.Get();
    if (value) {
        if (bomb != nullptr) bomb->GetGameObject()->SetActive(true);
        // Restarts at the full time, so a saved remaining time must be set afterwards with
        // SetBombRemainingSecond.
        _bombRemainingTime = _bombTime;
        _bombLastTime = static_cast<int>(_bombRemainingTime);
        _ShowTime(_bombLastTime);
        if (auto* text = _textTime.Get()) text->SetColor(COLOR_NORMAL);
        _ResetBombLook();
    } else {
        if (bomb != nullptr) bomb->GetGameObject()->SetActive(false);
        if (auto* source = _audioSourceWarning.Get(); source != nullptr && source->IsPlaying()) source->Stop();
        _audioSourceWarning = {};
    }
}

void GamePieceView::SetBombRemainingSecond(float seconds) {
    _bombRemainingTime = seconds;
    _bombLastTime = static_cast<int>(seconds);
    _ShowTime(_bombLastTime);
    _ResetBombLook();
}

void GamePieceView::_ShowTime(int seconds) {
    if (auto* text = _textTime.Get()) text->SetText(std::to_string(seconds));
}

void GamePieceView::_KillBombTweens() {
    if (_sequenceBomb) {
        _sequenceBomb->Kill();
        _sequenceBomb.reset();
    }
    if (auto* bomb = _imageBomb.Get()) {
        platform::Tweens::Kill(bomb->GetTransform());
        platform::Tweens::Kill(bomb);
    }
}

void GamePieceView::_ResetBombLook() {
    // A running pulse would overwrite the scale and alpha set below, so it goes first. A bomb
    // scale of 0.8 rests at 0.96.
    _KillBombTweens();
    auto* bomb = _imageBomb.Get();
    if (bomb == nullptr) return;
    float s = _bombScale * 1.2f;
    bomb->GetTransform()->SetLocalScale(Vector3{s, s, 1});
    platform::Color c = bomb->GetColor();
    c.a = 0.8f;
    bomb->SetColor(c);
}

// Two quick beats, a pause, then a larger swell that is held and eased back, 3 seconds in all.
// Append starts a step after the previous one and Join runs it alongside, so the fades share the
// time of the first beat and of the return.
void GamePieceView::_PlayBombPulse() {
    _KillBombTweens();
    auto* bomb = _imageBomb.Get();
    if (bomb == nullptr) return;
    platform::Transform* t = bomb->GetTransform();
    float s = _bombScale;
    auto scaleTo = [t](float to, float d) { return platform::Tweens::Scale(t, Vector3{to, to, 1}, d); };
    auto seq = platform::Tweens::NewSequence();
    seq->Append(scaleTo(s * 1.4f, 0.15f));
    seq->Join(platform::Tweens::Fade(bomb, 1.0f, 0.15f));
    seq->Append(scaleTo(s, 0.1f));
    seq->Append(scaleTo(s * 1.6f, 0.15f));
    seq->Append(scaleTo(s, 0.1f));
    seq->AppendInterval(0.5f);
    seq->Append(scaleTo(s * 2.0f, 0.2f));
    seq->AppendInterval(1.5f);
    auto back = scaleTo(s, 0.3f);
    back->SetEase(platform::Ease::OutQuad);
    seq->Append(back);
    seq->Join(platform::Tweens::Fade(bomb, 0.8f, 0.3f));
    platform::Handle<platform::Image> alive(bomb);
    // The steps hold a bare transform pointer, so the sequence gets a check that the image still
    // exists.
    seq->SetTarget(bomb->GetTransform(), [alive] { return alive.Get() != nullptr; });
    _sequenceBomb = seq;
}

void GamePieceView::Update() {
    if (!_isCountdown) return;
    auto* bomb = _imageBomb.Get();
    if (_bombLastTime <= 0 || bomb == nullptr || !bomb->GetGameObject()->ActiveSelf()) {
        _isCountdown = false;
        return;
    }
    // A bomb on a hidden board waits.
    if (!bomb->GetGameObject()->ActiveInHierarchy()) return;
    _bombRemainingTime -= platform::Time::DeltaTime();
    // The fraction is dropped: 19.99 seconds left counts as 19. The rest runs only when the whole
    // second falls.
    int s = static_cast<int>(_bombRemainingTime);
    if (s >= _bombLastTime) return;
    if (auto* text = _textTime.Get()) text->SetColor(s > BOMB_RUSH_TIME - 1 ? COLOR_NORMAL : COLOR_RUSH);
    _bombLastTime = s;
    _ShowTime(std::max(s, 0));
    if (s > 0 && s % 10 == 0) _PlayBombPulse();
    // Called as the time falls below 1 second and the text shows 0; the next Update finds
    // _bombLastTime used up and ends the countdown.
    if (s <= 0 && _onTimeoutCallback) _onTimeoutCallback(this);
}

// ---- picture variants -------------------------------------------------------------

namespace {

// The pairs of pictures that may swap on a board, in the order of their draws.
// A pair whose `unless` pair (an index, or -1) is switched on is not drawn, so
// every picture takes part in at most one switched-on pair.
struct VariantPair {
    int a, b;
    int percent;  // switched on when a draw from 0 to 99 falls below it
    int unless;
};
// A pair's index is its bit in the saved mask, so reordering rows changes what existing saves
// show. An `unless` index must be lower than the row's own, as UpdateImageId reads bits already
// drawn. Because of it the second row comes on with a chance of 18 percent: 20 percent of the 90
// left by the first.
constexpr VariantPair kVariantPairs[] = {
    {2, 22, 10, -1},  {2, 32, 20, 0},   {4, 23, 30, -1},  {4, 33, 30, 2},   {6, 28, 25, -1},  {8, 19, 25, -1},
    {9, 26, 25, -1},  {10, 43, 25, -1}, {13, 40, 25, -1}, {24, 37, 25, -1}, {28, 60, 20, 4},  {29, 57, 20, -1},
    {31, 58, 20, -1}, {32, 59, 20, 1},  {33, 55, 20, 3},  {36, 56, 20, -1}, {44, 54, 20, -1},
};
// SetImageVariants shifts a 32-bit 1 by this count, so the table can hold 31 rows at most.
constexpr int kNumVariantPair = static_cast<int>(std::size(kVariantPairs));

// Maps the level to a base from 3 to 9. The second remainder keeps negative levels in range: level
// 10 gives 6, level -1 gives 9.
int HolidayIdOf(int level) { return ((level % 7) + 7) % 7 + 3; }

}  // namespace

void GamePieceView::UpdateImageId(int level, platform::Random& random) {
    std::uint32_t variants = 0;
    for (int i = 0; i < kNumVariantPair; ++i) {
        const VariantPair& pair = kVariantPairs[i];
        // A ruled-out pair takes no number from the generator; drawing one anyway would shift the
        // results of the pairs after it.
        if (pair.unless >= 0 && (variants >> pair.unless & 1u) != 0) continue;  // no draw
        if (random.Range(0, 100) < pair.percent) variants |= 1u << i;
    }
    SetImageVariants(variants, level);
}

void GamePieceView::SetImageVariants(std::uint32_t variants, int level) {
    _imageVariants = variants & ((1u << kNumVariantPair) - 1u);
    _holidayId = HolidayIdOf(level);
}

// The first switched-on pair that holds the picture decides: 2 shows 22 before
// 32, 32 shows 2 before 59, 28 shows 6 before 60, 33 shows 4 before 55.
int GamePieceView::GetPictureId(int b) {
    // A pair works both ways: with only bit 0 set, 2 shows 22 and 22 shows 2. A picture in no
    // switched-on pair shows as itself.
    for (int i = 0; i < kNumVariantPair; ++i) {
        if ((_imageVariants >> i & 1u) == 0) continue;
        if (kVariantPairs[i].a == b) return kVariantPairs[i].b;
        if (kVariantPairs[i].b == b) return kVariantPairs[i].a;
    }
    return b;
}
