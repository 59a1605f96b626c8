#include "platform/CloudKeyValueStore.h"

#include <algorithm>

namespace platform {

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
        if (entry.listener) entry.listener(isSuccess);
    }
}

void LocalCloudKeyValueStore::Synchronize() {
    ++_syncCount;
    if (_isAutoComplete) {
        RaiseSyncCompleted(true);
        return;
    }
    ++_pendingSyncs;
}

void LocalCloudKeyValueStore::CompletePendingSync(bool isSuccess) {
    while (_pendingSyncs > 0) {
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

}  // namespace platform
