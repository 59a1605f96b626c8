// A loaded scene: a name and its root objects in order. The engine keeps the
// active scene and a separate scene of objects marked to survive scene loads.
#pragma once

#include <string>
#include <vector>

namespace platform {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    int RootCount() const { return static_cast<int>(roots_.size()); }
    // The first root whose name equals `name` exactly, else nullptr.
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    std::string name_;
    std::vector<GameObject*> roots_;
};

}  // namespace platform
