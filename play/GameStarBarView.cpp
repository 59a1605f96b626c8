/*
 * Keeps a displayed balance, _curStar, apart from the profile's own and moves it towards that.
 * Load takes the profile's balance over at once, while Refresh runs a tween that rewrites the
 * number step by step and hands the signed difference to the flyer texts. The landing pop touches
 * only the icon and the sound.
 */
#include "play/GameStarBarView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/MySoundManager.h"
#include "data/ProfileManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenShortcuts.h"
#include "ui/widgets/MyUGUIButton.h"

using platform::Vector3;

void GameStarBarView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_canvas", _canvas);
    ctx.Ref(f, "_imageStar", _imageStar);
    ctx.Ref(f, "_textStar", _textStar);
    _flyers.Deserialize(f, ctx, "_textExtraStars", "_transformExtraStarBeginPosition",
                        "_transformExtraStarEndPosition");
    ctx.Ref(f, "_buttonPlus", _buttonPlus);
}

void GameStarBarView::OnCloned(platform::CloneMap& map) {
    map.Remap(_canvas);
    map.Remap(_imageStar);
    map.Remap(_textStar);
    _flyers.OnCloned(map);
    map.Remap(_buttonPlus);
    // The copy constructor copies the tween pointer too; without this reset the clone's Load or
    // Refresh would end the count of the view it was cloned from.
    _tweenerUpdateStar = nullptr;
}

void GameStarBarView::_Show(int star) {
    if (auto* text = _textStar.Get()) text->SetText(std::to_string(star));
}

void GameStarBarView::Load() {
    if (_tweenerUpdateStar && _tweenerUpdateStar->IsActive()) _tweenerUpdateStar->Kill();
    _tweenerUpdateStar = nullptr;
    if (auto* image = _imageStar.Get()) {
        // Killing a pop halfway leaves the icon enlarged, so the scale is put back by hand.
        platform::Tweens::Kill(image->GetTransform());
        image->GetTransform()->SetLocalScale(Vector3{1, 1, 1});
    }
    _curStar = ProfileManager::Instance().Star();
    _Show(_curStar);
    _flyers.Reset();
}

void GameStarBarView::Refresh() {
    // A running count is finished first, so the difference below starts from the balance it was
    // heading for.
    if (_tweenerUpdateStar && _tweenerUpdateStar->IsActive()) _tweenerUpdateStar->Complete();
    _tweenerUpdateStar = nullptr;
    const int star = ProfileManager::Instance().Star();
    const int diff = star - _curStar;
    if (diff == 0) return;
    // A single gained star is shown without count or flyer; a single lost one still takes the
    // animated path.
    if (diff == 1) {
        _curStar = star;
        _Show(star);
        return;
    }
    // 120 stars take one second: 60 take 0.5 s, 12 or fewer 0.1 s, 120 or more 1 s.
    const float duration = std::clamp(static_cast<float>(std::abs(diff)) / 120.0f, 0.1f, 1.0f);
    platform::Handle<GameStarBarView> self(this);
    auto tween = platform::Tweens::To(
        [self]() { return self.Get() ? self.Get()->_curStar : 0; },
        [self](int v) {
            if (auto* s = self.Get()) {
                s->_curStar = v;
                s->_Show(v);
            }
        },
        star, duration);
    tween->SetTarget(this, [self] { return self.Get() != nullptr; });
    tween->OnComplete([self, star] {
        if (auto* s = self.Get()) {
            s->_curStar = star;
            s->_Show(star);
        }
    });
    _tweenerUpdateStar = tween;
    // A negative number brings its own minus sign, so only the plus is added.
    _flyers.Play(std::string(diff > 0 ? "+" : "").append(std::to_string(diff)));
}

void GameStarBarView::PlayAnimationEat() {
    const double now = platform::Time::GameTime();
    // Landings closer than 0.1 s share one sound, across all star bars; the tiny tolerance absorbs
    // rounding in the subtraction. The pop below is not held back.
    if (now - _lastPlaySfxTime >= 0.1 - 1e-9) {
        if (auto* sm = MySoundManager::Instance()) sm->PlaySFX("Sounds/sfx_collect_star", 0, 1);
        _lastPlaySfxTime = now;
    }
    auto* image = _imageStar.Get();
    if (image == nullptr) return;
    platform::Transform* tr = image->GetTransform();
    tr->SetLocalScale(Vector3{1, 1, 1});
    platform::Handle<platform::Transform> handle(tr);
    platform::Tweens::Scale(tr, 1.2f, 0.1f)->OnComplete([handle] {
        if (auto* t = handle.Get()) platform::Tweens::Scale(t, 1.0f, 0.05f);
    });
}

void GameStarBarView::SetHighlight(bool isHighlight) {
    if (auto* canvas = _canvas.Get()) canvas->overrideSorting = isHighlight;
}
