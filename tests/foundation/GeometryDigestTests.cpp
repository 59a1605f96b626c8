/*
 * Checks the point-in-shape and rotation helpers against values worked out by hand, and the file
 * digests against well-known results. The geometry tests are plain calls with no shared state. The
 * digest tests share a fixture that makes a folder before a test, writes the input files there and
 * deletes it afterwards, since the hash functions take a path rather than bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/MyUtilitiesDigest.h"
#include "foundation/MyUtilitiesGeometry.h"

namespace {

using namespace MyUtilities;
using platform::Vector2;
using platform::Vector3;

TEST(GeometryTest, PointInPolygon) {
    EXPECT_TRUE(CheckTriangleContainsPoint({0, 0}, {1, 2}, {2, 0}, {1, 1}));
    // (1, 0) lies on the side from (2, 0) to (0, 0), so the border counts as inside.
    EXPECT_TRUE(CheckTriangleContainsPoint({0, 0}, {1, 2}, {2, 0}, {1, 0}));
    EXPECT_FALSE(CheckTriangleContainsPoint({0, 0}, {1, 2}, {2, 0}, {3, 3}));
    EXPECT_FALSE(CheckTriangleContainsPoint({2, 0}, {1, 2}, {0, 0}, {1, 1}));  // counter-clockwise
    for (Vector2 p : {Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(1, 1), Vector2(0, 1)})
        EXPECT_TRUE(CheckQuadrilateralContainsPoint({0, 1}, {1, 1}, {1, 0}, {0, 0}, p));
    EXPECT_FALSE(CheckQuadrilateralContainsPoint({0, 1}, {1, 1}, {1, 0}, {0, 0}, {1.5f, 0.5f}));
}

TEST(GeometryTest, Rotations) {
    // Angles are in degrees, and a positive turn about z takes +x to +y.
    const Vector3 r = RotatePointAroundPivot({1, 0, 0}, {0, 0, 0}, Vector3{0, 0, 90});
    EXPECT_NEAR(r.x, 0, 1e-5f);
    EXPECT_NEAR(r.y, 1, 1e-5f);
    EXPECT_NEAR(r.z, 0, 1e-5f);
    const Vector3 x = RotatePointAroundPivot({0, 1, 0}, {0, 0, 0}, Vector3{90, 0, 0});
    EXPECT_NEAR(x.z, 1, 1e-5f);
    const Vector3 y = RotatePointAroundPivot({0, 0, 1}, {0, 0, 0}, Vector3{0, 90, 0});
    EXPECT_NEAR(y.x, 1, 1e-5f);
    // z first, then x: (1,0,0) -> (0,1,0) -> (0,0,1)
    const Vector3 zx = RotatePointAroundPivot({1, 0, 0}, {0, 0, 0}, Vector3{90, 0, 90});
    EXPECT_NEAR(zx.z, 1, 1e-5f);
    const Vector3 pivot{2, 3, 4};
    EXPECT_EQ(RotatePointAroundPivot(pivot, pivot, Vector3{10, 20, 30}), pivot);
}

class DigestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's address is part of the name, so two fixtures alive in one process can't
        // share a folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("qm_digest_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& data) {
        auto p = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path is handed out.
        std::ofstream(p, std::ios::binary) << data;
        return p.string();
    }
    std::filesystem::path dir_;
};

TEST_F(DigestTest, KnownDigests) {
    const std::string empty = Write("empty", "");
    EXPECT_EQ(HashMD5Hex(empty), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(HashMD5(empty), "D4-1D-8C-D9-8F-00-B2-04-E9-80-09-98-EC-F8-42-7E");
    const std::string abc = Write("abc", "abc");
    EXPECT_EQ(HashSHA1Hex(abc), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    // SHA-1 has 20 bytes: 40 hex digits and 19 dashes make 59 characters.
    EXPECT_EQ(HashSHA1(abc)->size(), 59u);
    EXPECT_EQ(HashMD5Hex(abc), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(DigestTest, MissingFileGivesNothing) {
    EXPECT_FALSE(HashMD5((dir_ / "none").string()));
    EXPECT_FALSE(HashSHA1Hex((dir_ / "none").string()));
    EXPECT_FALSE(HashMD5Hex(dir_.string()));  // a folder is no file
}

}  // namespace
