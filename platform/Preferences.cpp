/*
 * Keeps typed values by key in memory and persists them as one checksummed JSON file with a backup
 * beside it. The setters change only the map and mark it dirty; the disk is written by Flush(),
 * which fills a temporary file, makes the current file the backup and renames the temporary one
 * into place. The constructor runs Load(), which reads the main file, falls back to the backup,
 * and otherwise starts empty. mainDamaged_ links the two: it tells Flush() that a bad file still
 * holds the main name and must not replace the backup.
 */
#include "platform/Preferences.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// ---------------------------------------------------------------- values

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    // A key holds one value of one type and nothing is converted: after SetInt("volume", 1),
    // GetFloat("volume", 0.5f) returns 0.5. The other getters work the same way.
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
    if (!std::isfinite(value)) {
        // JSON has no NaN or infinity: stored, it would come back as nothing.
        Log::Error("[PreferenceStore] SetFloat(): \"" + Log::StripControlCharacters(key) + "\" = " +
                   std::to_string(value) + " is not a finite number; the key keeps its value.");
        return;
    }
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

// Table-driven CRC-32, low bit first: each table entry is the remainder for one byte value, so the
// loop takes a byte per step. An empty input gives 0. Any change to the result makes files already
// written fail the checksum in ReadFile().
std::uint32_t Crc32(std::string_view data) {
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

// Succeeds only when every byte was written and both the sync and the close worked. Flush()
// renames the file afterwards; without the sync, a power loss could leave the main name on
// incomplete data. A newly created file is readable and writable by its owner alone.
bool WriteAllAndSync(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the loop advances by what it took; an
        // interrupted call is repeated.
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
    // close() stands first in the expression so that it runs even when the sync failed.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// A rename changes the directory, so the directory needs its own sync for the new name to survive
// a power loss. This is best effort: a failure is not reported.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

// The first variable that is set and not empty wins. QM_DATA_DIR is used as it is, the other two
// get a subfolder, and without any of them the path is relative to the working directory.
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
    // Each type gets its own section, so reading back need not guess it from a JSON number. A
    // float widens to double exactly and narrows back to the same value.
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

// A missing file returns false with `damaged` unset; any other failure returns false with it set.
// The flag is raised early and lowered only at the end, and `why` is set ahead of the checks it
// names, so every early return reports correctly. `out` is assigned only on success, so a failed
// read leaves the caller's map alone.
bool FilePreferenceStore::ReadFile(const std::string& path, std::map<std::string, Value>& out, bool& damaged,
                                   std::string& why) const {
    damaged = false;
    std::string bytes;
    FileReadResult read = ReadRegularFile(path, kMaxFileBytes, bytes, &why);
    if (read == FileReadResult::Missing) return false;
    damaged = true;
    if (read != FileReadResult::Ok) return false;
    why = "bad header";
    const std::size_t magicLen = sizeof(kMagic) - 1;
    // The magic is 10 characters, then come 8 checksum digits and a newline, so the newline sits
    // at index 18 and the payload begins at 19.
    if (bytes.size() < magicLen + 9 || bytes.compare(0, magicLen, kMagic) != 0 || bytes[magicLen + 8] != '\n')
        return false;
    std::string crcText = bytes.substr(magicLen, 8);
    std::string_view payload = std::string_view(bytes).substr(magicLen + 9);
    char* end = nullptr;
    unsigned long crc = std::strtoul(crcText.c_str(), &end, 16);
    why = "bad checksum";
    if (end != crcText.c_str() + 8 || crc != Crc32(payload)) return false;
    // int, float and string sections of values: three levels at most.
    why = "bad JSON";
    std::optional<nlohmann::json> parsed = json::TryParse(payload, json::Limits{kMaxFileBytes, 3});
    if (!parsed || !parsed->is_object()) return false;
    const nlohmann::json& doc = *parsed;
    std::map<std::string, Value> values;
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = doc.find(name);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    };
    const nlohmann::json* ints = section("int");
    const nlohmann::json* floats = section("float");
    const nlohmann::json* strings = section("string");
    if (!ints || !floats || !strings) return false;
    for (const auto& [k, v] : ints->items()) {
        if (v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX)
            values[k] = static_cast<int>(v.get<std::int64_t>());
        else
            Log::Error("[PreferenceStore] Load(): the value of \"" + Log::StripControlCharacters(k) +
                       "\" is not a 32-bit whole number; the key reads its default.");
    }
    for (const auto& [k, v] : floats->items()) {
        double d = v.is_number() ? v.get<double>() : NAN;
        // A double such as 1e39 is finite but beyond the float range, so it is dropped before the
        // cast. Only that key is lost; the rest of the file still loads.
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))
            values[k] = static_cast<float>(d);
        else
            Log::Error("[PreferenceStore] Load(): the value of \"" + Log::StripControlCharacters(k) +
                       "\" is not a finite float; the key reads its default.");
    }
    for (const auto& [k, v] : strings->items())
        if (v.is_string()) values[k] = v.get<std::string>();
    out = std::move(values);
    damaged = false;
    return true;
}

