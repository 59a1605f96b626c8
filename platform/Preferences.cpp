#include "platform/Preferences.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// ---------------------------------------------------------------- values

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}
void PreferenceStore::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

// ---------------------------------------------------------------- file store

namespace {

const char kMagic[] = "QMPREFS 1 ";

std::uint32_t Crc32(const std::string& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : data) crc = table[(crc ^ ch) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool WriteAllAndSync(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

std::string FilePreferenceStore::DefaultDirectory() {
    if (const char* d = std::getenv("QM_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quillmere";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/quillmere";
    return "quillmere-data";
}

FilePreferenceStore::FilePreferenceStore(std::string directory) : directory_(std::move(directory)) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) Log::Error("[PreferenceStore] Open(): Could not create the folder \"" + directory_ + "\": " + ec.message());
    Load();
}

std::string FilePreferenceStore::FilePath() const { return directory_ + "/preferences.json"; }
std::string FilePreferenceStore::BackupPath() const { return directory_ + "/preferences.json.bak"; }
std::string FilePreferenceStore::TempPath() const { return directory_ + "/preferences.json.tmp"; }

std::string FilePreferenceStore::Serialize() const {
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   strings = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
        if (const float* f = std::get_if<float>(&value)) floats[key] = static_cast<double>(*f);
        if (const std::string* s = std::get_if<std::string>(&value)) strings[key] = *s;
    }
    nlohmann::json doc = {{"int", ints}, {"float", floats}, {"string", strings}};
    std::string payload = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(payload));
    return std::string(kMagic) + crc + "\n" + payload;
}

bool FilePreferenceStore::ReadFile(const std::string& path, std::map<std::string, Value>& out, bool& damaged) const {
    damaged = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    damaged = true;
    const std::size_t magicLen = sizeof(kMagic) - 1;
    if (bytes.size() < magicLen + 9 || bytes.compare(0, magicLen, kMagic) != 0 || bytes[magicLen + 8] != '\n')
        return false;
    std::string crcText = bytes.substr(magicLen, 8);
    std::string payload = bytes.substr(magicLen + 9);
    char* end = nullptr;
    unsigned long crc = std::strtoul(crcText.c_str(), &end, 16);
    if (end != crcText.c_str() + 8 || crc != Crc32(payload)) return false;
    nlohmann::json doc = nlohmann::json::parse(payload, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    std::map<std::string, Value> values;
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = doc.find(name);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    };
    const nlohmann::json* ints = section("int");
    const nlohmann::json* floats = section("float");
    const nlohmann::json* strings = section("string");
    if (!ints || !floats || !strings) return false;
    for (const auto& [k, v] : ints->items())
        if (v.is_number_integer()) values[k] = v.get<int>();
    for (const auto& [k, v] : floats->items())
        if (v.is_number()) values[k] = static_cast<float>(v.get<double>());
    for (const auto& [k, v] : strings->items())
        if (v.is_string()) values[k] = v.get<std::string>();
    out = std::move(values);
    damaged = false;
    return true;
}

bool FilePreferenceStore::Load() {
    values_.clear();
    recovered_ = false;
    if (Exists(TempPath())) {
        // A flush that never reached its rename: the file it was replacing is still the last flushed one.
        ::unlink(TempPath().c_str());
    }
    bool damaged = false;
    if (ReadFile(FilePath(), values_, damaged)) return true;
    if (damaged) {
        std::string aside;
        for (int n = 1; n < 1000; ++n) {
            aside = FilePath() + ".damaged-" + std::to_string(n);
            if (!Exists(aside)) break;
        }
        if (::rename(FilePath().c_str(), aside.c_str()) != 0) aside = FilePath();
        Log::Error("[PreferenceStore] Load(): The preference file \"" + FilePath() + "\" is damaged; it was kept as \"" +
                   aside + "\" and the last good copy is used.");
    }
    bool backupDamaged = false;
    if (ReadFile(BackupPath(), values_, backupDamaged)) {
        recovered_ = true;
        if (!damaged) Log::Warning("[PreferenceStore] Load(): The preference file is missing; the last good copy is used.");
        return true;
    }
    values_.clear();
    if (backupDamaged) Log::Error("[PreferenceStore] Load(): The backup preference file is damaged as well; starting empty.");
    return false;
}

bool FilePreferenceStore::Flush() {
    if (!dirty_ && Exists(FilePath())) return true;
    const std::string bytes = Serialize();
    if (!WriteAllAndSync(TempPath(), bytes)) {
        Log::Error("[PreferenceStore] Flush(): Could not write \"" + TempPath() + "\": " + std::strerror(errno));
        ::unlink(TempPath().c_str());
        return false;
    }
    if (crashAfter_ == FlushStage::AfterTempWrite) {
        crashAfter_ = FlushStage::None;
        return false;
    }
    // Keep the file being replaced as the backup (a hard link costs no copy).
    if (Exists(FilePath())) {
        const std::string linkTmp = BackupPath() + ".tmp";
        ::unlink(linkTmp.c_str());
        bool linked = ::link(FilePath().c_str(), linkTmp.c_str()) == 0;
        if (!linked) {
            // No hard links here: a copy, written and synced like the main file.
            std::ifstream in(FilePath(), std::ios::binary);
            const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            linked = in.is_open() && WriteAllAndSync(linkTmp, current);
            if (!linked) ::unlink(linkTmp.c_str());
        }
        if (linked) ::rename(linkTmp.c_str(), BackupPath().c_str());
    }
    if (crashAfter_ == FlushStage::AfterBackup) {
        crashAfter_ = FlushStage::None;
        return false;
    }
    if (::rename(TempPath().c_str(), FilePath().c_str()) != 0) {
        Log::Error("[PreferenceStore] Flush(): Could not replace \"" + FilePath() + "\": " + std::strerror(errno));
        ::unlink(TempPath().c_str());
        return false;
    }
    SyncDirectory(directory_);
    dirty_ = false;
    if (crashAfter_ == FlushStage::AfterRename) {
        crashAfter_ = FlushStage::None;
        return false;
    }
    return true;
}

}  // namespace platform
