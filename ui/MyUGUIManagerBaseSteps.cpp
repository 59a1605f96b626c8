// The lifecycle machine of every screen, the HUD, popups and float popups:
// one step function (_Step) that walks EBaseState, and one small set of hooks
// per kind for what differs. A step that "goes on" runs the next state at
// once, in the same frame.
//
//   state            the machine                    the hooks
//   LoadAssetBundle  OnUGUILoadAssetBundle; Init    AfterLoadAssetBundle
//                    when ready, going on
//   Init             OnUGUIInit unless initialised; IsInitialized,
//                    Enter (going on only for an    IsEnterAtOnceWhenInitialized
//                    initialised one of some kinds)
//   Enter            OnUGUIEnter; Visible           BeforeEnter, AfterEnter
//   Visible          OnUGUIVisible; Update when     AfterVisible
//                    true, going on
//   Update           OnUGUIUpdate, or Exit (going   IsStaying, AfterUpdate
//                    on) for one that must leave
//   Exit             OnUGUIExit; Invisible          AfterExit
//   Invisible        OnUGUIInvisible               AfterInvisible (when true),
//                                                   AfterInvisibleStep
//   Idle             nothing
// A kind may skip states altogether (IsSkipped) and ends the step when its
// object is no longer the one it steps (IsStepped).
#include "foundation/MyCompileFlag.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "ui/MyUGUILog.h"
#include "ui/MyUGUIManagerBase.h"

// The back key (Escape, or a device's back key), except on an iPhone.
bool MyUGUIManagerBase::_IsBackKeyDown() {
    if (MyCompileFlag::ENGINE_IOS && MyUtilities::IsPhone()) return false;
    return platform::UISystem::Current().Input().IsBackKeyDown();
}

class MyUGUIManagerBase::_Kind {
public:
    explicit _Kind(MyUGUIManagerBase& manager) : m(manager) {}
    virtual ~_Kind() = default;

    virtual void TraceStep(EBaseState) const {}
    virtual bool IsStepped() const { return true; }
    virtual bool IsSkipped(EBaseState) const { return false; }
    virtual void AfterLoadAssetBundle() {}
    virtual bool IsInitialized() const = 0;
    virtual bool IsEnterAtOnceWhenInitialized() const { return true; }
    virtual void BeforeEnter() {}
    virtual void AfterEnter() {}
    virtual void AfterVisible() {}
    virtual bool IsStaying() const { return true; }
    virtual void AfterUpdate() {}
    virtual void AfterExit() {}
    virtual void AfterInvisible() {}
    virtual void AfterInvisibleStep() {}

protected:
    MyUGUIManagerBase& m;
};

void MyUGUIManagerBase::_Step(MyUGUIBase& base, _Kind& kind, float deltaTime) {
    while (kind.IsStepped()) {
        const EBaseState state = base.State();
        if (state != EBaseState::Idle && state != EBaseState::Update) kind.TraceStep(state);
        if (kind.IsSkipped(state)) return;
        switch (state) {
            case EBaseState::LoadAssetBundle: {
                const bool ready = base.OnUGUILoadAssetBundle();
                if (ready) base.SetState(EBaseState::Init);
                kind.AfterLoadAssetBundle();
                if (!ready) return;
                continue;
            }
            case EBaseState::Init:
                if (kind.IsInitialized()) {
                    base.SetState(EBaseState::Enter);
                    if (kind.IsEnterAtOnceWhenInitialized()) continue;
                    return;
                }
                base.OnUGUIInit();
                base.SetState(EBaseState::Enter);
                return;
            case EBaseState::Enter:
                kind.BeforeEnter();
                base.OnUGUIEnter();
                base.SetState(EBaseState::Visible);
                kind.AfterEnter();
                return;
            case EBaseState::Visible:
                if (!base.OnUGUIVisible()) return;
                kind.AfterVisible();
                base.SetState(EBaseState::Update);
                continue;
            case EBaseState::Update:
                if (!kind.IsStaying()) {
                    base.SetState(EBaseState::Exit);
                    continue;
                }
                base.OnUGUIUpdate(deltaTime);
                kind.AfterUpdate();
                return;
            case EBaseState::Exit:
                base.OnUGUIExit();
                base.SetState(EBaseState::Invisible);
                kind.AfterExit();
                return;
            case EBaseState::Invisible:
                if (base.OnUGUIInvisible()) kind.AfterInvisible();
                kind.AfterInvisibleStep();
                return;
            case EBaseState::Idle: return;
        }
        return;
    }
}

