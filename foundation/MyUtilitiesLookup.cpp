/*
 * Searches the scene hierarchy by walking child lists, returning the first match in child order.
 * FindObject builds on FindObjectInFirstLayer, applying it once per path segment. Results are
 * pointers to existing objects, and a null root yields nullptr or an empty list.
 */
#include "foundation/MyUtilitiesLookup.h"

namespace MyUtilities {

using platform::GameObject;
using platform::Transform;

GameObject* FindObjectInFirstLayer(const GameObject* root, std::string_view name) {
    if (root == nullptr) return nullptr;
    for (Transform* child : root->GetTransform()->Children()) {
        GameObject* go = child->GetGameObject();
        if (go->Name() == name) return go;
    }
    return nullptr;
}

GameObject* FindObjectInAllLayers(const GameObject* root, std::string_view name) {
    if (root == nullptr) return nullptr;
    for (Transform* child : root->GetTransform()->Children()) {
        GameObject* go = child->GetGameObject();
        if (go->Name() == name) return go;
        // The whole subtree of a child is searched before its next sibling, so a deep match under
        // the first child wins over a direct second child.
        if (GameObject* below = FindObjectInAllLayers(go, name)) return below;
    }
    return nullptr;
}

GameObject* FindObjectInRoot(std::string_view name) {
    for (GameObject* go : platform::Engine::Current().ActiveScene().Roots())
        if (go->Name() == name) return go;
    return nullptr;
}

GameObject* FindObject(const GameObject* root, std::string_view path) {
    if (root == nullptr) return nullptr;
    // The views point into path's characters and are used only during this call.
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t hit = path.find('/', start);
        if (hit == std::string_view::npos) {
            segments.push_back(path.substr(start));
            break;
        }
        segments.push_back(path.substr(start, hit - start));
        start = hit + 1;
    }
    // A path of /a/b splits into an empty segment, a and b, so the walk starts at index 1.
    std::size_t first = (!segments.empty() && segments[0].empty() && segments.size() > 1) ? 1 : 0;
    const GameObject* current = root;
    for (std::size_t i = first; i + 1 < segments.size(); ++i) {
        // On a miss current stays put: with X absent, A/X/B looks for B directly under A.
        if (GameObject* next = FindObjectInFirstLayer(current, segments[i])) current = next;
    }
    // The split loop pushes at least one segment, even for an empty path, so back() is valid.
    return FindObjectInFirstLayer(current, segments.back());
}

std::vector<GameObject*> FindActiveChildObjects(const GameObject* root) {
    std::vector<GameObject*> out;
    if (root == nullptr) return out;
    for (Transform* child : root->GetTransform()->Children())
        if (child->GetGameObject()->ActiveSelf()) out.push_back(child->GetGameObject());
    return out;
}

}  // namespace MyUtilities
