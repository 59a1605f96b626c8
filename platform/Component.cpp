/*
 * Implements the part of a component's life that does not depend on its class: switching it on and
 * off with the matching callbacks, passing routines to the current engine, and logging callbacks
 * that fail. The enabledCalled_ flag pairs each OnEnable with at most one OnDisable.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

#include <string>

namespace platform {

void detail::ReportCallbackFailure(const Component* component, const char* callback, const char* what) {
    std::string owner = component && component->GetGameObject() ? component->GetGameObject()->Name() : "?";
    Log::Error(std::string("[") + (component ? component->TypeName() : "Component") + "] " + callback +
               "(): failed on \"" + owner + "\": " + what);
}

Component::~Component() = default;

// Only the enabled flag is carried over. Owner, lifecycle flags and update slot start at their
// defaults, so a copy goes through its own Awake and Start.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Transform* Component::GetTransform() const { return gameObject_ ? gameObject_->GetTransform() : nullptr; }

const std::string& Component::Name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->Name() : empty;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !pendingDestroy_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive or ownerless component just the flag changes; no callback runs from here.
    if (!gameObject_ || !gameObject_->ActiveInHierarchy() || pendingDestroy_) return;
    if (enabled) {
        if (!enabledCalled_) {
            // Set before the callback, so an OnEnable that disables its own component still gets
            // its OnDisable.
            enabledCalled_ = true;
            detail::Guarded(this, "OnEnable", [&] { OnEnable(); });
            if (Engine::HasCurrent()) Engine::Current().QueueStart(this);
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        detail::Guarded(this, "OnDisable", [&] { OnDisable(); });
    }
}

RoutineId Component::StartRoutine(Routine routine, Handle<Object> owner) {
    return Engine::Current().StartRoutineOn(this, std::move(routine), std::move(owner));
}

// Does nothing without a current engine, whereas StartRoutine needs one.
void Component::StopRoutine(RoutineId id) {
    if (Engine::HasCurrent()) Engine::Current().StopRoutine(this, id);
}

void Component::StopAllRoutines() {
    if (Engine::HasCurrent()) Engine::Current().StopRoutinesOf(this);
}

void Component::Deserialize(const nlohmann::json&, TemplateContext&) {}
void Component::OnCloned(CloneMap&) {}

}  // namespace platform
