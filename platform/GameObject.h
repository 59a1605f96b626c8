// A named scene object: its own active flag, active-in-hierarchy, a layer name,
// a Transform that is always present, and its other components in the order
// they were added. Objects belong to the engine; keep Handle<GameObject>.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentCast.h"
#include "platform/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class Scene;
class Template;

class GameObject final : public Object {
public:
    // A new active object under `parent` (nullptr: a root of the active scene),
    // carrying a plain Transform or the given Transform class.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    template <class TTransform>
        requires std::is_base_of_v<Transform, TTransform>
    static GameObject* Create(std::string name, Transform* parent = nullptr) {
        return CreateWithTransform(std::move(name), parent, std::make_unique<TTransform>());
    }
    static GameObject* CreateWithTransform(std::string name, Transform* parent,
                                           std::unique_ptr<Transform> transform);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    const std::string& Layer() const { return layer_; }
    void SetLayer(std::string layer) { layer_ = std::move(layer); }

    Transform* GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    // Marked to survive engine-scene loads (DontDestroyOnLoad on its root).
    bool IsPersistent() const;
    // Destroy was called; the object goes at the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Adds a component. On an active object its Awake and OnEnable run inside this
    // call. Adding a Transform class replaces the plain Transform while the object
    // has one; otherwise it is refused (logged) and nullptr returned.
    template <class T, class... Args>
        requires std::is_base_of_v<Component, T>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    // The first component of T (a subclass matches) on this object, else nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = detail::ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Calls `f(T*)` for each component GetComponents<T> would list, in the same
    // order, without making the list; `f` must not add components to this object.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = detail::ComponentAs<T>(c.get())) f(t);
    }
    // This object first, then up the parents. Inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t; t = t->Parent()) {
            GameObject* go = t->GetGameObject();
            if (!includeInactive && !go->ActiveInHierarchy()) continue;
            if (T* found = go->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    // This object first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (Transform* child : transform_->Children())
            if (T* found = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // The component of T on the object reached by a slash-separated child path.
    template <class T>
    T* GetComponentInChild(std::string_view path) const {
        GameObject* child = FindChild(path);
        return child ? child->GetComponent<T>() : nullptr;
    }
    // The object reached by a slash-separated path of direct child names.
    GameObject* FindChild(std::string_view path) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class TemplateContext;
    friend class Template;

    GameObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        for (Transform* child : transform_->Children())
            child->GetGameObject()->CollectInChildren(out, includeInactive);
    }

    // Recomputes active-in-hierarchy for this subtree and runs the callbacks of the change.
    void RefreshActive();
    void Activate();
    void Deactivate();
    bool ParentActive() const;
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    std::string layer_ = "Default";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool building_ = false;  // inside template instantiation: no callbacks yet
    bool pendingDestroy_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t slot_ = 0;  // index in the engine's object list
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace platform
