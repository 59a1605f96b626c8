// Build and debug switches of the framework. Plain static flags: the boot
// component overwrites some at start, the localization layer the two
// localization switches at its first use.
#pragma once

class MyCompileFlag {
public:
    MyCompileFlag() = delete;

    static inline bool ENGINE_2022_2_OR_NEWER = true;
    static inline bool ENGINE_STANDALONE = false;
    static inline bool ENGINE_WEBGL = false;
    static inline bool ENGINE_ANDROID = false;
    static inline bool ENGINE_IOS = false;
    static inline bool USE_MY_LOCALIZATION_ARABIC = false;
    static inline bool USE_MY_LOCALIZATION_KHMER = false;
    static inline bool DISABLE_MY_LOGGER_ALL = false;
    static inline bool DISABLE_MY_LOGGER_INFO = false;
    static inline bool DISABLE_MY_LOGGER_WARNING = false;
    static inline bool DISABLE_MY_LOGGER_ERROR = false;
    static inline bool DEBUG_MY_SOUND = false;
    static inline bool DEBUG_MY_UI = false;
};
