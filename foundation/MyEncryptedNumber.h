// Scrambling of stored counters: the bitwise complement of a number combined
// by exclusive-or with a fixed 32-bit key. The same operation restores it.
//
// DEFAULT_SEED is part of the stored data format: every counter written to
// the preference store is scrambled with it, so changing it makes all stored
// progress unreadable.
#pragma once

#include <cstdint>

class MyEncryptedNumber {
public:
    MyEncryptedNumber() = default;

    static constexpr std::int32_t DEFAULT_SEED = 0x2C6B91D7;

    static void SetSeed(std::int32_t seed) { _seed = seed; }
    static std::int32_t Seed() { return _seed; }

    static std::int32_t EncryptInt(std::int32_t number) {
        const std::uint32_t v = ~static_cast<std::uint32_t>(number) ^ static_cast<std::uint32_t>(_seed);
        return static_cast<std::int32_t>(v);
    }
    static std::int32_t DecryptInt(std::int32_t number) { return EncryptInt(number); }

    // The whole part is scrambled as an int; the fraction (7 significant
    // digits) is kept and added away from zero of the scrambled whole part.
    // A NaN or an infinity is logged and comes back unchanged; a whole part
    // beyond the int range is saturated.
    //
    // Not a round trip with DEFAULT_SEED: the scrambled whole part of a small
    // number is then near 7.5e8, where floats lie 64 apart, so the fraction
    // and the low bits are lost (3.7 scrambles to -745247168 and comes back
    // as 104). Only a key that keeps the scrambled whole parts below 2^23
    // (8388608) restores the number; nothing stored uses the float form.
    static float EncryptFloat(float number);
    static float DecryptFloat(float number);

private:
    static inline std::int32_t _seed = DEFAULT_SEED;
};
