/*
 * Awake sets the global compile flags, then Start picks one of three paths by _bootMode, each
 * leading to _ShowDefaultScene. That method shows the first screen through a custom listener or
 * MyUGUIManager, marks the process as booted and fires _onPostShow. The static _isBooted is shared
 * by all booters, so one that starts after the first showing does nothing.
 */
#include "ui/MyUGUIBooter.h"

#include "foundation/MyCompileFlag.h"
#include "platform/Json.h"
#include "ui/MyUGUIManager.h"

#include <nlohmann/json.hpp>

// The four events are left out of the copy, so a copied booter starts with no listeners, whatever
// the source had.
MyUGUIBooter::MyUGUIBooter(const MyUGUIBooter& other)
    : platform::Component(other),
      _bootMode(other._bootMode),
      _showMode(other._showMode),
      _defaultEngineSceneID(other._defaultEngineSceneID),
      _defaultSceneID(other._defaultSceneID),
      _delayTimeOnDevice(other._delayTimeOnDevice) {}

void MyUGUIBooter::Awake() {
    MyCompileFlag::ENGINE_2022_2_OR_NEWER = true;
    MyCompileFlag::ENGINE_WEBGL = false;
    MyCompileFlag::ENGINE_ANDROID = true;
    MyCompileFlag::ENGINE_IOS = false;
    MyCompileFlag::DISABLE_MY_LOGGER_ALL = false;
    MyCompileFlag::DISABLE_MY_LOGGER_INFO = false;
    MyCompileFlag::DISABLE_MY_LOGGER_WARNING = false;
    MyCompileFlag::DISABLE_MY_LOGGER_ERROR = false;
    MyCompileFlag::DEBUG_MY_SOUND = false;
    MyCompileFlag::DEBUG_MY_UI = false;
}

void MyUGUIBooter::Start() {
    if (_isBooted) return;
    switch (_bootMode) {
        case EBootMode::Instant:
            if (_onPreShow.ListenerCount() > 0) _onPreShow.Invoke();
            _ShowDefaultScene();
            break;
        case EBootMode::FixedTimeDelay:
            if (_onPreShow.ListenerCount() > 0) _onPreShow.Invoke();
            // A delay of 2 starts the routine and returns at once; 0 or less shows the screen
            // within this call.
            if (_delayTimeOnDevice > 0) {
                StartRoutine(_ShowDefaultSceneWithDelay(_delayTimeOnDevice));
                return;
            }
            _ShowDefaultScene();
            break;
        case EBootMode::WaitForInitializing:
            if (_onPreShowSync.ListenerCount() > 0) {
                // The listener may call back much later, so the callback holds a handle and does
                // nothing once the booter has gone. Without a listener nobody would call back,
                // hence the direct call below.
                platform::Handle<MyUGUIBooter> self(this);
                _onPreShowSync.Invoke([self] {
                    if (MyUGUIBooter* booter = self.Get()) booter->_ShowDefaultScene();
                });
                return;
            }
            _ShowDefaultScene();
            break;
    }
}

void MyUGUIBooter::_ShowDefaultScene() {
    // Custom mode with no listener falls back to the manager, so that a screen is still asked for.
    if (_showMode == EShowMode::Custom && _onCustomShow.ListenerCount() > 0)
        _onCustomShow.Invoke();
    else
        MyUGUIManager::Instance()->ShowEngineScene(_defaultEngineSceneID, _defaultSceneID);
    // Set before _onPostShow fires, so its listeners already read IsBooted() as true.
    _isBooted = true;
    if (_onPostShow.ListenerCount() > 0) _onPostShow.Invoke();
}

platform::Routine MyUGUIBooter::_ShowDefaultSceneWithDelay(float delayTime) {
    co_await platform::WaitForSeconds(delayTime);
    _ShowDefaultScene();
}

void MyUGUIBooter::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    using platform::json::Field;
    platform::Component::Deserialize(f, ctx);
    _bootMode = static_cast<EBootMode>(Field<int>(f, "bootMode", static_cast<int>(_bootMode)));
    _showMode = static_cast<EShowMode>(Field<int>(f, "showMode", static_cast<int>(_showMode)));
    _defaultEngineSceneID =
        static_cast<EEngineSceneID>(Field<int>(f, "defaultEngineSceneID", static_cast<int>(_defaultEngineSceneID)));
    _defaultSceneID = static_cast<ESceneID>(Field<int>(f, "defaultSceneID", static_cast<int>(_defaultSceneID)));
    _delayTimeOnDevice = Field<float>(f, "delayTimeOnDevice", _delayTimeOnDevice);
}
