/*
 * Takes console lines, strips their control characters and passes each to the registered listeners
 * and then, if its level is high enough, to the terminal. The shorthand calls and the located
 * forms all end in Write. Settings and listeners sit in one process-wide state behind a mutex. A
 * capture is a listener that stores lines; a second guarded list keeps the live captures in order
 * of creation, so that each line can be marked for the newest one.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {
// The mutex guards the other fields; take it before reading or changing them.
struct LogState {
    std::mutex mutex;
    bool keepTags = false;
    LogLevel terminalLevel = LogLevel::Info;
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};
LogState& State() {
    // Built on first use, so that a log call made while other statics are being initialised still
    // finds it ready.
    static LogState state;
    return state;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

std::string Log::Located(std::string_view className, std::string_view method, std::string_view text) {
    std::string line;
    line.reserve(className.size() + method.size() + text.size() + 6);
    line.append("[").append(className).append("] ").append(method).append("(): ").append(text);
    return line;
}
void Log::Error(std::string_view className, std::string_view method, std::string_view text) {
    Write(LogLevel::Error, Located(className, method, text));
}
void Log::Warning(std::string_view className, std::string_view method, std::string_view text) {
    Write(LogLevel::Warning, Located(className, method, text));
}

std::string Log::StripControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that UTF-8 bytes from 0x80 up pass the test below; as negative chars they would
    // be dropped. Escape (0x1B) and carriage return are removed.
    for (unsigned char c : text) {
        if (c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F)) out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string Log::StripColorTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (text.substr(i, 8) == "<color=#") {
                size_t end = text.find('>', i);
                // Skips the whole opening tag: "<color=#FF0000>Hi</color>" becomes "Hi". Without a
                // closing '>' the text is copied as it stands.
                if (end != std::string_view::npos) { i = end + 1; continue; }
            } else if (text.substr(i, 8) == "</color>") {
                i += 8;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    std::string line = StripControlCharacters(text);
    std::vector<Listener> listeners;
    bool keep;
    LogLevel minLevel;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        keep = s.keepTags;
        minLevel = s.terminalLevel;
        // Copied under the lock and called after its release: the mutex is not recursive, so a
        // listener that logs or removes itself would otherwise deadlock.
        for (auto& [id, l] : s.listeners) listeners.push_back(l);
    }
    // Listeners come before the level test, so a capture still sees lines the terminal is set to
    // hide.
    for (auto& l : listeners) l(level, line);
    if (static_cast<int>(level) < static_cast<int>(minLevel)) return;
    const std::string shown = keep ? line : StripColorTags(line);
    const char* prefix = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    std::fprintf(out, "%s%s\n", prefix, shown.c_str());
    if (level != LogLevel::Info) std::fflush(out);
}

void Log::SetKeepColorTags(bool keep) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().keepTags = keep;
}

void Log::SetTerminalLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().terminalLevel = level;
}

int Log::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
}

namespace {
struct LiveCaptures {
    std::mutex mutex;
    std::vector<const LogCapture*> inOrder;  // oldest first
};
LiveCaptures& Live() {
    static LiveCaptures live;
    return live;
}
}  // namespace

LogCapture::LogCapture() {
    {
        std::lock_guard<std::mutex> lock(Live().mutex);
        Live().inOrder.push_back(this);
    }
    id_ = Log::AddListener([this](LogLevel level, const std::string& text) {
        bool innermost;
        {
            std::lock_guard<std::mutex> lock(Live().mutex);
            // With A made before B and both alive, a line is stored by both, marked true in B and
            // false in A.
            innermost = !Live().inOrder.empty() && Live().inOrder.back() == this;
        }
        lines_.push_back({level, text, innermost});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(id_);
    std::lock_guard<std::mutex> lock(Live().mutex);
    // Erased by value, not popped, because captures need not end in reverse order of creation.
    std::erase(Live().inOrder, this);
}

bool LogCapture::AnyAlive() {
    std::lock_guard<std::mutex> lock(Live().mutex);
    return !Live().inOrder.empty();
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

}  // namespace platform
