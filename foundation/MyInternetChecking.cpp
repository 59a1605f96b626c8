/*
 * Decides whether the network is usable by pinging listed addresses through a replaceable pinger.
 * One routine pings a single address at a time for as long as it runs, alternating between the
 * global and local lists after failures; a check on request pings both lists at once and takes the
 * first success. Both write the same connection flag, and a success of the second kind can
 * override a failed periodic ping shortly afterwards. Periodic checks stay idle until SetFrequency
 * gives an interval.
 */
#include "foundation/MyInternetChecking.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "foundation/MyCompileFlag.h"

namespace {

std::shared_ptr<MyPinger>& InstalledPinger() {
    static std::shared_ptr<MyPinger> pinger = std::make_shared<MySocketPinger>();
    return pinger;
}

// The result for an address that cannot be parsed: finished at once with the negative time that
// callers read as failure, so they need no null test.
class FailedPing final : public MyPingRequest {
public:
    bool IsDone() override { return true; }
    int Time() const override { return -1; }
};

// The Internet checksum: big-endian 16-bit words are added, carries are folded back in, and the
// sum is inverted. The echo packet below has the words 0x0800 and 0x0001, so the sum 0x0801
// becomes 0xF7FE.
std::uint16_t Checksum(const unsigned char* data, std::size_t len) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < len; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    // An odd last byte counts as the high half of a word padded with zero.
    if (len % 2) sum += static_cast<std::uint32_t>(data[len - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// One echo request, sent by the constructor. A failed open or send leaves it done with time -1, so
// errors reach the caller as an ordinary failed ping.
class SocketPing final : public MyPingRequest {
public:
    explicit SocketPing(const in_addr& address) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd_ < 0) {
            done_ = true;
            return;
        }
        unsigned char packet[16] = {};
        packet[0] = ICMP_ECHO;
        packet[7] = 1;  // sequence 1; the kernel sets the identifier
        // Computed while bytes 2 and 3 are still zero, as the checksum field must be zero in its
        // own sum.
        const std::uint16_t sum = Checksum(packet, sizeof(packet));
        packet[2] = static_cast<unsigned char>(sum >> 8);
        packet[3] = static_cast<unsigned char>(sum & 0xFF);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = address;
        start_ = std::chrono::steady_clock::now();
        if (::sendto(fd_, packet, sizeof(packet), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) < 0) {
            Close();
            done_ = true;
        }
    }
    ~SocketPing() override { Close(); }

    // Does the receiving as well as the reporting, without blocking, so the owner must keep
    // calling it. The time is taken when the reply is read, and so includes the delay until that
    // call.
    bool IsDone() override {
        if (done_) return true;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            unsigned char reply[128];
            const ssize_t got = ::recv(fd_, reply, sizeof(reply), 0);
            // Eight bytes is the length of the ICMP header. A receive error, a short packet or
            // another type leaves the time at -1, yet still ends the ping.
            if (got >= 8 && reply[0] == ICMP_ECHOREPLY) {
                time_ = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start_)
                                             .count());
            }
            done_ = true;
            Close();
        }
        return done_;
    }
    int Time() const override { return time_; }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // Resetting the descriptor lets the destructor call this again without closing a number
        // the system may have reused.
        fd_ = -1;
    }
    int fd_ = -1;
    bool done_ = false;
    int time_ = -1;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

std::shared_ptr<MyPingRequest> MySocketPinger::Ping(const std::string& address) {
    in_addr parsed{};
    // Only numeric IPv4 addresses parse; a host name ends as a failed ping, with no name lookup.
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) return std::make_shared<FailedPing>();
    return std::make_shared<SocketPing>(parsed);
}

// Copies only the base and the two address lists; positions, timings and the pending callback
// start afresh.
MyInternetChecking::MyInternetChecking(const MyInternetChecking& other)
    : MyMonoSingleton<MyInternetChecking>(other), _globalDNSs(other._globalDNSs), _localDNSs(other._localDNSs) {}

void MyInternetChecking::SetPinger(std::shared_ptr<MyPinger> pinger) {
    // Null goes back to the socket pinger, so Pinger always has an object to dereference.
    InstalledPinger() = pinger ? std::move(pinger) : std::make_shared<MySocketPinger>();
}

MyPinger& MyInternetChecking::Pinger() { return *InstalledPinger(); }

void MyInternetChecking::SetDNSAddresses(std::vector<std::string> globalDNSs, std::vector<std::string> localDNSs) {
    _globalDNSs = std::move(globalDNSs);
    _localDNSs = std::move(localDNSs);
    // An old position could lie beyond the end of a new, shorter list.
    _globalIndex = 0;
    _localIndex = 0;
}

bool MyInternetChecking::IsConnecting() const {
    // Reachability is asked anew at each call, so a lost network shows before the next periodic
    // check.
    return _checkTime > 0.0f && _isConnecting && Pinger().IsNetworkReachable();
}

