// HUD: a view that stays over the screens of one engine scene that do not hide it.
#pragma once

#include <string>

#include "ui/MyUGUIBase.h"

class MyUGUISceneBase;
class MyUGUIPopupBase;
class MyUGUIScene;
class MyUGUIPopup;

class MyUGUIHUDBase : public MyUGUIBase {
public:
    explicit MyUGUIHUDBase(std::string prefabName);
    MyUGUIHUDBase(std::string prefabName, std::string prefabName3D);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIDestroy() override;
    virtual void OnUGUISceneSwitch(MyUGUISceneBase* scene);
    virtual void OnUGUIPopupShow(MyUGUIPopupBase* popup);
};

// App-side HUD base; every configured HUD class offers a one-string constructor.
class MyUGUIHUD : public MyUGUIHUDBase {
public:
    explicit MyUGUIHUD(std::string prefabName);
    MyUGUIHUD(std::string prefabNameCanvas, std::string prefabName3D);

    void OnUGUISceneSwitch(MyUGUISceneBase* scene) override;
    void OnUGUIPopupShow(MyUGUIPopupBase* popup) override;
    virtual void OnUGUISceneSwitch(MyUGUIScene* scene);
    virtual void OnUGUIPopupShow(MyUGUIPopup* popup);
};
