/*
 * Reads and writes whole files and, on top of that, JSON documents with a kind and named sections.
 * Saving goes through a temporary file that replaces the target in one step. Loading checks size,
 * shape and the caller's own reader, and moves a rejected file aside so that a later save does not
 * overwrite it.
 */
#include "platform/ServiceFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Log.h"
#include "platform/Preferences.h"

namespace platform::ServiceFiles {

std::string DataDirectory() { return FilePreferenceStore::DefaultDirectory(); }

// An empty result has two meanings, told apart by `isDamaged`: true when the file is too large or
// its size cannot be read, false when it is absent or cannot be opened.
std::optional<std::string> Read(const std::string& path, std::size_t maxBytes, bool* isDamaged) {
    if (isDamaged != nullptr) *isDamaged = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) {
        Log::Error("[ServiceFiles] Read(): \"" + path + "\" is larger than " + std::to_string(maxBytes) +
                   " bytes; it is not read.");
        if (isDamaged != nullptr) *isDamaged = true;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteAtomically(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().empty() ? std::string(".") : target.parent_path().string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Kept beside the target because rename() cannot move a file to another file system.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        // A write may take only part of the bytes: if 6 of 10 are taken, the loop goes on with the
        // last 4. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (fd >= 0) {
        // The data must reach the disk before the rename makes it visible under the real name.
        // `ok` stands last so that both calls run even after a failed write.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("[ServiceFiles] WriteAtomically(): Could not write \"" + path + "\": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a power loss. The result is ignored,
    // since the new file is already in place.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Takes the first free number from 1 to 999: if ".damaged-1" exists, the file becomes
// ".damaged-2". Returns the unchanged path when the rename fails or no number is free.
std::string KeepAside(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(path, aside, ec);
        return ec ? path : aside;
    }
    return path;
}

// Returns true for an accepted document and also for an absent file, which is a normal first
// start. `read` runs only once the kind and sections fit, and its false counts as damage.
bool LoadDocument(const std::string& path, std::string_view kind, const std::vector<std::string>& sections,
                  std::size_t maxBytes, std::string_view what, const std::function<bool(const nlohmann::json&)>& read) {
    bool isDamaged = false;
    const auto bytes = Read(path, maxBytes, &isDamaged);
    if (!bytes && !isDamaged) return true;
    if (bytes) {
        // With exceptions off, malformed text gives a discarded value, which is not an object and
        // so fails the shape test.
        const nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
        bool isShaped = doc.is_object() && doc.value("kind", std::string()) == kind;
        for (const auto& section : sections)
            isShaped = isShaped && doc.contains(section) && doc.at(section).is_object();
        isDamaged = !isShaped || !read(doc);
    }
    if (!isDamaged) return true;
    const std::string aside = KeepAside(path);
    Log::Error("[ServiceFiles] Load(): The " + std::string(what) + " \"" + path + "\" is damaged; it was kept as \"" +
               aside + "\" and the " + std::string(what) + " starts empty.");
    return false;
}

bool SaveDocument(const std::string& path, const nlohmann::json& document) {
    // Invalid UTF-8 is replaced in the output; the default handler would throw.
    return WriteAtomically(path, document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace platform::ServiceFiles
