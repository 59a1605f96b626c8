// Pie, radar and circle meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "ui/widgets/MyUGUICharts.h"

namespace uitest {

using namespace platform;

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        UISystem::Current();
        GameObject* go = GameObject::Create<RectTransform>("Canvas");
        go->AddComponent<Canvas>();
        canvas = go->GetTransform();
    }
    void TearDown() override { engine.reset(); }
    template <class T>
    T* Make() {
        return GameObject::Create<RectTransform>("Chart", canvas)->AddComponent<T>();
    }
    static bool Near(Vector3 a, Vector2 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }
    std::unique_ptr<Engine> engine;
    Transform* canvas = nullptr;
};

TEST_F(ChartTest, DefaultPieHasOneDegreeWedgesPlusThePieceBoundaries) {
    auto* pie = Make<MyUGUIPieChart>();
    const MeshBuilder& mesh = pie->GetMesh();
    EXPECT_EQ(mesh.VertexCount(), (360 + 2) * 4);
    // Red from the top clockwise: the first wedge's rim starts straight up at r = 50.
    EXPECT_TRUE(Near(mesh.vertices()[0].position, {0, 50}));
    EXPECT_EQ(mesh.vertices()[0].color.r, 255);
    EXPECT_EQ(mesh.vertices()[0].color.g, 0);
    // The last wedge is blue and ends at the top again.
    const auto& last = mesh.vertices()[static_cast<std::size_t>(mesh.VertexCount() - 3)];
    EXPECT_EQ(last.color.b, 255);
    EXPECT_TRUE(Near(last.position, {0, 50}));

    pie->SetFill(50);
    int blue = 0;
    for (const auto& v : pie->GetMesh().vertices()) blue += v.color.b == 255 ? 1 : 0;
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(pie->GetMesh().VertexCount(), (180 + 1) * 4);

    pie->SetDensity(1);
    pie->SetFill(100);
    // Steps of 100 degrees: four steps after the first, two boundaries.
    EXPECT_EQ(pie->GetMesh().VertexCount(), (4 + 2) * 4);
}

TEST_F(ChartTest, RadarSpokesStartStraightUp) {
    auto* radar = Make<MyUGUIRadarChart>();
    radar->Verticles().assign(7, 1.0f);
    radar->SetRadius(200);
    const MeshBuilder& mesh = radar->GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 8);
    EXPECT_TRUE(Near(mesh.vertices()[0].position, {0, 100}));
    const float a = static_cast<float>(360.0 / 7 * 3.14159265358979 / 180);
    EXPECT_TRUE(Near(mesh.vertices()[1].position, {100 * std::sin(a), 100 * std::cos(a)}));
    EXPECT_EQ(mesh.IndexCount(), 7 * 2 * 3);
    radar->Verticles().clear();
    radar->Refresh();
    EXPECT_EQ(radar->GetMesh().VertexCount(), 1);
}

TEST_F(ChartTest, QuarterRingFromTheTopToTheRight) {
    auto* circle = Make<MyUGUICircle>();
    circle->SetIsFill(false);
    circle->SetRadius(50);
    circle->SetThickness(10);
    circle->SetDegrees(90);
    const MeshBuilder& mesh = circle->GetMesh();
    ASSERT_GT(mesh.VertexCount(), 8);
    // The first quad (no area) puts its outer and inner points at the top; the last one ends at the right.
    EXPECT_TRUE(Near(mesh.vertices()[1].position, {0, 50}));
    EXPECT_TRUE(Near(mesh.vertices()[2].position, {0, 40}));
    const int n = mesh.VertexCount();
    EXPECT_TRUE(Near(mesh.vertices()[static_cast<std::size_t>(n - 3)].position, {50, 0}));
    EXPECT_TRUE(Near(mesh.vertices()[static_cast<std::size_t>(n - 2)].position, {40, 0}));
    EXPECT_EQ(n, (90 + 1) * 4);
    // Density alone does not redraw.
    circle->SetDensity(500);
    EXPECT_EQ(circle->Density(), 200);
    EXPECT_EQ(circle->GetMesh().VertexCount(), n);
    circle->SetDensity(0);
    EXPECT_EQ(circle->Density(), 1);
}

}  // namespace uitest

