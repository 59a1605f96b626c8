// Base of every component. A component lives on one GameObject, which owns it;
// the engine calls the lifecycle callbacks below (see ARCHITECTURE.md, frame order):
//
//   Awake      once, inside AddComponent on an active object, else at the object's first activation
//   OnEnable   each time the component becomes enabled on an active object (right after Awake the first time)
//   Start      once, in the first-starts step of the next frame, before its first Update
//   Update     every frame while enabled on an active object (after Start)
//   LateUpdate every frame after the routines, tweens and animator
//   OnDisable  when disabled, deactivated or about to be destroyed (only after OnEnable)
//   OnDestroy  when destroyed at the end of the frame (only when Awake ran)
//   OnApplicationPause(bool), OnApplicationFocus(bool)  while enabled on an active object
//
// A class that others name in templates or copies with Instantiate declares
// QM_COMPONENT(ClassName) in its body and registers with the component registry.
#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GameObject;
class Transform;
class TemplateContext;
class CloneMap;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;

    // The owner object's name.
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being built.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Routines run on this component; see platform/Routine.h. Returns 0 (and logs a
    // warning) when the owner object is inactive. A routine given an `owner`
    // also ends, before its next step, once that owner is gone.
    RoutineId StartRoutine(Routine routine, Handle<Object> owner = {});
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Short class name, as used by templates and the registry.
    virtual const char* TypeName() const { return "Component"; }
    // A copy for Instantiate of a live object; nullptr when the class cannot be copied.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // Reads the component's fields from a template. References to other objects or
    // components of the same template go through ctx.Ref (resolved after the tree is built).
    virtual void Deserialize(const nlohmann::json& fields, TemplateContext& ctx);
    // After a copy made by Instantiate: point handles into the original tree at the copy's.
    virtual void OnCloned(CloneMap& map);

protected:
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Template;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingDestroy_ = false;
    std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the engine's update list
};

namespace detail {
void ReportCallbackFailure(const Component* component, const char* callback, const char* what);
// Runs a component callback; a failure is logged and the engine goes on.
template <class F>
void Guarded(const Component* component, const char* callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportCallbackFailure(component, callback, e.what());
    } catch (...) {
        ReportCallbackFailure(component, callback, "unknown failure");
    }
}
}  // namespace detail

// Declares the short class name and the copy used by Instantiate.
#define QM_COMPONENT(ClassName)                                                        \
public:                                                                                \
    const char* TypeName() const override { return #ClassName; }                       \
    std::unique_ptr<::platform::Component> Clone() const override {                    \
        return std::unique_ptr<::platform::Component>(new ClassName(*this));          \
    }                                                                                  \
                                                                                       \
private:

}  // namespace platform
