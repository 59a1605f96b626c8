// One record per configured engine scene: its HUD and its screens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/MyUGUIHUDBase.h"
#include "ui/MyUGUISceneBase.h"
#include "ui/MyUGUITypes.h"

// Shares ownership of the HUD and the screens, so they live at least as long as the record. It
// only stores the state; the steps between states are driven from outside through SetState.
class MyUGUIEngineSceneBase {
public:
    MyUGUIEngineSceneBase(int sceneID, std::string engineSceneName);
    virtual ~MyUGUIEngineSceneBase() = default;

    int ID() const { return _id; }
    EEngineSceneState State() const { return _state; }
    void SetState(EEngineSceneState state) { _state = state; }
    const std::shared_ptr<MyUGUIHUDBase>& HUD() const { return _hud; }
    const std::vector<std::shared_ptr<MyUGUISceneBase>>& ListScene() const { return _listScene; }
    const std::string& Name() const { return _name; }

    void SetHUD(std::shared_ptr<MyUGUIHUDBase> hud) { _hud = std::move(hud); }
    // A missing screen is ignored.
    void AddScene(std::shared_ptr<MyUGUISceneBase> scene);

protected:
    int _id = 0;
    EEngineSceneState _state = EEngineSceneState::Idle;
    std::shared_ptr<MyUGUIHUDBase> _hud;
    std::vector<std::shared_ptr<MyUGUISceneBase>> _listScene;
    std::string _name;
};

class MyUGUIEngineScene : public MyUGUIEngineSceneBase {
public:
    MyUGUIEngineScene(EEngineSceneID sceneID, std::string engineSceneName);
    // Hides the base's ID() and does not override it: a call through a base pointer or reference
    // gives the int, a call on this type gives the enumerator.
    EEngineSceneID ID() const { return _typedId; }

private:
    // Set once in the constructor from the same value as _id, so the two agree.
    EEngineSceneID _typedId;
};
