// Whether the device can reach the internet: a periodic check pings one
// name-resolution server at a time (alternating between a public and a
// regional list, with a time-out that grows after failures), and a one-off
// check pings all servers at once and reports the first answer.
//
// Pings go through a MyPinger. The default one sends an ICMP echo on a
// datagram socket to a numeric IPv4 address only (no name lookup, no shell
// command); a server text that is not a numeric address fails its ping. The
// server addresses are configuration (SetDNSAddresses); tests install a fake
// pinger.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MySingleton.h"
#include "platform/Engine.h"

// One ping in flight.
class MyPingRequest {
public:
    virtual ~MyPingRequest() = default;
    // Polled once per frame by the checks.
    virtual bool IsDone() = 0;
    // The round trip in milliseconds once done; negative for a failure.
    virtual int Time() const = 0;
};

class MyPinger {
public:
    virtual ~MyPinger() = default;
    virtual std::shared_ptr<MyPingRequest> Ping(const std::string& address) = 0;
    // The platform's answer to "is any network there at all".
    virtual bool IsNetworkReachable() { return true; }
};

// ICMP echo over an unprivileged datagram socket to a numeric IPv4 address.
class MySocketPinger final : public MyPinger {
public:
    std::shared_ptr<MyPingRequest> Ping(const std::string& address) override;
};

class MyInternetChecking : public MyMonoSingleton<MyInternetChecking> {
    QM_COMPONENT(MyInternetChecking)
public:
    // Instance(): the first active one in the scenes, else a new persistent
    // object named after the class; several give no error line.
    static constexpr bool IS_SINGLETON_DUPLICATE_ERROR = false;
    enum class EFrequency { Never = 0, Always = 1, Regularly = 4, Normally = 8, Occasionally = 12, Rarely = 20 };

    static inline const std::vector<std::string> DEFAULT_GLOBAL_DNS = {"1.1.1.1", "8.8.8.8", "9.9.9.9",
                                                                       "208.67.222.222"};
    static inline const std::vector<std::string> DEFAULT_LOCAL_DNS = {"223.5.5.5", "119.29.29.29", "180.76.76.76"};

    MyInternetChecking() = default;

    // The pinger used by every check (default: MySocketPinger).
    static void SetPinger(std::shared_ptr<MyPinger> pinger);
    static MyPinger& Pinger();

    // The servers pinged: four public and three regional addresses.
    void SetDNSAddresses(std::vector<std::string> globalDNSs, std::vector<std::string> localDNSs);

    float CheckingTime() const { return _checkTime; }
    bool IsConnecting() const;
    // Sets the check interval (at least 0.025 s); a callback replaces the one
    // that hears the next periodic result.
    void SetFrequency(float checkTime, std::function<void(bool)> onFirstResultCallback = nullptr);
    // A one-off check of every server; callback(true) at the first answer,
    // callback(false) after the time-out or when no network is there.
    void CheckConnection(std::function<void(bool)> callback, float timeout = 5.0f);

    // State, for the owner's diagnostics.
    float PingTimeout() const { return _pingTimeout; }
    bool IsGlobalCheck() const { return _isGlobalCheck; }
    int GlobalIndex() const { return _globalIndex; }
    int LocalIndex() const { return _localIndex; }

protected:
    MyInternetChecking(const MyInternetChecking& other);
    void Start() override;

private:
    platform::Routine _PeriodicCheck();
    platform::Routine _CheckAll(std::function<void(bool)> callback, float timeout);
    void _RaisePingCallback(bool result);

    std::vector<std::string> _globalDNSs = DEFAULT_GLOBAL_DNS;
    std::vector<std::string> _localDNSs = DEFAULT_LOCAL_DNS;
    float _checkTime = 0.0f;
    int _globalIndex = 0;
    int _localIndex = 0;
    bool _isGlobalCheck = true;
    bool _isConnecting = false;
    double _lastTimePingAllSuccess = -1.0;
    std::function<void(bool)> _onPingCallback;
    float _pingTimeout = 1.0f;

};
