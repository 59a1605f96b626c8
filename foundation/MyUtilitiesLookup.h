// Finding scene objects by name: among the children of an object, among the
// roots of the active scene, depth-first below an object, and along a
// slash-separated path of child names. Names compare exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace MyUtilities {

// The first direct child of root named `name`; nullptr when none (or no root).
platform::GameObject* FindObjectInFirstLayer(const platform::GameObject* root, std::string_view name);
// Depth-first below root (root itself is not examined), pre-order in child order.
platform::GameObject* FindObjectInAllLayers(const platform::GameObject* root, std::string_view name);
// The first root object of the active scene named `name`.
platform::GameObject* FindObjectInRoot(std::string_view name);
// The object reached from root along a path: a leading "/" is ignored, a
// missing middle segment is skipped, a missing last segment gives nullptr.
platform::GameObject* FindObject(const platform::GameObject* root, std::string_view path);
// The direct children whose own active flag is set, in child order.
std::vector<platform::GameObject*> FindActiveChildObjects(const platform::GameObject* root);

// For each direct child of parent, its T component or nullptr.
template <class T>
std::vector<T*> FindChildObjects(const platform::Transform* parent) {
    std::vector<T*> out;
    if (parent == nullptr) return out;
    for (platform::Transform* child : parent->Children()) out.push_back(child->GetGameObject()->GetComponent<T>());
    return out;
}

// The registered class names equal to className (the registry is keyed by
// short class name, so at most one); the factories create from the first.
template <class Base, class... Args>
std::vector<std::string> FindTypesByName(const platform::ClassRegistry<Base, Args...>& registry,
                                         std::string_view className) {
    if (registry.Has(className)) return {std::string(className)};
    return {};
}

}  // namespace MyUtilities
