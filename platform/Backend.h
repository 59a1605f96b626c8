// What the engine asks of the host: clocks, the device's screen and queries,
// and the outside actions (open an address, vibrate, keep awake). The headless
// backend steps a fixed frame time and a deterministic wall clock; the window
// backend (platform/sdl) reads real clocks and the window.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

// Device and screen state; backends keep it up to date, Screen/Device/Application read it.
struct DeviceState {
    int screenWidth = 1080;
    int screenHeight = 1920;
    Rect safeArea{0, 0, 1080, 1920};  // pixels, origin bottom-left
    bool safeAreaSet = false;         // false: the whole screen
    float dpi = 420.0f;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    std::string deviceModel = "Headless";
    int systemLanguage = 10;  // engine numbering, English
    bool keepAwake = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual bool IsHeadless() const = 0;
    // Called at the start of each frame; returns the frame's delta time in seconds.
    virtual double BeginFrame() = 0;
    // Called after the frame's last step (presenting, pacing).
    virtual void EndFrame() {}
    virtual double RealTimeSinceStartup() const = 0;
    virtual std::int64_t WallClockUtcMs() const = 0;
    virtual int LocalUtcOffsetMinutes() const = 0;

    // The address has been checked by Application::OpenURL.
    virtual void OpenURL(const std::string& url) = 0;
    virtual void Vibrate() {}
    virtual void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }
    // Whether the window asked to close (the headless backend never does).
    virtual bool QuitRequested() const { return false; }

    DeviceState& Device() { return device_; }
    const DeviceState& Device() const { return device_; }

    // The system's clocks, for window backends: UTC milliseconds since 1970, the local
    // zone's offset from UTC in minutes now, and a steady clock in seconds.
    static std::int64_t SystemWallClockUtcMs();
    static int SystemLocalUtcOffsetMinutes();
    static double SystemSteadySeconds();

protected:
    DeviceState device_;
    int targetFrameRate_ = 30;  // the phone engine's default until the game raises it
};

// Fixed frame time, clocks that move only with frames, everything recorded.
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0, std::int64_t wallClockStartUtcMs = 1767225600000);

    bool IsHeadless() const override { return true; }
    double BeginFrame() override;
    double RealTimeSinceStartup() const override { return realTime_; }
    std::int64_t WallClockUtcMs() const override;
    int LocalUtcOffsetMinutes() const override { return utcOffsetMinutes_; }
    void OpenURL(const std::string& url) override { openedUrls_.push_back(url); }
    void Vibrate() override { ++vibrations_; }

    void SetFrameSeconds(double dt) { frameSeconds_ = dt; }
    double FrameSeconds() const { return frameSeconds_; }
    // The wall clock shows `utcMs` now and advances with every frame from here.
    void SetWallClock(std::int64_t utcMs);
    void SetLocalUtcOffsetMinutes(int minutes) { utcOffsetMinutes_ = minutes; }
    // Moves both real time and the wall clock forward without a frame (e.g. a long pause).
    void AdvanceRealTime(double seconds);
    void SetScreenSize(int width, int height);
    void SetSafeArea(Rect area);
    void SetOrientation(ScreenOrientation o) { device_.orientation = o; }
    void SetDeviceModel(std::string model) { device_.deviceModel = std::move(model); }
    void SetSystemLanguage(int language) { device_.systemLanguage = language; }

    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    int Vibrations() const { return vibrations_; }

private:
    double frameSeconds_;
    double realTime_ = 0.0;
    std::int64_t wallStartMs_;
    double wallBase_ = 0.0;  // real time at which the wall clock showed wallStartMs_
    int utcOffsetMinutes_ = 0;
    std::vector<std::string> openedUrls_;
    int vibrations_ = 0;
};

}  // namespace platform
