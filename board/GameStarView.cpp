/*
 * Flies a pooled star to a target, reports its arrival and gives it back to the pool.
 * SetBezierPath or SetDirectPath stores the route and callbacks and starts the flight; Update then
 * spins the star and moves it along a curve, or through a backward pull, a pause and a dash.
 * _Finish ends a completed flight, while OnDisable ends one cut short by hiding the object. Both
 * take the callbacks out of their fields before calling them, so that one flight does not report
 * twice.
 */
#include "board/GameStarView.h"

#include <cmath>

#include "foundation/MyCoroutiner.h"
#include "foundation/MyEasing.h"
#include "foundation/MyPoolManager.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

using platform::Vector3;

void GameStarView::RegisterTypes() { platform::ComponentTypes().Ensure<GameStarView>("GameStarView"); }

void GameStarView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_rectTransform", _rectTransform);
    _isBezier = f.value("_isBezier", _isBezier);
}

void GameStarView::SetSize(platform::Vector2 size) {
    if (auto* rt = _rectTransform.Get()) rt->SetSizeDelta(size);
}

Vector3 GameStarView::BezierPoint(int index) const {
    switch (index) {
        case 1: return _bezierPoint1;
        case 2: return _bezierPoint2;
        case 3: return _bezierPoint3;
        default: return _bezierPoint4;
    }
}

void GameStarView::SetBezierPath(Vector3 startLocalPos, Vector3 endPos, float delayTime, float duration,
                                 Callback onEndCallback, Callback onEndCallback2) {
    _isBezier = true;
    // A star from the pool still has the rotation of its last flight.
    GetTransform()->SetLocalEulerAngles(Vector3{0, 0, 0});
    GetTransform()->SetLocalPosition(startLocalPos);
    _endPosition = endPos;
    _firstDelayTime = delayTime;
    _endDuration = duration;
    _moveTime = 0;
    // The start is given in local space but the end in world space, so the start is read back as a
    // world position once it is placed.
    Vector3 start = GetTransform()->Position();
    Vector3 d = endPos - start;
    // The control points of the out-cubic ease: the star climbs to the end's
    // height early, then runs level into the end.
    _bezierPoint1 = start;
    // For a start at (0, 0) and an end at (100, 200) the middle points are (33, 200) and (68,
    // 200).
    _bezierPoint2 = Vector3{start.x + 0.33f * d.x, start.y + 1.0f * d.y, 0};
    _bezierPoint3 = Vector3{start.x + 0.68f * d.x, start.y + 1.0f * d.y, 0};
    _bezierPoint4 = endPos;
    _onEndCallback = std::move(onEndCallback);
    _onEndCallback2 = std::move(onEndCallback2);
    _isFlying = true;
}

void GameStarView::SetDirectPath(Vector3 startLocalPos, Vector3 endPos, float firstDelayTime, float midDuration,
                                 float midDistance, float secondDelayTime, float endDuration,
                                 Callback onEndCallback, Callback onEndCallback2) {
    _isBezier = false;
    GetTransform()->SetLocalEulerAngles(Vector3{0, 0, 0});
    GetTransform()->SetLocalPosition(startLocalPos);
    Vector3 p = GetTransform()->Position();
    Vector3 diff = endPos - p;
    float length = diff.Magnitude();
    // With start and end at the same place there is no direction, and a zero vector avoids the
    // division.
    Vector3 dir = length > 0.00001f ? diff * (1.0f / length) : Vector3{0, 0, 0};
    // The star first backs away from its target. From x 0 towards x 100 with a distance of 20 it
    // pulls back to x -20; with 0.2 and 0.6 seconds the speeds are then 100 and 200.
    _midPosition = p - dir * midDistance;
    _firstDelayTime = firstDelayTime;
    _midDuration = midDuration;
    _secondDelayTime = secondDelayTime;
    _endDuration = endDuration;
    _endPosition = endPos;
    _midSpeed = midDuration > 0 ? Vector3::Distance(p, _midPosition) / midDuration : 0.0f;
    _endSpeed = endDuration > 0 ? Vector3::Distance(_midPosition, endPos) / endDuration : 0.0f;
    _moveTime = 0;
    _onEndCallback = std::move(onEndCallback);
    _onEndCallback2 = std::move(onEndCallback2);
    _isFlying = true;
}

