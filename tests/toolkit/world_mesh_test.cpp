// World meshes as pictures: mesh renderers in the draw list (through a camera
// that looks down, with its rotation), their shaders (unlit, lit, dissolve,
// liquid), their order among the canvases, and the field-of-view cone of the
// guard, stopped by an obstacle.
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/RectTransform.h"
#include "platform/Resources.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Template.h"
#include "toolkit/MyCameraControllers.h"
#include "toolkit/MyFieldOfView.h"
#include "toolkit/MyToolkitComponents.h"
#include "toolkit/samples/MyClassesDemos.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using namespace platform;

constexpr int kSize = 400;  // a square screen

// A camera 10 units above the ground looking straight down (screen up = +z),
// showing 10 x 10 world units: 40 pixels a unit.
Camera* TopDownCamera() {
    GameObject* go = GameObject::Create("TopDown");
    go->GetTransform()->SetPosition({0, 10, 0});
    go->GetTransform()->SetLocalEulerAngles({90, 0, 0});
    auto* camera = go->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    return camera;
}

std::shared_ptr<Material> MaterialOf(const std::string& shader, Color color) {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    m->SetColor("_Color", color);
    return m;
}

MeshRenderer* MeshObject(const char* name, const char* primitive, std::shared_ptr<Material> material,
                         Vector3 position = {}, Vector3 scale = Vector3::One()) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(primitive);
    auto* r = go->AddComponent<MeshRenderer>();
    r->sharedMaterial = std::move(material);
    return r;
}

PixelBuffer Picture() {
    const DrawList& list = UISystem::Current().GetDrawList();
    return SoftwareRenderer::Render(list, list.width, list.height);
}

// Screen pixel (y down) of a ground point seen by the top-down camera.
std::pair<int, int> Pixel(float x, float z) {
    return {static_cast<int>(kSize / 2 + x * 40), static_cast<int>(kSize / 2 - z * 40)};
}

Color32 At(const PixelBuffer& p, float x, float z) {
    auto [px, py] = Pixel(x, z);
    return p.At(px, py);
}

class WorldMeshes : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Headless()->SetScreenSize(kSize, kSize);
        UISystem::Current();
    }
    Engine engine;
};

TEST_F(WorldMeshes, TheCameraSeesTheWorldThroughItsRotation) {
    Camera* camera = TopDownCamera();
    const Vector3 s = CameraWorldToScreen(*camera, {1, 0, 2});
    EXPECT_NEAR(s.x, 240, 1e-3);
    EXPECT_NEAR(s.y, 280, 1e-3);  // y up: +z is up on the screen
    EXPECT_NEAR(s.z, 10, 1e-4);   // ten units in front
    const Vector3 back = CameraScreenToWorld(*camera, {240, 280, 10});
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_NEAR(back.z, 2, 1e-4);
    // An unturned camera sees the world as it always did.
    camera->GetTransform()->SetLocalEulerAngles({0, 0, 0});
    const Vector3 plain = camera->WorldToScreenPoint({1, 2, 3});
    const Vector3 viewed = CameraWorldToScreen(*camera, {1, 2, 3});
    EXPECT_NEAR(plain.x, viewed.x, 1e-3);
    EXPECT_NEAR(plain.y, viewed.y, 1e-3);
}

TEST_F(WorldMeshes, MeshesDrawOnTheGroundBySortingOrderBeforeTheCamerasCanvas) {
    Camera* camera = TopDownCamera();
    // Enabled first but sorted above the ground.
    MeshRenderer* marker = MeshObject("Marker", "Plane", MaterialOf("unlit", {1, 0, 0, 1}), {1, 0.1f, 1});
    marker->sortingOrder = 1;
    marker->GetGameObject()->SetActive(false);
    marker->GetGameObject()->SetActive(true);  // re-registers with its order
    MeshObject("Ground", "Plane", MaterialOf("unlit", {0, 0.5f, 0, 1}), {}, {6, 1, 6});
    // A camera canvas with a badge in its corner, and an overlay.
    GameObject* canvasObject = GameObject::Create<RectTransform>("CameraCanvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Handle<Camera>(camera);
    GameObject* badge = GameObject::Create<RectTransform>("Badge", canvasObject->GetTransform());
    GetRectTransform(badge)->SetSizeDelta({20, 20});
    badge->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    engine.RunFrames(1);
    const DrawList& list = UISystem::Current().GetDrawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.commands()[0].object, "Ground");
    EXPECT_EQ(list.commands()[1].object, "Marker");
    EXPECT_EQ(list.commands()[2].object, "Badge");
    EXPECT_EQ(list.commands()[0].kind, DrawKind::Mesh);
    const PixelBuffer p = Picture();
    // The 6 x 6 ground fills the middle, the marker sits 1 unit right and 1 up (+z).
    EXPECT_EQ(At(p, -2.5f, -2.5f), (Color32{0, 128, 0, 255}));
    EXPECT_EQ(At(p, 1, 1.2f), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(p, -1, -1.2f), (Color32{0, 128, 0, 255}));
    EXPECT_EQ(p.At(kSize / 2, kSize / 2), (Color32{0, 0, 255, 255}));  // the canvas over the world
    EXPECT_EQ(p.At(5, 5), (Color32{0, 0, 0, 255}));                  // beyond the ground: the camera's colour
    // The ground's two triangles meet on a diagonal through pixel centres: no seam.
    int seam = 0;
    for (int i = 81; i < 319; ++i)
        if (i < 180 || i > 280) seam += p.At(i, kSize - 1 - i) == Color32{0, 128, 0, 255} ? 0 : 1;  // badge, marker aside
    EXPECT_EQ(seam, 0) << "pixels of the diagonal left undrawn";
    marker->SetEnabled(false);
    engine.RunFrames(1);
    EXPECT_EQ(UISystem::Current().GetDrawList().Find("Marker"), nullptr);
}

