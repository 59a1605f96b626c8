// Screens: full-page views of an engine scene, shown one at a time. Entering a
// screen fades in from black, leaving fades out to black (MyUGUISceneFading).
#pragma once

#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "ui/MyUGUIBase.h"

// Holds a screen's id, its flags and its fade times, and fills in the lifecycle steps inherited
// from MyUGUIBase. The two flags are only stored here; acting on them is left to whoever reads
// them.
class MyUGUISceneBase : public MyUGUIBase {
public:
    MyUGUISceneBase(int id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD = false,
                    float fadeInDuration = 0.2f, float fadeOutDuration = 0.2f);
    // Pass the 3D name as a std::string. In a four-argument call, a bare string literal converts
    // to bool before it converts to std::string, which selects the other constructor and turns the
    // name into true.
    MyUGUISceneBase(int id, std::string prefabNameCanvas, std::string prefabName3D, bool isInitWhenLoadEngineScene,
                    bool isHideHUD = false, float fadeInDuration = 0.2f, float fadeOutDuration = 0.2f);

    int ID() const { return _id; }
    int EngineSceneID() const { return _engineSceneID; }
    // Not a constructor argument, so the id stays 0 until it is set here, and 0 is also the value
    // of EEngineSceneID::MainEngineScene.
    void SetEngineSceneID(int engineSceneID) { _engineSceneID = engineSceneID; }
    bool IsInitWhenLoadEngineScene() const { return _isInitWhenLoadEngineScene; }
    bool IsHideHUD() const { return _isHideHUD; }
    float FadeInDuration() const { return _fadeInDuration; }
    float FadeOutDuration() const { return _fadeOutDuration; }

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIDestroy() override;
    virtual void OnUGUIBackKey();

protected:
    int _id = 0;
    int _engineSceneID = 0;
    bool _isInitWhenLoadEngineScene = false;
    bool _isHideHUD = false;
    float _fadeInDuration = 0.2f;
    float _fadeOutDuration = 0.2f;
};

// App-side screen base with typed ids; every configured screen class offers
// the six-argument constructor.
class MyUGUIScene : public MyUGUISceneBase {
public:
    MyUGUIScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD = false,
                float fadeInDuration = 0.2f, float fadeOutDuration = 0.2f);
    MyUGUIScene(ESceneID id, std::string prefabNameCanvas, std::string prefabName3D, bool isInitWhenLoadEngineScene,
                bool isHideHUD = false, float fadeInDuration = 0.2f, float fadeOutDuration = 0.2f);

    // Hides the base ID() rather than overriding it, as that one is not virtual: a call through a
    // MyUGUISceneBase pointer still returns the plain int.
    ESceneID ID() const { return static_cast<ESceneID>(_id); }
    EEngineSceneID EngineSceneID() const { return static_cast<EEngineSceneID>(_engineSceneID); }
};

// The full-screen black image whose opacity ramps during screen switches.
class MyUGUISceneFading : public std::enable_shared_from_this<MyUGUISceneFading> {
public:
    // Idle means no ramp is in progress, not that the image is hidden: after a timed fade-out the
    // state is Idle while the image still covers the screen.
    enum class EState : std::int32_t { Idle = 0, FadeIn = 1, FadeOut = 2 };
    static inline const std::string PREFAB_NAME = "SceneFading";

    MyUGUISceneFading() = default;

    platform::GameObject* GameObject() const { return _gameObject.Get(); }
    // Set the object before TurnOnFading, because the image component is looked up only on the
    // routine's first step.
    void SetGameObject(platform::GameObject* gameObject) { _gameObject = gameObject; }
    platform::Transform* Transform() const;
    // Turns true as soon as a fade with a positive duration is requested, before its first frame
    // is drawn.
    bool IsFading() const { return _state != EState::Idle; }
    EState State() const { return _state; }

    void FadeIn(float duration);
    void FadeOut(float duration);
    // (Re)starts the fading routine on the framework's private scheduler.
    void TurnOnFading();

    static platform::GameObject* CreateTemplate();

private:
    static platform::Routine _DoFading(std::weak_ptr<MyUGUISceneFading> self);
    void _Step(bool first);
    void _SwitchImageOff();

    platform::Handle<platform::GameObject> _gameObject;
    platform::Handle<platform::Image> _image;
    EState _state = EState::Idle;
    float _beginTime = 0.0f;
    float _endTime = 0.0f;
    // Written only with positive values, and divided by only while a fade is active.
    float _duration = 0.0f;
    platform::Color _color{0, 0, 0, 1};
};
