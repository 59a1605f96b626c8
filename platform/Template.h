// Object templates: JSON object trees with components and their fields.
//
//   {"kind": "template", "name": "Popup", "active": true, "layer": "UI",
//    "components": [{"type": "RectTransform", ...}, {"type": "Spinner", "speed": 2,
//                    "target": "Body/Icon:Image"}],
//    "children": [{"name": "Body", "children": [{"name": "Icon", ...}]}]}
//
// Instantiate builds the whole tree first (no callbacks), reads each component's
// fields through Component::Deserialize, resolves the references to objects and
// components of the same tree ("Child/Path" or "Child/Path:ComponentType",
// relative to the template's root; "" is the root), then activates the tree so
// that Awake and OnEnable run with every field in place.
#pragma once

#include "platform/Asset.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class TemplateContext {
public:
    GameObject* Root() const { return root_; }
    // The object whose component is being read.
    GameObject* Current() const { return current_; }
    const std::string& TemplatePath() const { return path_; }

    // Binds `target` to the reference written in `value` (a string, or {"ref": "..."}).
    // Absent or null values leave the handle unchanged.
    template <class T>
    void Ref(const nlohmann::json& value, Handle<T>& target) {
        std::string refText;
        if (!RefText(value, refText)) return;
        Handle<T>* slot = &target;
        AddPending(refText, [slot](GameObject* go, const std::string& type) -> bool {
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = go;
                return true;
            } else {
                for (const auto& c : go->Components()) {
                    if (!type.empty() && type != c->TypeName()) continue;
                    if (auto* t = dynamic_cast<T*>(c.get())) {
                        *slot = t;
                        return true;
                    }
                }
                return false;
            }
        });
    }
    // The same for a field of an object: Ref(fields, "target", handle).
    template <class T>
    void Ref(const nlohmann::json& fields, const char* key, Handle<T>& target) {
        if (fields.is_object() && fields.contains(key)) Ref(fields[key], target);
    }

private:
    friend class Template;
    static bool RefText(const nlohmann::json& value, std::string& refText);
    void AddPending(const std::string& refText, std::function<bool(GameObject*, const std::string&)> assign);
    void ResolveAll();

    struct Pending {
        std::string refText;
        std::function<bool(GameObject*, const std::string&)> assign;
    };
    GameObject* root_ = nullptr;
    GameObject* current_ = nullptr;
    std::string path_;
    std::vector<Pending> pending_;
};

// Maps the objects and components of an original tree to their copies (Instantiate).
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    // Points a handle into the original tree at the copy; other handles stay.
    template <class T>
    void Remap(Handle<T>& handle) const {
        if (T* t = handle.Get())
            if (Object* copy = Find(t)) handle = Handle<T>(dynamic_cast<T*>(copy));
    }

private:
    std::map<const Object*, Object*> map_;
};

class Template final : public Asset {
public:
    // A template from parsed JSON; nullptr (logged) when the root is not an object tree.
    static std::shared_ptr<Template> FromJson(const nlohmann::json& root, const std::string& path);

    // The root object's name.
    const std::string& RootName() const { return rootName_; }
    const nlohmann::json& Json() const { return json_; }

    // A new tree named RootName() + "(Clone)" under `parent` (nullptr: a root of the active scene).
    GameObject* Instantiate(Transform* parent = nullptr) const;
    // For scene templates ({"kind": "scene", "roots": [...]}) builds every root under its own name.
    void InstantiateSceneRoots() const;
    bool IsScene() const { return isScene_; }

private:
    GameObject* Build(const nlohmann::json& node, Transform* parent, bool isRoot) const;
    GameObject* BuildNode(const nlohmann::json& node, Transform* parent, TemplateContext& ctx,
                          std::vector<GameObject*>& built, const std::string& name) const;

    nlohmann::json json_;
    std::string rootName_;
    bool isScene_ = false;
};

}  // namespace platform
