/*
 * Parses JSON text within size and depth limits and reads typed values from it leniently. Text is
 * measured before it reaches the parser, and a refusal comes back as an empty optional with a
 * reason. The Read functions return the caller's fallback for a value of the wrong kind or range,
 * and the Field specializations add the lookup by key, so a reader needs no checks of its own.
 */
#include "platform/Json.h"

#include "platform/Log.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform::json {

// Counts open brackets without parsing, so over-deep text can be refused before a tree is built.
// "[[1]]" gives 2, and brackets inside strings don't count. The scan ends once the limit is
// passed, so the result then says "too deep" and not the true depth.
int TextDepth(std::string_view text, int stopAbove) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > stopAbove) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only at a depth above zero, so stray closing brackets can't push the count
            // below it and hide later nesting.
            --depth;
        }
    }
    return deepest;
}

// Measures a built value by the same count as TextDepth: a scalar gives 0, {"a":[1]} gives 2. An
// explicit stack replaces recursion, so deep nesting does not use up the call stack. The stack
// points into the value, which must not change meanwhile.
int ValueDepth(const nlohmann::json& value, int stopAbove) {
    struct Level {
        const nlohmann::json* node;
        int depth;
    };
    std::vector<Level> open{{&value, 0}};
    int deepest = 0;
    while (!open.empty()) {
        Level level = open.back();
        open.pop_back();
        if (!level.node->is_structured()) continue;
        const int depth = level.depth + 1;
        if (depth > deepest) deepest = depth;
        // Going past the limit settles the answer, so the remaining branches are not visited.
        if (deepest > stopAbove) break;
        for (const auto& child : *level.node)
            if (child.is_structured()) open.push_back({&child, depth});
    }
    return deepest;
}

// Checks run from cheap to costly: size, nesting, then the parse itself. The reason is written on
// refusal alone, and the pointer to it may be null.
std::optional<nlohmann::json> TryParse(std::string_view text, const Limits& limits, std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<nlohmann::json> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes) return refuse("is larger than " + std::to_string(limits.maxBytes) + " bytes");
    if (TextDepth(text, limits.maxDepth) > limits.maxDepth)
        return refuse("nests deeper than " + std::to_string(limits.maxDepth) + " levels");
    // The last argument turns exceptions off; bad text then gives a discarded value, which is
    // tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return refuse("is not a valid JSON document");
    return j;
}

std::optional<nlohmann::json> Parse(std::string_view text, const Limits& limits, std::string_view context) {
    std::string why;
    std::optional<nlohmann::json> j = TryParse(text, limits, &why);
    // The reasons are phrased to follow the context as its predicate: with "settings" the log
    // reads "settings is not a valid JSON document."
    if (!j) Log::Error(std::string(context) + " " + why + ".");
    return j;
}

namespace {

// A number the float cannot hold (beyond its range) is refused with a warning.
std::optional<float> ToFloat(const nlohmann::json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Tested before the cast, because converting a double outside the float range is undefined
        // behaviour.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            Log::Warning("[Json] ReadFloat(): the number " + j.dump() + " does not fit a float; the default is kept.");
            return std::nullopt;
        }
        return static_cast<float>(d);
    }
    // Unsigned comes first, because the library's integer test is true for unsigned numbers too.
    // Large integers are rounded to the nearest floats: 16777217 becomes 16777216.
    if (j.is_number_unsigned()) return static_cast<float>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return static_cast<float>(j.get<std::int64_t>());
    return std::nullopt;
}

}  // namespace

float ReadFloat(const nlohmann::json& j, float fallback) { return ToFloat(j).value_or(fallback); }
int ReadInt(const nlohmann::json& j, int fallback) {
    // A double holds every 32-bit int exactly, so these bounds lose nothing.
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        // Compared while still unsigned; a cast to a signed type first could turn a huge value
        // negative and let it pass.
        return u <= static_cast<std::uint64_t>(kMax) ? static_cast<int>(u) : fallback;
    }
    if (j.is_number_integer()) {
        const std::int64_t i = j.get<std::int64_t>();
        return i >= static_cast<std::int64_t>(kMin) && i <= static_cast<std::int64_t>(kMax) ? static_cast<int>(i)
                                                                                           : fallback;
    }
    if (j.is_number_float()) {
        // The bounds are one wider than int, because truncation brings such values back:
        // 2147483647.5 gives 2147483647, while 2147483648.0 gives the fallback. -2.9 gives -2.
        const double d = j.get<double>();
        // Truncated toward zero like a cast, when the result fits.
        return std::isfinite(d) && d > kMin - 1.0 && d < kMax + 1.0 ? static_cast<int>(d) : fallback;
    }
    return fallback;
}
bool ReadBool(const nlohmann::json& j, bool fallback) {
    if (j.is_boolean()) return j.get<bool>();
    // Any nonzero integer is true. Floats and strings such as "true" are not converted and give
    // the fallback.
    if (j.is_number_integer()) return j.get<std::int64_t>() != 0;
    return fallback;
}
std::string ReadString(const nlohmann::json& j, const std::string& fallback) {
    return j.is_string() ? j.get<std::string>() : fallback;
}

