// Samples of a screen, a HUD and a popup written on the UI framework's bases.
// They log every callback they receive, so the order in which the screen
// manager calls them can be watched in the log.
#pragma once

#include "ui/MyUGUIHUDBase.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/MyUGUISceneBase.h"

#include <string>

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
};
