// The engine vendor's online-services core, started asynchronously with an
// environment name.
//
// LocalOnlineServicesCore records the start and answers it at once, or with
// SetHold(true) when the owner calls Complete().
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct OnlineServicesOptions {
    std::string environmentName;
};

class OnlineServicesCore {
public:
    virtual ~OnlineServicesCore() = default;
    // onDone(isSuccess, error) runs when the start has finished.
    virtual void InitializeAsync(const OnlineServicesOptions& options,
                                 std::function<void(bool isSuccess, std::string error)> onDone) = 0;
};

class LocalOnlineServicesCore final : public OnlineServicesCore {
public:
    void InitializeAsync(const OnlineServicesOptions& options,
                         std::function<void(bool, std::string)> onDone) override;

    void SetResult(bool isSuccess) { _isSuccess = isSuccess; }
    void SetHold(bool isHold) { _isHold = isHold; }
    bool Complete();

    const std::vector<OnlineServicesOptions>& Starts() const { return _starts; }
    bool IsStarted() const { return _isStarted; }

private:
    bool _isSuccess = true;
    bool _isHold = false;
    bool _isStarted = false;
    std::vector<OnlineServicesOptions> _starts;
    std::vector<std::function<void(bool, std::string)>> _pending;
};

}  // namespace platform
