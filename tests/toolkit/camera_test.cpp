/*
 * Runs camera and shader components inside a live engine and checks their public results after a
 * known number of frames. A test creates its engine first, then objects and components, sets their
 * fields, steps frames and compares read-back values with numbers worked out by hand. Effects are
 * judged by what their last pass recorded, the follow camera by a second SmoothDamp run kept
 * beside it, the orbit by camera position and angles, and the wobble by its extra tilt and the
 * renderer's material. The orbit is moved by direct calls after Setup(), so those tests step no
 * frames.
 */
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/Resources.h"
#include "toolkit/MyCameraControllers.h"
#include "toolkit/MyCameraEffects.h"
#include "tests/support/ExpectErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using platform::GameObject;
using platform::Vector3;

// Must equal the time the engine advances per frame, because the tests below feed it to their own
// formulas and compare the results with the engine's.
constexpr float kDt = 1.0f / 60.0f;

GameObject* CameraObject() {
    GameObject* go = GameObject::Create("Camera", nullptr);
    go->AddComponent<platform::Camera>();
    return go;
}

// Sixty frames make one second, which gives the clocks their expected values: rate 11.3 times
// intensity 0.1 is 1.13 for the shake, and 11.3 times 0.3 is 3.39 for the jump. The other values
// do not depend on time.
TEST(CameraEffects, EachEffectSetsItsParametersForEveryImage) {
    struct Case {
        // Printed with each failed check, since all cases share the same assertions.
        const char* name;
        // Adds the effect under test and returns it as its base type, so one loop can drive all
        // five classes.
        std::function<MyCameraImageEffect*(GameObject*)> add;
        std::map<std::string, float> expected;  // after 60 frames
    };
    const std::vector<Case> cases = {
        {"ColorDriftGlitch", [](GameObject* g) { return g->AddComponent<MyCameraColorDriftGlitch>(); },
         {{"_Amplitude", 0.02f}, {"_Intensity", 0.1f}}},
        {"HorizontalShake", [](GameObject* g) { return g->AddComponent<MyCameraHorizontalShake>(); },
         {{"_Intensity", 0.1f}, {"_ShakeTime", 1.13f}}},
        {"ScanLineGlitch", [](GameObject* g) { return g->AddComponent<MyCameraScanLineGlitch>(); },
         {{"_Intensity", 0.3f}}},
        {"VerticalJump", [](GameObject* g) { return g->AddComponent<MyCameraVerticalJump>(); },
         {{"_Intensity", 0.3f}, {"_JumpTime", 3.39f}}},
        {"Vertigo", [](GameObject* g) { return g->AddComponent<MyCameraVertigo>(); },
         {{"_Wave", 0.01f}, {"_Intensity", 0.01f}}},
    };
    // The stand-in shader names no screen shader: each effect says so and passes the image on.
    qmtest::AllowErrors plainShader("the material names no screen shader");
    for (const auto& c : cases) {
        // A fresh engine for each case makes the frame number start again, so the last pass must
        // carry frame 60.
        platform::Engine engine;
        auto shader = std::make_shared<platform::Material>();
        // A property no effect sets. It has to turn up in the recorded pass, which shows that the
        // effect's material starts out with the shader material's values.
        shader->SetFloat("_Other", 7.0f);
        MyCameraImageEffect* effect = c.add(CameraObject());
        effect->_shader = shader;
        engine.RunFrames(60);
        EXPECT_EQ(effect->PassCount(), 60) << c.name;
        ASSERT_TRUE(effect->GetEffectMaterial()) << c.name;
        // The effect must draw with a material of its own. Writing into the shared one would leak
        // its parameters to other users of that shader.
        EXPECT_NE(effect->GetEffectMaterial(), shader) << c.name;
        EXPECT_EQ(effect->LastPass().material, effect->GetEffectMaterial()) << c.name;
        EXPECT_EQ(effect->LastPass().frame, 60) << c.name;
        // The extra one is _Other, carried over from the shader material. An exact count also
        // catches a parameter that the table does not list.
        EXPECT_EQ(effect->LastPass().floats.size(), c.expected.size() + 1) << c.name;
        for (const auto& [key, value] : c.expected) {
            ASSERT_EQ(effect->LastPass().floats.count(key), 1u) << c.name << " " << key;
            EXPECT_NEAR(effect->LastPass().floats.at(key), value, 1e-4f) << c.name << " " << key;
        }
        EXPECT_EQ(shader->floats.size(), 1u) << c.name;  // the shader itself is untouched
    }
}

