/*
 * Puts together the bracketed line that the UI classes log: callers pass text that already begins
 * with the closing bracket, so what Tag returns can go straight into Trace or Error.
 */
#include "ui/MyUGUILog.h"

#include "foundation/MyCompileFlag.h"
#include "platform/Log.h"

#include <sstream>

namespace MyUGUILog {

void Error(const char* className, const std::string& text) {
    platform::Log::Error(std::string("[") + className + text);
}

void Trace(const char* className, const std::string& text) {
    if (!MyCompileFlag::DEBUG_MY_UI) return;
    platform::Log::Info(std::string("[") + className + text);
}

std::string Tag(const char* color, const std::string& operation, const std::string& detail) {
    std::string line = std::string("] <color=") + color + ">" + operation + "</color>";
    if (!detail.empty()) line += ": " + detail;
    return line;
}

// Default stream formatting gives at most six significant digits: 0.15f becomes "0.15".
std::string Float(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace MyUGUILog