void MyInternetChecking::SetFrequency(float checkTime, std::function<void(bool)> onFirstResultCallback) {
    // At least 0.025 s; a NaN (which compares false with everything) is taken as the least too.
    _checkTime = checkTime >= 0.025f ? checkTime : 0.025f;
    // An empty callback leaves an earlier one waiting, so the interval can be changed without
    // losing it.
    if (onFirstResultCallback) _onPingCallback = std::move(onFirstResultCallback);
}

void MyInternetChecking::CheckConnection(std::function<void(bool)> callback, float timeout) {
    if (!callback) return;
    StartRoutine(_CheckAll(std::move(callback), timeout));
}

void MyInternetChecking::Start() { StartRoutine(_PeriodicCheck()); }

void MyInternetChecking::_RaisePingCallback(bool result) {
    if (!_onPingCallback) return;
    // Moved out before the call, so it fires once and may itself set a new callback through
    // SetFrequency without that being cleared.
    auto cb = std::move(_onPingCallback);
    _onPingCallback = nullptr;
    cb(result);
}

platform::Routine MyInternetChecking::_PeriodicCheck() {
    if (MyCompileFlag::ENGINE_WEBGL) {
        _isConnecting = true;
        _RaisePingCallback(true);
        co_await platform::WaitForNextFrame{};
        co_return;
    }
    _pingTimeout = 1.0f;
    while (true) {
        if (_checkTime <= 0.0f) {
            co_await platform::WaitForNextFrame{};
            continue;
        }
        if (!Pinger().IsNetworkReachable()) {
            _isConnecting = false;
            _RaisePingCallback(false);
            co_await platform::WaitForSecondsRealtime(_checkTime);
            continue;
        }
        const bool global = _isGlobalCheck;
        const std::vector<std::string>& list = global ? _globalDNSs : _localDNSs;
        int& index = global ? _globalIndex : _localIndex;
        if (list.empty() || index >= static_cast<int>(list.size())) index = 0;
        bool result = false;
        if (!list.empty()) {
            auto ping = Pinger().Ping(list[static_cast<std::size_t>(index)]);
            // This deadline runs on game time, while the pauses between checks run on real time.
            const double deadline = platform::Time::GameTime() + static_cast<double>(_pingTimeout);
            while (!ping->IsDone() && platform::Time::GameTime() <= deadline) co_await platform::WaitForNextFrame{};
            // Tells an answer from a timeout: the loop above also ends when the deadline passes
            // with the ping unfinished.
            result = ping->IsDone() && ping->Time() >= 0;
        }
        if (result) {
            _pingTimeout = 1.0f;
        } else {
            // The list is tested again because SetDNSAddresses may have emptied it during the
            // wait, and the remainder would then divide by zero.
            if (!list.empty()) index = (index + 1) % static_cast<int>(list.size());
            _isGlobalCheck = !_isGlobalCheck;
            // Each failure in a row allows the next ping longer: 1.25 s after the first, 3 s from
            // the eighth on.
            _pingTimeout = std::clamp(_pingTimeout + 0.25f, 1.0f, 3.0f);
        }
        _isConnecting = result;
        // A successful CheckConnection less than 3 s old outweighs this ping, but only once. A
        // success at 10.0 makes a failure at 12.5 report true, and the next failure counts.
        if (_lastTimePingAllSuccess > 0.0 && platform::Time::GameTime() - _lastTimePingAllSuccess < 3.0) {
            _isConnecting = true;
            _lastTimePingAllSuccess = -1.0;
        }
        _RaisePingCallback(_isConnecting);
        // After a failure the next check comes ten times sooner: 1 s becomes 0.1 s. Intervals
        // under 0.25 s are not shortened, which keeps the pause at 0.025 s or more.
        const bool quick = !_isConnecting && _checkTime >= 0.25f;
        co_await platform::WaitForSecondsRealtime(quick ? _checkTime / 10.0f : _checkTime);
    }
}

platform::Routine MyInternetChecking::_CheckAll(std::function<void(bool)> callback, float timeout) {
    if (MyCompileFlag::ENGINE_WEBGL) {
        co_await platform::WaitForNextFrame{};
        _isConnecting = true;
        callback(true);
        co_return;
    }
    if (Pinger().IsNetworkReachable()) {
        std::vector<std::shared_ptr<MyPingRequest>> pings;
        for (const auto& a : _localDNSs) pings.push_back(Pinger().Ping(a));
        for (const auto& a : _globalDNSs) pings.push_back(Pinger().Ping(a));
        const double deadline = platform::Time::GameTime() + static_cast<double>(timeout);
        // Pings that have all failed still wait out the timeout before false is reported. A
        // timeout of zero or less skips the loop and reports false at once.
        while (platform::Time::GameTime() < deadline) {
            for (auto& p : pings) {
                if (p->IsDone() && p->Time() >= 0) {
                    _lastTimePingAllSuccess = platform::Time::GameTime();
                    _isConnecting = true;
                    callback(true);
                    co_return;
                }
            }
            co_await platform::WaitForNextFrame{};
        }
    }
    // Forgets any earlier success, so that it cannot turn the next periodic failure into a true.
    _lastTimePingAllSuccess = -1.0;
    _isConnecting = false;
    callback(false);
}