// Moves the damaged main file to a numbered name and returns the phrase that Load() puts into its
// log line. A file larger than kMaxDamagedBytes is deleted instead. lstat() looks at a symbolic
// link itself, not its target, and anything but a regular file counts as 0 bytes.
std::string FilePreferenceStore::KeepDamagedAside() {
    struct stat st;
    const std::uint64_t size =
        ::lstat(FilePath().c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    if (size > kMaxDamagedBytes) {
        if (::unlink(FilePath().c_str()) == 0)
            return "it was removed, being larger than the " + std::to_string(kMaxDamagedBytes) +
                   " bytes kept of damaged copies";
        return std::string("it could not be removed (") + std::strerror(errno) + ")";
    }
    // The copies already kept, by number, and what they weigh together.
    std::vector<std::pair<int, std::uint64_t>> kept;
    std::uint64_t total = 0;
    const std::string prefix = "preferences.json.damaged-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        // The name is rebuilt from the number further down, so a leading zero is refused: "007"
        // would come back as "7", another file. The limit of three digits keeps stoi in range.
        if (digits[0] == '0' || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string copy = directory_ + "/" + name;
        if (::lstat(copy.c_str(), &st) != 0) continue;
        std::uint64_t bytes = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
        kept.emplace_back(std::stoi(digits), bytes);
        total += bytes;
    }
    std::sort(kept.begin(), kept.end());
    std::size_t drop = 0;
    // Drops copies until the new file fits the byte limit and one place is free under the count
    // limit. The byte condition can always be met, since a file too large on its own was handled
    // above.
    while (drop < kept.size() &&
           (total + size > kMaxDamagedBytes || kept.size() - drop >= static_cast<std::size_t>(kMaxDamagedFiles))) {
        std::filesystem::remove_all(FilePath() + ".damaged-" + std::to_string(kept[drop].first), ec);
        total -= kept[drop].second;
        ++drop;
    }
    int number = 1;
    for (;; ++number) {
        bool taken = std::any_of(kept.begin() + static_cast<std::ptrdiff_t>(drop), kept.end(),
                                 [&](const auto& k) { return k.first == number; });
        if (!taken) break;
    }
    std::string aside = FilePath() + ".damaged-" + std::to_string(number);
    if (::rename(FilePath().c_str(), aside.c_str()) != 0)
        return std::string("it could not be kept aside (") + std::strerror(errno) + ")";
    return "it was kept as \"" + aside + "\"";
}

// Returns true when the values came from the main file or the backup. With neither present, as on
// a first start, it returns false and logs nothing.
bool FilePreferenceStore::Load() {
    values_.clear();
    recovered_ = false;
    mainDamaged_ = false;
    if (Exists(TempPath())) {
        // A flush that never reached its rename: the file it was replacing is still the last flushed one.
        ::unlink(TempPath().c_str());
    }
    bool damaged = false;
    std::string why;
    if (ReadFile(FilePath(), values_, damaged, why)) return true;
    std::string fate;
    if (damaged) {
        fate = KeepDamagedAside();
        // Still there when the move failed; Flush() then overwrites it without making it the
        // backup.
        mainDamaged_ = Exists(FilePath());
    }
    bool backupDamaged = false;
    std::string backupWhy;
    const bool backup = ReadFile(BackupPath(), values_, backupDamaged, backupWhy);
    std::string outcome = backup ? "the last good copy is used."
                          : backupDamaged ? "the backup is damaged as well (" + backupWhy + "); the store starts empty."
                                          : "there is no backup; the store starts empty.";
    if (damaged) {
        Log::Error("[PreferenceStore] Load(): The preference file \"" + FilePath() + "\" is damaged (" +
                   Log::StripControlCharacters(why) + "); " + fate + ", and " + outcome);
    } else if (backup || backupDamaged) {
        const std::string line = "[PreferenceStore] Load(): The preference file is missing; " + outcome;
        if (backup) {
            Log::Warning(line);
        } else {
            Log::Error(line);
        }
    }
    if (backup) {
        recovered_ = true;
        return true;
    }
    values_.clear();
    return false;
}

bool FilePreferenceStore::Flush() {
    // Unchanged values are still written when the main file is absent or damaged, so a flush after
    // recovery from the backup restores it.
    if (!dirty_ && Exists(FilePath()) && !mainDamaged_) return true;
    const std::string bytes = Serialize();
    if (bytes.size() > kMaxFileBytes) {
        // It could not be read back: the file on disk stays the last one that can.
        Log::Error("[PreferenceStore] Flush(): The preferences take " + std::to_string(bytes.size()) +
                   " bytes, more than the " + std::to_string(kMaxFileBytes) + " a preference file may hold; \"" +
                   FilePath() + "\" is left as it was.");
        return false;
    }
    if (!WriteAllAndSync(TempPath(), bytes)) {
        Log::Error("[PreferenceStore] Flush(): Could not write \"" + TempPath() + "\": " + std::strerror(errno));
        ::unlink(TempPath().c_str());
        return false;
    }
    // Ends one flush at the chosen stage, as if the process had stopped there, then resets so that
    // the next runs through. The temporary file stays on disk, where Load() removes it.
    if (crashAfter_ == FlushStage::AfterTempWrite) {
        crashAfter_ = FlushStage::None;
        return false;
    }
    // Keep the file being replaced as the backup (a hard link costs no copy),
    // unless it is a damaged file that could not be moved aside.
    if (Exists(FilePath()) && !mainDamaged_) {
        // link() fails when its target exists, so a leftover is removed first. Linking to a side
        // name and renaming that over the backup replaces it in one step; linking straight to the
        // backup would need the old one deleted beforehand, leaving a moment without any.
        const std::string linkTmp = BackupPath() + ".tmp";
        ::unlink(linkTmp.c_str());
        bool linked = ::link(FilePath().c_str(), linkTmp.c_str()) == 0;
        if (!linked) {
            // No hard links here: a copy, written and synced like the main file.
            std::string current;
            linked = ReadRegularFile(FilePath(), kMaxFileBytes, current) == FileReadResult::Ok &&
                     WriteAllAndSync(linkTmp, current);
            if (!linked) ::unlink(linkTmp.c_str());
        }
        if (linked) ::rename(linkTmp.c_str(), BackupPath().c_str());
    }
    if (crashAfter_ == FlushStage::AfterBackup) {
        crashAfter_ = FlushStage::None;
        return false;
    }
    // The rename replaces the main file in one step, so a reader finds the old content or the new,
    // not a part. dirty_ is cleared only after it, so a failed flush leaves the changes marked for
    // the next.
    if (::rename(TempPath().c_str(), FilePath().c_str()) != 0) {
        Log::Error("[PreferenceStore] Flush(): Could not replace \"" + FilePath() + "\": " + std::strerror(errno));
        ::unlink(TempPath().c_str());
        return false;
    }
    SyncDirectory(directory_);
    dirty_ = false;
    mainDamaged_ = false;
    if (crashAfter_ == FlushStage::AfterRename) {
        crashAfter_ = FlushStage::None;
        return false;
    }
    return true;
}

}  // namespace platform
