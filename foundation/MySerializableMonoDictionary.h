// The component form of the serializable dictionary: entries come from the
// template ("entries": [{"Key": ..., "Value": ...}]) and the run-time map is
// rebuilt from them after loading, or by SyncEntries.
#pragma once

#include <nlohmann/json.hpp>

#include "foundation/MySerializableDictionary.h"
#include "platform/Engine.h"

template <class TKey, class TValue>
class MySerializableMonoDictionary : public platform::Component, public MySerializableDictionary<TKey, TValue> {
public:
    using Base = MySerializableDictionary<TKey, TValue>;
    using typename Base::KeyValueEntry;

    // Takes entries as the new entry list and rebuilds the map.
    void SyncEntries(std::vector<KeyValueEntry> entries) {
        this->_entries = std::move(entries);
        this->_Rebuild();
    }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override {
        platform::Component::Deserialize(fields, ctx);
        this->_entries.clear();
        if (auto it = fields.find("entries"); it != fields.end() && it->is_array()) {
            for (const auto& e : *it) {
                try {
                    this->_entries.push_back({e.at("Key").template get<TKey>(), e.at("Value").template get<TValue>()});
                } catch (const nlohmann::json::exception&) {
                    platform::Log::Error(std::string("[") + this->_ClassName() +
                                         "] Deserialize(): an entry is not a key and value pair, skipped");
                }
            }
        }
        this->OnAfterDeserialize();
    }

protected:
    MySerializableMonoDictionary() = default;
    MySerializableMonoDictionary(const MySerializableMonoDictionary&) = default;
    const char* _ClassName() const override { return "MySerializableMonoDictionary"; }
};
