// Shared by the fuzz targets: the input as text, a quiet log, a scratch
// folder of the process, one headless engine for every input, and a check
// that stops the run the way a sanitizer finding does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Error lines of refused inputs are the normal case here: nothing reaches
// the terminal unless QM_FUZZ_LOG is set.
inline void QuietLog() {
    static const bool once = [] {
        if (std::getenv("QM_FUZZ_LOG") == nullptr) platform::Log::SetTerminalLevel(static_cast<platform::LogLevel>(3));
        return true;
    }();
    (void)once;
}

// A folder of this process, removed at exit: in memory (/dev/shm) where there
// is one, so that the preference store's syncs cost nothing, else under the
// system's temporary folder.
inline const std::string& ScratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::error_code ec;
            const std::filesystem::path parent = ::access("/dev/shm", W_OK) == 0
                                                     ? std::filesystem::path("/dev/shm")
                                                     : std::filesystem::temp_directory_path(ec);
            std::string pattern = (parent / "qm_fuzz_XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The headless engine every input of the process runs in; its resource root
// is the scratch folder's "resources".
inline platform::Engine& SharedEngine() {
    static platform::Engine* engine = [] {
        QuietLog();
        platform::EngineOptions options;
        options.resourceRoot = ScratchFolder() + "/resources";
        std::filesystem::create_directories(options.resourceRoot);
        auto* made = new platform::Engine(std::move(options));
        if (made->Headless() != nullptr) made->Headless()->SetScreenSize(1080, 1920);
        return made;
    }();
    return *engine;
}

// Destroys every root of the active scene, so that one input leaves nothing to the next.
inline void ClearScene(platform::Engine& engine) {
    const auto roots = engine.ActiveScene().Roots();
    for (platform::GameObject* root : roots) engine.Destroy(root);
    engine.Step();
}

}  // namespace fuzz

// A property of the code under test that must hold for every input.
#define FUZZ_CHECK(condition)                                                             \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)
