// The root of everything the engine owns (scene objects and components) and
// the weak handle that game code keeps instead of a pointer. A handle answers
// "destroyed" once its target has been freed, so nothing can dangle.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace platform {

namespace detail {
// Shared between an object and every handle to it; cleared when the object goes.
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    // A copy is a new object with its own identity (used when components are cloned).
    Object(const Object&);
    Object& operator=(const Object&) = delete;

    // Unique for the process, never reused.
    std::uint64_t InstanceId() const { return id_; }

    const std::shared_ptr<detail::LifeToken>& LifeToken() const { return token_; }

protected:
    // Called by the engine when it frees the object; handles answer destroyed from here on.
    void MarkDead() { token_->alive = false; }
    friend class Engine;

private:
    std::shared_ptr<detail::LifeToken> token_;
    std::uint64_t id_;
};

// Weak reference to an engine-owned Object (a GameObject or a Component).
// Get() returns nullptr once the target has been destroyed; check before use.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: a null handle converts implicitly like a pointer
    Handle(T* target)          // NOLINT
        : ptr_(target), token_(target ? static_cast<const Object*>(target)->LifeToken() : nullptr) {}

    // A handle to a derived class converts; one whose target is gone stays "destroyed"
    // (not empty), so that callbacks tied to it are still dropped.
    template <class U>
        requires(std::convertible_to<U*, T*> && !std::same_as<U, T>)
    Handle(const Handle<U>& other)  // NOLINT
        : ptr_(other.Get()), token_(other.Token()) {}

    T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True for a handle whose target has gone, and for an empty handle.
    bool IsDestroyed() const { return Get() == nullptr; }
    // True when the handle was never set (as opposed to set and since destroyed).
    bool IsEmpty() const { return token_ == nullptr; }
    void Reset() { ptr_ = nullptr; token_.reset(); }

    // The target as another class, or an empty handle when it is not one.
    template <class U>
    Handle<U> As() const {
        Handle<U> out(dynamic_cast<U*>(Get()));
        return out;
    }

    const std::shared_ptr<detail::LifeToken>& Token() const { return token_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeToken> token_;
};

}  // namespace platform