// The shake clock grows by frame time * intensity * 11.3 for each image: with intensity 0.5 that
// is about 0.0942 after one step and 0.1883 after two. The tight tolerance would reveal a clock
// advanced twice in a frame.
TEST(CameraEffects, ShakeClockAdvancesPerImageAndNeedsACamera) {
    // No shader is set: the effects say so and draw with a plain material.
    platform::LogCapture noShader;
    platform::Engine engine;
    auto* shake = CameraObject()->AddComponent<MyCameraHorizontalShake>();
    shake->_intensity = 0.5f;
    engine.Step();
    EXPECT_NEAR(shake->LastPass().floats.at("_ShakeTime"), kDt * 0.5f * 11.3f, 1e-6f);
    engine.Step();
    EXPECT_NEAR(shake->LastPass().floats.at("_ShakeTime"), 2 * kDt * 0.5f * 11.3f, 1e-6f);

    // This object has no Camera component, so its effect gets no image to work on and the pass
    // count stays at zero.
    auto* lone = GameObject::Create("NoCamera", nullptr)->AddComponent<MyCameraScanLineGlitch>();
    engine.RunFrames(3);
    EXPECT_EQ(lone->PassCount(), 0);
    shake->SetEnabled(false);
    // Taken after disabling, so the comparison shows that no further pass is drawn in the next
    // three frames.
    const int passes = shake->PassCount();
    engine.RunFrames(3);
    EXPECT_EQ(shake->PassCount(), passes);
}

