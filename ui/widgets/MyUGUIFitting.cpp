/*
 * Moves a scroll view over time, sizes one rectangle after another, and feeds a mask's placement
 * to a material. The scroll moves all end in one routine that writes a position each frame and
 * looks its ScrollRect up again after each wait. The size fitter hangs a small relay component on
 * its target; a size change there comes back through the relay's callback into Resize(), which
 * also runs when the fitter is enabled. Awake() must have recorded the fitter's own rectangle and
 * size before Resize() has any effect. The mask recomputes its values on every update, so movement
 * and changed settings need no notification.
 */
#include "ui/widgets/MyUGUIFitting.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "ui/widgets/MyUGUIContentLink.h"

// ---------------------------------------------------------------- scroll view

void MyUGUIScrollView::Awake() { _scrollRect = GetComponent<platform::ScrollRect>(); }

// The lookup is repeated while the handle is empty, so a call made before Awake() works too. The
// result is null when the object has no ScrollRect, and the callers here test for that.
platform::ScrollRect* MyUGUIScrollView::ScrollRect() {
    if (!_scrollRect) _scrollRect = GetComponent<platform::ScrollRect>();
    return _scrollRect.Get();
}

// Returns 0 when there is no ScrollRect, which a caller cannot tell from a real position of 0.
float MyUGUIScrollView::HorizontalNormalizedPosition() {
    platform::ScrollRect* scroll = ScrollRect();
    return scroll ? scroll->HorizontalNormalizedPosition() : 0.0f;
}

// Uses the toolkit's direction, where 1 is the top. MoveY() counts from the top instead, so after
// MoveY(0.25f, ...) this gives 0.75.
float MyUGUIScrollView::VerticalNormalizedPosition() {
    platform::ScrollRect* scroll = ScrollRect();
    return scroll ? scroll->VerticalNormalizedPosition() : 0.0f;
}

platform::Routine MyUGUIScrollView::_DoMove(int axis, float target, float second, Callback onCompleteCallback) {
    platform::ScrollRect* scroll = ScrollRect();
    if (scroll == nullptr) co_return;
    const float start = axis == 0 ? scroll->HorizontalNormalizedPosition() : scroll->VerticalNormalizedPosition();
    // A move of no duration arrives in its first step.
    const float speed = second > 0 ? 1.0f / second : 0.0f;
    float p = 0;
    while (true) {
        // The view may have gone during the wait, so the pointer from the last frame is not
        // reused. In that case the routine ends without calling the callback.
        scroll = ScrollRect();
        if (scroll == nullptr) co_return;
        p = second > 0 ? p + speed * platform::Engine::Current().DeltaTime() : 1.0f;
        // The last frame usually carries p past 1; the clamp makes the move end exactly on the
        // target.
        const float value = start + std::clamp(p, 0.0f, 1.0f) * (target - start);
        if (axis == 0)
            scroll->SetHorizontalNormalizedPosition(value);
        else
            scroll->SetVerticalNormalizedPosition(value);
        // Waiting before the test for the end means the callback runs one frame after the final
        // position was written.
        co_await platform::WaitForNextFrame();
        if (p >= 1) {
            if (onCompleteCallback) onCompleteCallback();
            co_return;
        }
    }
}

void MyUGUIScrollView::MoveX(float targetPosition, float second, Callback onCompleteCallback) {
    StartRoutine(_DoMove(0, targetPosition, second, std::move(onCompleteCallback)));
}

void MyUGUIScrollView::MoveY(float targetPosition, float second, Callback onCompleteCallback) {
    // Turns the caller's 0 at the top into the toolkit's 1 at the top.
    StartRoutine(_DoMove(1, 1 - targetPosition, second, std::move(onCompleteCallback)));
}

// Each enabled axis gets its own routine and its own copy of the callback, so a view that scrolls
// both ways calls it twice and a view with neither axis does not call it.
void MyUGUIScrollView::MoveToStart(float second, Callback onCompleteCallback) {
    platform::ScrollRect* scroll = ScrollRect();
    if (scroll == nullptr) return;
    if (scroll->horizontal) MoveX(0, second, onCompleteCallback);
    if (scroll->vertical) MoveY(0, second, onCompleteCallback);
}

void MyUGUIScrollView::MoveToMiddle(float second, Callback onCompleteCallback) {
    platform::ScrollRect* scroll = ScrollRect();
    if (scroll == nullptr) return;
    if (scroll->horizontal) MoveX(0.5f, second, onCompleteCallback);
    if (scroll->vertical) MoveY(0.5f, second, onCompleteCallback);
}

void MyUGUIScrollView::MoveToEnd(float second, Callback onCompleteCallback) {
    platform::ScrollRect* scroll = ScrollRect();
    if (scroll == nullptr) return;
    if (scroll->horizontal) MoveX(1, second, onCompleteCallback);
    if (scroll->vertical) MoveY(1, second, onCompleteCallback);
}

// ---------------------------------------------------------------- size fitter

MyUGUISizeFitter::MyUGUISizeFitter(const MyUGUISizeFitter& other)
    : platform::Component(other),
      _rectTransformTarget(other._rectTransformTarget),
      _frequency(other._frequency),
      _mode(other._mode),
      _extraSize(other._extraSize),
      _minSize(other._minSize),
      _maxSize(other._maxSize) {}