// ---------------------------------------------------------------- screens

// The current screen: it enters with the manager's screen callbacks, tells
// the HUD of the switch, leaves when another is asked for and hands over to
// it once invisible.
class MyUGUIManagerBase::_SceneKind final : public _Kind {
public:
    _SceneKind(MyUGUIManagerBase& manager, std::shared_ptr<MyUGUISceneBase> scene)
        : _Kind(manager), _scene(std::move(scene)), _hud(m._currentEngineScene ? m._currentEngineScene->HUD() : nullptr) {}

    void TraceStep(EBaseState state) const override {
        m._Trace(MyUGUILog::Tag(MyUGUILog::kMachine, "_UpdateScene()", m._GetSceneName(_scene->ID()) + " | " + ToString(state)));
    }
    bool IsStepped() const override { return m._currentScene == _scene; }
    void AfterLoadAssetBundle() override {
        if (_hud && (_hud->GameObjectCanvas() == nullptr || (!_hud->IsLoaded() && !_scene->IsHideHUD())))
            _hud->SetState(EBaseState::LoadAssetBundle);
    }
    bool IsInitialized() const override { return _scene->IsLoaded(); }
    void BeforeEnter() override {
        m._HideAllPopups(true, false);
        if (m._previousScene) {
            if (platform::GameObject* go = m._previousScene->GameObjectCanvas()) go->SetActive(false);
            if (platform::GameObject* go = m._previousScene->GameObject3D()) go->SetActive(false);
        }
        _RunOnce(m._onScenePreEnterCallback);
    }
    void AfterEnter() override {
        _RunOnce(m._onScenePostEnterCallback);
        if (_hud && _hud->IsLoaded()) {
            if (_hud->State() != EBaseState::Invisible)
                _hud->OnUGUISceneSwitch(_scene.get());
            else if (!_scene->IsHideHUD())
                _hud->SetState(EBaseState::Enter);
        }
    }
    void AfterVisible() override { _RunOnce(m._onScenePostVisibleCallback); }
    bool IsStaying() const override { return _scene == m._nextScene; }
    void AfterUpdate() override {
        if (m._currentScene == _scene && m.CurrentPopup() == nullptr && _IsBackKeyDown()) {
            m._Trace(MyUGUILog::Tag(MyUGUILog::kMachine, "OnUGUIBackKey()", m._GetSceneName(_scene->ID())));
            _scene->OnUGUIBackKey();
        }
    }
    void AfterExit() override {
        if (_hud && _hud->IsLoaded() && m._nextScene && m._nextScene->IsHideHUD()) _hud->SetState(EBaseState::Exit);
    }
    void AfterInvisible() override {
        if (m._isHideRunningMessageWhenSwitchingScene) {
            m._HideRunningMessage();
            m._isHideRunningMessageWhenSwitchingScene = false;
        }
        if (m._isHideToastWhenSwitchingScene) {
            m._HideToastMessage();
            m._isHideToastWhenSwitchingScene = false;
        }
        m._previousScene = m._currentScene;
        m._currentScene = m._nextScene;
        if (m._currentScene) m._currentScene->SetState(EBaseState::LoadAssetBundle);
    }

private:
    static void _RunOnce(Callback& stored) {
        if (!stored) return;
        Callback callback = std::move(stored);
        stored = nullptr;
        callback();
    }
    std::shared_ptr<MyUGUISceneBase> _scene;
    std::shared_ptr<MyUGUIHUDBase> _hud;
};

void MyUGUIManagerBase::_UpdateScene(float deltaTime) {
    if (!_currentScene) return;
    std::shared_ptr<MyUGUISceneBase> scene = _currentScene;
    _SceneKind kind(*this, scene);
    _Step(*scene, kind, deltaTime);
}

// ---------------------------------------------------------------- HUD

// The engine scene's HUD: it sees itself once when it enters and once when it
// leaves, and rests in Visible and Invisible.
class MyUGUIManagerBase::_HUDKind final : public _Kind {
public:
    _HUDKind(MyUGUIManagerBase& manager, MyUGUIHUDBase& hud) : _Kind(manager), _hud(hud) {}