#include "platform/Random.h"
#include "ui/widgets/MyUGUIParticleSystem.h"

namespace uitest {

TEST_F(ChartTest, ParticlePoolAndEmissionOrder) {
    engine->Headless()->SetFrameSeconds(0.25);
    GameObject* go = GameObject::Create<RectTransform>("Emitter", canvas);
    go->SetActive(false);
    auto* particles = go->AddComponent<MyUGUIParticleSystem>();
    Random random(7);
    particles->SetRandom(&random);
    go->SetActive(true);  // created here: a pool of 5 x 10 + 1 images, and it plays
    ASSERT_EQ(particles->Particles().size(), 51u);
    EXPECT_EQ(particles->Particles()[0]->GetGameObject()->Name(), "MyUGUIParticle (0)");
    EXPECT_EQ(particles->Particles()[50]->GetGameObject()->Name(), "MyUGUIParticle (50)");
    EXPECT_TRUE(particles->IsPlaying());
    engine->Step();
    // Two emissions per 0.25 s frame at 10 per second, from slot 49 downwards.
    EXPECT_TRUE(particles->Particles()[49]->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(particles->Particles()[48]->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(particles->Particles()[47]->GetGameObject()->ActiveSelf());
    particles->SetEnabled(false);
    EXPECT_FALSE(particles->IsPlaying());
    for (const auto& p : particles->Particles()) EXPECT_FALSE(p->GetGameObject()->ActiveSelf());
}

TEST_F(ChartTest, DelayedEmitterPlaysOnceAtItsRate) {
    engine->Headless()->SetFrameSeconds(0.25);
    GameObject* go = GameObject::Create<RectTransform>("Emitter", canvas);
    go->SetActive(false);
    auto* particles = go->AddComponent<MyUGUIParticleSystem>();
    particles->mDelayTime = 0.5f;  // with both play flags on, as by default
    particles->mLifetime = 100;    // nothing goes out: every emission stays counted
    Random random(7);
    particles->SetRandom(&random);
    go->SetActive(true);
    EXPECT_FALSE(particles->IsPlaying());  // waiting for the delay
    engine->RunFrames(2 + 4);              // the delay, then a little over a second
    int active = 0;
    for (const auto& p : particles->Particles()) active += p->GetGameObject()->ActiveSelf() ? 1 : 0;
    // 10 a second: about 15 in these frames (the first frame of play steps
    // twice, in the routines step and at its end), not twice that.
    EXPECT_GE(active, 12);
    EXPECT_LE(active, 16);
    // Deactivated during a delay: the next activation plays again.
    go->SetActive(false);
    go->SetActive(true);
    engine->RunFrames(3);
    EXPECT_TRUE(particles->IsPlaying());
}

TEST_F(ChartTest, ParticleFlightDoesNotDependOnTheFrameRate) {
    auto flight = [&](double frameSeconds) {
        engine->Headless()->SetFrameSeconds(frameSeconds);
        GameObject* go = GameObject::Create<RectTransform>("Emitter", canvas);
        go->SetActive(false);
        auto* particles = go->AddComponent<MyUGUIParticleSystem>();
        particles->mNumParticlePerSecond = 1;
        particles->mLifetime = 10;
        particles->mEmissionRange = 0;  // straight up
        particles->mGravity = {0, -2, 0};
        Random random(7);
        particles->SetRandom(&random);
        go->SetActive(true);
        engine->RunUntil([&] {
            for (const auto& p : particles->Particles())
                if (p->GetGameObject()->ActiveSelf()) return true;
            return false;
        }, 1000);
        engine->RunFrames(static_cast<int>(0.5 / frameSeconds));  // half a second of flight
        float y = 0;
        for (const auto& p : particles->Particles())
            if (p->GetGameObject()->ActiveSelf()) y = p->GetTransform()->LocalPosition().y;
        platform::Destroy(go);
        return y;
    };
    const float at60 = flight(1.0 / 64);
    const float at30 = flight(1.0 / 32);
    EXPECT_GT(at60, 10.0f);
    EXPECT_NEAR(at30, at60, std::abs(at60) * 0.1f);
}

}  // namespace uitest
