/*
 * Checks ray casts, rigid body motion, triangle validation, the field-of-view mesh and the
 * character that turns to the pointer, with geometry simple enough to work out by hand. Colliders
 * are placed on named layers and queried through masks, directly in the physics tests and through
 * the viewer's obstacle mask in the mesh tests. The view mesh and the character's velocity are
 * read after a step, since settings, transforms and queued input take effect there.
 */
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/InputState.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "toolkit/MyFieldOfView.h"
#include "tests/support/ExpectErrors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::GameObject;
using platform::LayerMask;
using platform::Vector3;

// The default layer is the one the masks below select. The caller adds the collider to the
// returned object, which lets one helper serve boxes and spheres.
GameObject* Obstacle(const char* name, Vector3 position, const char* layer = "Obstacle") {
    GameObject* go = GameObject::Create(name, nullptr);
    go->SetLayer(layer);
    go->GetTransform()->SetPosition(position);
    return go;
}

// The farther object is created first, so a correct order can only come from sorting by distance.
// The sphere on the Default layer lies between the two and must be skipped.
TEST(Physics, RaycastHitsSortedByDistanceOnMaskLayersOnly) {
    platform::Engine engine;
    auto* farSphere = Obstacle("Far", {0, 0, 8})->AddComponent<platform::SphereCollider>();
    auto* nearBox = Obstacle("Near", {0, 0, 3})->AddComponent<platform::BoxCollider>();
    Obstacle("Other", {0, 0, 5}, "Default")->AddComponent<platform::SphereCollider>();
    const LayerMask mask = LayerMask::Of({"Obstacle"});

    // The direction has length 2 on purpose: distances must still come out in world units. The box
    // face is at 3 - 0.5 = 2.5 and the sphere's near side at 8 - 0.5 = 7.5.
    auto hits = platform::Physics::RaycastAll({0, 0, 0}, {0, 0, 2}, 100.0f, mask);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, nearBox);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(hits[1].collider, farSphere);
    EXPECT_NEAR(hits[1].distance, 7.5f, 1e-5f);
    // The same ray with every layer allowed finds the skipped sphere too, while a default mask
    // selects nothing.
    EXPECT_EQ(platform::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::Everything()).size(), 3u);
    EXPECT_TRUE(platform::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask{}).empty());
    // Too short, pointing away, zero direction, starting inside.
    EXPECT_FALSE(platform::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.0f, mask).has_value());
    EXPECT_FALSE(platform::Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100.0f, mask).has_value());
    EXPECT_FALSE(platform::Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, mask).has_value());
    // The ray begins in the middle of the near box. A collider that contains the origin is not
    // reported, so the first hit is the far sphere.
    auto fromInside = platform::Physics::Raycast({0, 0, 3}, {0, 0, 1}, 100.0f, mask);
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_EQ(fromInside->collider, farSphere);
}

