/*
 * Plays a fixed timeline each time an icon's object is activated. Awake switches the object off,
 * so showing an icon means activating it, which runs OnEnable. After the drop the object stays
 * active below its place; it must be deactivated and activated again to replay. The holiday icon
 * replaces the base timeline with its own.
 */
#include "play/StartIconView.h"

#include "platform/GameObject.h"
#include "platform/TweenShortcuts.h"

using platform::Vector3;

namespace {

void SetLocalY(platform::Transform* tr, float y) {
    Vector3 p = tr->LocalPosition();
    p.y = y;
    tr->SetLocalPosition(p);
}

// Sets white with the given alpha, so any tint from the layout is lost.
void SetAlpha(platform::Image* image, float alpha) {
    if (image == nullptr) return;
    platform::Color c{1, 1, 1, alpha};
    image->SetColor(c);
}

}  // namespace

void StartIconView::Awake() {
    // Icons start hidden until the banner shows them.
    GetGameObject()->SetActive(false);
}

void StartIconView::OnEnable() {
    if (_sequence && _sequence->IsActive()) _sequence->Kill();
    platform::Transform* tr = GetTransform();
    SetLocalY(tr, HIDDEN_Y);
    auto seq = platform::Tweens::NewSequence();
    auto up = platform::Tweens::LocalMoveY(tr, 0.0f, 0.3f);
    up->SetEase(platform::Ease::OutCubic);
    // Rise 0.3 s, hold 0.6 s and drop 0.15 s add up to the 1.05 s that Duration() reports; change
    // them together.
    seq->Append(up);
    seq->AppendInterval(0.6f);
    seq->Append(platform::Tweens::LocalMoveY(tr, HIDDEN_Y, 0.15f));
    _sequence = seq;
}

void StartIconView::OnDisable() {
    if (_sequence && _sequence->IsActive()) _sequence->Kill();
}

void ValentineStartIconView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_imgBlushLeft", _imgBlushLeft);
    ctx.Ref(f, "_imgBlushRight", _imgBlushRight);
    ctx.Ref(f, "_trfMouth", _trfMouth);
}

void ValentineStartIconView::OnCloned(platform::CloneMap& map) {
    map.Remap(_imgBlushLeft);
    map.Remap(_imgBlushRight);
    map.Remap(_trfMouth);
}

void ValentineStartIconView::OnEnable() {
    if (_sequence && _sequence->IsActive()) _sequence->Kill();
    platform::Transform* tr = GetTransform();
    SetLocalY(tr, HIDDEN_Y);
    // The last run left the mouth and cheeks in their end pose, so the whole starting pose is set
    // again on every show.
    tr->SetLocalScale(Vector3{1.2f, 1.2f, 1.2f});
    SetAlpha(_imgBlushLeft.Get(), 0.3f);
    SetAlpha(_imgBlushRight.Get(), 0.3f);
    if (auto* mouth = _trfMouth.Get()) mouth->SetLocalScale(Vector3{1.4f, 0.7f, 1.0f});

    auto seq = platform::Tweens::NewSequence();
    auto up = platform::Tweens::LocalMoveY(tr, 0.0f, 0.3f);
    up->SetEase(platform::Ease::OutCubic);
    seq->Append(up);
    // Rise and hold end at 0.5 s, the same moment as `at` below. Insert takes absolute times, so a
    // change to either step needs `at` changed too.
    seq->AppendInterval(0.2f);
    // The 0.5 s step: mouth and cheeks over its whole length, the squash inside it.
    const float at = 0.5f;
    if (auto* mouth = _trfMouth.Get()) seq->Insert(at, platform::Tweens::Scale(mouth, Vector3{1, 1, 1}, 0.5f));
    if (auto* left = _imgBlushLeft.Get()) seq->Insert(at, platform::Tweens::Fade(left, 1.0f, 0.5f));
    if (auto* right = _imgBlushRight.Get()) seq->Insert(at, platform::Tweens::Fade(right, 1.0f, 0.5f));
    seq->Insert(at, platform::Tweens::Scale(tr, Vector3{1.1f, 1.3f, 1.2f}, 0.3f));
    // The drop starts at 0.5 + 0.5 + 0.2 = 1.2 s and ends at 1.35 s, the value of Duration().
    seq->Insert(at + 0.5f + 0.2f, platform::Tweens::LocalMoveY(tr, HIDDEN_Y, 0.15f));
    seq->Insert(at + 0.5f + 0.2f, platform::Tweens::Scale(tr, Vector3{1.2f, 1.2f, 1.2f}, 0.1f));
    _sequence = seq;
}
