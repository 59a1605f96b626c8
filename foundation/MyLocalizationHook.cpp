/*
 * Keeps the one lookup in a function-local static, built on first use, so that it can be installed
 * even while other statics are being initialised.
 */
#include "foundation/MyLocalizationHook.h"

#include <utility>

namespace {
MyLocalizationHook::Lookup& Installed() {
    static MyLocalizationHook::Lookup lookup;
    return lookup;
}
}  // namespace

void MyLocalizationHook::SetLookup(Lookup lookup) { Installed() = std::move(lookup); }
bool MyLocalizationHook::HasLookup() { return static_cast<bool>(Installed()); }

std::string MyLocalizationHook::LoadKey(const std::string& key) {
    auto& lookup = Installed();
    if (!lookup) return key;
    return lookup(key);
}
