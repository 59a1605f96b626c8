// A small physics module: colliders (box, sphere) on objects, ray casts against
// layer masks with hits sorted by distance, and rigid bodies that move by their
// velocity once per frame (after the frame's updates). Colliders of objects
// active in the hierarchy take part; a ray that starts inside a shape does not
// hit that shape.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Collider;

// A set of layer names (GameObject::Layer()). The empty mask holds no layer.
class LayerMask {
public:
    LayerMask() = default;
    static LayerMask Of(std::vector<std::string> layers);
    static LayerMask Everything();

    bool Contains(const std::string& layer) const;
    bool IsEverything() const { return everything_; }
    const std::vector<std::string>& Layers() const { return layers_; }

private:
    std::vector<std::string> layers_;
    bool everything_ = false;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
};

class Collider : public Component {
public:
    // Nearest entry of the ray (unit direction) into the shape within maxDistance.
    virtual std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance) const = 0;

protected:
    Collider() = default;
    Collider(const Collider&) = default;
};

// A box of `size` around `center`, in the object's local space (rotated and scaled with it).
class BoxCollider : public Collider {
    QM_COMPONENT(BoxCollider)

public:
    BoxCollider() = default;
    Vector3 center{};
    Vector3 size = Vector3::One();

    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance) const override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    BoxCollider(const BoxCollider&) = default;
};

// A sphere (a circle on a plane) around `center`; its radius grows with the largest scale axis.
class SphereCollider : public Collider {
    QM_COMPONENT(SphereCollider)

public:
    SphereCollider() = default;
    Vector3 center{};
    float radius = 0.5f;

    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance) const override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    SphereCollider(const SphereCollider&) = default;
};

class Physics {
public:
    // Every hit of the ray against colliders on the mask's layers, nearest first.
    // A zero direction or a negative distance hits nothing.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, const LayerMask& mask);
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, const LayerMask& mask);
};

// Moves its object by `velocity` (world units per second) each frame, after the updates.
class Rigidbody : public Component {
    QM_COMPONENT(Rigidbody)

public:
    Rigidbody() = default;
    Vector3 velocity{};

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    Rigidbody(const Rigidbody& other) : Component(other), velocity(other.velocity) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    void Step();
    int hookId_ = 0;
};

// Registers the physics components with the component registry (templates).
void RegisterPhysicsComponents();

}  // namespace platform