TEST(Physics, BoxTurnsAndScalesWithItsObject) {
    platform::Engine engine;
    GameObject* go = Obstacle("Box", {5, 0, 0});
    auto* box = go->AddComponent<platform::BoxCollider>();
    // The long side is 4, so once it lies along x the near face is 2 units before the centre: 5 -
    // 2 = 3.
    box->size = {2, 2, 4};
    go->GetTransform()->SetLocalEulerAngles({0, 90, 0});  // the long side now lies along x
    auto hit = platform::Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, LayerMask::Of({"Obstacle"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 3.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    // Scale acts along the box's own axes, before the turn: z shrinks from 4 to 2, half of that is
    // 1, and the face moves to x = 4.
    go->GetTransform()->SetLocalScale({1, 1, 0.5f});
    hit = platform::Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, LayerMask::Of({"Obstacle"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
}

// One second at velocity (1, 0, 2) moves the body by just that much. Once disabled it must keep
// its place although the velocity is still set.
TEST(Physics, RigidbodyMovesByItsVelocityEachFrame) {
    platform::Engine engine;
    GameObject* go = GameObject::Create("Body", nullptr);
    auto* body = go->AddComponent<platform::Rigidbody>();
    body->velocity = {1, 0, 2};
    engine.RunFrames(60);
    EXPECT_NEAR(go->GetTransform()->Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(go->GetTransform()->Position().z, 2.0f, 1e-4f);
    body->SetEnabled(false);
    engine.RunFrames(10);
    EXPECT_NEAR(go->GetTransform()->Position().x, 1.0f, 1e-4f);
}

TEST(Mesh, RefusesBadTriangles) {
    platform::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    EXPECT_TRUE(mesh.SetTriangles({0, 1, 2}));
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.Normals().size(), 3u);
    // The three points lie in the xz plane, so the normal runs along y. The absolute value leaves
    // open which side the winding faces.
    EXPECT_NEAR(std::fabs(mesh.Normals()[0].y), 1.0f, 1e-5f);
    qmtest::ExpectErrors refused("SetTriangles(): indices out of range or not in threes");
    // Three vertices allow the indices 0 to 2, so 3 is refused. The refusal also drops the
    // triangle accepted before, which the count of 0 confirms.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_EQ(mesh.TriangleCount(), 0);
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
}

// Puts the viewer at the origin with its own mesh filter and only the Obstacle layer blocking the
// view. Tests add walls and then step to build the mesh.
struct FovFixture : ::testing::Test {
    platform::Engine engine;
    GameObject* viewer = nullptr;
    MyFieldOfView* fov = nullptr;
    platform::MeshFilter* filter = nullptr;
    void SetUp() override {
        viewer = GameObject::Create("Viewer", nullptr);
        filter = viewer->AddComponent<platform::MeshFilter>();
        fov = viewer->AddComponent<MyFieldOfView>();
        fov->_meshFilter = filter;
        fov->SetObstacleMask(LayerMask::Of({"Obstacle"}));
    }
    // Dereferences the filter's mesh, so call it only after a step has run.
    const platform::Mesh& Mesh() const { return *filter->mesh; }
};

// The fan has one apex and 61 rays, hence 62 vertices and 60 triangles between neighbouring rays.
// The rays are 120 / 61, about 1.97 degrees, apart.
TEST_F(FovFixture, OpenViewIsAPlainFanAtTheRadius) {
    engine.Step();
    ASSERT_TRUE(filter->mesh);
    EXPECT_EQ(filter->mesh, fov->GetMesh());
    EXPECT_EQ(Mesh().VertexCount(), 62);
    EXPECT_EQ(Mesh().TriangleCount(), 60);
    EXPECT_EQ(Mesh().Vertices()[0], Vector3{});
    for (int k = 1; k < Mesh().VertexCount(); ++k) {
        // Rim points are shifted 0.1 along the viewer's z axis. The shift is taken off before
        // measuring the radius; the apex has none.
        const Vector3 v = Mesh().Vertices()[static_cast<std::size_t>(k)] - Vector3{0, 0, 0.1f};
        EXPECT_NEAR(v.Magnitude(), 5.0f, 1e-4f);
    }
    // First ray at -60 degrees, last one a step short of +60.
    const Vector3 first = Mesh().Vertices()[1];
    EXPECT_NEAR(first.x, 5.0f * std::sin(-60.0f * 3.14159265f / 180.0f), 1e-4f);
    const Vector3 last = Mesh().Vertices()[61];
    // Vertex 61 is ray 60, because the apex takes index 0: -60 + 60 * 1.967 is about 58 degrees.
    const float lastAngle = -60.0f + 60.0f * (120.0f / 61.0f);
    EXPECT_NEAR(last.x, 5.0f * std::sin(lastAngle * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_EQ(Mesh().Triangles()[0], 0);
    EXPECT_EQ(Mesh().Triangles()[1], 1);
    EXPECT_EQ(Mesh().Triangles()[2], 2);
}

// Vertices are in local space, so moving and turning the viewer in an empty scene must give the
// same numbers as before. World coordinates left in the mesh would apply the transform twice when
// it is drawn.
TEST_F(FovFixture, MeshIsInTheViewersSpaceWhenItTurnsAndMoves) {
    engine.Step();
    const std::vector<Vector3> straight = Mesh().Vertices();
    viewer->GetTransform()->SetPosition({3, 0, -2});
    viewer->GetTransform()->SetLocalEulerAngles({0, 90, 0});
    engine.Step();
    ASSERT_EQ(Mesh().Vertices().size(), straight.size());
    for (std::size_t k = 0; k < straight.size(); ++k) {
        EXPECT_NEAR(Mesh().Vertices()[k].x, straight[k].x, 1e-3f);
        EXPECT_NEAR(Mesh().Vertices()[k].z, straight[k].z, 1e-3f);
    }
}

TEST_F(FovFixture, ObstacleEdgeAddsTwoRefinedPoints) {
    // A thin wall in front, from x = 0.5 to the right: its left end is an edge at about 14 degrees.
    auto* wall = Obstacle("Wall", {5.5f, 0, 2.05f})->AddComponent<platform::BoxCollider>();
    // The front face is at z = 2.05 - 0.05 = 2.0, and the rim shift of 0.1 puts its points at z =
    // 2.1. The wall's right end lies outside the cone, so there is just one edge to refine.
    wall->size = {10, 2, 0.1f};
    engine.Step();
    EXPECT_EQ(Mesh().VertexCount(), 64);
    EXPECT_EQ(Mesh().TriangleCount(), 62);
    int onWall = 0;
    for (const Vector3& v : Mesh().Vertices()) {
        if (std::fabs(v.z - 2.1f) < 1e-4f) ++onWall;
    }
    // Rays 38 to 60 meet the wall, which makes 23 points, and the refined point on the wall adds
    // one more.
    EXPECT_GT(onWall, 20);
    // Rays 37 (open) and 38 (on the wall) frame the edge; the two refined points lie between them.
    const float step = 120.0f / 61.0f;
    // The open ray is at about 12.8 degrees and the blocked one at about 14.8, either side of the
    // edge.
    const float open = -60.0f + 37.0f * step, closed = -60.0f + 38.0f * step;
    auto angleOf = [](Vector3 v) { return std::atan2(v.x, v.z) * 180.0f / 3.14159265f; };
    // Ray k is stored at vertex k + 1, so ray 37 is vertex 38. The refined pair follows at 39 and
    // 40, before ray 38, which keeps the fan in angular order.
    const Vector3 a = Mesh().Vertices()[39] - Vector3{0, 0, 0.1f};
    const Vector3 b = Mesh().Vertices()[40] - Vector3{0, 0, 0.1f};
    EXPECT_NEAR(a.Magnitude(), 5.0f, 1e-3f);  // still open
    EXPECT_LT(b.Magnitude(), 2.2f);           // on the wall
    EXPECT_GT(angleOf(a), open);
    EXPECT_LT(angleOf(a), angleOf(b));
    EXPECT_LT(angleOf(b), closed);
    // The search has to close in on the edge: the pair must be less than an eighth of a ray step
    // apart, about 0.25 degrees.
    EXPECT_LT(angleOf(b) - angleOf(a), step / 8.0f);
}

TEST_F(FovFixture, SettingsAndDegenerateCone) {
    // Each pair is the value set and the value stored; the setter clamps to the range 0.1 to 3.
    const std::vector<std::pair<float, float>> table = {{10.0f, 3.0f}, {0.01f, 0.1f}, {1.0f, 1.0f}, {-4.0f, 0.1f}};
    for (const auto& [in, stored] : table) {
        fov->SetAnglePerDraw(in);
        EXPECT_FLOAT_EQ(fov->AnglePerDraw(), stored);
    }
    // A cone of zero degrees still casts one ray, which leaves the apex and one rim point and no
    // triangle.
    fov->SetAngle(0.0f);
    engine.Step();
    EXPECT_EQ(Mesh().VertexCount(), 2);
    EXPECT_EQ(Mesh().TriangleCount(), 0);
    fov->SetAngle(360.0f);
    fov->SetAnglePerDraw(0.1f);
    engine.Step();
    // A full circle at 0.1 degrees has 3600 steps. The range of two counts allows for float
    // division falling just short of a whole number and losing a ray.
    EXPECT_GE(Mesh().VertexCount(), 3601);
    EXPECT_LE(Mesh().VertexCount(), 3602);
}

// The camera stands 10 units above the character and the pointer is right of the screen centre, so
// the character must yaw to the right. Its pitch has to stay exactly zero despite the height
// difference.
TEST(FieldOfViewCharacter, MovesByTheAxesAtOneSpeedAndTurnsToThePointer) {
    platform::Engine engine;
    engine.Headless()->SetScreenSize(1000, 1000);
    GameObject* cam = GameObject::Create("Camera", nullptr);
    cam->AddComponent<platform::Camera>();
    cam->GetTransform()->SetPosition({0, 10, 0});
    GameObject* go = GameObject::Create("Character", nullptr);
    auto* body = go->AddComponent<platform::Rigidbody>();
    auto* character = go->AddComponent<MyClasses_FieldOfView_Script_CharacterController>();
    character->_rigidbody = body;

    auto& input = platform::UISystem::Current().Input();
    input.QueueKey(platform::KeyCode::RightArrow, true);
    input.QueueKey(platform::KeyCode::UpArrow, true);
    input.PointerMove({900, 500});
    // Keys and pointer are queued rather than applied at once; two steps make sure that both have
    // reached the character.
    engine.Step();
    engine.Step();
    // Two keys held together must not be faster than one: the speed is 5 in total, so each axis
    // gets 5 / sqrt(2), about 3.54.
    EXPECT_NEAR(body->velocity.x, 5.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(body->velocity.z, 5.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_GT(go->GetTransform()->EulerAngles().y, 0.0f);
    EXPECT_EQ(go->GetTransform()->EulerAngles().x, 0.0f);

    input.QueueKey(platform::KeyCode::RightArrow, false);
    input.QueueKey(platform::KeyCode::UpArrow, false);
    engine.Step();
    // Releasing the keys must stop the body within one step, since a rigid body goes on moving for
    // as long as its velocity is set.
    EXPECT_EQ(body->velocity, Vector3{});
}

}  // namespace