TEST_F(WorldMeshes, ALitCubeShowsItsFacesInThreeShadesAndTurnsWithItsObject) {
    // Seen from the front, the cube turned so that three faces show.
    GameObject* cameraObject = GameObject::Create("Front");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    MeshRenderer* cube = MeshObject("Cube", "Cube", MaterialOf("lit", {1, 1, 1, 1}), {}, {4, 4, 4});
    cube->GetTransform()->SetLocalEulerAngles({30, 45, 0});
    engine.RunFrames(1);
    PixelBuffer p = Picture();
    std::map<int, int> shades;  // grey level -> pixels
    for (const Color32& c : p.pixels)
        if (c.r > 0) ++shades[c.r];
    int faces = 0;
    for (const auto& [level, count] : shades) faces += count > 2000 ? 1 : 0;
    EXPECT_EQ(faces, 3) << "three faces, each in its own light";
    // Turning it changes the picture.
    cube->GetTransform()->SetLocalEulerAngles({30, 80, 0});
    engine.RunFrames(1);
    EXPECT_GT(PixelDifference(p, Picture(), 8), 0.02f);
}

TEST_F(WorldMeshes, DissolveEatsTheShapeAsItsThresholdRisesAndGlowsAtTheRim) {
    TopDownCamera();
    MeshRenderer* disc = MeshObject("Disc", "Plane", MaterialOf("dissolve", {0.2f, 0.6f, 1, 1}), {}, {6, 1, 6});
    auto* dissolve = disc->GetGameObject()->AddComponent<MyClasses_Dissolve_Script_Dissolve>();
    dissolve->_duration = 4.0f;
    auto covered = [&](int& rim) {
        rim = 0;
        int n = 0;
        const PixelBuffer p = Picture();
        for (const Color32& c : p.pixels) {
            if (c.r == 0 && c.g == 0 && c.b == 0) continue;
            ++n;
            if (c.r > 120 && c.r > 2 * c.b) ++rim;  // orange, in the light
        }
        return static_cast<float>(n) / (240.0f * 240.0f);  // the plane is 240 pixels square
    };
    int rim = 0;
    engine.RunFrames(1);
    EXPECT_NEAR(covered(rim), 1.0f, 0.02f) << "threshold near 0: whole";
    EXPECT_LT(rim, 300);
    engine.RunFrames(119);  // 2 s: threshold 0.5
    EXPECT_NEAR(dissolve->GetMaterial()->GetFloat("_Alpha_Clip_Threshold"), 0.5f, 1e-3f);
    const float half = covered(rim);
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    EXPECT_GT(rim, 500) << "the holes' rims glow";
    engine.RunFrames(117);  // 3.95 s: almost gone
    EXPECT_LT(covered(rim), 0.05f);
}

TEST_F(WorldMeshes, LiquidFillsBelowItsSurfaceAndTiltsWithTheWobble) {
    // Seen from the front: a flask of 4 x 4 units, filled to its middle.
    GameObject* cameraObject = GameObject::Create("Front");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    MeshRenderer* liquid = MeshObject("Liquid", "Quad", MaterialOf("liquid", {0.2f, 0.8f, 0.3f, 1}), {}, {4, 4, 1});
    std::shared_ptr<Material> own = liquid->GetMaterial();
    own->SetFloat("_Fill", 0.0f);
    engine.RunFrames(1);
    auto level = [&](int x) {  // the top of the liquid in column x (pixels from the top)
        const PixelBuffer p = Picture();
        for (int y = 0; y < kSize; ++y)
            if (p.At(x, y).g > 50) return y;
        return kSize;
    };
    EXPECT_NEAR(level(150), 200, 1);
    EXPECT_NEAR(level(250), 200, 1);
    own->SetFloat("_Wobble_X", 1.5f);  // x 0.3: a slope of 0.45, rising to the right
    engine.RunFrames(1);
    EXPECT_NEAR(level(150), 200 + 0.45f * 50, 2);
    EXPECT_NEAR(level(250), 200 - 0.45f * 50, 2);
    // The wobble component drives it when the flask moves sideways.
    auto* wobble = liquid->GetGameObject()->AddComponent<MyShaderLiquidWobble>();
    (void)wobble;
    own->SetFloat("_Wobble_X", 0.0f);
    for (int i = 0; i < 20; ++i) {
        liquid->GetTransform()->SetPosition({0.05f * static_cast<float>(i), 0, 0});
        engine.RunFrames(1);
    }
    EXPECT_NE(own->GetFloat("_Wobble_X"), 0.0f);
}

