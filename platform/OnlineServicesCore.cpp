/*
 * Queues start callbacks and answers them together with the configured result, at once or when
 * held until Complete().
 */
#include "platform/OnlineServicesCore.h"

namespace platform {

void LocalOnlineServicesCore::InitializeAsync(const OnlineServicesOptions& options,
                                              std::function<void(bool, std::string)> onDone) {
    _starts.push_back(options);
    _pending.push_back(std::move(onDone));
    if (!_isHold) Complete();
}

bool LocalOnlineServicesCore::Complete() {
    if (_pending.empty()) return false;
    // Moved out first, so a callback that starts the services again does not alter the list being
    // walked.
    auto pending = std::move(_pending);
    _pending.clear();
    if (_isSuccess) _isStarted = true;
    for (auto& callback : pending) {
        if (callback) callback(_isSuccess, _isSuccess ? std::string() : std::string("Services core failed to start."));
    }
    return true;
}

}  // namespace platform
