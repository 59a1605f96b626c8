// The rocket of the Rocket item. The game screen flies it with tweens; the
// view only switches its trail and keeps a record of a move path.
#pragma once

#include <functional>

#include "platform/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/Template.h"
#include "platform/Math.h"
#include "platform/TrailRenderer.h"

class GamePieceView;

class GameRocketView : public platform::Component {
    QM_COMPONENT(GameRocketView)
public:
    // The record of one flight: four control points of a cubic curve, its timing, and the tile it
    // concerns with the callback that takes such a tile.
    struct MovePathData {
        platform::Vector3 BezierPoint1;
        platform::Vector3 BezierPoint2;
        platform::Vector3 BezierPoint3;
        platform::Vector3 BezierPoint4;
        float Duration = 0;
        float MoveTime = 0;
        std::function<void(GamePieceView*)> OnComplete;
        // A bare pointer that neither owns the tile nor notices its destruction.
        GamePieceView* PieceView = nullptr;
    };

    GameRocketView() = default;
    static void RegisterTypes();

    void ActiveTrail();
    void DeactiveTrail();
    void SetMovePathData(GamePieceView* pieceView, platform::Vector3 bezierPoint1, platform::Vector3 bezierPoint2,
                         platform::Vector3 bezierPoint3, platform::Vector3 bezierPoint4, float duration,
                         float delayTime, std::function<void(GamePieceView*)> onComplete);
    // The reference shows the current record, so the next SetMovePathData changes what it reads.
    const MovePathData& MovePath() const { return _movePathData; }
    platform::TrailRenderer* Trail() const { return _trail.Get(); }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    // Only the trail belongs to the copied object tree; the width curve and the path record are
    // taken over as plain values.
    void OnCloned(platform::CloneMap& map) override { map.Remap(_trail); }

protected:
    GameRocketView(const GameRocketView& other) = default;

private:
    platform::Handle<platform::TrailRenderer> _trail;
    // Used when the template gives no valid curve: the width tapers evenly from 1 to 0.
    platform::AnimationCurve _widthCurve = platform::AnimationCurve::Linear(0, 1, 1, 0);
    MovePathData _movePathData;
};
