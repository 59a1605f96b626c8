// The cloud key-value store: 64-bit integers and booleans by key, mirrored to
// an outside service by synchronisation. Reads and writes answer at once from
// the store's local state; Synchronize() exchanges that state with the
// service and raises the completion event when the exchange has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CloudKeyValueStore {
public:
    CloudKeyValueStore() = default;
    virtual ~CloudKeyValueStore() = default;
    CloudKeyValueStore(const CloudKeyValueStore&) = delete;
    CloudKeyValueStore& operator=(const CloudKeyValueStore&) = delete;

    // Starts a synchronisation with the service; the completion event follows.
    virtual void Synchronize() = 0;

    // An absent key reads as 0.
    virtual std::int64_t GetLong(std::string_view key) const = 0;
    virtual void SetLong(std::string_view key, std::int64_t value) = 0;
    // An absent key reads as false.
    virtual bool GetBool(std::string_view key) const = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // Completion of a synchronisation: whether it reached the service.
    using SyncListener = std::function<void(bool isSuccess)>;
    // Returns an id for RemoveSyncListener.
    int AddSyncListener(SyncListener listener);
    void RemoveSyncListener(int id);

protected:
    // Calls every listener registered at this moment, in registration order.
    void RaiseSyncCompleted(bool isSuccess);

private:
    struct Entry {
        int id;
        SyncListener listener;
    };
    std::vector<Entry> _listeners;
    int _nextId = 1;
};

// A store that keeps its values in memory and has no service behind it:
// synchronisation succeeds at once, or, with auto-completion off, when the
// owner completes it (so a caller can test the order of start-up events).
class LocalCloudKeyValueStore final : public CloudKeyValueStore {
public:
    void Synchronize() override;

    std::int64_t GetLong(std::string_view key) const override;
    void SetLong(std::string_view key, std::int64_t value) override;
    bool GetBool(std::string_view key) const override;
    void SetBool(std::string_view key, bool value) override;
    bool HasKey(std::string_view key) const override;

    // Removes every key.
    void Clear() { _values.clear(); }
    std::size_t Count() const { return _values.size(); }

    // Auto-completion is on by default.
    void SetAutoComplete(bool isAutoComplete) { _isAutoComplete = isAutoComplete; }
    bool IsSyncPending() const { return _pendingSyncs > 0; }
    // Completes every pending synchronisation with the given outcome.
    void CompletePendingSync(bool isSuccess = true);
    int SyncCount() const { return _syncCount; }

private:
    // Booleans are kept as 0 and 1, so either reader sees the other's writes.
    std::map<std::string, std::int64_t, std::less<>> _values;
    bool _isAutoComplete = true;
    int _pendingSyncs = 0;
    int _syncCount = 0;
};

// The desktop's cloud copy: a file of its own ("cloud.json" in the data
// folder), apart from the preference file, so that wiping the preferences
// leaves the copy that restores the progress. Reads and writes answer from
// memory; Flush() replaces the file atomically when something changed, and a
// synchronisation flushes and then completes (its success is the flush's).
// A damaged file is logged and kept aside ("cloud.json.damaged-N"); the store
// then starts empty, as a never-written cloud would.
//
//   {"kind": "cloud", "values": {"ChallengeLevel": 40, "IsCanRead": 1, ...}}
class FileCloudKeyValueStore final : public CloudKeyValueStore {
public:
    static constexpr std::size_t MAX_FILE_BYTES = 1 << 20;

    explicit FileCloudKeyValueStore(std::string directory);

    void Synchronize() override;

    std::int64_t GetLong(std::string_view key) const override;
    void SetLong(std::string_view key, std::int64_t value) override;
    bool GetBool(std::string_view key) const override;
    void SetBool(std::string_view key, bool value) override;
    bool HasKey(std::string_view key) const override;

    // Writes the file when a value changed since the last write; true when it is current.
    bool Flush();
    bool IsDirty() const { return _isDirty; }
    std::string FilePath() const { return _directory + "/cloud.json"; }

private:
    void _Load();

    std::string _directory;
    std::map<std::string, std::int64_t, std::less<>> _values;
    bool _isDirty = false;
};

}  // namespace platform
