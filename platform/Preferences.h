// The key-value preference store: int, float and string values by key, read
// with a default, written in memory, and made durable by an explicit Flush.
//
// FilePreferenceStore keeps one file in the user's data folder. A flush writes
// a temporary file, syncs it, keeps the previous good file as a backup, renames
// the temporary over the file and syncs the folder, so whatever was flushed
// last survives the process dying at any moment. A damaged file is logged, kept
// aside and the store starts from the backup.
//
// Floats must be finite: a NaN or an infinity is refused with an error line
// and the key keeps what it held (its default when it held nothing). The file
// is at most kMaxFileBytes; a larger one is damaged, and a flush that would
// write one fails. The damaged copies kept aside hold at most
// kMaxDamagedBytes together (the lowest-numbered go first) and 999 files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Makes every value set so far durable. Returns false (and logs) on failure;
    // the values stay in memory and the next flush tries again.
    virtual bool Flush() = 0;

    using Value = std::variant<int, float, std::string>;
    const std::map<std::string, Value>& Values() const { return values_; }

protected:
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

// Values live only for the store's life (tests).
class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool Flush() override {
        ++flushCount_;
        dirty_ = false;
        return true;
    }
    int FlushCount() const { return flushCount_; }

private:
    int flushCount_ = 0;
};

class FilePreferenceStore final : public PreferenceStore {
public:
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr std::size_t kMaxDamagedBytes = 8u << 20;
    static constexpr int kMaxDamagedFiles = 999;

    // The folder holding the store: $QM_DATA_DIR, else $XDG_DATA_HOME/quillmere,
    // else $HOME/.local/share/quillmere.
    static std::string DefaultDirectory();

    // Opens (creating the folder when needed) and reads the store in `directory`.
    explicit FilePreferenceStore(std::string directory = DefaultDirectory());

    bool Flush() override;

    const std::string& Directory() const { return directory_; }
    std::string FilePath() const;    // "<dir>/preferences.json"
    std::string BackupPath() const;  // previous good file
    std::string TempPath() const;    // being written

    // Stages of a flush, for tests that simulate the process dying inside one.
    enum class FlushStage { None, AfterTempWrite, AfterBackup, AfterRename };
    // The next flush stops right after `stage` as if the process had died there.
    void SimulateCrashAfter(FlushStage stage) { crashAfter_ = stage; }

    // Whether the last load had to fall back (damaged or missing main file).
    bool RecoveredFromBackup() const { return recovered_; }

private:
    bool Load();
    // The values of one file; false when it is missing (damaged stays false) or
    // unreadable (damaged true, `why` the reason).
    bool ReadFile(const std::string& path, std::map<std::string, Value>& out, bool& damaged, std::string& why) const;
    // Moves the damaged main file aside within the caps; the text of what became of it.
    std::string KeepDamagedAside();
    std::string Serialize() const;

    std::string directory_;
    FlushStage crashAfter_ = FlushStage::None;
    bool recovered_ = false;
    // The main file is damaged and could not be moved aside: the next flush
    // replaces it without making it the backup.
    bool mainDamaged_ = false;
};

}  // namespace platform
