/*
 * Implements the listener list shared by the stores and two stores that keep their values in a
 * map. One lives in memory only and can hold its synchronisations back until they are completed by
 * hand. The other loads a JSON file once on construction, marks itself dirty when a value really
 * changes, and writes in Flush, which Synchronize runs before it tells the listeners.
 */
#include "platform/CloudKeyValueStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/ServiceFiles.h"

namespace platform {

// Ids count up and are not reused after a removal, so an outdated id cannot remove someone else's
// listener.
int CloudKeyValueStore::AddSyncListener(SyncListener listener) {
    const int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void CloudKeyValueStore::RemoveSyncListener(int id) {
    std::erase_if(_listeners, [id](const Entry& entry) { return entry.id == id; });
}

void CloudKeyValueStore::RaiseSyncCompleted(bool isSuccess) {
    // A listener may add or remove listeners; call a snapshot.
    const std::vector<Entry> snapshot = _listeners;
    for (const auto& entry : snapshot) {
        // Calling an empty std::function would throw, so empty listeners are passed over.
        if (entry.listener) entry.listener(isSuccess);
    }
}

void LocalCloudKeyValueStore::Synchronize() {
    ++_syncCount;
    if (_isAutoComplete) {
        // The listeners run inside this call, before Synchronize returns to its caller.
        RaiseSyncCompleted(true);
        return;
    }
    ++_pendingSyncs;
}

void LocalCloudKeyValueStore::CompletePendingSync(bool isSuccess) {
    while (_pendingSyncs > 0) {
        // Counted down before the event, so during the last one IsSyncPending() already reads
        // false. Each held synchronisation raises its own event: three pending give three calls
        // per listener.
        --_pendingSyncs;
        RaiseSyncCompleted(isSuccess);
    }
}

std::int64_t LocalCloudKeyValueStore::GetLong(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? 0 : it->second;
}

void LocalCloudKeyValueStore::SetLong(std::string_view key, std::int64_t value) {
    _values.insert_or_assign(std::string(key), value);
}

bool LocalCloudKeyValueStore::GetBool(std::string_view key) const { return GetLong(key) != 0; }

void LocalCloudKeyValueStore::SetBool(std::string_view key, bool value) { SetLong(key, value ? 1 : 0); }

bool LocalCloudKeyValueStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

// ---- FileCloudKeyValueStore -------------------------------------------------------

FileCloudKeyValueStore::FileCloudKeyValueStore(std::string directory) : _directory(std::move(directory)) { _Load(); }

void FileCloudKeyValueStore::_Load() {
    // Filled apart and moved in only after the whole document was accepted, so a bad entry cannot
    // leave half the values loaded. One value such as 1.5 or true rejects the document; booleans
    // have to be stored as 0 or 1.
    std::map<std::string, std::int64_t, std::less<>> values;
    const bool isRead = ServiceFiles::LoadDocument(FilePath(), "cloud", {"values"}, MAX_FILE_BYTES, "cloud copy",
                                                   [&values](const nlohmann::json& doc) {
                                                       for (const auto& [key, value] : doc.at("values").items()) {
                                                           if (!value.is_number_integer()) return false;
                                                           values[key] = value.get<std::int64_t>();
                                                       }
                                                       return true;
                                                   });
    if (isRead) _values = std::move(values);
}

bool FileCloudKeyValueStore::Flush() {
    if (!_isDirty) return true;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : _values) values[key] = value;
    // A failed save returns with the dirty flag still set, so the next Flush tries again.
    if (!ServiceFiles::SaveDocument(FilePath(), {{"kind", "cloud"}, {"values", values}})) return false;
    _isDirty = false;
    return true;
}

void FileCloudKeyValueStore::Synchronize() { RaiseSyncCompleted(Flush()); }

std::int64_t FileCloudKeyValueStore::GetLong(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? 0 : it->second;
}

void FileCloudKeyValueStore::SetLong(std::string_view key, std::int64_t value) {
    const auto it = _values.find(key);
    // Writing the value already held keeps the store clean and saves a file write. Setting an
    // absent key to 0 does count as a change, since HasKey then turns true.
    if (it != _values.end() && it->second == value) return;
    _values.insert_or_assign(std::string(key), value);
    _isDirty = true;
}

bool FileCloudKeyValueStore::GetBool(std::string_view key) const { return GetLong(key) != 0; }

void FileCloudKeyValueStore::SetBool(std::string_view key, bool value) { SetLong(key, value ? 1 : 0); }

bool FileCloudKeyValueStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

}  // namespace platform
