// The framework's samples in the gallery: the sample screen with the sample
// HUD, the sample popup over it, and each toolkit demo, reached from the main
// menu through the screen manager, as `quillmere --samples` shows them.
#include <string>
#include <utility>

#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "tools/gallery/GallerySession.h"
#include "tools/gallery/GalleryShots.h"
#include "toolkit/samples/MyUGUISamples.h"
#include "ui/MyUGUIManager.h"

namespace gallery {

namespace {

// The samples engine scene, at the screen `index` places after the sample screen.
bool AtSample(Session& s, int index, std::string& why) {
    if (s.Menu() == nullptr) {
        why = "the main menu did not show";
        return false;
    }
    const auto id = static_cast<ESceneID>(static_cast<int>(MyUGUISamplesConfig::SAMPLE_SCENE) + index);
    s.Manager().ShowEngineScene(MyUGUISamplesConfig::ENGINE_SCENE, id);
    if (s.UntilScene(id)) return true;
    why = "the sample screen " + std::to_string(static_cast<int>(id)) + " did not show";
    return false;
}

}  // namespace

void AddSampleShots(ShotTable& table) {
    auto sample = [&table](std::string name, std::string caption, int index, float settle = 1.5f,
                           std::function<void(Session&)> then = nullptr) {
        table.Add({std::move(name), std::move(caption),
                   [index, then](Session& s, std::string& why) {
                       if (!AtSample(s, index, why)) return false;
                       if (then) then(s);
                       return true;
                   },
                   false, settle, {}});
    };
    sample("sample-screen", "Sample screen under the sample HUD, with the list item samples", 0);
    table.Add({"sample-popup", "Sample popup over the sample screen",
               [](Session& s, std::string& why) {
                   if (!AtSample(s, 0, why)) return false;
                   s.Manager().ShowPopup(MyUGUISamplesConfig::SAMPLE_POPUP);
                   if (s.UntilPopup(MyUGUISamplesConfig::SAMPLE_POPUP)) return true;
                   why = "the sample popup did not show";
                   return false;
               },
               false, 1.5f, {}});
    sample("sample-field-of-view", "Field of view: the guard's cone stops at the crates", 1, 1.5f, [](Session& s) {
        // The pointer up and to the right of the guard: it turns to face it.
        const platform::Vector2 size = platform::UISystem::Current().ScreenSize();
        platform::UISystem::Current().Input().QueuePointer(platform::PointerInputEvent::Kind::Move,
                                                           {size.x * 0.75f, size.y * 0.8f}, 0);
    });
    sample("sample-dissolve", "Dissolve demo halfway: holes with glowing rims", 2, 2.0f);
    sample("sample-rotate", "Rotate demo: the crystal turning", 3);
    sample("sample-liquid-wobble", "Liquid wobble demo: the surface tilts as the flask swings", 4, 0.6f);
    sample("sample-camera-vertigo", "Camera effect: vertigo", 5);
    sample("sample-camera-horizontal-shake", "Camera effect: horizontal shake", 6);
    sample("sample-camera-scan-line-glitch", "Camera effect: scan-line glitch", 7);
    sample("sample-camera-vertical-jump", "Camera effect: vertical jump", 8);
    sample("sample-camera-color-drift", "Camera effect: colour drift", 9);
}

}  // namespace gallery
