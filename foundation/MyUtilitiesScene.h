// Scene helpers: exchanging where two objects stand, which side of an object
// a point lies on, screenshots in the persistent data folder, and one-shot
// worker threads.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/SoftwareRenderer.h"

namespace MyUtilities {

// Exchanges the two objects' world positions (the references stay).
void Swap(platform::Transform& a, platform::Transform& b);

// 1 when the position lies on the object's right, -1 on its left, 0 in the
// plane of its forward and up directions.
int GetLeftOrRightSide(const platform::Transform& target, platform::Vector3 checkingPosition);
// 1 in front of the object, -1 behind it, 0 in the plane of its right and up directions.
int GetFrontOrBackSide(const platform::Transform& target, platform::Vector3 checkingPosition);

// The folder for files the application keeps between runs. Defaults to
// $QM_PERSISTENT_DATA, else $XDG_DATA_HOME/Quillmere, else
// $HOME/.local/share/Quillmere; the application may set it at start.
std::string PersistentDataPath();
void SetPersistentDataPath(std::string path);

// The persistent data folder, "/", fileName; std::nullopt (logged) for a
// name that is empty or holds a path separator or "..".
std::optional<std::string> GetScreenshotFilePath(const std::string& fileName);
// Renders the current frame's draw list at the screen's size, writes it as
// PNG to GetScreenshotFilePath(fileName) (replacing a file there) and returns
// the picture; std::nullopt for a refused name or a failed write (logged).
std::optional<platform::PixelBuffer> CaptureScreenshot(const std::string& fileName);
// The picture stored under fileName; std::nullopt when there is none.
std::optional<platform::PixelBuffer> GetScreenshot(const std::string& fileName);

// Runs doJob and then callback on a new worker thread (on the calling thread
// in web builds). A failure inside the job is caught and logged in that
// thread, and the callback does not run then. The job and callback must not
// touch scene objects.
void StartThread(std::function<void()> doJob, std::function<void()> callback = nullptr);

}  // namespace MyUtilities
