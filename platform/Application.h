// Device and application queries and actions on the current engine's backend.
#pragma once

#include "platform/Backend.h"
#include "platform/Math.h"

#include <string>
#include <vector>

namespace platform {

class Screen {
public:
    static int Width();
    static int Height();
    // The part of the screen free of notches and rounded corners, pixels, origin bottom-left.
    static Rect SafeArea();
    static ScreenOrientation Orientation();
    static float Dpi();
};

class Device {
public:
    static std::string Model();
};

// The engine's numbering of system languages (0 Afrikaans ... 10 English ... 41 ChineseTraditional, 42 Unknown,
// 43 Hindi).
enum class SystemLanguage {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6, Czech = 7,
    Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14, German = 15,
    Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
    Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29,
    Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
    Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
    Hindi = 43,
};

class Application {
public:
    // The system language as the engine's language number.
    static int SystemLanguage();
    // The number for a POSIX locale name such as "ar_EG.UTF-8" or "zh_TW" (Unknown when not listed).
    static int LanguageFromLocale(const std::string& locale);

    static int VersionCode();
    static std::string VersionName();

    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool KeepAwake();
    static void SetKeepAwake(bool keep);

    // Opens an https address, or one starting with an allowed prefix; anything else
    // is refused with an error line. Never goes through a shell. Returns whether it was opened.
    static bool OpenURL(const std::string& url);
    // Allows another address prefix (e.g. "market://details?id=") for OpenURL.
    static void AllowUrlPrefix(const std::string& prefix);
    static void ClearAllowedUrlPrefixes();

    // The desktop's language: the first non-empty one of LANGUAGE (its first
    // entry), LC_ALL, LC_MESSAGES and LANG; "C" and "POSIX" and nothing at all
    // mean English. The game's start hands it to the backend as the system language.
    static int LanguageFromEnvironment();
    // Hands an address to the desktop's opener (xdg-open) as one argument of a
    // spawned process, never through a shell. For window backends; call OpenURL instead.
    static bool LaunchDesktopOpener(const std::string& url);

    static void Vibrate();
    static bool IsHeadless();
    // The platform the build runs on, for build switches: "linux".
    static std::string PlatformName();
};

}  // namespace platform
