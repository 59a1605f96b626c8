#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "foundation/MyEncryptedNumber.h"
#include "foundation/MyPoint.h"
#include "foundation/MyUtilities.h"
#include "platform/Log.h"

namespace {

TEST(MyPointTest, ValueSemanticsAndText) {
    MyPoint p(3, -4);
    EXPECT_EQ(p.Row, 3);
    EXPECT_EQ(p.Col, -4);
    EXPECT_EQ(p.ToString(), "(3, -4)");
    EXPECT_EQ(MyPoint::Zero(), MyPoint(0, 0));
    std::unordered_set<MyPoint> set{MyPoint(1, 2), MyPoint(2, 1), MyPoint(1, 2)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(MySize(1.5f, 2.0f).ToString(), "(1.5, 2)");
}

// Stored counters depend on this key: changing it loses every player's progress.
TEST(MyEncryptedNumberTest, KeyIsPinned) {
    MyEncryptedNumber::SetSeed(MyEncryptedNumber::DEFAULT_SEED);
    EXPECT_EQ(MyEncryptedNumber::DEFAULT_SEED, 0x2C6B91D7);
    EXPECT_EQ(MyEncryptedNumber::EncryptInt(0), static_cast<std::int32_t>(0xD3946E28u));
    EXPECT_EQ(MyEncryptedNumber::EncryptInt(1234), static_cast<std::int32_t>(~1234u ^ 0x2C6B91D7u));
}

TEST(MyEncryptedNumberTest, IntScramblingIsItsOwnInverse) {
    const std::int32_t keys[] = {MyEncryptedNumber::DEFAULT_SEED, 0, -1, std::numeric_limits<std::int32_t>::min()};
    const std::int32_t values[] = {0, 1, -1, 42, std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    for (auto key : keys) {
        MyEncryptedNumber::SetSeed(key);
        for (auto n : values) {
            EXPECT_EQ(MyEncryptedNumber::DecryptInt(MyEncryptedNumber::EncryptInt(n)), n);
            EXPECT_EQ(MyEncryptedNumber::EncryptInt(MyEncryptedNumber::EncryptInt(n)), n);
        }
    }
    MyEncryptedNumber::SetSeed(MyEncryptedNumber::DEFAULT_SEED);
}

TEST(MyEncryptedNumberTest, FloatFormLosesItsValueWithTheDefaultKey) {
    // The default key scrambles a small whole part to about 7.5e8, where
    // floats lie 64 apart: the fraction and the low bits are gone.
    MyEncryptedNumber::SetSeed(MyEncryptedNumber::DEFAULT_SEED);
    EXPECT_EQ(MyEncryptedNumber::EncryptFloat(3.7f), -745247168.0f);
    EXPECT_EQ(MyEncryptedNumber::DecryptFloat(MyEncryptedNumber::EncryptFloat(3.7f)), 104.0f);
    EXPECT_NE(MyEncryptedNumber::DecryptFloat(MyEncryptedNumber::EncryptFloat(120.25f)), 120.25f);
}

TEST(MyEncryptedNumberTest, FloatFormRoundTripsWithASmallKeyAndSurvivesNonFinite) {
    // Only a key that keeps the scrambled whole part below 2^23 leaves room for the fraction.
    MyEncryptedNumber::SetSeed(0);
    EXPECT_NEAR(MyEncryptedNumber::EncryptFloat(3.7f), -4.7f, 1e-5f);
    for (float v : {3.7f, 120.25f, -8.5f, 1.0f}) {
        EXPECT_NEAR(MyEncryptedNumber::DecryptFloat(MyEncryptedNumber::EncryptFloat(v)), v, 1e-4f) << v;
    }
    MyEncryptedNumber::SetSeed(MyEncryptedNumber::DEFAULT_SEED);
    platform::LogCapture capture;
    EXPECT_TRUE(std::isnan(MyEncryptedNumber::EncryptFloat(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isinf(MyEncryptedNumber::DecryptFloat(std::numeric_limits<float>::infinity())));
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 2);
    // Beyond the int range the whole part saturates instead of being undefined.
    EXPECT_TRUE(std::isfinite(MyEncryptedNumber::EncryptFloat(1e30f)));
}

}  // namespace
