#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "foundation/MyRandom.h"

namespace {

std::vector<std::int64_t> Draws(int n) {
    std::vector<std::int64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(MyRandom::Range(std::int64_t{0}, std::int64_t{1000000}));
    return out;
}

TEST(MyRandomTest, SameSeedSameSequenceAndSignIgnored) {
    MyRandom::SetSeed(12345);
    auto a = Draws(10);
    MyRandom::SetSeed(12345);
    EXPECT_EQ(Draws(10), a);
    MyRandom::SetSeed(-7);
    auto neg = Draws(10);
    MyRandom::SetSeed(7);
    EXPECT_EQ(Draws(10), neg);
}

TEST(MyRandomTest, ExtremeSeedsAndLongRunsNeverOverflow) {
    // Runs clean under the undefined-behaviour sanitizer: all wrap-around is unsigned.
    for (std::int32_t seed : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0}) {
        MyRandom::SetSeed(seed);
        for (int i = 0; i < 20000; ++i) {
            const std::int32_t v = MyRandom::Range(-5, 5);
            ASSERT_GE(v, -5);
            ASSERT_LT(v, 5);
        }
        // The span wraps around: -1 for the whole 64-bit range, 1 for the
        // reversed 32-bit range, so the remainder is 0 and the draw is begin.
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(MyRandom::Range(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()),
                      std::numeric_limits<std::int64_t>::min());
            ASSERT_EQ(MyRandom::Range(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()),
                      std::numeric_limits<std::int32_t>::max());
            const std::int64_t wide = MyRandom::Range(std::int64_t{0}, std::numeric_limits<std::int64_t>::max());
            ASSERT_GE(wide, 0);
            const std::int32_t below = MyRandom::Range(std::numeric_limits<std::int32_t>::min(), 0);
            ASSERT_LE(below, 0);  // begin plus a remainder of |span| or less
        }
        // Each of those draws advanced the sequence once, as any draw does.
        MyRandom::SetSeed(seed);
        MyRandom::Range(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
        const std::int32_t afterExtreme = MyRandom::Range(-5, 5);
        MyRandom::SetSeed(seed);
        MyRandom::Range(0, 1);
        EXPECT_EQ(MyRandom::Range(-5, 5), afterExtreme);
    }
}

TEST(MyRandomTest, RangeRules) {
    MyRandom::SetSeed(3);
    // Equal bounds give begin and still advance.
    MyRandom::SetSeed(3);
    EXPECT_EQ(MyRandom::Range(3, 3), 3);
    const auto afterEqual = MyRandom::Range(0, 1000000);
    MyRandom::SetSeed(3);
    MyRandom::Range(0, 1);
    EXPECT_EQ(MyRandom::Range(0, 1000000), afterEqual);

    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(MyRandom::Range(0, 1), 0);
        const int reversed = MyRandom::Range(5, 2);
        EXPECT_GE(reversed, 5);
        EXPECT_LE(reversed, 7);
        const float v = MyRandom::Value01();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 0.9999f);
        const float f = MyRandom::Range(0.0f, 10.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 10.0f);
        const float small = MyRandom::Range(2.0f, 2.5f);
        EXPECT_GE(small, 2.0f);
        EXPECT_LT(small, 2.5f);
    }
}

TEST(MyRandomTest, ChooseAndShuffle) {
    MyRandom::SetSeed(11);
    EXPECT_EQ(MyRandom::Choose(std::vector<int>{}), 0);
    EXPECT_EQ(MyRandom::Choose(std::vector<int>{42}), 42);
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) seen.insert(MyRandom::Choose(std::vector<int>{1, 2}));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    std::vector<int> items{1, 2, 3, 4, 5, 6};
    MyRandom::Shuffle(items);
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace

namespace {

// The sequence is part of behaviour (levels generated from it must not
// change between builds); these values come from an independent model of
// the recurrence.
TEST(MyRandomTest, PinnedSequences) {
    MyRandom::SetSeed(12345);
    std::vector<int> ints;
    for (int i = 0; i < 10; ++i) ints.push_back(MyRandom::Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{81, 97, 12, 94, 87, 91, 10, 64, 31, 73}));
    MyRandom::SetSeed(-7);
    std::vector<std::int64_t> longs;
    for (int i = 0; i < 5; ++i) longs.push_back(MyRandom::Range(std::int64_t{0}, std::int64_t{1000000}));
    EXPECT_EQ(longs, (std::vector<std::int64_t>{1605, 20885, 271526, 529860, 888203}));
}

}  // namespace
