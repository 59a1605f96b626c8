/*
 * Answers questions about the screen, device and application, mostly by asking the current
 * engine's backend, so those calls need a current engine. The language functions work from locale
 * text and environment variables instead. OpenURL checks an address against https and a
 * process-wide list of prefixes before passing it to the backend, and LaunchDesktopOpener starts
 * the desktop's opener as a separate process.
 */
#include "platform/Application.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {
// Looked up anew on each call, so no reference to an earlier engine's backend is kept.
Backend& B() { return Engine::Current().GetBackend(); }

// Created on first use, so prefixes can be added during static initialization. The list belongs to
// the process, not to an engine, and stays until it is cleared.
std::vector<std::string>& Prefixes() {
    static std::vector<std::string> prefixes;
    return prefixes;
}
}  // namespace

int Screen::Width() { return B().Device().screenWidth; }
int Screen::Height() { return B().Device().screenHeight; }
Rect Screen::SafeArea() {
    const DeviceState& d = B().Device();
    // Until a safe area is set, the whole screen counts as safe: 1080 by 1920 gives {0, 0, 1080,
    // 1920}.
    return d.safeAreaSet ? d.safeArea : Rect{0, 0, static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};
}
ScreenOrientation Screen::Orientation() { return B().Device().orientation; }
float Screen::Dpi() { return B().Device().dpi; }

std::string Device::Model() { return B().Device().deviceModel; }

int Application::SystemLanguage() { return B().Device().systemLanguage; }

// Reads the leading letters as the language and the letters after '_' or '-' as the region,
// ignoring case. "pt_BR.UTF-8" gives "pt" and "BR"; the encoding is never reached.
int Application::LanguageFromLocale(const std::string& locale) {
    std::string lang, region;
    std::size_t i = 0;
    while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
        lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++]))));
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
        ++i;
        while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
            region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i++]))));
    }
    using L = platform::SystemLanguage;
    if (lang == "zh") {
        // Chinese is the one language where the region matters. The search for "Hant" covers
        // script tags such as "zh-Hant", whose second part is not a region; it is case-sensitive.
        if (region == "TW" || region == "HK" || region == "MO" || locale.find("Hant") != std::string::npos)
            return static_cast<int>(L::ChineseTraditional);
        return static_cast<int>(L::ChineseSimplified);
    }
    // Several codes may share a language: "iw" is the older code for "he", and "in" for "id".
    static const std::map<std::string, L> table = {
        {"af", L::Afrikaans}, {"ar", L::Arabic},     {"eu", L::Basque},     {"be", L::Belarusian},
        {"bg", L::Bulgarian}, {"ca", L::Catalan},    {"cs", L::Czech},      {"da", L::Danish},
        {"nl", L::Dutch},     {"en", L::English},    {"et", L::Estonian},   {"fo", L::Faroese},
        {"fi", L::Finnish},   {"fr", L::French},     {"de", L::German},     {"el", L::Greek},
        {"he", L::Hebrew},    {"iw", L::Hebrew},     {"hu", L::Hungarian},  {"is", L::Icelandic},
        {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},   {"ja", L::Japanese},
        {"ko", L::Korean},    {"hi", L::Hindi},    {"lv", L::Latvian},    {"lt", L::Lithuanian}, {"nb", L::Norwegian},
        {"nn", L::Norwegian}, {"no", L::Norwegian},  {"pl", L::Polish},     {"pt", L::Portuguese},
        {"ro", L::Romanian},  {"ru", L::Russian},    {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"sh", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian},  {"es", L::Spanish},
        {"sv", L::Swedish},   {"th", L::Thai},       {"tr", L::Turkish},    {"uk", L::Ukrainian},
        {"vi", L::Vietnamese},
    };
    auto it = table.find(lang);
    return static_cast<int>(it == table.end() ? L::Unknown : it->second);
}

int Application::VersionCode() {
#ifdef QM_VERSION_CODE
    return QM_VERSION_CODE;
#else
    return 0;
#endif
}

std::string Application::VersionName() {
#ifdef QM_VERSION_NAME
    return QM_VERSION_NAME;
#else
    return "0";
#endif
}

int Application::TargetFrameRate() { return B().TargetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { B().SetTargetFrameRate(fps); }
bool Application::KeepAwake() { return B().Device().keepAwake; }
void Application::SetKeepAwake(bool keep) { B().Device().keepAwake = keep; }

void Application::AllowUrlPrefix(const std::string& prefix) {
    // An empty prefix would match every address, so it is ignored, as are duplicates.
    if (!prefix.empty() && std::find(Prefixes().begin(), Prefixes().end(), prefix) == Prefixes().end())
        Prefixes().push_back(prefix);
}
void Application::ClearAllowedUrlPrefixes() { Prefixes().clear(); }

bool Application::OpenURL(const std::string& url) {
    // Control characters and spaces rule out an address even if a configured prefix matches. The
    // unsigned cast keeps UTF-8 bytes from turning negative and being taken for control
    // characters.
    bool controlFree = std::none_of(url.begin(), url.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == ' ';
    });
    auto startsWith = [&](const std::string& p) { return url.size() > p.size() && url.compare(0, p.size(), p) == 0; };
    bool allowed = controlFree && startsWith("https://");
    for (const auto& p : Prefixes()) allowed = allowed || (controlFree && startsWith(p));
    if (!allowed) {
        Log::Error("[Application] OpenURL(): Refused to open \"" + Log::StripControlCharacters(url) +
                   "\": only https and configured addresses are opened.");
        return false;
    }
    B().OpenURL(url);
    // True means the address was handed to the backend, not that a page opened.
    return true;
}

// Takes the first variable with a usable value: LANGUAGE "ru_RU:en" gives Russian whatever LANG
// says. A language missing from the table returns Unknown without trying the next variable;
// English is the answer when nothing is set.
int Application::LanguageFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string locale(v);
        // LANGUAGE is a priority list ("ru:en"): its first entry counts.
        locale = locale.substr(0, locale.find(':'));
        if (locale.empty()) continue;
        // Cuts off encoding and modifier, so "C.UTF-8" is recognized as the plain C locale.
        std::string bare = locale.substr(0, locale.find_first_of(".@"));
        if (bare == "C" || bare == "POSIX") return static_cast<int>(platform::SystemLanguage::English);
        return LanguageFromLocale(locale);
    }
    return static_cast<int>(platform::SystemLanguage::English);
}

bool Application::LaunchDesktopOpener(const std::string& url) {
    // argv needs writable strings, hence this copy and the array for the program name. No shell
    // command is built here, so the address arrives as a single argument.
    std::string arg = url;
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Silences the opener, whose messages would otherwise mix with the game's own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error("[Application] OpenURL(): Could not start the desktop's address opener.");
        return false;
    }
    // Openers finish quickly; earlier ones are reaped here without waiting.
    static std::vector<pid_t> children;
    children.push_back(pid);
    // waitpid with WNOHANG returns 0 while a child still runs, so those stay listed for the next
    // call. A finished child is reaped and dropped, and one that gives an error is dropped too.
    // Without this, finished openers would remain as zombies.
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                   children.end());
    return true;
}

void Application::Vibrate() { B().Vibrate(); }
bool Application::IsHeadless() { return B().IsHeadless(); }
std::string Application::PlatformName() { return "linux"; }

}  // namespace platform
