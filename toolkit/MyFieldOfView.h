// A character's view cone on the ground: rays cast in a fan around the object's
// facing on the horizontal plane, refined where the view passes an obstacle's
// edge, and a fan-shaped mesh rebuilt from the hit points after every frame.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"

#include <memory>
#include <vector>

class MyFieldOfView : public platform::Component {
    QM_COMPONENT(MyFieldOfView)

public:
    struct ViewInfo {
        platform::Vector3 Point;
        float Distance = 0.0f;
        float Angle = 0.0f;
        bool IsHit = false;
    };
    struct EdgeInfo {
        platform::Vector3 PointA;
        platform::Vector3 PointB;
    };

    MyFieldOfView() = default;

    float Angle() const { return _angle; }
    void SetAngle(float value) { _angle = value; }
    float AnglePerDraw() const { return _anglePerDraw; }
    // Limited to 0.1 to 3 degrees.
    void SetAnglePerDraw(float value);
    float Radius() const { return _radius; }
    void SetRadius(float value) { _radius = value; }
    float EdgeDistanceThreshold() const { return _edgeDistanceThreshold; }
    void SetEdgeDistanceThreshold(float value) { _edgeDistanceThreshold = value; }
    float CutwayDistance() const { return _cutwayDistance; }
    void SetCutwayDistance(float value) { _cutwayDistance = value; }
    const platform::LayerMask& ObstacleMask() const { return _obstacleMask; }
    void SetObstacleMask(platform::LayerMask mask) { _obstacleMask = std::move(mask); }

    platform::Handle<platform::MeshFilter> _meshFilter;
    const std::shared_ptr<platform::Mesh>& GetMesh() const { return _mesh; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyFieldOfView(const MyFieldOfView&) = default;
    void Start() override;
    void LateUpdate() override;

private:
    ViewInfo _FindView(float angle) const;
    EdgeInfo _FindEdge(const ViewInfo& min, const ViewInfo& max) const;
    void _DrawFieldOfView();

    float _angle = 120.0f;
    float _anglePerDraw = 2.0f;
    float _radius = 5.0f;
    float _edgeDistanceThreshold = 1.0f;
    float _cutwayDistance = 0.1f;
    platform::LayerMask _obstacleMask;
    std::shared_ptr<platform::Mesh> _mesh;
    std::vector<platform::Vector3> _points;  // reused every frame
};

// The demo character that carries a view cone: it turns toward the mouse
// pointer and moves with the direction keys.
class MyClasses_FieldOfView_Script_CharacterController : public platform::Component {
    QM_COMPONENT(MyClasses_FieldOfView_Script_CharacterController)

public:
    MyClasses_FieldOfView_Script_CharacterController() = default;

    float _moveSpeed = 5.0f;
    platform::Handle<platform::Rigidbody> _rigidbody;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyClasses_FieldOfView_Script_CharacterController(const MyClasses_FieldOfView_Script_CharacterController&) = default;
    void Update() override;
};
