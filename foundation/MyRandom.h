// A small deterministic generator over static 64-bit state: the sequence
// depends only on the seed. All arithmetic wraps around (done in unsigned
// types), so no step can overflow.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/MyUtilitiesCollection.h"

class MyRandom {
public:
    MyRandom() = delete;

    // Restarts the sequence from a seed; seed and -seed give the same sequence.
    static void SetSeed(std::int32_t seed);

    // A draw from begin up to, not including, end (see the .cpp for the exact
    // arithmetic). Equal bounds return begin and still advance the sequence.
    static std::int64_t Range(std::int64_t begin, std::int64_t end);
    static std::int32_t Range(std::int32_t begin, std::int32_t end);
    static float Range(float begin, float end);

    // A draw below 1 in steps of 0.0001.
    static float Value01();

    // One element of the list; the default value for an empty list.
    template <class T>
    static T Choose(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(Range(0, static_cast<std::int32_t>(list.size())))];
    }

    // For each index i, swaps items i and Range(0, count).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const auto n = static_cast<std::int32_t>(list.size());
        for (std::int32_t i = 0; i < n; ++i) MyUtilities::Swap(list, i, Range(0, n));
    }

    static constexpr std::int64_t DEFAULT_EVEN_FACTOR = 1442695040888963407LL;

    static std::int64_t _NextValue();

private:
    static inline std::int64_t _evenFactor = DEFAULT_EVEN_FACTOR;
    static inline std::int64_t _oddFactor = 91;
    static inline std::int64_t _curValue = 0;
    static inline std::int64_t _count = 0;
};
