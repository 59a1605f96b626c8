// The console log: info, warning and error lines. Rich-text colour tags
// ("<color=#RRGGBBAA>...</color>") are kept or stripped per sink; control
// characters of outside text are removed before anything reaches a terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // The house form of a located line, "[Class] Method(): text". Error and
    // warning lines are written through these (MyLogger adds category colours
    // to the same form).
    static std::string Located(std::string_view className, std::string_view method, std::string_view text);
    static void Error(std::string_view className, std::string_view method, std::string_view text);
    static void Warning(std::string_view className, std::string_view method, std::string_view text);

    // Whether the terminal sink keeps colour tags (default: strips them).
    static void SetKeepColorTags(bool keep);
    // Minimum level that reaches the terminal (default: Info; tests may raise it).
    static void SetTerminalLevel(LogLevel level);

    // A listener sees every line as written (tags kept). Returns an id for RemoveListener.
    using Listener = std::function<void(LogLevel, const std::string&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    static std::string StripColorTags(std::string_view text);
    static std::string StripControlCharacters(std::string_view text);
};

// Records every line while alive; for tests that check what was logged. An
// error logged while a capture is alive was asked for: the test binaries fail
// a test only for errors logged while none is.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static bool AnyAlive();

    struct Line {
        LogLevel level;
        std::string text;
        // This was the newest live capture when the line came (no capture
        // made later, inside its scope, was alive).
        bool isInnermost = true;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    int id_ = -1;
    std::vector<Line> lines_;
};

}  // namespace platform
