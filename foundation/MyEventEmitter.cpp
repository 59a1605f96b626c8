/*
 * Keeps callbacks in one static map from event id to a list of entries, each named by a token.
 * Emit works from a copy of the list but asks the live map before each call, so the map decides
 * who is still registered.
 */
#include "foundation/MyEventEmitter.h"

#include <algorithm>
#include <utility>

std::map<int, std::vector<MyEventEmitter::Entry>>& MyEventEmitter::_EventData() {
    // Built on first use, so registrations made during static initialisation elsewhere already
    // find a working map.
    static std::map<int, std::vector<Entry>> data;
    return data;
}

int MyEventEmitter::Register(int eventID, Callback callback) {
    // One counter serves all ids, so registrations under different ids also get different tokens.
    const int token = _nextToken++;
    _EventData()[eventID].push_back({token, std::move(callback)});
    return token;
}

void MyEventEmitter::Unregister(int eventID) { _EventData().erase(eventID); }

void MyEventEmitter::Unregister(int eventID, int token) {
    auto it = _EventData().find(eventID);
    if (it == _EventData().end()) return;
    auto& list = it->second;
    auto hit = std::find_if(list.begin(), list.end(), [token](const Entry& e) { return e.token == token; });
    if (hit != list.end()) list.erase(hit);
}

void MyEventEmitter::UnregisterAll() { _EventData().clear(); }

void MyEventEmitter::Emit(int eventID, const std::any& param) {
    auto it = _EventData().find(eventID);
    if (it == _EventData().end()) return;
    // The copy also keeps a callback object alive while it runs, even if it unregisters itself.
    const std::vector<Entry> snapshot = it->second;
    for (const Entry& e : snapshot) {
        if (!e.callback || !_IsRegistered(eventID, e.token)) continue;
        e.callback(param);
    }
}

bool MyEventEmitter::_IsRegistered(int eventID, int token) {
    auto it = _EventData().find(eventID);
    if (it == _EventData().end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [token](const Entry& e) { return e.token == token; });
}

int MyEventEmitter::Count(int eventID) {
    auto it = _EventData().find(eventID);
    return it == _EventData().end() ? 0 : static_cast<int>(it->second.size());
}
