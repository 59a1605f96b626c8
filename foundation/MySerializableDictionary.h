// A dictionary stored as a list of key and value entries. The run-time map
// is rebuilt from the entries after loading (and by SyncEntries); it is never
// written back into the entries. A key that occurs twice among the entries
// is logged and the first occurrence kept.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"

template <class TKey, class TValue>
class MySerializableDictionary {
public:
    struct KeyValueEntry {
        TKey Key{};
        TValue Value{};
    };

    std::vector<KeyValueEntry>& Entries() { return _entries; }
    const std::vector<KeyValueEntry>& Entries() const { return _entries; }
    std::map<TKey, TValue>& Dictionary() { return _dictionary; }
    const std::map<TKey, TValue>& Dictionary() const { return _dictionary; }

    // Before the object is stored: nothing (the entries are what is stored).
    void OnBeforeSerialize() {}
    // After the object is loaded: the map is rebuilt from the entries.
    void OnAfterDeserialize() { _Rebuild(); }

protected:
    virtual const char* _ClassName() const { return "MySerializableDictionary"; }
    virtual ~MySerializableDictionary() = default;

    void _Rebuild() {
        _dictionary.clear();
        for (const auto& e : _entries) {
            if (!_dictionary.emplace(e.Key, e.Value).second) {
                platform::Log::Error(std::string("[") + _ClassName() +
                                     "] OnAfterDeserialize(): duplicate key in the entries, kept the first");
            }
        }
    }

    std::vector<KeyValueEntry> _entries;
    std::map<TKey, TValue> _dictionary;
};

// The configuration-asset form.
template <class TKey, class TValue>
class MySerializableScriptableDictionary : public MySerializableDictionary<TKey, TValue> {
protected:
    const char* _ClassName() const override { return "MySerializableScriptableDictionary"; }
};