namespace {
// An array that is too short keeps the fallback for its missing parts: [5] read over (1, 2) gives
// (5, 2). Extra elements are ignored.
float At(const nlohmann::json& j, std::size_t i, float fallback) {
    return i < j.size() ? ReadFloat(j[i], fallback) : fallback;
}
float Key(const nlohmann::json& j, const char* k, float fallback) {
    auto it = j.find(k);
    return it != j.end() ? ReadFloat(*it, fallback) : fallback;
}
}  // namespace

Vector2 ReadVector2(const nlohmann::json& j, Vector2 f) {
    if (j.is_array()) return {At(j, 0, f.x), At(j, 1, f.y)};
    if (j.is_object()) return {Key(j, "x", f.x), Key(j, "y", f.y)};
    return f;
}
Vector3 ReadVector3(const nlohmann::json& j, Vector3 f) {
    if (j.is_array()) return {At(j, 0, f.x), At(j, 1, f.y), At(j, 2, f.z)};
    if (j.is_object()) return {Key(j, "x", f.x), Key(j, "y", f.y), Key(j, "z", f.z)};
    return f;
}
Vector4 ReadVector4(const nlohmann::json& j, Vector4 f) {
    if (j.is_array()) return {At(j, 0, f.x), At(j, 1, f.y), At(j, 2, f.z), At(j, 3, f.w)};
    if (j.is_object()) return {Key(j, "x", f.x), Key(j, "y", f.y), Key(j, "z", f.z), Key(j, "w", f.w)};
    return f;
}
// Unlike the other channels, a missing alpha becomes 1 and not the fallback's alpha, so [1, 0, 0]
// is opaque red even over a transparent default. Strings are hex digits with an optional "#":
// "#FF8000" gives 255, 128, 0 and alpha 255.
Color ReadColor(const nlohmann::json& j, Color f) {
    if (j.is_array()) return Color{At(j, 0, f.r), At(j, 1, f.g), At(j, 2, f.b), At(j, 3, 1.0f)};
    if (j.is_object()) return Color{Key(j, "r", f.r), Key(j, "g", f.g), Key(j, "b", f.b), Key(j, "a", 1.0f)};
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return f;
        // strtol would stop at a bad character without an error and return a partial number, so
        // each digit is checked first. The cast to unsigned char is needed because isxdigit is
        // undefined for negative values.
        for (char ch : s)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return f;
        auto byte = [&](std::size_t i) { return std::strtol(s.substr(i, 2).c_str(), nullptr, 16); };
        return Color::FromBytes(static_cast<int>(byte(0)), static_cast<int>(byte(2)), static_cast<int>(byte(4)),
                                s.size() == 8 ? static_cast<int>(byte(6)) : 255);
    }
    return f;
}
Rect ReadRect(const nlohmann::json& j, Rect f) {
    if (j.is_array()) return Rect{At(j, 0, f.x), At(j, 1, f.y), At(j, 2, f.width), At(j, 3, f.height)};
    if (j.is_object())
        return Rect{Key(j, "x", f.x), Key(j, "y", f.y), Key(j, "width", f.width), Key(j, "height", f.height)};
    return f;
}

// The specializations share one pattern. The object test and contains come first because indexing
// a const object with a missing key is not allowed. A key that is present with null or a wrong
// kind of value still gives the fallback, through the Read function.
template <>
float Field<float>(const nlohmann::json& o, const char* k, float f) {
    return o.is_object() && o.contains(k) ? ReadFloat(o[k], f) : f;
}
template <>
int Field<int>(const nlohmann::json& o, const char* k, int f) {
    return o.is_object() && o.contains(k) ? ReadInt(o[k], f) : f;
}
template <>
bool Field<bool>(const nlohmann::json& o, const char* k, bool f) {
    return o.is_object() && o.contains(k) ? ReadBool(o[k], f) : f;
}
template <>
std::string Field<std::string>(const nlohmann::json& o, const char* k, std::string f) {
    return o.is_object() && o.contains(k) ? ReadString(o[k], f) : f;
}
template <>
Vector2 Field<Vector2>(const nlohmann::json& o, const char* k, Vector2 f) {
    return o.is_object() && o.contains(k) ? ReadVector2(o[k], f) : f;
}
template <>
Vector3 Field<Vector3>(const nlohmann::json& o, const char* k, Vector3 f) {
    return o.is_object() && o.contains(k) ? ReadVector3(o[k], f) : f;
}
template <>
Vector4 Field<Vector4>(const nlohmann::json& o, const char* k, Vector4 f) {
    return o.is_object() && o.contains(k) ? ReadVector4(o[k], f) : f;
}
// A color given without alpha comes out opaque here too, but an absent key returns the default
// with its own alpha.
template <>
Color Field<Color>(const nlohmann::json& o, const char* k, Color f) {
    return o.is_object() && o.contains(k) ? ReadColor(o[k], f) : f;
}
template <>
Rect Field<Rect>(const nlohmann::json& o, const char* k, Rect f) {
    return o.is_object() && o.contains(k) ? ReadRect(o[k], f) : f;
}

}  // namespace platform::json
