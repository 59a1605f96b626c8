// The small icons beside the level number of the level-start banner: each
// pops up from below, holds and drops again every time it is shown.
#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Template.h"
#include "platform/Tween.h"

class StartIconView : public platform::Component {
    QM_COMPONENT(StartIconView)
public:
    static constexpr float HIDDEN_Y = -225.0f;

    StartIconView() = default;
    // The length of the pop animation.
    virtual float Duration() const { return 1.05f; }
    bool IsPlaying() const { return _sequence && _sequence->IsActive(); }

protected:
    StartIconView(const StartIconView& other) : platform::Component(other) {}
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    platform::SequencePtr _sequence;
};

// The holiday icon: also blushes and moves its mouth while it is up.
class ValentineStartIconView : public StartIconView {
    QM_COMPONENT(ValentineStartIconView)
public:
    ValentineStartIconView() = default;
    float Duration() const override { return 1.35f; }
    bool IsPlaying() const { return _sequence && _sequence->IsActive(); }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    ValentineStartIconView(const ValentineStartIconView& other)
        : StartIconView(other), _imgBlushLeft(other._imgBlushLeft), _imgBlushRight(other._imgBlushRight),
          _trfMouth(other._trfMouth) {}
    void OnEnable() override;

private:
    platform::Handle<platform::Image> _imgBlushLeft;
    platform::Handle<platform::Image> _imgBlushRight;
    platform::Handle<platform::Transform> _trfMouth;
    platform::SequencePtr _sequence;
};