// A second SmoothDamp run with the same inputs goes alongside the component, and both must agree
// in each frame. That fixes the smoothing time at 0.05, the step at kDt and the two axes as
// independent of each other.
TEST(CameraFollow2D, SmoothsTowardTheTargetDeterministically) {
    platform::Engine engine;
    GameObject* cam = GameObject::Create("Camera", nullptr);
    cam->GetTransform()->SetPosition({0, 0, -10});
    GameObject* target = GameObject::Create("Target", nullptr);
    target->GetTransform()->SetPosition({4, -2, 3});
    auto* follow = cam->AddComponent<MyCameraFollow2D>();
    follow->_target = target->GetTransform();

    // SmoothDamp updates the velocity through its reference argument, so each axis needs a
    // variable that lives on from one frame to the next.
    float vx = 0, vy = 0;
    float x = 0, y = 0;
    for (int i = 0; i < 30; ++i) {
        engine.Step();
        x = MyCameraFollow2D::SmoothDamp(x, 4.0f, vx, 0.05f, kDt);
        y = MyCameraFollow2D::SmoothDamp(y, -2.0f, vy, 0.05f, kDt);
        const Vector3 p = cam->GetTransform()->Position();
        ASSERT_FLOAT_EQ(p.x, x) << i;
        ASSERT_FLOAT_EQ(p.y, y) << i;
        // Depth belongs to the camera: the target sits at z = 3, yet the camera stays at -10.
        ASSERT_EQ(p.z, -10.0f);
        EXPECT_LE(p.x, 4.0f);  // never passes the target
    }
    // Thirty frames are half a second, ten times the smoothing time, so the remaining gap is tiny.
    EXPECT_NEAR(x, 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(follow->Velocity().x, vx);

    // Bound: a target far right stops the camera at the bound.
    follow->_isBound = true;
    // Only x runs into the limit: 50 is cut to 10, while y = 1 lies inside the bounds and is still
    // reached.
    target->GetTransform()->SetPosition({50, 1, 0});
    engine.RunFrames(120);
    EXPECT_FLOAT_EQ(cam->GetTransform()->Position().x, 10.0f);
    EXPECT_NEAR(cam->GetTransform()->Position().y, 1.0f, 1e-3f);

    // Without a target the component must leave the camera alone, even with the bound switched on,
    // so a position set by hand survives the step.
    follow->_target.Reset();
    cam->GetTransform()->SetPosition({1, 1, 1});
    engine.Step();
    EXPECT_EQ(cam->GetTransform()->Position(), (Vector3{1, 1, 1}));
}

// Starting on the target must give no movement, and a smoothing time of zero must land on the
// target in one step without dividing by zero into infinity or NaN.
TEST(CameraFollow2D, SmoothDampEdgeCases) {
    float v = 0;
    EXPECT_FLOAT_EQ(MyCameraFollow2D::SmoothDamp(3, 3, v, 0.1f, kDt), 3.0f);
    v = 0;
    const float zeroTime = MyCameraFollow2D::SmoothDamp(0, 1, v, 0.0f, kDt);
    EXPECT_TRUE(std::isfinite(zeroTime));
    EXPECT_NEAR(zeroTime, 1.0f, 1e-3f);
}

// The orbit component sits on a third object and learns of camera and target only through Setup().
// Members initialise in declaration order, so the engine is there before the objects are created.
struct OrbitFixture : ::testing::Test {
    platform::Engine engine;
    GameObject* camera = GameObject::Create("Camera", nullptr);
    GameObject* target = GameObject::Create("Target", nullptr);
    MyCameraRotateAround* orbit = GameObject::Create("Orbit", nullptr)->AddComponent<MyCameraRotateAround>();

    // Places the camera at `distance` from the target, looking at it with the given angles.
    void LookAtTarget(float ax, float ay, float distance) {
        // The rotation has to be set first, because the forward direction is read from it. With
        // both angles 0, the target at the origin and distance 10, the camera lands at (0, 0,
        // -10).
        camera->GetTransform()->SetLocalEulerAngles({ax, ay, 0});
        const Vector3 forward = camera->GetTransform()->TransformDirection({0, 0, 1});
        camera->GetTransform()->SetPosition(target->GetTransform()->Position() - forward * distance);
    }
};

// Setup() must derive angles and distance that reproduce the camera's current place, or the view
// would jump on the first Rotate(). It is called again for each pair of angles because the camera
// has been placed anew.
TEST_F(OrbitFixture, RotateZeroKeepsACameraThatLookedAtTheTarget) {
    target->GetTransform()->SetPosition({1, 2, 3});
    const std::vector<std::pair<float, float>> angles = {{0, 0}, {30, 45}, {-20, 200}};
    for (const auto& [ax, ay] : angles) {
        LookAtTarget(ax, ay, 10);
        const Vector3 before = camera->GetTransform()->Position();
        orbit->Setup(camera->GetTransform(), target->GetTransform(), false);
        orbit->Rotate(0, 0);
        const Vector3 after = camera->GetTransform()->Position();
        EXPECT_NEAR(after.x, before.x, 1e-3f) << ax << "," << ay;
        EXPECT_NEAR(after.y, before.y, 1e-3f) << ax << "," << ay;
        EXPECT_NEAR(after.z, before.z, 1e-3f) << ax << "," << ay;
    }
}

TEST_F(OrbitFixture, OrbitsAtConstantDistanceWithinLimits) {
    LookAtTarget(0, 0, 10);
    orbit->Setup(camera->GetTransform(), target->GetTransform(), false);
    // After a yaw of 90 degrees forward is +x, so the camera, 10 units behind the target, must be
    // at (-10, 0, 0).
    orbit->Rotate(90, 0);
    EXPECT_NEAR(orbit->CameraOriginalEulerAngles().y, 90.0f, 1e-5f);
    const Vector3 p = camera->GetTransform()->Position();
    EXPECT_NEAR(p.x, -10.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);

    // Repeated turns of 50 and then -1000 push the pitch against each limit in turn. It has to
    // stop exactly on 60 and -30, and the distance must not drift while it climbs.
    orbit->SetVerticalAxisLimit(-30, 60);
    for (int i = 0; i < 20; ++i) {
        orbit->Rotate(0, 50);
        EXPECT_LE(orbit->CameraOriginalEulerAngles().x, 60.0f);
        EXPECT_NEAR(Vector3::Distance(camera->GetTransform()->Position(), Vector3{}), 10.0f, 1e-2f);
    }
    EXPECT_FLOAT_EQ(orbit->CameraOriginalEulerAngles().x, 60.0f);
    for (int i = 0; i < 20; ++i) {
        orbit->Rotate(0, -1000);
        EXPECT_GE(orbit->CameraOriginalEulerAngles().x, -30.0f);
    }
    EXPECT_FLOAT_EQ(orbit->CameraOriginalEulerAngles().x, -30.0f);
}

// With the third argument true, Setup() keeps the sideways and upward displacement: the unrotated
// camera at (2, 1, -10) gives the offset (2, 1), which Rotate() must put back.
TEST_F(OrbitFixture, KeepsTheOffsetAndClampsAngles) {
    target->GetTransform()->SetPosition({0, 0, 0});
    camera->GetTransform()->SetPosition({2, 1, -10});
    orbit->Setup(camera->GetTransform(), target->GetTransform(), true);
    EXPECT_EQ(orbit->CameraOriginalOffset(), (platform::Vector2{2, 1}));
    orbit->Rotate(0, 0);
    EXPECT_NEAR(camera->GetTransform()->Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(camera->GetTransform()->Position().z, -10.0f, 1e-4f);

    // Columns are angle, minimum, maximum and result. One full turn is added or removed before the
    // clamp, and only one: -400 becomes -40, but 720 becomes 360 and not 0.
    const std::vector<std::tuple<float, float, float, float>> table = {
        {-400, -1000, 1000, -40}, {400, -1000, 1000, 40}, {30, 0, 20, 20}, {-5, 0, 20, 0}, {720, -1e9f, 1e9f, 360},
    };
    for (const auto& [angle, mn, mx, expected] : table) {
        EXPECT_FLOAT_EQ(MyCameraRotateAround::_ClampAngle(angle, mn, mx), expected) << angle;
    }
}

// Without Setup() the orbit has been given neither camera nor target, so the camera stays where it
// was put.
TEST_F(OrbitFixture, RotateBeforeSetupWarnsAndDoesNothing) {
    camera->GetTransform()->SetPosition({0, 0, -3});
    orbit->Rotate(10, 10);
    EXPECT_EQ(camera->GetTransform()->Position(), (Vector3{0, 0, -3}));
}

struct WobbleFixture : ::testing::Test {
    platform::Engine engine;
    GameObject* bottle = GameObject::Create("Bottle", nullptr);
    platform::MeshRenderer* renderer = bottle->AddComponent<platform::MeshRenderer>();
    MyShaderLiquidWobble* wobble = nullptr;
    std::shared_ptr<platform::Material> shared = std::make_shared<platform::Material>();
    void SetUp() override {
        // The renderer has its shared material before the wobble component joins it.
        renderer->sharedMaterial = shared;
        wobble = bottle->AddComponent<MyShaderLiquidWobble>();
    }
};

// Turning 3 degrees per frame about y does not tilt the bottle, so the extra tilt has to be
// exactly zero on both axes and not merely small.
TEST_F(WobbleFixture, SteadyTurnAboutTheVerticalAddsNoWobble) {
    for (int i = 0; i < 120; ++i) {
        bottle->GetTransform()->SetLocalEulerAngles({0, 3.0f * static_cast<float>(i), 0});
        engine.Step();
        EXPECT_EQ(wobble->ExtraX(), 0.0f);
        EXPECT_EQ(wobble->ExtraZ(), 0.0f);
    }
    // The fallback of 9 tells a property that was written as zero from one that is absent.
    EXPECT_EQ(renderer->GetMaterial()->GetFloat("_Wobble_X", 9.0f), 0.0f);
}

// Moving one unit per frame along x may add at most 0.03 to the tilt in a frame; ten frames must
// still build up more than 0.1. Ten seconds at rest then bring it below a thousandth of its peak.
// Motion along x leaves the z tilt at exactly zero.
TEST_F(WobbleFixture, SidewaysMoveAddsAtMostTheRangeAndDiesAway) {
    engine.Step();
    float previous = 0.0f;
    for (int i = 1; i <= 10; ++i) {
        bottle->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
        engine.Step();
        EXPECT_LE(std::fabs(wobble->ExtraX() - previous), 0.03f + 1e-6f);
        previous = wobble->ExtraX();
    }
    const float peak = std::fabs(wobble->ExtraX());
    EXPECT_GT(peak, 0.1f);
    EXPECT_EQ(wobble->ExtraZ(), 0.0f);
    engine.RunFrames(600);
    EXPECT_LT(std::fabs(wobble->ExtraX()), peak * 1e-3f);
    // The renderer's own material carries the parameters; the shared one does not.
    EXPECT_TRUE(renderer->GetMaterial()->HasProperty("_Wobble_X"));
    EXPECT_TRUE(renderer->GetMaterial()->HasProperty("_Wobble_Z"));
    EXPECT_FALSE(shared->HasProperty("_Wobble_X"));
}

}  // namespace
