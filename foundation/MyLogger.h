// Tagged log lines: "[Class] Method(): text" or "[Class] text", optionally
// wrapped whole in a colour tag by category. Silenced by the
// DISABLE_MY_LOGGER_* switches of MyCompileFlag.
#pragma once

#include <string>
#include <string_view>

#include "platform/Log.h"

// Names the log colours and declares the logger, with a format string for each colour in two
// forms, with and without a method name. Apart from DEFAULT the colours come in pairs, the dark
// shade on an odd value and the plain one on the next. A new colour needs an enum value, a string
// in both groups and a case in both format switches of the source file; without the case its lines
// come out uncoloured.
enum class ELogColor : int {
    DEFAULT = 0,
    DARK_SDK = 1,
    SDK = 2,
    DARK_NETWORK = 3,
    NETWORK = 4,
    DARK_UI = 5,
    UI = 6,
    DARK_GAMEPLAY = 7,
    GAMEPLAY = 8,
};

class MyLogger {
public:
    MyLogger() = delete;

    // In this group {0} is the class, {1} the method and {2} the text, matching the argument order
    // in _FormatString.
    static inline const std::string CLASS_METHOD_LOG = "[{0}] {1}(): {2}";
    static inline const std::string CLASS_METHOD_LOG_DARK_SDK = "<color=#05AEAB>[{0}] {1}(): {2}</color>";
    static inline const std::string CLASS_METHOD_LOG_SDK = "<color=#6AC7C6>[{0}] {1}(): {2}</color>";
    static inline const std::string CLASS_METHOD_LOG_DARK_NETWORK = "<color=#5151DD>[{0}] {1}(): {2}</color>";
    static inline const std::string CLASS_METHOD_LOG_NETWORK = "<color=#A1A1FF>[{0}] {1}(): {2}</color>";
    static inline const std::string CLASS_METHOD_LOG_DARK_UI = "<color=#FF33FB>[{0}] {1}(): {2}</color>";
    static inline const std::string CLASS_METHOD_LOG_UI = "<color=#FF9CFD>[{0}] {1}(): {2}</color>";
    static inline const std::string CLASS_METHOD_LOG_DARK_GAMEPLAY = "<color=#0DD131>[{0}] {1}(): {2}</color>";
    static inline const std::string CLASS_METHOD_LOG_GAMEPLAY = "<color=#7CDD8D>[{0}] {1}(): {2}</color>";
    // Here {1} is the text, as there is no method. Filling one of these with three arguments would
    // show the method name and drop the text.
    static inline const std::string CLASS_LOG = "[{0}] {1}";
    static inline const std::string CLASS_LOG_DARK_SDK = "<color=#05AEAB>[{0}] {1}</color>";
    static inline const std::string CLASS_LOG_SDK = "<color=#6AC7C6>[{0}] {1}</color>";
    static inline const std::string CLASS_LOG_DARK_NETWORK = "<color=#5151DD>[{0}] {1}</color>";
    static inline const std::string CLASS_LOG_NETWORK = "<color=#A1A1FF>[{0}] {1}</color>";
    static inline const std::string CLASS_LOG_DARK_UI = "<color=#FF33FB>[{0}] {1}</color>";
    static inline const std::string CLASS_LOG_UI = "<color=#FF9CFD>[{0}] {1}</color>";
    static inline const std::string CLASS_LOG_DARK_GAMEPLAY = "<color=#0DD131>[{0}] {1}</color>";
    static inline const std::string CLASS_LOG_GAMEPLAY = "<color=#7CDD8D>[{0}] {1}</color>";

    static void Info(std::string_view className, std::string_view methodName, std::string_view log,
                     ELogColor color = ELogColor::DEFAULT);
    // The type of the third argument picks the overload: Info("Shop", "Open", "done") writes
    // "[Shop] Open(): done", while Info("Shop", "Open", ELogColor::UI) writes "[Shop] Open" in a
    // colour tag.
    static void Info(std::string_view className, std::string_view log, ELogColor color = ELogColor::DEFAULT);
    static void Warning(std::string_view className, std::string_view methodName, std::string_view log,
                        ELogColor color = ELogColor::DEFAULT);
    static void Warning(std::string_view className, std::string_view log, ELogColor color = ELogColor::DEFAULT);
    static void Error(std::string_view className, std::string_view methodName, std::string_view log,
                      ELogColor color = ELogColor::DEFAULT);
    static void Error(std::string_view className, std::string_view log, ELogColor color = ELogColor::DEFAULT);

    // The finished line of each form.
    static std::string _FormatString(std::string_view className, std::string_view methodName, std::string_view log,
                                     ELogColor color);
    static std::string _FormatString(std::string_view className, std::string_view log, ELogColor color);

    // Fills "{0}", "{1}", "{2}" placeholders of a format with the arguments.
    static std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> args);
};
