// Log lines of the UI framework: errors always go to the error log; trace
// lines only while MyCompileFlag::DEBUG_MY_UI is on.
#pragma once

#include <string>

namespace MyUGUILog {

// "[" + className + text, the text beginning with "] " and the operation
void Error(const char* className, const std::string& text);
// the same line, only with DEBUG_MY_UI
void Trace(const char* className, const std::string& text);
// "] <color=#xxxxxxFF>operation</color>" + (": " + detail when not empty)
std::string Tag(const char* color, const std::string& operation, const std::string& detail = "");
std::string Float(float value);

inline constexpr const char* kPublic = "#0000FFFF";
inline constexpr const char* kMachine = "#00FF00FF";
inline constexpr const char* kEngineScene = "#FFFF00FF";
inline constexpr const char* kCreate = "#FF7777FF";
inline constexpr const char* kConfig = "#FF0000FF";

}  // namespace MyUGUILog
