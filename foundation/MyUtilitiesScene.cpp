/*
 * Swaps object positions, tells on which side of an object a point lies, saves and reloads PNG
 * screenshots, and runs one-off jobs on a worker thread. The screenshot functions get their path
 * from GetScreenshotFilePath, which filters the name and prefixes the folder kept in a single
 * mutex-guarded PathState. That folder is chosen from the environment on first use unless
 * SetPersistentDataPath has set one. StartThread sends its job through RunJob, which keeps
 * exceptions inside the thread.
 */
#include "foundation/MyUtilitiesScene.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include "foundation/MyCompileFlag.h"
#include "platform/CanvasSystem.h"
#include "platform/GraphicTexture.h"
#include "platform/Log.h"
#include "platform/Threads.h"

namespace MyUtilities {

using platform::Transform;
using platform::Vector3;

void Swap(Transform& a, Transform& b) {
    const Vector3 pa = a.Position();
    a.SetPosition(b.Position());
    b.SetPosition(pa);
}

namespace {
int Sign(float s) { return s > 0.0f ? 1 : (s < 0.0f ? -1 : 0); }

struct PathState {
    std::mutex mutex;
    std::string path;
};
// A function-local static is built on the first call, and the language makes that thread-safe, so
// no set-up order is needed.
PathState& Paths() {
    static PathState state;
    return state;
}

// A variable that is set but empty counts as unset and the next one is tried; the temporary
// directory is the last resort.
std::string DefaultPersistentPath() {
    if (const char* p = std::getenv("QM_PERSISTENT_DATA"); p && *p) return p;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/Quillmere";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/Quillmere";
    return (std::filesystem::temp_directory_path() / "Quillmere").string();
}

// An exception leaving a thread function would end the process through std::terminate. The
// callback sits in the same try block, so a throwing job skips it, and an exception from the
// callback is logged as a job failure too.
void RunJob(const std::function<void()>& doJob, const std::function<void()>& callback) {
    try {
        if (doJob) doJob();
        if (callback) callback();
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("[MyUtilities] StartThread(): the job failed: ") + e.what());
    } catch (...) {
        platform::Log::Error("[MyUtilities] StartThread(): the job failed");
    }
}
}  // namespace

int GetLeftOrRightSide(const Transform& target, Vector3 checkingPosition) {
    const Vector3 d = checkingPosition - target.Position();
    const Vector3 forward = target.TransformDirection({0, 0, 1});
    const Vector3 up = target.TransformDirection({0, 1, 0});
    // Only the sign counts, not the distance. For an unrotated object and a point at +x, (0,0,1) x
    // (1,0,0) is (0,1,0), whose dot product with up is 1: right.
    return Sign(Vector3::Dot(Vector3::Cross(forward, d), up));
}

int GetFrontOrBackSide(const Transform& target, Vector3 checkingPosition) {
    const Vector3 d = checkingPosition - target.Position();
    const Vector3 right = target.TransformDirection({1, 0, 0});
    const Vector3 up = target.TransformDirection({0, 1, 0});
    const float s = Vector3::Dot(Vector3::Cross(right, d), up);
    // The signs are reversed here because right x forward points down: for a point at +z, (1,0,0)
    // x (0,0,1) is (0,-1,0), so a negative s means in front.
    return s > 0.0f ? -1 : (s < 0.0f ? 1 : 0);
}

// Returns a copy made under the lock, so callers hold no reference to the shared string. If an
// empty path is set, the next call picks the default again.
std::string PersistentDataPath() {
    auto& st = Paths();
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.path.empty()) st.path = DefaultPersistentPath();
    return st.path;
}

void SetPersistentDataPath(std::string path) {
    auto& st = Paths();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.path = std::move(path);
}

std::optional<std::string> GetScreenshotFilePath(const std::string& fileName) {
    // Refusing both kinds of separator keeps the file directly inside the folder. The ".." test
    // applies anywhere in the name, so "a..b.png" is refused as well.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
        fileName.find("..") != std::string::npos) {
        platform::Log::Error("[MyUtilities] GetScreenshotFilePath(): refused file name \"" +
                             platform::Log::StripControlCharacters(fileName) + "\"");
        return std::nullopt;
    }
    return PersistentDataPath() + "/" + fileName;
}

std::optional<platform::PixelBuffer> CaptureScreenshot(const std::string& fileName) {
    auto path = GetScreenshotFilePath(fileName);
    if (!path) return std::nullopt;
    auto& ui = platform::UISystem::Current();
    const platform::Vector2 size = ui.ScreenSize();
    platform::PixelBuffer picture = platform::SoftwareRenderer::Render(ui.GetDrawList(), static_cast<int>(size.x),
                                                                       static_cast<int>(size.y));
    std::error_code ec;
    // The error code is not examined: if the folder could not be made, SavePNG fails and reports
    // it.
    std::filesystem::create_directories(PersistentDataPath(), ec);
    if (!picture.SavePNG(*path)) {
        platform::Log::Error("[MyUtilities] CaptureScreenshot(): could not write \"" + *path + "\"");
        return std::nullopt;
    }
    return picture;
}

std::optional<platform::PixelBuffer> GetScreenshot(const std::string& fileName) {
    auto path = GetScreenshotFilePath(fileName);
    if (!path) return std::nullopt;
    std::error_code ec;
    // The overload with an error code does not throw; a file system error simply reads as no
    // picture.
    if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    platform::PixelBuffer picture;
    if (!platform::ReadPNG(*path, picture.width, picture.height, picture.pixels)) return std::nullopt;
    return picture;
}

void StartThread(std::function<void()> doJob, std::function<void()> callback) {
    // Here the job and callback have already finished when StartThread returns, unlike in the
    // threaded case.
    if (MyCompileFlag::ENGINE_WEBGL) {
        RunJob(doJob, callback);
        return;
    }
    auto work = [doJob = std::move(doJob), callback = std::move(callback)] { RunJob(doJob, callback); };
    if (platform::Engine::HasCurrent()) {
        // The engine joins its workers (finished ones each frame, all at shutdown).
        platform::Engine::Current().Workers().Start("MyUtilities.StartThread", std::move(work));
    } else {
        // Nothing waits for a detached thread, so the job may be cut off when the process ends.
        std::thread(std::move(work)).detach();
    }
}

}  // namespace MyUtilities
