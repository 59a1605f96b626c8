/*
 * Checks easing values, the control points that shape an easing path, and the evaluation of Bezier
 * curves. Sample values are compared within a tolerance, while end points and clamped inputs have
 * to be exact. Kinds are also built from numbers, to sweep whole ranges and to try values outside
 * the known ones.
 */
#include <gtest/gtest.h>

#include "foundation/MyEasing.h"

namespace {

using E = MyEasing::EEase;
using platform::Vector2;
using platform::Vector3;

struct EaseCase {
    E ease;
    float distance;
    float expected;
};

class EaseValueTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValueTest, Value) {
    EXPECT_NEAR(MyEasing::GetTimeByDistance(GetParam().ease, GetParam().distance), GetParam().expected, 1e-5f);
}

// Linear, OutIn and unknown kinds hand the distance back unchanged, even past 1, so 1.7 stays 1.7.
// InOutSine at 0.5 is 0.5.
INSTANTIATE_TEST_SUITE_P(Kinds, EaseValueTest,
                         ::testing::Values(EaseCase{E::InQuad, 0.5f, 0.265296f}, EaseCase{E::OutQuad, 0.5f, 0.769176f},
                                           EaseCase{E::InOutSine, 0.5f, 0.5f},
                                           EaseCase{E::OutCubic, 0.25f, 0.445513f},
                                           EaseCase{E::InBack, 0.25f, 0.189403f},
                                           EaseCase{E::Linear, 1.7f, 1.7f}, EaseCase{E::OutInQuad, 1.7f, 1.7f},
                                           EaseCase{static_cast<E>(99), 0.3f, 0.3f}));

TEST(EasingTest, EndsAreExactForEveryCurvedKind) {
    for (int family = 1; family <= 8; ++family) {
        for (int form = 1; form <= 3; ++form) {
            // A kind is its family times ten plus its form, so this runs through 11 to 83 in 24
            // kinds. Distances below 0 or above 1 take the value of the nearer end, and exact
            // equality keeps an animation from stopping just short of its target.
            const E e = static_cast<E>(family * 10 + form);
            EXPECT_EQ(MyEasing::GetTimeByDistance(e, -0.5f), 0.0f) << static_cast<int>(e);
            EXPECT_EQ(MyEasing::GetTimeByDistance(e, 0.0f), 0.0f);
            EXPECT_EQ(MyEasing::GetTimeByDistance(e, 1.0f), 1.0f) << static_cast<int>(e);
            EXPECT_EQ(MyEasing::GetTimeByDistance(e, 3.0f), 1.0f);
        }
    }
}

TEST(EasingTest, PathPoints) {
    EXPECT_EQ(MyEasing::GetBezierPoints(E::Linear, {1, 2}, {3, 4}).size(), 2u);
    // Control points are fractions of the box from start to end. For a box of 10 by 20, the
    // fractions (0.63, 1) give (6.3, 20) and (0.37, 0) give (3.7, 0).
    auto outIn = MyEasing::GetBezierPoints(E::OutInSine, {0, 0}, {10, 20});
    ASSERT_EQ(outIn.size(), 4u);
    EXPECT_NEAR(outIn[1].x, 6.3f, 1e-4f);
    EXPECT_NEAR(outIn[1].y, 20.0f, 1e-4f);
    EXPECT_NEAR(outIn[2].x, 3.7f, 1e-4f);
    EXPECT_NEAR(outIn[2].y, 0.0f, 1e-4f);
    EXPECT_EQ(outIn[3], Vector2(10, 20));
    auto inQuad = MyEasing::GetBezierPoints(E::InQuad, {0, 0}, {10, 20});
    EXPECT_NEAR(inQuad[1].x, 1.1f, 1e-4f);
    EXPECT_NEAR(inQuad[2].x, 5.0f, 1e-4f);
    EXPECT_EQ(inQuad[2].y, 0.0f);
    auto unknown = MyEasing::GetBezierPoints(static_cast<E>(5), {1, 1}, {2, 2});
    // An unknown kind leaves this point at the origin, although the path runs from (1, 1) to (2,
    // 2).
    EXPECT_EQ(unknown[1], Vector2(0, 0));
    for (int v = 11; v <= 84; ++v) {
        if (v % 10 < 1 || v % 10 > 4) continue;
        // With equal start and end the box has no size, so all points must fall on it. A fraction
        // that was not offset by the start would show up here.
        for (const Vector2& p : MyEasing::GetBezierPoints(static_cast<E>(v), {3, 4}, {3, 4})) EXPECT_EQ(p, Vector2(3, 4));
    }
}

TEST(BezierTest, ClampsAndEvaluates) {
    const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 0}, p3{4, 0, 1};
    EXPECT_EQ(MyBezier::GetCubicBezierPoint(p0, p1, p2, p3, -1.0f), p0);
    EXPECT_EQ(MyBezier::GetCubicBezierPoint(p0, p1, p2, p3, 2.0f), p3);
    EXPECT_EQ(MyBezier::GetLinearBezierPoint(p0, Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
    // At one half the weights are 0.25, 0.5 and 0.25, so x is 0.5 + 0.5 and y is 0.5 times 2,
    // giving (1, 1, 0).
    EXPECT_EQ(MyBezier::GetQuadraticBezierPoint(p0, Vector3(1, 2, 0), Vector3(2, 0, 0), 0.5f), Vector3(1, 1, 0));
}

}  // namespace
