// The component in the first engine scene that starts the UI: it sets the
// build switches when created and, once per process, shows the default engine
// scene and screen (at once, after a delay, or when a listener is ready).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Component.h"
#include "platform/EventSystem.h"
#include "ui/MyUGUITypes.h"

class MyUGUIBooter : public platform::Component {
    QM_COMPONENT(MyUGUIBooter)
public:
    enum class EBootMode : std::int32_t { Instant = 0, FixedTimeDelay = 1, WaitForInitializing = 2 };
    enum class EShowMode : std::int32_t { Default = 0, Custom = 1 };

    MyUGUIBooter() = default;

    // Scene-set values.
    EBootMode _bootMode = EBootMode::Instant;
    EShowMode _showMode = EShowMode::Default;
    EEngineSceneID _defaultEngineSceneID = EEngineSceneID::MainEngineScene;
    ESceneID _defaultSceneID = ESceneID::MainMenuScene;
    float _delayTimeOnDevice = 0;
    platform::UIEvent<std::function<void()>> _onPreShowSync;
    platform::UIEvent<> _onPreShow;
    platform::UIEvent<> _onCustomShow;
    platform::UIEvent<> _onPostShow;

    static bool IsBooted() { return _isBooted; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUIBooter(const MyUGUIBooter& other);
    void Awake() override;
    void Start() override;

    void _ShowDefaultScene();
    platform::Routine _ShowDefaultSceneWithDelay(float delayTime);

    static inline bool _isBooted = false;
};
