/*
 * Steps a linear recurrence over static state: the current value is multiplied by one factor, and
 * the other factor and a running count are added. SetSeed derives the factors and the start from
 * the seed, and the Range overloads and Value01 fold the stepped value into their own intervals.
 * Draws of every kind advance the same sequence, so results depend on the order of calls.
 */
#include "foundation/MyRandom.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

std::int64_t Add64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t Mul64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}
std::int32_t Add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Mul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// Magnitude in 32 bits; the most negative value keeps its value.
std::int32_t Abs32(std::int32_t v) {
    return v < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v;
}
// Remainder with the sign of the dividend, defined for every pair (x % -1 is 0).
std::int32_t Rem32(std::int32_t a, std::int32_t b) { return b == -1 ? 0 : a % b; }
// The lowest value modulo -1 is undefined in C++ because the quotient does not fit. b must not be
// 0, which Range ensures by using a span of 1 for equal bounds.
std::int64_t Rem64(std::int64_t a, std::int64_t b) { return b == -1 ? 0 : a % b; }

// Saturates at the int32 limits and maps NaN to 0, since casting such floats directly is
// undefined. 2.9 gives 2 and -2.9 gives -2.
std::int32_t TruncToInt(float v) {
    if (!(v == v)) return 0;
    const double t = std::trunc(static_cast<double>(v));
    if (t >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (t <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

}  // namespace

void MyRandom::SetSeed(std::int32_t seed) {
    // Seed 5 gives s = 6, factors 14 and 11 and start value 6. The closing step moves that to 14 +
    // 11 * 6 + 0 = 80, so the caller's first draw uses 14 + 11 * 80 + 1 = 895.
    const std::int32_t s = Add32(Abs32(seed), 1);
    _evenFactor = static_cast<std::int64_t>(Add32(Mul32(2, s), 2));
    const std::int32_t t = Add32(Mul32(3, s) / 2, 1);
    _oddFactor = static_cast<std::int64_t>(t);
    if (_oddFactor % 2 == 0) _oddFactor = Add64(_oddFactor, 1);
    _curValue = static_cast<std::int64_t>(s % 10);
    _count = 0;
    _NextValue();
}

std::int64_t MyRandom::_NextValue() {
    const std::int64_t old = _curValue;
    const std::int64_t v = Add64(Add64(_evenFactor, Mul64(_oddFactor, _curValue)), _count);
    _count = Add64(_count, 1);
    // The remainder keeps the sign of v, so the stored value can be negative.
    std::int64_t n = v % kMax64;
    // Without this, a value that maps to itself would be returned twice running; _count is at
    // least 1 here.
    if (n == old) n = Add64(_count, old) % kMax64;
    _curValue = n;
    if (_count == std::numeric_limits<std::int32_t>::max()) _count = 0;
    return _curValue;
}

std::int64_t MyRandom::Range(std::int64_t begin, std::int64_t end) {
    const std::int64_t value = _NextValue();
    const std::int64_t m = value < 0 ? -value : value;  // |value| < 2^63 - 1: never overflows
    const std::int64_t span =
        begin == end ? 1 : static_cast<std::int64_t>(static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(begin));
    return Add64(begin, Rem64(m, span));
}

std::int32_t MyRandom::Range(std::int32_t begin, std::int32_t end) {
    const std::int64_t value = _NextValue();
    const std::int32_t low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    const std::int32_t m = Abs32(low);
    std::int32_t span = Sub32(end, begin);
    if (span == 0) span = 1;
    return Add32(begin, Rem32(m, span));
}

float MyRandom::Value01() {
    const std::int64_t value = _NextValue();
    const std::int32_t low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    const std::int32_t m = Abs32(low);
    return static_cast<float>(m % 10000) / 10000.0f;
}

float MyRandom::Range(float begin, float end) {
    const float d = end - begin;
    if (d <= 1.0f) {
        const float v = Value01();
        if (d == 0.0f) return begin;
        return std::fmod(v, d) + begin;
    }
    // The whole part and the fraction are separate draws, so this branch advances the sequence
    // twice, the short one above once.
    const std::int32_t k = Range(TruncToInt(begin), TruncToInt(end));
    return static_cast<float>(k) + Value01();
}