TEST_F(WorldMeshes, TheGuardsViewConeSpreadsOnTheGroundAndStopsAtTheCrate) {
    TopDownCamera();
    RegisterToolkitComponents();
    GameObject* guard = GameObject::Create("Guard");
    auto* fov = guard->AddComponent<MyFieldOfView>();
    fov->SetObstacleMask(LayerMask::Of({"Obstacle"}));
    fov->SetAngle(90);
    fov->SetRadius(4);
    GameObject* view = GameObject::Create("View", guard->GetTransform());
    fov->_meshFilter = Handle<MeshFilter>(view->AddComponent<MeshFilter>());
    view->AddComponent<MeshRenderer>()->sharedMaterial = MaterialOf("unlit", {1, 0.9f, 0.2f, 1});
    GameObject* crate = GameObject::Create("Crate");
    crate->SetLayer("Obstacle");
    crate->GetTransform()->SetPosition({1.5f, 0, 2});
    crate->AddComponent<BoxCollider>()->size = {1, 1, 1};
    engine.RunFrames(2);
    const PixelBuffer p = Picture();
    auto lit = [&](float x, float z) { return At(p, x, z).r > 200; };
    EXPECT_TRUE(lit(0, 3)) << "straight ahead (+z) within the radius";
    EXPECT_TRUE(lit(-1.5f, 2)) << "to the left, inside the 90 degree cone";
    EXPECT_FALSE(lit(0, 4.5f)) << "beyond the radius";
    EXPECT_FALSE(lit(0, -1)) << "behind the guard";
    EXPECT_FALSE(lit(-3, 1)) << "outside the cone";
    EXPECT_TRUE(lit(0.9f, 1.2f)) << "in front of the crate";
    EXPECT_FALSE(lit(1.8f, 3)) << "in the crate's shadow";
    // The guard turns: the cone turns with it.
    guard->GetTransform()->SetLocalEulerAngles({0, 180, 0});
    engine.RunFrames(1);
    const PixelBuffer turned = Picture();
    EXPECT_TRUE(At(turned, 0, -3).r > 200);
    EXPECT_FALSE(At(turned, 0, 3).r > 200);
}

TEST(WorldMeshTemplates, ShapesAndMaterialsComeFromTemplates) {
    EngineOptions options;
    options.resourceRoot = QM_RESOURCE_ROOT;
    Engine engine(std::move(options));
    RegisterToolkitComponents();
    LogCapture log;
    const auto tpl = Template::FromJson(nlohmann::json::parse(R"({
      "kind": "template", "name": "Shapes",
      "children": [
        {"name": "Box", "components": [{"type": "MeshFilter", "primitive": "Cube"},
                                       {"type": "MeshRenderer", "material": "Materials/Camera/MyCameraVertigo", "sortingOrder": 3}]},
        {"name": "Tri", "components": [{"type": "MeshFilter", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]}]},
        {"name": "Bad", "components": [{"type": "MeshFilter", "primitive": "Teapot"}]},
        {"name": "Broken", "components": [{"type": "MeshFilter", "vertices": [[0, 0]], "triangles": [0]}]}
      ]})"), "Prefabs/Shapes");
    ASSERT_TRUE(tpl);
    GameObject* root = tpl->Instantiate(nullptr);
    ASSERT_NE(root, nullptr);
    auto* box = root->GetTransform()->Find("Box")->GetGameObject();
    EXPECT_EQ(box->GetComponent<MeshFilter>()->mesh->TriangleCount(), 12);
    EXPECT_EQ(box->GetComponent<MeshRenderer>()->sortingOrder, 3);
    EXPECT_EQ(box->GetComponent<MeshRenderer>()->sharedMaterial->shader, "vertigo");
    EXPECT_EQ(root->GetTransform()->Find("Tri")->GetGameObject()->GetComponent<MeshFilter>()->mesh->TriangleCount(), 1);
    EXPECT_EQ(root->GetTransform()->Find("Bad")->GetGameObject()->GetComponent<MeshFilter>()->mesh, nullptr);
    EXPECT_EQ(root->GetTransform()->Find("Broken")->GetGameObject()->GetComponent<MeshFilter>()->mesh, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no built-in shape \"Teapot\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a vertex is not [x, y, z]"));
    for (const char* name : {"Quad", "Plane", "Cube", "Cylinder", "Sphere", "Octahedron"}) {
        auto mesh = Mesh::Primitive(name);
        ASSERT_TRUE(mesh) << name;
        EXPECT_GT(mesh->TriangleCount(), 0) << name;
        for (const Vector3& v : mesh->Vertices())
            ASSERT_LE(std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}), 0.5f + 1e-5f) << name;
    }
}

}  // namespace
