/*
 * Loads the trail's width curve from the template, applies it when the trail is switched on, and
 * stores the data of a move path for others to read. Nothing here moves the rocket.
 */
#include "board/GameRocketView.h"

#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/TypeRegistry.h"

void GameRocketView::RegisterTypes() { platform::ComponentTypes().Ensure<GameRocketView>("GameRocketView"); }

void GameRocketView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    ctx.Ref(f, "_trail", _trail);
    if (!f.is_object()) return;
    // "_widthCurve": [[time, value], ...] keys of the trail's width.
    auto it = f.find("_widthCurve");
    if (it == f.end()) return;
    if (!it->is_array()) {
        platform::Log::Error("[GameRocketView] \"_widthCurve\" is not a list of [time, value] keys; default kept.");
        return;
    }
    // The keys are gathered in a local curve and assigned only after the last one passes, so one
    // bad key leaves the default whole instead of half replaced.
    platform::AnimationCurve curve;
    for (const auto& key : *it) {
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
            platform::Log::Error("[GameRocketView] A \"_widthCurve\" key is not [time, value]; default kept.");
            return;
        }
        platform::Keyframe k;
        k.time = key[0].get<float>();
        k.value = key[1].get<float>();
        curve.AddKey(k);
    }
    _widthCurve = curve;
}

void GameRocketView::ActiveTrail() {
    auto* trail = _trail.Get();
    if (trail == nullptr) return;
    trail->GetGameObject()->SetActive(true);
    // The curve is handed over at each switch-on, so the loaded width replaces whatever the trail
    // component had before.
    trail->widthCurve = _widthCurve;
}

void GameRocketView::DeactiveTrail() {
    if (auto* trail = _trail.Get()) trail->GetGameObject()->SetActive(false);
}

void GameRocketView::SetMovePathData(GamePieceView* pieceView, platform::Vector3 bezierPoint1,
                                     platform::Vector3 bezierPoint2, platform::Vector3 bezierPoint3,
                                     platform::Vector3 bezierPoint4, float duration, float delayTime,
                                     std::function<void(GamePieceView*)> onComplete) {
    _movePathData = MovePathData{};
    _movePathData.BezierPoint1 = bezierPoint1;
    _movePathData.BezierPoint2 = bezierPoint2;
    _movePathData.BezierPoint3 = bezierPoint3;
    _movePathData.BezierPoint4 = bezierPoint4;
    _movePathData.Duration = duration;
    // The delay is stored as negative time, with 0 as the start of the movement: a delay of 0.5
    // seconds is recorded as -0.5.
    _movePathData.MoveTime = -delayTime;
    _movePathData.OnComplete = std::move(onComplete);
    _movePathData.PieceView = pieceView;
}
