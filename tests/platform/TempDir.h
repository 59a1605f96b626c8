// A scratch folder removed at the end of the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace qmtest {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two random numbers in the name keep tests that run at the same time out of each other's
        // folders.
        path_ = std::filesystem::temp_directory_path() / ("qm_core_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }
    std::string Write(const std::string& relative, const std::string& bytes) const {
        auto full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes can be read once
        // Write returns. Binary mode keeps line ends unchanged.
        std::ofstream(full, std::ios::binary) << bytes;
        return full.string();
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(path_ / relative); }

private:
    std::filesystem::path path_;
};

}  // namespace qmtest
