/*
 * Extends the integer scrambling to floats: a number is split into whole part and fraction, the
 * whole part is scrambled, and the two are joined again. Encrypting and decrypting run the same
 * steps and differ only in the name that is logged.
 */
#include "foundation/MyEncryptedNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Log.h"

namespace {

// The fraction of a float after rounding it to 7 significant decimal digits.
float DecimalFraction(float number) {
    char buf[64];
    // Seven significant digits, the way a decimal conversion of a float keeps them.
    auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(number), std::chars_format::scientific, 6);
    double rounded = static_cast<double>(number);
    if (res.ec == std::errc()) {
        double parsed = 0.0;
        auto back = std::from_chars(buf, res.ptr, parsed);
        if (back.ec == std::errc()) rounded = parsed;
    }
    // fmod keeps the sign of its input, so fabs is needed to get 0.7 from -3.7.
    return static_cast<float>(std::fabs(std::fmod(rounded, 1.0)));
}

std::int32_t TruncateToInt(float number) {
    const double t = std::trunc(static_cast<double>(number));
    // Compared as double, which holds both int limits exactly; converting a value outside them
    // would be undefined.
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(t);
}

float Scramble(float number, const char* operation) {
    if (!std::isfinite(number)) {
        platform::Log::Error(std::string("[MyEncryptedNumber] ") + operation + "(): not a finite number");
        return number;
    }
    const float f = DecimalFraction(number);
    const std::int32_t w = TruncateToInt(number);
    const std::int32_t s = MyEncryptedNumber::EncryptInt(w);
    // Moving away from zero keeps s as the truncated whole part wherever the float is fine enough
    // to hold the fraction.
    return s > 0 ? static_cast<float>(s) + f : static_cast<float>(s) - f;
}

}  // namespace

float MyEncryptedNumber::EncryptFloat(float number) { return Scramble(number, "EncryptFloat"); }
float MyEncryptedNumber::DecryptFloat(float number) { return Scramble(number, "DecryptFloat"); }
