// Relays the application's focus and pause changes to any number of
// listeners through a persistent host object of its own, so that code that is
// not a component can hear them. Each add returns a token for the remove.
#pragma once

#include <functional>
#include <vector>

#include "platform/Engine.h"

class MyApplicationEvent {
public:
    using Listener = std::function<void(bool)>;

    class ApplicationInstance : public platform::Component {
        QM_COMPONENT(ApplicationInstance)
    public:
        ApplicationInstance() = default;
        struct Entry {
            int token;
            Listener listener;
        };
        std::vector<Entry> OnFocus;
        std::vector<Entry> OnPause;

    protected:
        void OnApplicationFocus(bool focused) override { _Raise(OnFocus, focused); }
        void OnApplicationPause(bool paused) override { _Raise(OnPause, paused); }

    private:
        static void _Raise(const std::vector<Entry>& list, bool value) {
            const std::vector<Entry> snapshot = list;
            for (const auto& e : snapshot)
                if (e.listener) e.listener(value);
        }
    };

    MyApplicationEvent() = default;

    static int AddApplicationFocus(Listener evt);
    static void RemoveApplicationFocus(int token);
    static int AddApplicationPause(Listener evt);
    static void RemoveApplicationPause(int token);

    static platform::GameObject* HostObject() { return _applicationObject.Get(); }

private:
    static void _Initialize();
    static inline platform::Handle<platform::GameObject> _applicationObject;
    static inline platform::Handle<ApplicationInstance> _applicationEventInstance;
    static inline int _nextToken = 1;
};
