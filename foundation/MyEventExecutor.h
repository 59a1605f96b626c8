// A registry of listener objects in priority order; Execute<T> reaches every
// registered listener that is a T. Listeners derive from
// MyEventExecutor::Listener (any polymorphic class would do) and are not
// owned: a listener unregisters itself before it goes away.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

class MyEventExecutor {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
    };

    template <class T>
    using EventFunction = std::function<void(T&)>;

    static MyEventExecutor& Instance() {
        static MyEventExecutor instance;
        return instance;
    }

    // Nothing when already registered; else at the front (high priority) or the back.
    void Register(Listener* obj, bool isHighPriority = false) {
        if (obj == nullptr || Contains(obj)) return;
        if (isHighPriority)
            _listObject.insert(_listObject.begin(), obj);
        else
            _listObject.push_back(obj);
    }

    void Unregister(Listener* obj) {
        auto it = std::find(_listObject.begin(), _listObject.end(), obj);
        if (it != _listObject.end()) _listObject.erase(it);
    }

    void UnregisterAll() { _listObject.clear(); }

    // Calls functor with each registered T in list order. The walk uses the
    // list as it was when the call began, skipping listeners unregistered
    // meanwhile; listeners registered meanwhile are not reached.
    template <class T>
    void Execute(const EventFunction<T>& functor) {
        if (!functor) return;
        const std::vector<Listener*> snapshot = _listObject;
        for (Listener* obj : snapshot) {
            if (!Contains(obj)) continue;
            if (T* typed = dynamic_cast<T*>(obj)) functor(*typed);
        }
    }

    const std::vector<Listener*>& Listeners() const { return _listObject; }

private:
    MyEventExecutor() = default;
    bool Contains(Listener* obj) const {
        return std::find(_listObject.begin(), _listObject.end(), obj) != _listObject.end();
    }
    std::vector<Listener*> _listObject;
};
