// A resource root of its own for the content tests: templates, materials,
// sprites, sounds and configuration assets written into a temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/Engine.h"
#include "platform/GraphicTexture.h"
#include "platform/Preferences.h"

namespace contenttest {

// Every folder made by TempFolder, removed when the test program ends (the
// resource roots that a fixture keeps for the whole run included).
class TempFolders {
public:
    static TempFolders& Made() {
        static TempFolders made;
        return made;
    }
    void Add(const std::filesystem::path& dir) { _dirs.push_back(dir); }
    ~TempFolders() {
        for (const auto& dir : _dirs) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }

private:
    std::vector<std::filesystem::path> _dirs;
};

inline std::filesystem::path TempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("qm_content_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TempFolders::Made().Add(dir);
    return dir;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A silent 8-bit mono WAV of `samples` samples at 8 kHz.
inline void WriteWav(const std::filesystem::path& file, std::uint32_t samples) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    out << "data";
    u32(samples);
    for (std::uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>(128));
}

inline void WritePicture(const std::filesystem::path& file, int w, int h) {
    std::filesystem::create_directories(file.parent_path());
    std::vector<platform::Color32> px(static_cast<std::size_t>(w * h), platform::Color32{200, 100, 50, 255});
    platform::WritePNG(file.string(), w, h, px);
}

inline platform::EngineOptions OptionsWithRoot(const std::filesystem::path& root) {
    platform::EngineOptions o;
    o.resourceRoot = root.string();
    return o;
}

}  // namespace contenttest
