// The engine's random ranges on a small seedable generator (xoshiro128**).
// Every system that draws takes a Random& so tests can seed it.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EEDu) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Next raw 32-bit value.
    std::uint32_t NextU32();

    // A whole number in [min, max); min when the range is empty.
    int Range(int min, int max);

    // A real in [min, max] (both ends reachable); min when max <= min.
    float Range(float min, float max);

    // A real in [0, 1].
    float Value();

    // The process-wide generator used where no generator is injected.
    static Random& Default();

private:
    std::uint32_t s_[4] = {};
};

}  // namespace platform
