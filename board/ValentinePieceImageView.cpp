/*
 * Builds one long sequence of tweens, waits and callbacks whenever the component is enabled.
 * OnEnable draws the timings up front and lays out the cycles of smile, blinks and blush, one of
 * which ends in a deeper blush with closed eyes. Each cycle starts with a reset, so that it does
 * not depend on the pose the one before it left. The sequence is dropped on disabling and before a
 * new one is built.
 */
#include "board/ValentinePieceImageView.h"

#include "platform/GameObject.h"
#include "platform/TweenShortcuts.h"
#include "platform/TypeRegistry.h"

using platform::Vector3;

void ValentinePieceImageView::RegisterTypes() {
    platform::ComponentTypes().Ensure<ValentinePieceImageView>("ValentinePieceImageView");
}

// Copies the part handles only. The sequence stays empty in the copy, since a shared one would be
// killed for both faces as soon as either called _Stop.
ValentinePieceImageView::ValentinePieceImageView(const ValentinePieceImageView& other)
    : platform::Component(other),
      _trfEyeOpen(other._trfEyeOpen),
      _trfEyeClose(other._trfEyeClose),
      _imgBlushLeft(other._imgBlushLeft),
      _imgBlushRight(other._imgBlushRight),
      _trfMouth(other._trfMouth) {}

void ValentinePieceImageView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_trfEyeOpen", _trfEyeOpen);
    ctx.Ref(f, "_trfEyeClose", _trfEyeClose);
    ctx.Ref(f, "_imgBlushLeft", _imgBlushLeft);
    ctx.Ref(f, "_imgBlushRight", _imgBlushRight);
    ctx.Ref(f, "_trfMouth", _trfMouth);
}

// The copy constructor leaves the handles on the source's parts, so each one has to go through the
// clone map.
void ValentinePieceImageView::OnCloned(platform::CloneMap& m) {
    m.Remap(_trfEyeOpen);
    m.Remap(_trfEyeClose);
    m.Remap(_imgBlushLeft);
    m.Remap(_imgBlushRight);
    m.Remap(_trfMouth);
}

bool ValentinePieceImageView::IsEyeOpen() const {
    auto* go = _trfEyeOpen.Get();
    return go != nullptr && go->ActiveSelf();
}

bool ValentinePieceImageView::IsEyeClosed() const {
    auto* go = _trfEyeClose.Get();
    return go != nullptr && go->ActiveSelf();
}

// Reads the left image only, as both blushes get the same fades; 0 when that image is missing.
float ValentinePieceImageView::BlushAlpha() const {
    auto* image = _imgBlushLeft.Get();
    return image != nullptr ? image->GetColor().a : 0.0f;
}

Vector3 ValentinePieceImageView::MouthScale() const {
    auto* t = _trfMouth.Get();
    return t != nullptr ? t->LocalScale() : Vector3{1, 1, 1};
}

void ValentinePieceImageView::_SetEyes(bool isOpen) {
    if (auto* go = _trfEyeOpen.Get()) go->SetActive(isOpen);
    if (auto* go = _trfEyeClose.Get()) go->SetActive(!isOpen);
}

// The cycle with the full blush leaves the eyes closed, and this call at the head of the next
// cycle opens them.
void ValentinePieceImageView::_Reset() {
    _SetEyes(true);
    if (auto* image = _imgBlushLeft.Get()) image->SetColor(COLOR_BLUSH_REST);
    if (auto* image = _imgBlushRight.Get()) image->SetColor(COLOR_BLUSH_REST);
    if (auto* t = _trfMouth.Get()) {
        t->GetGameObject()->SetActive(true);
        t->SetLocalScale(Vector3{1, 1, 1});
    }
}

void ValentinePieceImageView::_Stop() {
    if (_sequence && _sequence->IsActive()) _sequence->Kill();
    _sequence.reset();
}

