// One shared instance per class, made on first use.
//
//   class DataManager : public MySingleton<DataManager> { ... };
//   DataManager::Instance().Load();
//
// MyMonoSingleton<T> is the component form: Instance() finds the first active
// T in the loaded scenes (an error line when there are several), or creates a
// persistent object named after T carrying a new T. The framework's component
// managers use it too, with the hooks described below.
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

// The search-or-create of MyMonoSingleton<T>. A class changes it by
// declaring public statics of these names (they hide the defaults below):
//   IS_SINGLETON_DUPLICATE_ERROR  false: several active components give no error line
//   IS_SINGLETON_KEEP_FOUND       true: a found component is marked to survive scene loads too
//   _CreateSingleton()            makes the component when none is found, on a new
//                                 inactive object (default: named after T, carrying a T)
//   _OnSingletonFound(T&)         runs after each search, outside the lock
// A new component wakes (Awake) only after the lock is released and the
// instance stored, so an Awake that reads Instance() gets that component.
template <class T>
class MyMonoSingleton : public platform::Component {
public:
    static T* Instance() {
        if (T* live = _instance.Get(); live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
        T* created = nullptr;
        {
            std::lock_guard<std::mutex> lock(_singletonLock);
            auto& engine = platform::Engine::Current();
            T* found = engine.template FindFirst<T>();
            _instance = found;
            if (found != nullptr) {
                if (T::IS_SINGLETON_DUPLICATE_ERROR && engine.template FindAll<T>().size() >= 2)
                    platform::Log::Error(std::string("[").append(MyTypeName<T>()).append("] There is more than one instance of this class."));
                if (T::IS_SINGLETON_KEEP_FOUND) platform::DontDestroyOnLoad(found->GetGameObject());
            } else {
                created = T::_CreateSingleton();
                _instance = created;
                if (created != nullptr) platform::DontDestroyOnLoad(created->GetGameObject());
            }
        }
        if (created != nullptr) created->GetGameObject()->SetActive(true);
        if (T* live = _instance.Get()) T::_OnSingletonFound(*live);
        return _instance.Get();
    }

    static constexpr bool IS_SINGLETON_DUPLICATE_ERROR = true;
    static constexpr bool IS_SINGLETON_KEEP_FOUND = false;
    static T* _CreateSingleton() {
        platform::GameObject* go = platform::GameObject::Create(MyTypeName<T>());
        go->SetActive(false);
        return go->template AddComponent<T>();
    }
    static void _OnSingletonFound(T&) {}

protected:
    MyMonoSingleton() = default;
    MyMonoSingleton(const MyMonoSingleton& other) : platform::Component(other) {}

private:
    static inline std::mutex _singletonLock;
    static inline platform::Handle<T> _instance;
};
