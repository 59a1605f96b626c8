/*
 * Keeps the focus and pause listeners on a component of a host object that survives scene loads,
 * and makes sure that host exists before each add or remove. Both lists draw tokens from one
 * counter, so a token is unique across them, but it works only with the remove of the list it was
 * issued for.
 */
#include "foundation/MyApplicationEvent.h"

#include <algorithm>

namespace {
void RemoveToken(std::vector<MyApplicationEvent::ApplicationInstance::Entry>& list, int token) {
    // A token that is not in the list, for instance one removed before, changes nothing.
    auto it = std::find_if(list.begin(), list.end(), [token](const auto& e) { return e.token == token; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

void MyApplicationEvent::_Initialize() {
    // The destroyed test has to come first, because the second test dereferences the handle.
    if (_applicationObject.IsDestroyed() || _applicationObject->IsPendingDestroy()) {
        auto& engine = platform::Engine::Current();
        platform::GameObject* go = engine.ActiveScene().FindRoot("MyApplicationEvent");
        if (go == nullptr) go = platform::GameObject::Create("MyApplicationEvent");
        platform::DontDestroyOnLoad(go);
        _applicationObject = go;
        // The old component went with the old host, so the lookup below must run again. Listeners
        // registered there are not carried over.
        _applicationEventInstance.Reset();
    }
    if (_applicationEventInstance.IsDestroyed()) {
        ApplicationInstance* c = _applicationObject->GetComponent<ApplicationInstance>();
        if (c == nullptr) c = _applicationObject->AddComponent<ApplicationInstance>();
        _applicationEventInstance = c;
    }
}

int MyApplicationEvent::AddApplicationFocus(Listener evt) {
    _Initialize();
    const int token = _nextToken++;
    _applicationEventInstance->OnFocus.push_back({token, std::move(evt)});
    return token;
}

void MyApplicationEvent::RemoveApplicationFocus(int token) {
    _Initialize();
    RemoveToken(_applicationEventInstance->OnFocus, token);
}

int MyApplicationEvent::AddApplicationPause(Listener evt) {
    _Initialize();
    const int token = _nextToken++;
    _applicationEventInstance->OnPause.push_back({token, std::move(evt)});
    return token;
}

void MyApplicationEvent::RemoveApplicationPause(int token) {
    _Initialize();
    RemoveToken(_applicationEventInstance->OnPause, token);
}
