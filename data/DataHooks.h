// What the static data asks of the services layer, as interfaces: the remote
// tuning values it prices and times with, and the debug events it raises. The
// services layer plugs in the real ones; the built-in defaults serve until
// then and in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/RemoteConfigRecord.h"

// The remote tuning values, handed out afresh on every call as copies of the
// records held at that moment (a parse may replace them between two calls).
class IDataRemoteConfig {
public:
    virtual ~IDataRemoteConfig() = default;

    virtual RemoteConfigPlatform Platform() const = 0;
    virtual RemoteConfigCommon Common() const = 0;
};

// The built-in defaults, as plain records so tests can change a value. The
// store version is 0 here, below every client version: no update is due.
class DataRemoteConfigDefaults final : public IDataRemoteConfig {
public:
    RemoteConfigPlatform PlatformRecord;
    RemoteConfigCommon CommonRecord;

    RemoteConfigPlatform Platform() const override { return PlatformRecord; }
    RemoteConfigCommon Common() const override { return CommonRecord; }
};

// Analytics debug events ("debug_" + text on the services side).
class IDebugEventReporter {
public:
    virtual ~IDebugEventReporter() = default;
    virtual void LogDebug(std::string_view text) = 0;
};

// Keeps every reported text; also the default when no reporter is plugged in.
class DebugEventRecorder final : public IDebugEventReporter {
public:
    void LogDebug(std::string_view text) override { Texts.emplace_back(text); }
    std::vector<std::string> Texts;
};
