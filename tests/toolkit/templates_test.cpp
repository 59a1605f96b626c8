#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "toolkit/MyCameraControllers.h"
#include "toolkit/MyFieldOfView.h"
#include "toolkit/MyToolkitComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

TEST(ToolkitTemplates, ViewConeAndObstaclesComeFromATemplate) {
    platform::Engine engine;
    RegisterToolkitComponents();
    const auto json = nlohmann::json::parse(R"({
      "kind": "template", "name": "Guard",
      "components": [
        {"type": "MeshFilter"},
        {"type": "MyFieldOfView", "angle": 90, "anglePerDraw": 0, "radius": 4,
         "obstacleMask": ["Obstacle"], "meshFilter": ":MeshFilter"},
        {"type": "Rigidbody", "velocity": [0, 0, 1]}
      ],
      "children": [
        {"name": "Crate", "layer": "Obstacle", "components": [
          {"type": "Transform", "position": [0, 0, 3]},
          {"type": "BoxCollider", "size": [1, 1, 1]}]}
      ]})");
    auto tpl = platform::Template::FromJson(json, "Prefabs/Guard");
    ASSERT_TRUE(tpl);
    platform::GameObject* guard = tpl->Instantiate(nullptr);
    ASSERT_NE(guard, nullptr);
    auto* fov = guard->GetComponent<MyFieldOfView>();
    ASSERT_NE(fov, nullptr);
    // A spacing of 0 from a layout is held to the lower limit instead of dividing by zero.
    EXPECT_FLOAT_EQ(fov->AnglePerDraw(), 0.1f);
    EXPECT_FLOAT_EQ(fov->Radius(), 4.0f);
    EXPECT_TRUE(fov->ObstacleMask().Contains("Obstacle"));
    EXPECT_EQ(fov->_meshFilter.Get(), guard->GetComponent<platform::MeshFilter>());
    engine.Step();
    auto* filter = guard->GetComponent<platform::MeshFilter>();
    ASSERT_TRUE(filter->mesh);
    EXPECT_GT(filter->mesh->VertexCount(), 900);
    // The crate straight ahead cuts the middle rays short.
    float nearest = 100.0f;
    for (const auto& v : filter->mesh->Vertices()) {
        if (v.z > 0.0f && std::fabs(v.x) < 0.3f) nearest = std::min(nearest, v.z);
    }
    EXPECT_NEAR(nearest, 2.6f, 1e-3f);  // the crate's face at 2.5, pushed out by the cut-away
    EXPECT_GT(guard->GetTransform()->Position().z, 0.0f);  // the body moved
}

}  // namespace
