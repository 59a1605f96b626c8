/*
 * Turns a class name, an optional method name and a text into one line and writes it to the
 * platform log at one of three levels. A public call first asks Silenced, then builds the line:
 * the colour selects a format string and FillPlaceholders puts the texts into it. The format
 * strings live in the header and nothing here changes state, so calls need no order or set-up.
 */
#include "foundation/MyLogger.h"

#include "foundation/MyCompileFlag.h"

namespace {

// Returns a reference to a static string of the class, so nothing is copied. DEFAULT and values
// outside the enum take the uncoloured format.
const std::string& MethodFormat(ELogColor color) {
    switch (color) {
        case ELogColor::DARK_SDK: return MyLogger::CLASS_METHOD_LOG_DARK_SDK;
        case ELogColor::SDK: return MyLogger::CLASS_METHOD_LOG_SDK;
        case ELogColor::DARK_NETWORK: return MyLogger::CLASS_METHOD_LOG_DARK_NETWORK;
        case ELogColor::NETWORK: return MyLogger::CLASS_METHOD_LOG_NETWORK;
        case ELogColor::DARK_UI: return MyLogger::CLASS_METHOD_LOG_DARK_UI;
        case ELogColor::UI: return MyLogger::CLASS_METHOD_LOG_UI;
        case ELogColor::DARK_GAMEPLAY: return MyLogger::CLASS_METHOD_LOG_DARK_GAMEPLAY;
        case ELogColor::GAMEPLAY: return MyLogger::CLASS_METHOD_LOG_GAMEPLAY;
        default: return MyLogger::CLASS_METHOD_LOG;
    }
}

// Has to list the same colours as MethodFormat; a colour missing here would lose its tag in the
// short form only.
const std::string& ShortFormat(ELogColor color) {
    switch (color) {
        case ELogColor::DARK_SDK: return MyLogger::CLASS_LOG_DARK_SDK;
        case ELogColor::SDK: return MyLogger::CLASS_LOG_SDK;
        case ELogColor::DARK_NETWORK: return MyLogger::CLASS_LOG_DARK_NETWORK;
        case ELogColor::NETWORK: return MyLogger::CLASS_LOG_NETWORK;
        case ELogColor::DARK_UI: return MyLogger::CLASS_LOG_DARK_UI;
        case ELogColor::UI: return MyLogger::CLASS_LOG_UI;
        case ELogColor::DARK_GAMEPLAY: return MyLogger::CLASS_LOG_DARK_GAMEPLAY;
        case ELogColor::GAMEPLAY: return MyLogger::CLASS_LOG_GAMEPLAY;
        default: return MyLogger::CLASS_LOG;
    }
}

// The switch for all levels wins over those for one level. A level outside the three cases counts
// as not silenced.
bool Silenced(platform::LogLevel level) {
    if (MyCompileFlag::DISABLE_MY_LOGGER_ALL) return true;
    switch (level) {
        case platform::LogLevel::Info: return MyCompileFlag::DISABLE_MY_LOGGER_INFO;
        case platform::LogLevel::Warning: return MyCompileFlag::DISABLE_MY_LOGGER_WARNING;
        case platform::LogLevel::Error: return MyCompileFlag::DISABLE_MY_LOGGER_ERROR;
    }
    return false;
}

}  // namespace

std::string MyLogger::FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only a single digit between braces is a placeholder. The size check keeps i + 2 inside
        // the text, so a trailing "{1" is copied as it stands.
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(format[i + 1] - '0');
            // An index without an argument vanishes from the output. Arguments are not scanned
            // again, so a log text containing "{0}" comes out unchanged. "[{0}] {1}" with "Shop"
            // and "open" gives "[Shop] open".
            if (index < args.size()) out += *(args.begin() + index);
            // Together with the loop's own step this passes the three characters.
            i += 2;
            continue;
        }
        out.push_back(format[i]);
    }
    return out;
}

std::string MyLogger::_FormatString(std::string_view className, std::string_view methodName, std::string_view log,
                                    ELogColor color) {
    return FillPlaceholders(MethodFormat(color), {className, methodName, log});
}

std::string MyLogger::_FormatString(std::string_view className, std::string_view log, ELogColor color) {
    return FillPlaceholders(ShortFormat(color), {className, log});
}

// Defines both overloads of one level. The check comes before the formatting, so a silenced call
// builds no line, though its arguments have already been evaluated by the caller.
#define QM_LOGGER_LEVEL(Name, Level)                                                                             \
    void MyLogger::Name(std::string_view className, std::string_view methodName, std::string_view log,          \
                        ELogColor color) {                                                                       \
        if (Silenced(Level)) return;                                                                             \
        platform::Log::Write(Level, _FormatString(className, methodName, log, color));                          \
    }                                                                                                            \
    void MyLogger::Name(std::string_view className, std::string_view log, ELogColor color) {                    \
        if (Silenced(Level)) return;                                                                             \
        platform::Log::Write(Level, _FormatString(className, log, color));                                      \
    }

QM_LOGGER_LEVEL(Info, platform::LogLevel::Info)
QM_LOGGER_LEVEL(Warning, platform::LogLevel::Warning)
QM_LOGGER_LEVEL(Error, platform::LogLevel::Error)

#undef QM_LOGGER_LEVEL
