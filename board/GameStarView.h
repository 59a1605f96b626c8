// One star that leaves a removed pair and flies to the star counter, by a
// per-frame step of its own (a curve flight, or a back-step, a pause and a
// straight flight), wobbling as it goes; it calls its callbacks on arrival
// and goes back to the pool.
#pragma once

#include <functional>
#include <memory>

#include "platform/Component.h"
#include "platform/Template.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"

class GameStarView : public platform::Component {
    QM_COMPONENT(GameStarView)
public:
    using Callback = std::function<void()>;

    GameStarView() = default;
    static void RegisterTypes();

    void SetSize(platform::Vector2 size);
    void SetBezierPath(platform::Vector3 startLocalPos, platform::Vector3 endPos, float delayTime, float duration,
                       Callback onEndCallback, Callback onEndCallback2);
    void SetDirectPath(platform::Vector3 startLocalPos, platform::Vector3 endPos, float firstDelayTime,
                       float midDuration, float midDistance, float secondDelayTime, float endDuration,
                       Callback onEndCallback, Callback onEndCallback2);
    // The generator of the wobble's draws.
    void SetRandom(std::shared_ptr<platform::Random> random) { _random = std::move(random); }

    bool IsBezier() const { return _isBezier; }
    bool IsFlying() const { return _isFlying; }
    // The waits and flight times the star was given (the curve flight uses the
    // first wait and the end time).
    float FirstDelayTime() const { return _firstDelayTime; }
    float SecondDelayTime() const { return _secondDelayTime; }
    float MidDuration() const { return _midDuration; }
    float EndDuration() const { return _endDuration; }
    float MoveTime() const { return _moveTime; }
    platform::Vector3 MidPosition() const { return _midPosition; }
    platform::Vector3 BezierPoint(int index) const;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override { map.Remap(_rectTransform); }

protected:
    GameStarView(const GameStarView& other) = default;
    void Update() override;
    void OnDisable() override;

private:
    void _Wobble(float dt);
    void _Finish();
    void _MoveTowards(platform::Vector3 target, float maxDistance);

    platform::Handle<platform::RectTransform> _rectTransform;
    bool _isBezier = true;
    float _firstDelayTime = 0;
    float _secondDelayTime = 0;
    float _midDuration = 0;
    float _midSpeed = 0;
    float _endDuration = 0;
    float _endSpeed = 0;
    float _moveTime = 0;
    platform::Vector3 _midPosition;
    platform::Vector3 _endPosition;
    platform::Vector3 _bezierPoint1;
    platform::Vector3 _bezierPoint2;
    platform::Vector3 _bezierPoint3;
    platform::Vector3 _bezierPoint4;
    Callback _onEndCallback;
    Callback _onEndCallback2;
    bool _isFlying = false;
    std::shared_ptr<platform::Random> _random;
};
