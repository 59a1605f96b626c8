// Small readers of engine value types from JSON, tolerant of bad input: a value
// of the wrong shape gives the fallback.
//   vectors: [x, y] / [x, y, z] / {"x":..,"y":..,"z":..}; colours: [r, g, b, a] in 0..1,
//   {"r":..,"g":..,"b":..,"a":..} or "#RRGGBB" / "#RRGGBBAA"; rects: [x, y, width, height].
#pragma once

#include "platform/Math.h"

#include <nlohmann/json.hpp>

#include <string>

namespace platform::json {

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
