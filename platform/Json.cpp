#include "platform/Json.h"

#include <cctype>
#include <cstdlib>

namespace platform::json {

float ReadFloat(const nlohmann::json& j, float fallback) { return j.is_number() ? j.get<float>() : fallback; }
int ReadInt(const nlohmann::json& j, int fallback) {
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number_float()) return static_cast<int>(j.get<double>());
    return fallback;
}
bool ReadBool(const nlohmann::json& j, bool fallback) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>() != 0;
    return fallback;
}
std::string ReadString(const nlohmann::json& j, const std::string& fallback) {
    return j.is_string() ? j.get<std::string>() : fallback;
}

namespace {
float At(const nlohmann::json& j, std::size_t i, float fallback) {
    return i < j.size() && j[i].is_number() ? j[i].get<float>() : fallback;
}
float Key(const nlohmann::json& j, const char* k, float fallback) {
    auto it = j.find(k);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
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
Color ReadColor(const nlohmann::json& j, Color f) {
    if (j.is_array()) return Color{At(j, 0, f.r), At(j, 1, f.g), At(j, 2, f.b), At(j, 3, 1.0f)};
    if (j.is_object()) return Color{Key(j, "r", f.r), Key(j, "g", f.g), Key(j, "b", f.b), Key(j, "a", 1.0f)};
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return f;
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
template <>
Color Field<Color>(const nlohmann::json& o, const char* k, Color f) {
    return o.is_object() && o.contains(k) ? ReadColor(o[k], f) : f;
}
template <>
Rect Field<Rect>(const nlohmann::json& o, const char* k, Rect f) {
    return o.is_object() && o.contains(k) ? ReadRect(o[k], f) : f;
}

}  // namespace platform::json
