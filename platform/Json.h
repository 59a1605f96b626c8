// JSON from outside the program and small readers of engine value types.
//
// Every document read from a file, a bundle or the network goes through Parse,
// which refuses (with an error line) a text larger than its byte cap or nested
// deeper than its depth cap before the parser builds anything, so that no
// later copy, dump or walk of the value can run out of stack or memory.
//
// The readers are tolerant of bad input: a value of the wrong shape, or a
// number the target type cannot hold, gives the fallback.
//   vectors: [x, y] / [x, y, z] / {"x":..,"y":..,"z":..}; colours: [r, g, b, a] in 0..1,
//   {"r":..,"g":..,"b":..,"a":..} or "#RRGGBB" / "#RRGGBBAA"; rects: [x, y, width, height].
#pragma once

#include "platform/Math.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::json {

// Caps on one document: its size in bytes and how deep arrays and objects
// nest ("[]" is depth 1, "{"a":[1]}" depth 2).
struct Limits {
    std::size_t maxBytes;
    int maxDepth;
};

// Resource files and bundle entries (templates, scenes, configuration assets).
inline constexpr Limits kResourceLimits{16u << 20, 256};
// A value of the remote configuration.
inline constexpr Limits kRemoteLimits{256u << 10, 32};
// A small record of strings or numbers (a saved game, a cache description).
inline constexpr Limits kRecordLimits{1u << 20, 16};

// The document in `text`, or nullopt after the error line
//   <context> + " is larger than N bytes." / " nests deeper than N levels." / " is not a valid JSON document."
// `context` names the reader and the source, e.g. "[ResourceStore] Load(): \"Prefabs/A.json\"".
std::optional<nlohmann::json> Parse(std::string_view text, const Limits& limits, std::string_view context);
// The same without any line, for callers that report the failure their own way:
// `why` receives "is larger than N bytes", "nests deeper than N levels" or "is not a valid JSON document".
std::optional<nlohmann::json> TryParse(std::string_view text, const Limits& limits, std::string* why = nullptr);

// How deep arrays and objects nest in a JSON text (strings skipped); stops
// counting once the depth passes `stopAbove`. No parse, no recursion.
int TextDepth(std::string_view text, int stopAbove);
// How deep arrays and objects nest in a value; stops once past `stopAbove`. No recursion.
int ValueDepth(const nlohmann::json& value, int stopAbove);

float ReadFloat(const nlohmann::json& j, float fallback);
int ReadInt(const nlohmann::json& j, int fallback);
bool ReadBool(const nlohmann::json& j, bool fallback);
std::string ReadString(const nlohmann::json& j, const std::string& fallback);
Vector2 ReadVector2(const nlohmann::json& j, Vector2 fallback);
Vector3 ReadVector3(const nlohmann::json& j, Vector3 fallback);
Vector4 ReadVector4(const nlohmann::json& j, Vector4 fallback);
Color ReadColor(const nlohmann::json& j, Color fallback);
Rect ReadRect(const nlohmann::json& j, Rect fallback);

// The field `key` of object `obj` read as above, or the fallback when absent.
template <class T>
T Field(const nlohmann::json& obj, const char* key, T fallback);

}  // namespace platform::json
