/*
 * Opens the window and an SDL renderer, preferring the software one when no GPU would do the
 * drawing, and connects renderer and audio to the UI. Two calls bracket a frame: BeginFrame queues
 * events as input and returns the time step, and EndFrame waits out what is left of the frame's
 * time. They share lastCounter_, the start of the frame, and isFetchedForFrame_, which tells the
 * next PollEvents that the window system has already been asked. A failed start is logged and
 * leaves the window or renderer pointer null, which later methods test for.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <time.h>
#include <unistd.h>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GraphicTexture.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindowSystem.h"

namespace platform {

// Accepts text such as "540x960" with each side from 64 to 16384. Signs, spaces and a missing side
// are refused, and so is "1x2x3", whose second part still holds an x.
std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    constexpr int kMin = 64, kMax = 16384;
    auto number = [](std::string_view digits, int& out) {
        // Five digits at most keep v below 100000, so it cannot overflow; an empty part would
        // otherwise read as 0.
        if (digits.empty() || digits.size() > 5) return false;
        int v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        return true;
    };
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    WindowSize size;
    if (!number(text.substr(0, x), size.width) || !number(text.substr(x + 1), size.height)) return std::nullopt;
    if (size.width < kMin || size.height < kMin || size.width > kMax || size.height > kMax) return std::nullopt;
    return size;
}

// Takes the smallest of three limits in 9x16 units: 960 high, nine tenths of the usable height,
// and the usable width. For 1920x1040 these are 60, 58 and 213, so the window is 522x928.
WindowSize FitPortraitWindow(int usableWidth, int usableHeight) {
    constexpr int kWidth = 540, kHeight = 960;
    if (usableWidth <= 0 || usableHeight <= 0) return {kWidth, kHeight};
    // Whole multiples of 9x16 keep the aspect exact.
    int units = std::min({kHeight / 16, (usableHeight * 9 / 10) / 16, usableWidth / 9});
    units = std::max(units, 4);
    return {units * 9, units * 16};
}

namespace {

// The name of the OpenGL driver behind an SDL renderer when it rasterises on
// the processor (llvmpipe, softpipe, swrast); empty for a GPU or another renderer.
std::string CpuGlDriver(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The prefix also matches SDL's "opengles" and "opengles2" renderers.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through SDL so that this code needs no direct link to OpenGL. glGetString works
    // only with a current context, hence the second test below.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return {};
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return {};
    std::string driver(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (driver.find(cpu) != std::string::npos) return driver;
    return {};
}

// Whether the machine shows a GPU device (a DRM render or card node, or
// NVIDIA's device); where it cannot tell (not Linux), yes.
bool GpuDeviceAvailable() {
    std::error_code ec;
    if (!std::filesystem::exists("/proc/self", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec) || std::filesystem::exists("/dev/nvidiactl", ec);
}

// Seconds since this process started (its start time from /proc, in clock
// ticks since boot, against the boot clock); -1 where /proc cannot tell.
double ProcessSeconds() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1.0;
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // The process name sits in parentheses and may itself hold spaces or ')', so counting starts
    // after the last ')'.
    const char* p = std::strrchr(buffer, ')');
    if (!p) return -1.0;
    // Fields after the name: state is the 3rd field, start time the 22nd.
    unsigned long long start = 0;
    // The name is field 2 and each space opens the next field: the first leads to the state, and
    // the one that makes 22 stands right before the start time.
    int field = 2;
    for (const char* c = p + 1; *c; ++c)
        if (*c == ' ' && ++field == 22) {
            start = std::strtoull(c + 1, nullptr, 10);
            break;
        }
    timespec now{};
    if (field != 22 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    // With 100 ticks a second, a start of 5000 ticks is 50 s after boot; at 50.8 s on the boot
    // clock the result is 0.8.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

bool SdlBackend::DisplayAvailable() {
    // QM_HEADLESS wins over any display; unset, empty and "0" all mean not headless.
    const char* headless = std::getenv("QM_HEADLESS");
    if (headless && *headless && std::string(headless) != "0") return false;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

SdlBackend::SdlBackend(SdlOptions options) : options_(std::move(options)) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("[SdlBackend] SdlBackend(): SDL could not start: ") + SDL_GetError());
        return;
    }
    // SDL can report a touch as a mouse event too, and the other way round; a mouse press could
    // then reach the input as a finger as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL's software renderer shows its pixels through the window's own
    // surface, not through a GPU texture that would cost a second drawing.
    if (options_.softwareRenderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (options_.width <= 0 || options_.height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
            Log::Warning(std::string("[SdlBackend] SdlBackend(): no display bounds: ") + SDL_GetError());
        WindowSize fit = FitPortraitWindow(usable.w, usable.h);
        options_.width = fit.width;
        options_.height = fit.height;
    }
    auto openWindow = [this] {
        return SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    };
    window_ = openWindow();
    if (!window_) {
        Log::Error(std::string("[SdlBackend] SdlBackend(): no window: ") + SDL_GetError());
        return;
    }
    // When this is negative there is no connection to watch, and EndFrame waits through SDL
    // instead.
    connection_ = WindowSystemConnection(window_);
    if (!options_.softwareRenderer && !GpuDeviceAvailable()) {
        // No GPU for a driver to draw with: an accelerated renderer would be
        // a GL driver drawing on the processor.
        Log::Info("[SdlBackend] SdlBackend(): no GPU device; using SDL's software renderer");
        options_.softwareRenderer = true;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    Uint32 flags = options_.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options_.vsync && !options_.softwareRenderer) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (renderer_ && !options_.softwareRenderer) {
        if (std::string driver = CpuGlDriver(renderer_); !driver.empty()) {
            // A GL driver that rasterises on the processor (Mesa's llvmpipe
            // on a machine without a GPU driver) costs more time, threads and
            // memory than SDL's own software renderer: that one draws.
            Log::Info("[SdlBackend] SdlBackend(): OpenGL is \"" + driver +
                      "\", which draws on the processor; using SDL's software renderer");
            // The renderer goes before the window it draws to. Leaving renderer_ null sends the
            // code to the software fallback below, on a fresh window that no GL renderer has
            // touched.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            SDL_DestroyWindow(window_);
            window_ = openWindow();
            if (!window_) {
                Log::Error(std::string("[SdlBackend] SdlBackend(): no window: ") + SDL_GetError());
                return;
            }
        }
    }
    if (!renderer_ && !options_.softwareRenderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::Error(std::string("[SdlBackend] SdlBackend(): no renderer: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    frameRenderer_ = std::make_unique<SdlRenderer>(renderer_);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        Log::Info(std::string("[SdlBackend] SdlBackend(): drawing with SDL's \"") + info.name + "\" renderer (" +
                  (frameRenderer_->IsSoftware() ? "software" : "accelerated") + ")");
    frequency_ = SDL_GetPerformanceFrequency();
    // Both start here, so the first BeginFrame and RealTimeSinceStartup measure from the end of
    // the window's setup.
    startCounter_ = lastCounter_ = SDL_GetPerformanceCounter();
    device_.deviceModel = "Desktop";
    device_.dpi = 160.0f;
    UpdateScreenSize();
}

// The UI was given a bare pointer to frameRenderer_, so it is taken back before that object goes,
// provided the engine still exists. Then the order runs from user to used: frame renderer, SDL
// renderer, window, SDL itself.
SdlBackend::~SdlBackend() {
    if (attached_ && Engine::HasCurrent())
        if (UISystem* s = UISystem::Find(Engine::Current())) {
            s->SetFrameRenderer(nullptr);
            s->Audio().SetDevice(nullptr);
        }
    frameRenderer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Sizes are the renderer's pixels, which can exceed the window's points; without a renderer the
// requested size stands. A square window counts as portrait.
void SdlBackend::UpdateScreenSize() {
    int w = options_.width, h = options_.height;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    device_.screenWidth = w;
    device_.screenHeight = h;
    device_.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    device_.orientation = h >= w ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

// Works once: later calls do nothing, even with another UISystem. If no audio device opens, the
// UI's device is left as it was.
void SdlBackend::Attach(UISystem& ui) {
    if (attached_) return;
    attached_ = true;
    if (frameRenderer_) ui.SetFrameRenderer(frameRenderer_.get());
    if (options_.audio) {
        auto device = SdlAudioDevice::Open();
        if (device) ui.Audio().SetDevice(std::move(device));
    }
}

namespace {

KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        default: break;
    }
    // SDL's letter and digit codes run in sequence, so SDLK_c is 2 past SDLK_a and becomes
    // KeyCode::A + 2. This relies on KeyCode keeping its letters and digits consecutive and in
    // order.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    return KeyCode::None;
}

}  // namespace

void SdlBackend::PollEvents() {
    InputState& input = UISystem::Current().Input();
    Engine& engine = Engine::Current();
    float h = static_cast<float>(device_.screenHeight);
    // Mouse coordinates are in window points; the renderer may have more pixels.
    int ww = 1, wh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    // Example: a window of 540x960 points drawn at 1080x1920 has both factors 2. A click at (100,
    // 50) becomes x 200 and y 1920 - 100 = 1820, since SDL counts y down from the top and the
    // input counts it up from the bottom.
    float sx = static_cast<float>(device_.screenWidth) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(device_.screenHeight) / static_cast<float>(std::max(wh, 1));
    // One round to the window system a frame: either at the end of the last
    // frame or here. Events posted meanwhile from threads are in SDL's queue
    // and read here either way.
    if (!isFetchedForFrame_) SDL_PumpEvents();
    isFetchedForFrame_ = false;
    SDL_Event e;
    // SDL_PollEvent would pump again by itself; taking events straight from the queue keeps it to
    // one round a frame.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        UISystem::Current().RequestRedraw();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The window's contents may be lost, so everything is drawn again even if
                        // the scene has not changed.
                        if (frameRenderer_) frameRenderer_->RedrawAll();
                        UISystem::Current().RequestRedraw();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // The flag keeps pause and resume paired: a window that is maximized or
                        // restored without having been minimized sends no resume.
                        if (!minimized_) { minimized_ = true; engine.SendApplicationPause(true); }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimized_) { minimized_ = false; engine.SendApplicationPause(false); }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SendApplicationFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: engine.SendApplicationFocus(false); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    Vector2 p{static_cast<float>(e.button.x) * sx, h - static_cast<float>(e.button.y) * sy};
                    input.QueuePointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerInputEvent::Kind::Down : PointerInputEvent::Kind::Up, p, 0);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.QueuePointer(PointerInputEvent::Kind::Move,
                                       {static_cast<float>(e.motion.x) * sx, h - static_cast<float>(e.motion.y) * sy}, 0);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions are fractions of the window: on 1080x1920, (0.5, 0.25) becomes
                // (540, 1440).
                Vector2 p{e.tfinger.x * static_cast<float>(device_.screenWidth), h - e.tfinger.y * h};
                // Mouse input uses id 0, so finger ids start at 1; finger 1003 becomes 4.
                int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
                auto kind = e.type == SDL_FINGERDOWN ? PointerInputEvent::Kind::Down
                            : e.type == SDL_FINGERUP ? PointerInputEvent::Kind::Up
                                                     : PointerInputEvent::Kind::Move;
                input.QueuePointer(kind, p, id);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!e.key.repeat) {
                    KeyCode k = MapKey(e.key.keysym.sym);
                    if (k != KeyCode::None) input.QueueKey(k, e.type == SDL_KEYDOWN);
                }
                break;
            default: break;
        }
    }
}

double SdlBackend::BeginFrame() {
    if (Engine::HasCurrent()) PollEvents();
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastCounter_) / static_cast<double>(frequency_);
    // Also the start of the frame, from which EndFrame measures its budget.
    lastCounter_ = now;
    // A long stall (a dragged window, a breakpoint) counts as one slow frame.
    if (dt > 0.25) dt = 0.25;
    // If the counter has not moved, the step becomes a sixtieth of a second, so the result is
    // always positive.
    if (dt <= 0.0) dt = 1.0 / 60.0;
    return dt;
}

void SdlBackend::EndFrame() {
    // A frame that drew nothing new waits for the next event or the end of
    // its time, whichever comes first; a drawn frame keeps its pace. Frames
    // still come at the target rate, so game time moves as it always does.
    const bool drawn = frameRenderer_ && frameRenderer_->TakePresented();
    if (drawn && !isFirstFrameShown_) {
        isFirstFrameShown_ = true;
        char line[96];
        std::snprintf(line, sizeof line, "[SdlBackend] EndFrame(): first frame shown %.3f s after start", ProcessSeconds());
        Log::Info(line);
        std::fflush(nullptr);  // readers of a redirected log see it now
    }
    int fps = TargetFrameRate();
    if (fps <= 0 || (drawn && options_.vsync)) return;
    double budget = 1.0 / fps;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / static_cast<double>(frequency_);
    if (spent >= budget) return;
    // At 60 frames a second the budget is 16.67 ms; with 6.2 ms spent, 10.47 is cut to 10. Under 1
    // ms there is no wait.
    const int ms = static_cast<int>((budget - spent) * 1000.0);
    if (ms <= 0) return;
    if (drawn) {
        SDL_Delay(static_cast<Uint32>(ms));
    } else if (connection_ >= 0) {
        // Everything the server sent is fetched; then the connection is
        // watched until more comes or the frame's time is up.
        SDL_PumpEvents();
        const int waited = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ? 0 : WaitForWindowSystem(connection_, ms);
        // Zero means that events are already queued or that the wait ran out with nothing new, so
        // the next PollEvents can go straight to the queue. A positive result leaves new data on
        // the connection, which it still has to pump.
        isFetchedForFrame_ = waited == 0;
        if (waited < 0) {
            // Not waited: SDL waits from now on rather than the loop spinning.
            Log::Warning("[SdlBackend] EndFrame(): the X connection cannot be waited on; SDL waits for events instead");
            connection_ = -1;
            // With a null event pointer, the event found stays in the queue for PollEvents.
            SDL_WaitEventTimeout(nullptr, ms);
        }
    } else {
        // Zero is a timeout: SDL has just pumped and found nothing, so the next PollEvents need
        // not.
        isFetchedForFrame_ = SDL_WaitEventTimeout(nullptr, ms) == 0;
    }
}

double SdlBackend::RealTimeSinceStartup() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) / static_cast<double>(frequency_);
}

std::int64_t SdlBackend::WallClockUtcMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Minutes east of UTC, from two broken-down times of the same instant. Example: local 01:30 on day
// 101 against 20:00 UTC on day 100 gives -1110 + 1440 = 330, or +5:30.
int SdlBackend::LocalUtcOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{}, utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    int diff = (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    int day = local.tm_yday - utc.tm_yday;
    // Around New Year tm_yday wraps: local 1 January (0) against UTC 31 December (364) gives -364,
    // which is really one day ahead; the opposite case is one day behind.
    if (day > 1) day = -1;
    if (day < -1) day = 1;
    return diff + day * 24 * 60;
}

void SdlBackend::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error(std::string("[SdlBackend] OpenURL(): ") + SDL_GetError());
}

// Gives a copy of the last frame; before there is one it returns false and leaves the outputs
// alone.
bool SdlBackend::CaptureLastFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
    if (!frameRenderer_ || frameRenderer_->LastFrame().empty()) return false;
    width = frameRenderer_->LastWidth();
    height = frameRenderer_->LastHeight();
    rgba = frameRenderer_->LastFrame();
    return true;
}

bool SdlBackend::SaveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!CaptureLastFrame(w, h, rgba)) return false;
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    // Relies on the frame holding width x height x 4 bytes and on Color32 being four bytes in the
    // same order.
    std::memcpy(px.data(), rgba.data(), px.size() * 4);
    return WritePNG(path, w, h, px);
}

}  // namespace platform
