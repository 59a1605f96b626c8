/*
 * Turns parsed JSON into live object trees. FromJson checks the data once and keeps a copy;
 * Instantiate and InstantiateSceneRoots then run Build on it, which calls BuildNode for one object
 * at a time, parents before children. While components read their fields, references are only
 * queued in a TemplateContext, because their targets may not exist yet. Build resolves that queue
 * after the last object is made, then clears the building flags and refreshes the active state,
 * and this order must hold.
 */
#include "platform/Template.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

#include <typeinfo>

namespace platform {

// The registry is created on the first call, so code that runs during static initialisation can
// already register types. It is never deleted, so it also stays usable while other statics are
// destroyed at exit.
ClassRegistry<Component>& ComponentTypes() {
    static ClassRegistry<Component>* registry = [] {
        auto* r = new ClassRegistry<Component>();
        r->Register<Transform>("Transform");
        return r;
    }();
    return *registry;
}

// False means there is no reference here (null, a number, an object without a string "ref"), and
// Ref then leaves the handle alone. An empty string still counts as a reference and later resolves
// to the root.
bool TemplateContext::RefText(const nlohmann::json& value, std::string& refText) {
    if (value.is_string()) {
        refText = value.get<std::string>();
        return true;
    }
    if (value.is_object()) {
        auto it = value.find("ref");
        if (it != value.end() && it->is_string()) {
            refText = it->get<std::string>();
            return true;
        }
    }
    return false;
}

// The callback made by Ref holds the bare address of a handle inside a component, so that
// component must neither move nor die before ResolveAll has run.
void TemplateContext::AddPending(const std::string& refText, std::function<bool(GameObject*, const std::string&)> assign) {
    pending_.push_back(Pending{refText, std::move(assign)});
}

void TemplateContext::ResolveAll() {
    for (auto& p : pending_) {
        std::string path = p.refText;
        std::string type;
        // The last colon splits path from type: "Body/Icon:Image" gives "Body/Icon" and "Image",
        // while ":Image" gives an empty path and so a component on the root. An object name that
        // contains a colon is therefore split as well.
        if (auto colon = path.rfind(':'); colon != std::string::npos) {
            type = path.substr(colon + 1);
            path = path.substr(0, colon);
        }
        while (!path.empty() && path.front() == '/') path.erase(path.begin());
        GameObject* target = nullptr;
        if (path.empty() || path == ".") {
            target = root_;
        } else if (Transform* t = root_->GetTransform()->Find(path)) {
            target = t->GetGameObject();
        }
        // The callback fails when the object has no component of the wanted class and type name. A
        // failed reference is logged and its handle keeps its old value; the remaining ones are
        // still resolved.
        if (!target || !p.assign(target, type)) {
            Log::Error("[Template] Instantiate(): Could not resolve the reference \"" +
                       Log::StripControlCharacters(p.refText) + "\" in \"" + path_ + "\".");
        }
    }
    pending_.clear();
}

std::shared_ptr<Template> Template::FromJson(const nlohmann::json& root, const std::string& path) {
    if (!root.is_object()) {
        Log::Error("[Template] FromJson(): \"" + path + "\" is not an object tree.");
        return nullptr;
    }
    // Checked before the tree is copied: a copy recurses once per level.
    if (json::ValueDepth(root, json::kResourceLimits.maxDepth) > json::kResourceLimits.maxDepth) {
        Log::Error("[Template] FromJson(): \"" + path + "\" nests deeper than " +
                   std::to_string(json::kResourceLimits.maxDepth) + " levels.");
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->json_ = root;
    // Anything other than "scene" is treated as an object template.
    std::string kind = json::Field<std::string>(root, "kind", "template");
    t->isScene_ = kind == "scene";
    if (t->isScene_) {
        // InstantiateSceneRoots indexes "roots" on a const value, which is undefined for a missing
        // key, so its presence has to be settled here.
        if (!root.contains("roots") || !root["roots"].is_array()) {
            Log::Error("[Template] FromJson(): the scene \"" + path + "\" has no \"roots\" list.");
            return nullptr;
        }
        t->rootName_ = json::Field<std::string>(root, "name", "");
    } else {
        auto n = root.find("name");
        t->rootName_ = n != root.end() && n->is_string() ? n->get<std::string>() : std::string();
    }
    // The part after the last slash, extension included, stands in for a missing name:
    // "ui/Shop.json" gives "Shop.json", and a path without slashes is used whole.
    std::string last = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    if (t->rootName_.empty()) t->rootName_ = last;
    t->SetIdentity(path, t->rootName_);
    return t;
}

GameObject* Template::BuildNode(const nlohmann::json& node, Transform* parent, TemplateContext& ctx,
                                std::vector<GameObject*>& built, const std::string& name) const {
    Engine& engine = Engine::Current();
    // An empty object iterates zero times, so a node without a component list needs no special
    // case below.
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& components =
        node.contains("components") && node["components"].is_array() ? node["components"] : empty;

    // A transform class named among the components is the object's transform from the start.
    std::unique_ptr<Transform> transform;
    const nlohmann::json* transformFields = nullptr;
    // The first entry whose class derives from Transform wins, wherever it stands in the list.
    // Other components created on the way are dropped again and made afresh in the second loop, so
    // their constructors run twice.
    for (const auto& c : components) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        std::string type = c["type"].get<std::string>();
        if (!ComponentTypes().Has(type)) continue;
        std::unique_ptr<Component> made = ComponentTypes().Create(type);
        if (auto* t = dynamic_cast<Transform*>(made.get())) {
            // Ownership passes from one smart pointer to the other; without the release both would
            // delete the same object.
            made.release();
            transform.reset(t);
            transformFields = &c;
            break;
        }
    }
    if (!transform) transform = std::make_unique<Transform>();
    GameObject* go = engine.NewObject(name, std::move(transform), parent, true);
    built.push_back(go);
    go->activeSelf_ = true;
    // The flag is written straight to the field, since the tree is activated later from the root.
    // A value that is not a boolean leaves the object active.
    if (node.contains("active")) {
        if (node["active"].is_boolean())
            go->activeSelf_ = node["active"].get<bool>();
        else
            Log::Warning("[Template] Instantiate(): \"active\" of \"" + name + "\" in \"" + Path() + "\" is not a flag.");
    }
    if (node.contains("layer") && node["layer"].is_string()) go->layer_ = node["layer"].get<std::string>();
    // Must be set before the first Deserialize below, as Current() reports it to the component
    // being read.
    ctx.current_ = go;
    if (transformFields) detail::Guarded(go->transform_, "Deserialize", [&] {
        go->transform_->Deserialize(*transformFields, ctx);
    });
    for (const auto& c : components) {
        // Entries are compared by address, so just the one already read as the transform is
        // skipped, not others of the same type.
        if (&c == transformFields) continue;
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Log::Error("[Template] Instantiate(): a component of \"" + name + "\" in \"" + Path() + "\" has no type.");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        // A plain "Transform" entry next to, say, a "RectTransform" does not make a second
        // transform; its fields are read into the one the object already has.
        if (type == "Transform") {
            detail::Guarded(go->transform_, "Deserialize", [&] { go->transform_->Deserialize(c, ctx); });
            continue;
        }
        std::unique_ptr<Component> made = ComponentTypes().Create(type);
        if (!made) {
            Log::Error("[Template] Instantiate(): \"" + Log::StripControlCharacters(type) + "\" on \"" + name +
                       "\" in \"" + Path() + "\" is not a registered component.");
            continue;
        }
        if (dynamic_cast<Transform*>(made.get())) {
            Log::Error("[Template] Instantiate(): \"" + name + "\" in \"" + Path() + "\" names a second transform.");
            continue;
        }
        // Set before the component is added, so it joins the object with its final flag.
        if (c.contains("enabled") && c["enabled"].is_boolean()) made->enabled_ = c["enabled"].get<bool>();
        // Ownership has moved into the object, so the fields are read through the returned
        // pointer, and not at all when that is null.
        Component* added = go->AddComponent(std::move(made));
        if (added) detail::Guarded(added, "Deserialize", [&] { added->Deserialize(c, ctx); });
    }
    return go;
}

// Each call has its own context, so a reference can reach only objects of the tree being built;
// one scene root cannot name an object under another. `isRoot` decides nothing but the "(Clone)"
// suffix.
GameObject* Template::Build(const nlohmann::json& node, Transform* parent, bool isRoot) const {
    TemplateContext ctx;
    ctx.path_ = Path();
    std::vector<GameObject*> built;
    auto n = node.find("name");
    std::string name = n != node.end() && n->is_string() ? n->get<std::string>() : rootName_;
    if (isRoot) name += "(Clone)";
    GameObject* root = BuildNode(node, parent, ctx, built, name);
    // Children depth first, each after its parent and its parent's earlier
    // siblings' whole trees, with a stack of its own rather than the call stack.
    struct Pending {
        const nlohmann::json* node;
        GameObject* parent;
    };
    std::vector<Pending> open;
    auto pushChildren = [&](const nlohmann::json& of, GameObject* go) {
        auto c = of.find("children");
        if (c == of.end() || !c->is_array()) return;
        // Pushed in reverse so that the first child is popped first. With children A and B, B goes
        // in before A; A comes out, its own children land above B, and B waits until they are
        // done.
        for (auto it = c->rbegin(); it != c->rend(); ++it) open.push_back({&*it, go});
    };
    pushChildren(node, root);
    while (!open.empty()) {
        Pending p = open.back();
        open.pop_back();
        if (!p.node->is_object()) {
            Log::Error("[Template] Instantiate(): a child of \"" + p.parent->Name() + "\" in \"" + Path() +
                       "\" is not an object.");
            continue;
        }
        auto cn = p.node->find("name");
        std::string childName = cn != p.node->end() && cn->is_string() ? cn->get<std::string>() : "GameObject";
        GameObject* go = BuildNode(*p.node, p.parent->transform_, ctx, built, childName);
        pushChildren(*p.node, go);
    }
    ctx.root_ = root;
    // Every object exists by now, so a reference may point forward to a later sibling or down to a
    // child of its holder.
    ctx.ResolveAll();
    for (GameObject* go : built) go->building_ = false;
    root->RefreshActive();
    return root;
}

GameObject* Template::Instantiate(Transform* parent) const {
    if (isScene_) {
        Log::Error("[Template] Instantiate(): \"" + Path() + "\" is a scene, not an object template.");
        return nullptr;
    }
    return Build(json_, parent, true);
}

// An ordinary template is accepted too and built once, without a parent and without the "(Clone)"
// suffix.
void Template::InstantiateSceneRoots() const {
    if (!isScene_) {
        Build(json_, nullptr, false);
        return;
    }
    for (const auto& node : json_["roots"]) {
        if (node.is_object()) Build(node, nullptr, false);
    }
}

}  // namespace platform