void ValentinePieceImageView::OnEnable() {
    _Stop();
    // The local pointer keeps the generator alive while the sequence is built, even if the shared
    // one is replaced.
    std::shared_ptr<platform::Random> keep = _random;
    platform::Random& random = keep ? *keep : platform::Random::Default();
    _blushCycle = random.Range(0, NUM_CYCLE);
    // Callbacks hold a handle instead of this, so one that runs after the component is gone does
    // nothing.
    platform::Handle<ValentinePieceImageView> self(this);
    auto eyes = [self](bool isOpen) {
        return [self, isOpen] {
            if (auto* v = self.Get()) v->_SetEyes(isOpen);
        };
    };
    auto* mouth = _trfMouth.Get();
    auto* blushLeft = _imgBlushLeft.Get();
    auto* blushRight = _imgBlushRight.Get();
    auto seq = platform::Tweens::NewSequence();
    // With isJoinFirst both fades run alongside the step added last; without it the first fade is
    // a step of its own and the second joins it. isFirst changes only after an image was found, so
    // a lone right blush is still appended. With no images nothing is added.
    auto appendBlush = [&](float alpha, float duration, bool isJoinFirst) {
        bool isFirst = true;
        for (auto* image : {blushLeft, blushRight}) {
            if (image == nullptr) continue;
            auto fade = platform::Tweens::Fade(image, alpha, duration);
            if (isFirst && !isJoinFirst) {
                seq->Append(fade);
            } else {
                seq->Join(fade);
            }
            isFirst = false;
        }
    };
    // All draws happen here, while building, so every loop replays the same timings until the face
    // is shown again.
    for (int cycle = 0; cycle < NUM_CYCLE; ++cycle) {
        float interval = random.Range(0.15f, 0.25f);
        float duration = random.Range(0.2f, 0.25f);
        seq->AppendCallback([self] {
            if (auto* v = self.Get()) v->_Reset();
        });
        seq->AppendInterval(random.Range(0.5f, 2.0f));
        float smile = random.Range(0.15f, 0.2f);
        if (mouth != nullptr) {
            seq->Append(platform::Tweens::Scale(mouth, Vector3{1.4f, 0.8f, 1}, smile));
        } else {
            // A wait of the same length stands in for the missing mouth, so the later steps keep
            // their times.
            seq->AppendInterval(smile);
        }
        seq->AppendInterval(random.Range(0.25f, 0.5f));
        seq->AppendCallback(eyes(false));
        seq->AppendInterval(interval);
        seq->AppendCallback(eyes(true));
        seq->AppendInterval(random.Range(0.75f, 1.25f));
        seq->AppendCallback(eyes(false));
        seq->AppendInterval(interval);
        seq->AppendCallback(eyes(true));
        seq->AppendInterval(interval);
        seq->AppendCallback(eyes(false));
        seq->AppendInterval(interval);
        seq->AppendCallback(eyes(true));
        seq->AppendInterval(random.Range(0.75f, 1.25f));
        if (mouth != nullptr) {
            seq->Append(platform::Tweens::Scale(mouth, Vector3{1, 1, 1}, duration));
            appendBlush(0.7f, duration, true);
        } else {
            seq->AppendInterval(duration);
            appendBlush(0.7f, duration, true);
        }
        // The drawn cycle shuts the eyes and deepens the blush in 0.05 s less than the mouth took:
        // a duration of 0.22 gives 0.17, and the smallest, 0.2, still leaves 0.15. No callback
        // here reopens the eyes.
        if (cycle == _blushCycle) {
            seq->AppendCallback(eyes(false));
            appendBlush(1.0f, duration - 0.05f, false);
        } else {
            seq->AppendInterval(random.Range(0.75f, 1.25f));
            seq->AppendCallback(eyes(false));
            seq->AppendInterval(interval);
            seq->AppendCallback(eyes(true));
            // About 30 draws in 100 add one more blink.
            if (random.Range(0, 100) < 30) {
                seq->AppendInterval(interval);
                seq->AppendCallback(eyes(false));
                seq->AppendInterval(interval);
                seq->AppendCallback(eyes(true));
            }
        }
        seq->AppendInterval(random.Range(1.5f, 2.5f));
        // Fades back to the resting alpha, so the next reset does not make the blush jump.
        appendBlush(0.3f, 0.5f, false);
    }
    seq->SetLoops(-1, platform::LoopType::Restart);
    seq->SetTarget(this, [self] { return self.Get() != nullptr; });
    _sequence = seq;
}

// The parts stay in the pose they had reached; the first callback of the next sequence resets
// them.
void ValentinePieceImageView::OnDisable() { _Stop(); }
