// Samples of a screen, a HUD and a popup written on the UI framework's bases.
// They log every callback they receive, so the order in which the screen
// manager calls them can be watched in the log.
//
// Their layouts and the demos' worlds are templates under
// "Prefabs/UGUI/Scenes/Sample*", "Prefabs/UGUI/HUDs/SampleHUD" and
// "Prefabs/UGUI/Popups/SamplePopup"; the screen manager's configuration has
// them in the engine scene "SamplesEngineScene" (id 1, screens from id 10 on)
// and the popup 13. `quillmere --samples` starts there.
#pragma once

#include "platform/Component.h"
#include "ui/MyUGUIHUDBase.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/MyUGUISceneBase.h"

#include <functional>
#include <string>
#include <string_view>

class MyUGUIButton;

// The samples' ids in the screen manager's configuration.
namespace MyUGUISamplesConfig {
inline constexpr EEngineSceneID ENGINE_SCENE = static_cast<EEngineSceneID>(1);  // "SamplesEngineScene"
inline constexpr ESceneID SAMPLE_SCENE = static_cast<ESceneID>(10);             // the sample screen, first
inline constexpr EPopupID SAMPLE_POPUP = static_cast<EPopupID>(13);
}  // namespace MyUGUISamplesConfig

// A click handler on the button at a path under a sample's view; what a
// layout's button binding does, set while the sample is entered.
class MyUGUISampleClick {
public:
    // Listens to the MyUGUIButton at `path` under `view` (nothing when there is none).
    void Bind(platform::GameObject* view, std::string_view path, std::function<void()> onClick);
    void Unbind();

private:
    platform::Handle<MyUGUIButton> _button;
    int _listenerId = 0;
};

class MyUGUISampleScene : public MyUGUIScene {
public:
    MyUGUISampleScene(ESceneID id, std::string prefabNameCanvas, std::string prefabName3D,
                      bool isInitWhenLoadEngineScene, bool isHideHUD, float fadeInDuration, float fadeOutDuration);
    // The form the screen manager's configuration builds screens with.
    MyUGUISampleScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
                      float fadeInDuration, float fadeOutDuration);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickSample();

private:
    MyUGUISampleClick _clickSample;  // "ButtonSample"
};

class MyUGUISampleHUD : public MyUGUIHUD {
public:
    MyUGUISampleHUD(std::string prefabNameCanvas, std::string prefabName3D);
    // The form the screen manager's configuration builds HUDs with.
    explicit MyUGUISampleHUD(std::string prefabNameCanvas);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;

    // The sample's own operations beside the HUD base's hooks of the same names:
    // they do not replace them, so the manager's calls reach the base's versions.
    using MyUGUIHUD::OnUGUIPopupShow;
    using MyUGUIHUD::OnUGUISceneSwitch;
    void OnUGUISceneSwitch(MyUGUIScene& scene);
    void OnUGUIPopupShow(MyUGUIPopup& popup);

    void _OnClickBack();

private:
    MyUGUISampleClick _clickBack;  // "Bar/ButtonBack"
};

class MyUGUISamplePopup : public MyUGUIPopup {
public:
    MyUGUISamplePopup(EPopupID id, std::string prefabNameCanvas, std::string prefabName3D, bool isFloat,
                      bool isRepeatable);
    // The form the screen manager's configuration builds popups with.
    MyUGUISamplePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickClose();

private:
    MyUGUISampleClick _clickClose;  // "Container/ButtonClose"
};

// Registers the samples: their components for templates, and the sample
// screen, HUD and popup classes for the screen manager's configuration.
void RegisterToolkitSamples();