    void TraceStep(EBaseState state) const override {
        m._Trace(MyUGUILog::Tag(MyUGUILog::kMachine, "_UpdateHUD()", ToString(state)));
    }
    bool IsSkipped(EBaseState state) const override {
        return state == EBaseState::Visible || state == EBaseState::Invisible;
    }
    bool IsInitialized() const override { return _hud.GameObjectCanvas() != nullptr && _hud.IsLoaded(); }
    void AfterEnter() override {
        _hud.OnUGUIVisible();
        _hud.SetState(EBaseState::Update);
    }
    void AfterExit() override { _hud.OnUGUIInvisible(); }

private:
    MyUGUIHUDBase& _hud;
};

void MyUGUIManagerBase::_UpdateHUD(float deltaTime) {
    if (!_currentEngineScene || !_currentScene) return;
    std::shared_ptr<MyUGUIHUDBase> hud = _currentEngineScene->HUD();
    if (!hud || _currentScene->IsHideHUD()) return;
    _HUDKind kind(*this, *hud);
    _Step(*hud, kind, deltaTime);
}

// ---------------------------------------------------------------- popups

// A popup or a float popup: it becomes current when it enters; a popup also
// places the overlay, tells the HUD and takes the back key. When it has
// closed it is kept (retainable) or its views are destroyed and the
// reference emptied.
class MyUGUIManagerBase::_PopupKind final : public _Kind {
public:
    _PopupKind(MyUGUIManagerBase& manager, std::shared_ptr<MyUGUIPopupBase>& popup, bool isFloat)
        : _Kind(manager), _popup(popup), _held(popup), _isFloat(isFloat) {}

    void TraceStep(EBaseState state) const override {
        if (!_isFloat)
            m._Trace(MyUGUILog::Tag(MyUGUILog::kMachine, "_UpdatePopup()", m._GetPopupName(_held->ID()) + " | " + ToString(state)));
    }
    bool IsStepped() const override { return _popup != nullptr; }
    bool IsInitialized() const override { return _held->IsLoaded(); }
    bool IsEnterAtOnceWhenInitialized() const override { return false; }
    void BeforeEnter() override { Current() = _held; }
    void AfterEnter() override {
        if (_isFloat) return;
        m.UpdatePopupOverlay();
        std::shared_ptr<MyUGUIHUDBase> hud = m._currentEngineScene ? m._currentEngineScene->HUD() : nullptr;
        if (MyUGUIPopupBase* current = m.CurrentPopup();
            hud && hud->IsLoaded() && hud->State() != EBaseState::Invisible && current)
            hud->OnUGUIPopupShow(current);
    }
    void AfterUpdate() override {
        if (_isFloat || m._currentPopup.lock() != _held || !_IsBackKeyDown()) return;
        m._Trace(MyUGUILog::Tag(MyUGUILog::kMachine, "OnUGUIBackKey()", m._GetPopupName(_held->ID())));
        _held->OnUGUIBackKey();
    }
    void AfterExit() override {
        if (!_isFloat) m.UpdatePopupOverlay();  // the dim layer goes as the last open popup starts to hide
    }
    void AfterInvisible() override {
        if (Current().lock() == _held) Current().reset();
        if (_held->IsRetainable()) {
            _held->SetState(EBaseState::Idle);
            if (platform::GameObject* go = _held->GameObjectCanvas()) go->SetActive(false);
            if (platform::GameObject* go = _held->GameObject3D()) go->SetActive(false);
        } else {
            if (platform::GameObject* go = _held->GameObjectCanvas()) platform::Destroy(go);
            if (platform::GameObject* go = _held->GameObject3D()) platform::Destroy(go);
            _popup.reset();
        }
    }
    void AfterInvisibleStep() override {
        if (!_isFloat) m.UpdatePopupOverlay();
    }

private:
    std::weak_ptr<MyUGUIPopupBase>& Current() const { return _isFloat ? m._currentFloatPopup : m._currentPopup; }
    std::shared_ptr<MyUGUIPopupBase>& _popup;  // the reference the machine was given; emptied on destruction
    std::shared_ptr<MyUGUIPopupBase> _held;    // keeps the popup alive through its own step
    bool _isFloat;
};

void MyUGUIManagerBase::_UpdatePopup(std::shared_ptr<MyUGUIPopupBase>& popup, float deltaTime) {
    if (!popup) return;
    _PopupKind kind(*this, popup, false);
    _Step(*popup, kind, deltaTime);
}

void MyUGUIManagerBase::_UpdateFloatPopup(std::shared_ptr<MyUGUIPopupBase>& popup, float deltaTime) {
    if (!popup) return;
    _PopupKind kind(*this, popup, true);
    _Step(*popup, kind, deltaTime);
}