void MyUGUISizeFitter::Awake() {
    _rectTransform = platform::GetRectTransform(GetGameObject());
    // This size is what Original mode restores and what Width and Height modes keep on the other
    // axis, so it has to be read before the first Resize().
    if (platform::RectTransform* rt = _rectTransform.Get()) _originalSize = rt->SizeDelta();
}

void MyUGUISizeFitter::OnEnable() {
    // The binding is renewed on each enable because a clone copies the target but not the relay
    // handle.
    _Bind();
    if (_mode != EMode::None) Resize();
}

// Binds without resizing; the size follows at the next change of the target, the next enable or a
// direct Resize().
void MyUGUISizeFitter::SetTarget(platform::RectTransform* target) {
    _rectTransformTarget = target;
    _Bind();
}

void MyUGUISizeFitter::_Bind() {
    // The old target's relay outlives the binding, so its callback is cleared or the old target
    // would go on resizing this fitter.
    if (MyUGUISizeFitterDimensionsChangeEvent* relay = _targetDimensionsChangeEvent.Get())
        relay->OnDimensionsChange = nullptr;
    _targetDimensionsChangeEvent.Reset();
    platform::RectTransform* target = _rectTransformTarget.Get();
    if (target == nullptr) return;
    platform::GameObject* go = target->GetGameObject();
    auto* relay = go->GetComponent<MyUGUISizeFitterDimensionsChangeEvent>();
    // An existing relay is reused, so repeated enabling does not pile up components on the target.
    if (relay == nullptr) relay = go->AddComponent<MyUGUISizeFitterDimensionsChangeEvent>();
    // The relay lives on another object and can outlast this fitter, so the callback holds a
    // handle it can test, not a bare this.
    platform::Handle<MyUGUISizeFitter> self(this);
    relay->OnDimensionsChange = [self] {
        MyUGUISizeFitter* fitter = self.Get();
        // The frequency is read at the time of the call, so SetFrequency() needs no new binding.
        if (fitter && fitter->_frequency == EFrequency::Always) fitter->Resize();
    };
    _targetDimensionsChangeEvent = relay;
}

void MyUGUISizeFitter::Resize() {
    platform::RectTransform* own = _rectTransform.Get();
    if (_mode == EMode::None || own == nullptr) return;
    // Handled before the target is looked up, since restoring the original size needs none.
    if (_mode == EMode::Original) {
        own->SetSizeDelta(_originalSize);
        return;
    }
    platform::RectTransform* target = _rectTransformTarget.Get();
    if (target == nullptr) {
        platform::Log::Error("[MyUGUISizeFitter] Resize(): Could not find the target.");
        return;
    }
    const platform::Vector2 t = target->SizeDelta();
    // With a minimum above the maximum std::clamp would be undefined; this form still gives a
    // result: for limits 200 and 100, 150 becomes 200 and 250 becomes 100.
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // The extra is added before the limits apply. With the default extra of 50 and limits of 100
    // and 1000, target widths of 30, 400 and 980 give 100, 450 and 1000.
    const float width = clamp(t.x + _extraSize.x, _minSize.x, _maxSize.x);
    const float height = clamp(t.y + _extraSize.y, _minSize.y, _maxSize.y);
    switch (_mode) {
        case EMode::Width: own->SetSizeDelta({width, _originalSize.y}); break;
        case EMode::Height: own->SetSizeDelta({_originalSize.x, height}); break;
        case EMode::Both: own->SetSizeDelta({width, height}); break;
        default: break;
    }
}

// ---------------------------------------------------------------- alpha mask

void MyUGUIMask::Start() {
    _rectTransform = platform::GetRectTransform(GetGameObject());
    _material = MyUGUIContentLink::GetMaterialAlphaMask();
    if (auto* graphic = GetComponent<platform::Graphic>()) graphic->SetMaterial(_material);
}

void MyUGUIMask::Update() {
    platform::RectTransform* own = _rectTransform.Get();
    platform::RectTransform* mask = _maskRectTransform.Get();
    if (!own || !mask || !_material) return;
    // Taking the mask's position into this rectangle's local space accounts for the rectangle's
    // own movement, rotation and scale. The sums below place the rectangle's middle at 0.5, so
    // they expect both pivots to be centred.
    const platform::Vector3 p = own->InverseTransformPoint(mask->Position());
    const platform::Rect m = mask->GetRect();
    const platform::Rect r = own->GetRect();
    // Both sides are divisors below; a rectangle not yet laid out leaves the material as it was.
    if (r.width == 0 || r.height == 0) return;
    // Edges are fractions of this rectangle. For a 200 by 100 rectangle and a 100 by 50 mask
    // centred at (50, 0), the minimum is (0.5, 0.25), the maximum (1, 0.75) and the size ratio
    // (0.5, 0.5).
    _material->SetColor(MIN, {0.5f + (p.x - m.width / 2) / r.width, 0.5f + (p.y - m.height / 2) / r.height, 0, 0});
    _material->SetColor(MAX, {0.5f + (p.x + m.width / 2) / r.width, 0.5f + (p.y + m.height / 2) / r.height, 0, 0});
    _material->SetColor(ALPHA_UV, {m.width / r.width, m.height / r.height, 0, 0});
    _material->textures[ALPHA_MASK] = _maskTexture;
    _material->SetFloat(FLIP_ALPHA_MASK, _isFlipAlpha ? 1.0f : 0.0f);
}
