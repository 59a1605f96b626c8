/*
 * Keeps a scene object's activeInHierarchy_ flag in step with its own flag and its parents, and
 * runs component callbacks as that flag changes. SetActive leads to RefreshActive, which picks
 * Activate or Deactivate; these handle the object's own components first and then call
 * RefreshActive on the children, so a change travels down the tree. AddComponent joins the same
 * scheme through awoken_ and enabledCalled_, which record the callbacks already begun. Callbacks
 * may change the object while a pass is running, so the loops recheck its state as they go.
 */
#include "platform/GameObject.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <typeinfo>

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().NewObject(std::move(name), std::make_unique<Transform>(), parent, false);
}

GameObject* GameObject::CreateWithTransform(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    if (!transform) transform = std::make_unique<Transform>();
    return Engine::Current().NewObject(std::move(name), std::move(transform), parent, false);
}

// The HasCurrent test must come first, so that Current is not asked for when there is no engine.
bool GameObject::IsPersistent() const {
    return Engine::HasCurrent() && scene_ == &Engine::Current().PersistentScene();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

// A root has no parent to hold it back, so it counts as having an active one.
bool GameObject::ParentActive() const {
    Transform* p = transform_ ? transform_->Parent() : nullptr;
    return p == nullptr || p->GetGameObject()->activeInHierarchy_;
}

void GameObject::RefreshActive() {
    // An object switched on under an inactive parent gives want == false, equal to the stored
    // flag, so nothing runs until the parent becomes active.
    bool want = activeSelf_ && !building_ && ParentActive();
    if (want == activeInHierarchy_) return;
    if (want)
        Activate();
    else
        Deactivate();
}

void GameObject::Activate() {
    // Set before any callback, so that a SetActive(false) made inside Awake sees a real change,
    // runs Deactivate, and makes this pass stop.
    activeInHierarchy_ = true;
    Engine::Current().HierarchyChanged();
    Handle<GameObject> self(this);
    // Goes by index and rereads the size because a callback may add components and reallocate the
    // vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!self || !activeInHierarchy_) return;
        Component* c = components_[i].get();
        if (c->pendingDestroy_) continue;
        if (!c->awoken_) {
            // Marked before the call so a nested pass cannot repeat Awake. Deactivate clears only
            // enabledCalled_, so reactivation runs OnEnable again but not Awake.
            c->awoken_ = true;
            detail::Guarded(c, "Awake", [&] { c->Awake(); });
            if (!activeInHierarchy_) return;
        }
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            detail::Guarded(c, "OnEnable", [&] { c->OnEnable(); });
            Engine::Current().QueueStart(c);
        }
    }
    // Callbacks can reorder, move or destroy children, so the walk uses a copied list of handles
    // and skips a child that has since left this parent.
    std::vector<Handle<GameObject>> children;
    children.reserve(transform_->Children().size());
    for (Transform* t : transform_->Children()) children.emplace_back(t->GetGameObject());
    for (auto& h : children) {
        if (!activeInHierarchy_) return;
        if (GameObject* child = h.Get())
            if (child->transform_->Parent() == transform_) child->RefreshActive();
    }
}

void GameObject::Deactivate() {
    activeInHierarchy_ = false;
    Engine& engine = Engine::Current();
    engine.HierarchyChanged();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_) return;
        Component* c = components_[i].get();
        // Only a component whose OnEnable was begun gets OnDisable, which keeps the two paired.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            detail::Guarded(c, "OnDisable", [&] { c->OnDisable(); });
        }
        engine.StopRoutinesOf(c);
    }
    std::vector<Handle<GameObject>> children;
    children.reserve(transform_->Children().size());
    for (Transform* t : transform_->Children()) children.emplace_back(t->GetGameObject());
    // The children's activeSelf_ stays untouched, so those that were on come back when this object
    // is activated again.
    for (auto& h : children) {
        if (activeInHierarchy_) return;
        if (GameObject* child = h.Get())
            if (child->transform_->Parent() == transform_) child->RefreshActive();
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* t : transform_->Children()) t->GetGameObject()->SetSceneRecursive(scene);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Engine& engine = Engine::Current();
    if (auto* newTransform = dynamic_cast<Transform*>(component.get())) {
        Transform* old = transform_;
        // The exact type is compared, so a plain Transform can be replaced but an instance of a
        // subclass cannot. On refusal the passed component is freed on return.
        if (old && typeid(*old) != typeid(Transform)) {
            Log::Error(std::string("[GameObject] AddComponent(): \"") + name_ + "\" already has a " + old->TypeName() +
                       "; a second transform is refused.");
            return nullptr;
        }
        // The new transform takes the plain one's place, parent, children and sibling index.
        newTransform->CopyPlacementFrom(*old);
        newTransform->gameObject_ = this;
        newTransform->parent_ = old->parent_;
        newTransform->children_ = std::move(old->children_);
        old->children_.clear();
        for (Transform* child : newTransform->children_) child->parent_ = newTransform;
        if (old->parent_) {
            // Overwriting the slot in place keeps the sibling index: [A, old, B] becomes [A, new,
            // B].
            for (auto& slot : old->parent_->children_)
                if (slot == old) slot = newTransform;
        }
        // With its children moved and its parent cleared, the old transform no longer links into
        // the tree when it is destroyed.
        old->parent_ = nullptr;
        engine.DestroyComponentNow(old);  // frees the plain transform (it has no callbacks of note)
        components_.insert(components_.begin(), std::move(component));
        transform_ = newTransform;
        engine.RegisterComponent(newTransform);
        if (activeInHierarchy_) {
            newTransform->awoken_ = true;
            detail::Guarded(newTransform, "Awake", [&] { newTransform->Awake(); });
            if (activeInHierarchy_ && newTransform->enabled_) {
                newTransform->enabledCalled_ = true;
                detail::Guarded(newTransform, "OnEnable", [&] { newTransform->OnEnable(); });
                engine.QueueStart(newTransform);
            }
        }
        return newTransform;
    }
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    engine.RegisterComponent(c);
    // On an inactive object no callback runs here; Activate makes the calls later.
    if (activeInHierarchy_) {
        Handle<Component> h(c);
        c->awoken_ = true;
        detail::Guarded(c, "Awake", [&] { c->Awake(); });
        // The handle is tested before c is read, since Awake may destroy the component. If Awake
        // switched the object off and on, OnEnable has already run and enabledCalled_ prevents a
        // second call.
        if (h && activeInHierarchy_ && c->enabled_ && !c->enabledCalled_ && !c->pendingDestroy_) {
            c->enabledCalled_ = true;
            detail::Guarded(c, "OnEnable", [&] { c->OnEnable(); });
            engine.QueueStart(c);
        }
    }
    return c;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = transform_->Find(path);
    return t ? t->GetGameObject() : nullptr;
}

// Looks at roots only, active or not; among equal names the first in root order wins.
GameObject* Scene::FindRoot(const std::string& name) const {
    for (GameObject* go : roots_)
        if (go->Name() == name) return go;
    return nullptr;
}

}  // namespace platform
