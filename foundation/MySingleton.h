// One shared instance per class, made on first use.
//
//   class DataManager : public MySingleton<DataManager> { ... };
//   DataManager::Instance().Load();
//
// MyMonoSingleton<T> is the component form: Instance() finds the first active
// T in the loaded scenes (an error line when there are several), or creates a
// persistent object named after T carrying a new T.
#pragma once

#include <memory>
#include <mutex>

#include "foundation/MyTypeName.h"
#include "platform/Engine.h"
#include "platform/Log.h"

template <class T>
class MySingleton {
public:
    static T& Instance() {
        if (!_instance) _instance.reset(new T());
        return *_instance;
    }

    // The next Instance() makes a new T. The current one is released, so do
    // not touch it after this call.
    virtual void DestroyInstance() { _instance.reset(); }

    virtual ~MySingleton() = default;

protected:
    MySingleton() = default;

private:
    static inline std::unique_ptr<T> _instance;
};

template <class T>
class MyMonoSingleton : public platform::Component {
public:
    static T* Instance() {
        if (T* live = _instance.Get(); live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
        std::lock_guard<std::mutex> lock(_singletonLock);
        auto& engine = platform::Engine::Current();
        T* found = engine.template FindFirst<T>();
        _instance = found;
        if (found != nullptr) {
            if (engine.template FindAll<T>().size() >= 2) {
                platform::Log::Error(std::string("[").append(MyTypeName<T>()).append("] There is more than one instance of this class."));
            }
        } else {
            platform::GameObject* go = platform::GameObject::Create(MyTypeName<T>());
            T* created = go->AddComponent<T>();
            _instance = created;
            platform::DontDestroyOnLoad(go);
        }
        return _instance.Get();
    }

protected:
    MyMonoSingleton() = default;
    MyMonoSingleton(const MyMonoSingleton& other) : platform::Component(other) {}

private:
    static inline std::mutex _singletonLock;
    static inline platform::Handle<T> _instance;
};
