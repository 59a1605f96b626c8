// The framework's texts by key (unit words of numbers and durations) come
// from the localization layer, which installs its lookup here when it starts.
// Without a lookup, or for a key the lookup does not know, the key itself
// shows.
#pragma once

#include <functional>
#include <string>

class MyLocalizationHook {
public:
    using Lookup = std::function<std::string(const std::string& key)>;

    // Installs (or, with an empty function, removes) the text lookup.
    static void SetLookup(Lookup lookup);
    static bool HasLookup();

    // The text of a key, or the key itself without a lookup.
    static std::string LoadKey(const std::string& key);
};
