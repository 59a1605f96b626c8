// A trail: the path its object moved along over the last `time` seconds,
// drawn as a strip whose width follows a curve and whose colour follows a
// gradient from the newest point (0) to the oldest (1), so it fades out.
// It draws in world space through the main camera, its rotation included (or
// the canvas above it, when it lies under one), before the camera's canvases.
#pragma once

#include <vector>

#include "platform/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Gradient.h"
#include "platform/MeshBuilder.h"

namespace platform {

class TrailRenderer : public Component {
    QM_COMPONENT(TrailRenderer)

public:
    TrailRenderer();
    ~TrailRenderer() override;

    float time = 0.5f;  // seconds a point lives
    AnimationCurve widthCurve;  // over 0 (newest) .. 1 (oldest)
    float widthMultiplier = 1.0f;
    Gradient colorGradient;  // over 0 (newest) .. 1 (oldest)
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points_.clear(); }
    int PositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const { return points_.at(static_cast<std::size_t>(i)).position; }

    // The strip in world space (for tests and drawing).
    void BuildMesh(MeshBuilder& mesh) const;
    void Draw(DrawList& list);

protected:
    TrailRenderer(const TrailRenderer& o);
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;  // oldest first
    int drawerId_ = 0;
};

}  // namespace platform
