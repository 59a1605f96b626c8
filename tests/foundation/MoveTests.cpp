/*
 * Runs number, colour and position tweens on a headless engine with a fixed frame length, then
 * compares the reported values, end positions and callback counts. A tween is started by one call
 * and moves on as the test runs frames, so what is seen depends on how many frames have passed.
 * The fixture supplies the engine and one object to move.
 */
#include <gtest/gtest.h>

#include "foundation/MyUtilitiesMove.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"

namespace {

using platform::Color;
using platform::Vector3;
using E = MyEasing::EEase;

class MoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One sixteenth of a second is exact in binary, so times add up without rounding: 0.25 s
        // is 4 frames and 0.5 s is 8.
        engine.Headless()->SetFrameSeconds(0.0625);
        obj = platform::GameObject::Create("Flyer");
    }
    platform::Transform* T() { return obj->GetTransform(); }
    platform::Engine engine;
    platform::GameObject* obj = nullptr;
};

TEST_F(MoveTest, NumberTweenStepsAndNeverReportsTheEnd) {
    std::vector<int> values;
    int completed = 0;
    // A step adds 100 * 0.25 / 1.0 = 25. The value 100 is not passed to the setter; the completion
    // callback marks the end instead.
    MyUtilities::TweenNumber(0, 100, 1.0f, 0.25f, [&](int v) { values.push_back(v); }, [&] { ++completed; });
    engine.RunFrames(30);
    EXPECT_EQ(values, (std::vector<int>{25, 50, 75}));
    EXPECT_EQ(completed, 1);
}

TEST_F(MoveTest, KeyedTweenReplacesTheRunningOne) {
    std::vector<float> a, b;
    MyUtilities::TweenNumber("count", 0.0f, 1.0f, 1.0f, 0.25f, [&](float v) { a.push_back(v); }, nullptr);
    // 5 frames are 0.3125 s, past the first step at 0.25 s but short of the second at 0.5 s, so
    // the first tween reports once before the same key replaces it.
    engine.RunFrames(5);
    MyUtilities::TweenNumber("count", 10.0f, 20.0f, 0.5f, 0.25f, [&](float v) { b.push_back(v); }, nullptr);
    engine.RunFrames(30);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b, (std::vector<float>{15.0f}));
}

TEST_F(MoveTest, ColourTweenStaysBetweenItsColours) {
    std::vector<Color> seen;
    MyUtilities::TweenColor(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.5f, 0.25f, [&](Color c) { seen.push_back(c); },
                            nullptr);
    engine.RunFrames(20);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].r, 0.5f);
    // Big 64-bit numbers step with their own arithmetic.
    std::vector<std::int64_t> big;
    // The end value doesn't fit in 32 bits, so narrowing anywhere on the way would spoil the
    // halfway value.
    MyUtilities::TweenNumber(std::int64_t{0}, std::int64_t{4000000000}, 0.5f, 0.25f,
                             [&](std::int64_t v) { big.push_back(v); }, nullptr);
    engine.RunFrames(20);
    EXPECT_EQ(big, (std::vector<std::int64_t>{2000000000}));
}

TEST_F(MoveTest, EasedPathMoveEndsOnTheTargetAndCallsBack) {
    int done = 0;
    MyUtilities::Move(T(), Vector3{0, 0, 5}, Vector3{10, 20, 5}, E::OutQuad, E::InQuad, 0.0f, 0.5f, true,
                      [&] { ++done; });
    // The start position is set within the call, before a frame runs, and still has its own z.
    EXPECT_EQ(T()->Position(), Vector3(0, 0, 5));
    engine.Step();
    EXPECT_EQ(T()->Position().z, 0.0f);  // the path lies in z = 0
    engine.RunFrames(20);
    // The snap argument is true, so the last placement brings back z = 5, which the path had
    // dropped.
    EXPECT_EQ(T()->Position(), Vector3(10, 20, 5));
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, WithoutSnapAPathMoveEndsInThePlane) {
    MyUtilities::Move(T(), Vector3{0, 0, 5}, Vector3{10, 20, 5}, E::Linear, E::Linear, 0.0f, 0.5f, false);
    engine.RunFrames(20);
    EXPECT_EQ(T()->Position(), Vector3(10, 20, 0));
}

TEST_F(MoveTest, LinearMoveHasConstantSpeedAndDelayHolds) {
    // The delay takes 8 frames and the move 16, so 16 units give 1 unit a frame and 4 units over
    // the 4 frames measured below.
    MyUtilities::Move(T(), Vector3{0, 0, 0}, Vector3{16, 0, 0}, E::Linear, E::Linear, 0.5f, 1.0f, true);
    engine.RunFrames(8);  // the delay: still at the start
    EXPECT_EQ(T()->Position(), Vector3(0, 0, 0));
    engine.RunFrames(4);
    const float x1 = T()->Position().x;
    engine.RunFrames(4);
    const float x2 = T()->Position().x;
    EXPECT_NEAR(x2 - x1, 4.0f, 1e-4f);
}

TEST_F(MoveTest, FourPointMoveAndDestroyedObject) {
    MyUtilities::Move(T(), Vector3{0, 0, 0}, Vector3{0, 5, 1}, Vector3{5, 5, 2}, Vector3{5, 0, 3}, E::Linear, 0.0f,
                      0.25f, false);
    engine.RunFrames(10);
    // The four-point move keeps the z of its last point without snapping, unlike the two-point
    // path move.
    EXPECT_EQ(T()->Position(), Vector3(5, 0, 3));

    int done = 0;
    MyUtilities::Move(T(), Vector3{0, 0, 0}, Vector3{1, 1, 0}, E::Linear, E::Linear, 0.0f, 1.0f, true, [&] { ++done; });
    engine.Step();
    // The object goes after one frame of a 16-frame move, so the move must stop without touching
    // it or calling back.
    platform::Destroy(obj);
    engine.RunFrames(30);
    EXPECT_EQ(done, 0);
}

TEST_F(MoveTest, MovesUiRectangles) {
    auto* canvas = platform::GameObject::Create<platform::RectTransform>("Canvas");
    auto* star = platform::GameObject::Create<platform::RectTransform>("Star", canvas->GetTransform());
    MyUtilities::Move(star->GetTransform(), Vector3{100, 200, 0}, Vector3{300, 400, 0}, E::OutCubic, E::InQuad, 0.0f,
                      0.5f);
    // 3 of the 8 frames have run, so the rectangle must be strictly between its ends.
    engine.RunFrames(3);
    const Vector3 mid = star->GetTransform()->Position();
    EXPECT_GT(mid.x, 100.0f);
    EXPECT_LT(mid.x, 300.0f);
    engine.RunFrames(10);
    EXPECT_NEAR(star->GetTransform()->Position().x, 300.0f, 1e-3f);
    EXPECT_NEAR(star->GetTransform()->Position().y, 400.0f, 1e-3f);
}

TEST_F(MoveTest, ZeroDurationPlacesAtTheEnd) {
    int done = 0;
    MyUtilities::Move(T(), Vector3{1, 1, 1}, Vector3{2, 2, 2}, E::InQuad, E::InQuad, 0.0f, 0.0f, false,
                      [&] { ++done; });
    // With no duration the placement and the callback both happen inside the call, and z is 2
    // although snap is off.
    EXPECT_EQ(T()->Position(), Vector3(2, 2, 2));
    EXPECT_EQ(done, 1);
}

}  // namespace
