// Registries of the program's classes by short class name: an explicit
// allow-list, so that text in a template or a configuration asset can only pick
// a class that was registered, constructed with the registry's fixed argument list.
//
//   platform::ComponentTypes().Register<Spinner>("Spinner");
//   ClassRegistry<MyUGUIBase, int> screens;  screens.Register<GameScene>("GameScene");
//   std::unique_ptr<MyUGUIBase> s = screens.Create("GameScene", id);
//
// Register from a function that the program calls at start (a static object in
// a library's source file is dropped by the linker when nothing else there is used).
#pragma once

#include "platform/Log.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Component;

template <class Base, class... Args>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>(Args...)>;

    // False (and an error line) when the name is taken or the factory is empty.
    bool Register(const std::string& shortName, Factory factory) {
        if (!factory || shortName.empty()) {
            Log::Error("[ClassRegistry] Register(): a class needs a name and a factory.");
            return false;
        }
        if (factories_.count(shortName)) {
            Log::Error("[ClassRegistry] Register(): \"" + shortName + "\" is registered already.");
            return false;
        }
        factories_.emplace(shortName, std::move(factory));
        return true;
    }
    template <class T>
    bool Register(const std::string& shortName) {
        return Register(shortName, [](Args... args) -> std::unique_ptr<Base> {
            return std::make_unique<T>(std::forward<Args>(args)...);
        });
    }
    // Registers again without complaint when the same name is already there (idempotent set-up).
    template <class T>
    void Ensure(const std::string& shortName) {
        if (!Has(shortName)) Register<T>(shortName);
    }

    bool Has(std::string_view shortName) const { return factories_.find(std::string(shortName)) != factories_.end(); }

    // A new instance, or nullptr with an error line when the name is not registered.
    std::unique_ptr<Base> Create(std::string_view shortName, Args... args) const {
        auto it = factories_.find(std::string(shortName));
        if (it == factories_.end()) {
            Log::Error("[ClassRegistry] Create(): \"" + Log::StripControlCharacters(shortName) +
                       "\" is not a registered class.");
            return nullptr;
        }
        return it->second(std::forward<Args>(args)...);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [name, f] : factories_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, Factory> factories_;
};

// Component classes that templates may name. Transform is registered from the start.
ClassRegistry<Component>& ComponentTypes();

}  // namespace platform
