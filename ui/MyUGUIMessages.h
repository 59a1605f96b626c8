// Short text messages on the top canvas: a flying message carried by an
// animation, a running message scrolling through a band near the top, and a
// toast in a dark box near the bottom that hides itself after a while.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/MyTime.h"
#include "platform/Animator.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Routine.h"
#include "platform/Text.h"

enum class ERunningMessageSpeed : std::int32_t { VerySlow = 50, Slow = 100, Normal = 150, Fast = 200, VeryFast = 300 };
enum class EToastMessageDuration : std::int32_t { Short = 2, Medium = 3, Long = 5 };

class MyUGUIFlyingMessage {
public:
    enum class EType : std::int32_t { ShortFlyFromBot = 0, LongFlyFromBot = 1, ShortFlyFromMid = 2, LongFlyFromMid = 3 };
    static inline const std::string PREFAB_NAME = "FlyingMessage";
    static const char* TypeName(EType type);

    MyUGUIFlyingMessage() = default;
    platform::GameObject* GameObject() const { return _gameObject.Get(); }
    void SetGameObject(platform::GameObject* go) { _gameObject = go; }
    platform::Transform* Transform() const;
    bool IsPlaying() const;

    void Show(const std::string& content, EType type = EType::ShortFlyFromBot);
    void Hide();
    static platform::GameObject* CreateTemplate();

private:
    // A text too long for one line across the window wraps inside 90 % of its
    // width (through the layout element of the text's box, when it has one).
    void _FitWidth();
    // The motion of a message without an animator: the text rises (from the
    // middle, or from lower down for the FromBot types; further and longer for
    // the Long ones) and fades out in the second half, ending at alpha 0.
    static platform::Routine _DoFly(platform::Handle<platform::CanvasGroup> group,
                                    platform::Handle<platform::GameObject> label, EType type);

    platform::Handle<platform::RichText> _textRich;
    platform::Handle<platform::Text> _text;
    platform::Handle<platform::GameObject> _gameObject;
    platform::Handle<platform::Animator> _animator;
    platform::Handle<platform::CanvasGroup> _canvasGroup;
};

class MyUGUIRunningMessage {
public:
    enum class EState : std::int32_t { Idle = 0, PreShow = 1, Show = 2, Update = 3, Hide = 4, Hiding = 5 };
    enum class EType : std::int32_t { Default = 0, Custom = 1, Custom2 = 2, Custom3 = 3 };
    static inline const std::string PREFAB_NAME = "RunningMessage";
    static const char* TypeName(EType type);

    explicit MyUGUIRunningMessage(EType type) : _type(type) {}
    platform::GameObject* GameObject() const { return _gameObject.Get(); }
    void SetGameObject(platform::GameObject* go) { _gameObject = go; }
    platform::Transform* Transform() const;
    bool IsShow() const;
    EType Type() const { return _type; }
    EState State() const { return _state; }
    const std::vector<std::string>& Queue() const { return _listContent; }
    int MaxQueue() const { return _maxContentQueue; }
    float Speed() const { return _speed; }

    void SetMaxQueue(int maxQueue);
    void Show(const std::string& content, float minSpeed, float maxSpeed);
    void Hide();
    void HideImmedialy();
    void Update(float dt);

    static std::string GetGameObjectName(EType type);
    static platform::GameObject* CreateTemplate(EType type);

private:
    void _Init();
    void _Place();

    platform::Handle<platform::Text> _text;
    platform::Handle<platform::Animator> _animator;
    platform::Handle<platform::GameObject> _gameObject;
    platform::Handle<platform::GameObject> _container;
    platform::Handle<platform::RectTransform> _mask;
    platform::Vector3 _currentPosition{};
    EState _state = EState::Idle;
    EType _type = EType::Default;
    platform::Color _colorText = platform::Color::White();
    float _speed = 0;
    float _minSpeed = 0;
    float _maxSpeed = 0;
    float _endX = 0;
    std::vector<std::string> _listContent;
    int _maxContentQueue = 3;
};

class MyUGUIToastMessage {
public:
    static inline const std::string PREFAB_NAME = "ToastMessage";

    MyUGUIToastMessage() = default;
    platform::GameObject* GameObject() const { return _gameObject.Get(); }
    void SetGameObject(platform::GameObject* go) { _gameObject = go; }
    platform::Transform* Transform() const;
    bool IsShowing() const { return _timer.has_value(); }

    void Show(const std::string& content, float duration);
    void Hide();
    void LateUpdate(float dt);
    static platform::GameObject* CreateTemplate();

private:
    platform::Handle<platform::Text> _text;
    platform::Handle<platform::GameObject> _gameObject;
    platform::Handle<platform::Animator> _animator;
    std::optional<MyTimer> _timer;
    int _numFrameNeedResize = 0;
};