void GameStarView::_Wobble(float dt) {
    platform::Random& random = _random != nullptr ? *_random : platform::Random::Default();
    platform::Transform* t = GetTransform();
    float angle = std::fmod(t->LocalRotationZ(), 360.0f);
    if (angle < 0) angle += 360.0f;
    // A new turning speed, in degrees per second, is drawn on each call, which makes the spin
    // uneven.
    float r = static_cast<float>(random.Range(100, 250));
    if (t->Position().x < _endPosition.x) {
        if (angle < 60.0f) t->SetLocalRotationZ(angle + dt * r);
    } else if (angle > -60.0f) {
        // Read back as 0 to 360, the angle never reaches the lower limit: the
        // star keeps turning clockwise.
        t->SetLocalRotationZ(angle - dt * r);
    }
}

void GameStarView::_MoveTowards(Vector3 target, float maxDistance) {
    platform::Transform* t = GetTransform();
    Vector3 p = t->Position();
    Vector3 diff = target - p;
    float length = diff.Magnitude();
    // Landing on the target when the step would reach it prevents overshooting, and catches a zero
    // length before the division.
    if (length <= maxDistance || length <= 0.0f) {
        t->SetPosition(target);
    } else {
        t->SetPosition(p + diff * (maxDistance / length));
    }
}

void GameStarView::Update() {
    if (!_isFlying) return;
    float dt = platform::Time::DeltaTime();
    // Runs before the delays are checked, so a waiting star already turns.
    _Wobble(dt);
    if (_isBezier) {
        if (_firstDelayTime > 0) {
            _firstDelayTime -= dt;
            return;
        }
        if (_moveTime >= _endDuration && _endDuration > 0) return;
        _moveTime += dt;
        // A zero duration counts as complete, so the star jumps to the end and finishes in this
        // frame. The last step may pass the end, 0.52 of 0.5 seconds for example, and is cut to 1
        // below.
        float ratio = _endDuration > 0 ? _moveTime / _endDuration : 1.0f;
        float t = MyEasing::GetTimeByDistance(MyEasing::EEase::InQuad, ratio > 1.0f ? 1.0f : ratio);
        GetTransform()->SetPosition(
            MyBezier::GetCubicBezierPoint(_bezierPoint1, _bezierPoint2, _bezierPoint3, _bezierPoint4, t));
        if (_moveTime >= _endDuration || Vector3::Distance(GetTransform()->Position(), _endPosition) <= 1.0f) {
            _Finish();
        }
        return;
    }
    if (_firstDelayTime > 0) {
        _firstDelayTime -= dt;
        return;
    }
    if (_moveTime < _midDuration) {
        _MoveTowards(_midPosition, _midSpeed * dt);
        // Stops exactly at _midDuration, so the dash starts its share of the total time from
        // there, however long the last frame was.
        _moveTime = _moveTime + dt > _midDuration ? _midDuration : _moveTime + dt;
        return;
    }
    if (_secondDelayTime > 0) {
        _secondDelayTime -= dt;
        return;
    }
    float total = _midDuration + _endDuration;
    if (_moveTime >= total && total > 0) return;
    _MoveTowards(_endPosition, _endSpeed * dt);
    _moveTime += dt;
    // Being within 1 unit of the end is enough, so a flight may finish before its time is up.
    if (_moveTime >= total || Vector3::Distance(GetTransform()->Position(), _endPosition) <= 1.0f) _Finish();
}

void GameStarView::_Finish() {
    _isFlying = false;
    _moveTime = _isBezier ? _endDuration : _midDuration + _endDuration;
    if (auto cb = std::move(_onEndCallback)) {
        // A moved-from function has no defined content, so it is cleared by hand; otherwise
        // OnDisable could take it for a pending callback when the star goes back to the pool.
        _onEndCallback = nullptr;
        cb();
    }
    if (auto cb = std::move(_onEndCallback2)) {
        _onEndCallback2 = nullptr;
        cb();
    }
    MyPoolManager::Instance()->Return(GetGameObject());
}

void GameStarView::OnDisable() {
    _isFlying = false;
    _moveTime = _endDuration;
    // A callback still pending means the flight was interrupted. The first one is called all the
    // same, so its receiver hears of the end; the second is dropped.
    if (auto cb = std::move(_onEndCallback)) {
        _onEndCallback = nullptr;
        _onEndCallback2 = nullptr;
        cb();
        platform::Handle<platform::GameObject> self(GetGameObject());
        // The return waits a frame and goes through a handle, as the star may be destroyed or in
        // use again by then.
        MyCoroutiner::ExecuteAfterDelayFrame(1, [self] {
            // A star taken again from the pool in the meantime is flying anew.
            if (auto* go = self.Get(); go != nullptr && !go->ActiveSelf()) MyPoolManager::Instance()->Return(go);
        });
    }
}
