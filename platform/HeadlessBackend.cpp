/*
 * Reads the system clocks for Backend and runs a simulated clock and screen for HeadlessBackend.
 * Simulated time grows by a fixed step per frame, plus explicit advances, so a run does not depend
 * on how fast it executes. The wall clock is derived from that time.
 */
#include "platform/Backend.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {

std::int64_t Backend::SystemWallClockUtcMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int Backend::SystemLocalUtcOffsetMinutes() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // tm_gmtoff holds seconds east of UTC, so 19800 becomes 330 minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}

double Backend::SystemSteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

HeadlessBackend::HeadlessBackend(double frameSeconds, std::int64_t wallClockStartUtcMs)
    : frameSeconds_(frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0), wallStartMs_(wallClockStartUtcMs) {
    device_.safeArea = Rect{0, 0, static_cast<float>(device_.screenWidth), static_cast<float>(device_.screenHeight)};
}

double HeadlessBackend::BeginFrame() {
    realTime_ += frameSeconds_;
    return frameSeconds_;
}

std::int64_t HeadlessBackend::WallClockUtcMs() const {
    // The small addend keeps rounding errors in the summed frame times from losing a millisecond:
    // 49.9999999999 still gives 50.
    return wallStartMs_ + static_cast<std::int64_t>(std::floor((realTime_ - wallBase_) * 1000.0 + 1e-6));
}

void HeadlessBackend::SetWallClock(std::int64_t utcMs) {
    wallStartMs_ = utcMs;
    // Elapsed time counts from this moment on; without the new base, time already run would be
    // added to the new clock value.
    wallBase_ = realTime_;
}

void HeadlessBackend::AdvanceRealTime(double seconds) {
    if (seconds > 0.0) realTime_ += seconds;
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    device_.screenWidth = width;
    device_.screenHeight = height;
    // A safe area set explicitly survives a resize; otherwise it follows the full screen.
    if (!device_.safeAreaSet) device_.safeArea = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // A square screen counts as portrait.
    device_.orientation = width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void HeadlessBackend::SetSafeArea(Rect area) {
    device_.safeArea = area;
    device_.safeAreaSet = true;
}

}  // namespace platform
