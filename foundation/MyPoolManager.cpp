/*
 * Reuses game objects instead of creating and destroying them. The manager keeps one pool per
 * path, template or template object, told apart by a prefixed map key, and each pool moves its
 * objects between a free and an occupied group in the scene. Use takes an inactive free object or
 * creates one; Return deactivates it and puts it back. A created object carries its pool's id in a
 * MyPooledObject, which is how the manager finds the pool again on Return.
 */
#include "foundation/MyPoolManager.h"

#include <algorithm>

#include "foundation/MyUtilitiesLookup.h"
#include "platform/Resources.h"

using platform::GameObject;
using platform::Handle;

namespace {

// An object marked for destruction still has a valid handle, so both conditions are needed.
bool Alive(const Handle<GameObject>& h) { return h && !h->IsPendingDestroy(); }

GameObject* FindOrCreateChild(GameObject* parent, const std::string& name) {
    if (GameObject* found = MyUtilities::FindObjectInFirstLayer(parent, name)) return found;
    return GameObject::Create(name, parent->GetTransform());
}

// Does nothing when the group is gone or is already the parent, so an object can still be used and
// returned after its group was destroyed.
void MoveUnder(GameObject* obj, GameObject* group) {
    if (group != nullptr && obj->GetTransform()->Parent() != group->GetTransform())
        obj->GetTransform()->SetParent(group->GetTransform(), false);
}

template <class V>
bool ContainsObject(const V& list, const GameObject* obj) {
    return std::any_of(list.begin(), list.end(), [obj](const Handle<GameObject>& h) { return h.Get() == obj; });
}

template <class V>
void RemoveObject(V& list, const GameObject* obj) {
    list.erase(std::remove_if(list.begin(), list.end(), [obj](const Handle<GameObject>& h) { return h.Get() == obj; }),
               list.end());
}

}  // namespace

// ---- MyPool ---------------------------------------------------------------------

MyPool::MyPool(std::string path, GameObject* rootFree, GameObject* rootOccupied, std::uint64_t id)
    : _path(std::move(path)), _id(id), _free(rootFree), _occupied(rootOccupied) {
    // The object name is the part after the last slash: "UI/Popups/Reward" gives "Reward".
    const std::size_t slash = _path.rfind('/');
    _objectName = slash == std::string::npos ? _path : _path.substr(slash + 1);
}

// Objects can be destroyed without being returned. The counts and Use rely on this pass, and Use
// reads the free handles without a null check.
void MyPool::_Prune() {
    auto gone = [](const Handle<GameObject>& h) { return !Alive(h); };
    _listFreeObject.erase(std::remove_if(_listFreeObject.begin(), _listFreeObject.end(), gone), _listFreeObject.end());
    _listOccupiedObject.erase(std::remove_if(_listOccupiedObject.begin(), _listOccupiedObject.end(), gone),
                              _listOccupiedObject.end());
}

std::size_t MyPool::FreeCount() {
    _Prune();
    return _listFreeObject.size();
}

std::size_t MyPool::OccupiedCount() {
    _Prune();
    return _listOccupiedObject.size();
}

GameObject* MyPool::Use() {
    _Prune();
    for (auto it = _listFreeObject.begin(); it != _listFreeObject.end(); ++it) {
        GameObject* obj = it->Get();
        // A free object that someone has activated meanwhile counts as in use: it is skipped and
        // stays in the list.
        if (obj->ActiveInHierarchy()) continue;
        // Erased before SetActive, whose callbacks may use this pool and change the list; the
        // iterator is not touched afterwards.
        _listFreeObject.erase(it);
        MoveUnder(obj, _occupied.Get());
        obj->SetActive(true);
        if (!ContainsObject(_listOccupiedObject, obj)) _listOccupiedObject.push_back(obj);
        return obj;
    }
    return Create();
}

GameObject* MyPool::Create() {
    _Prune();
    GameObject* obj = nullptr;
    // Loaded at the first creation and then kept. A failed load leaves the template empty, so the
    // next call tries again.
    if (_isPathPool && !_template) {
        _template = platform::Resources::Load<platform::Template>(_path);
    }
    GameObject* occupied = _occupied.Get();
    platform::Transform* parent = occupied ? occupied->GetTransform() : nullptr;
    if (_template) {
        obj = _template->Instantiate(parent);
    } else if (Alive(_templateObject)) {
        obj = platform::Instantiate(_templateObject.Get(), parent);
    }
    // Neither source gave an object. The lists are untouched, and callers of Use have to expect
    // null.
    if (obj == nullptr) {
        platform::Log::Error("[MyPool] Create(): Could not find file \"" + _path + "\"");
        return nullptr;
    }
    obj->SetActive(true);
    obj->SetName(_objectName);
    MoveUnder(obj, occupied);
    // A clone of an object that already came from a pool may bring the component along. Both
    // fields are overwritten, or Return would send it to the source's pool.
    MyPooledObject* pooled = obj->GetComponent<MyPooledObject>();
    if (pooled == nullptr) pooled = obj->AddComponent<MyPooledObject>();
    pooled->SetPool(_path);
    pooled->SetPoolId(_id);
    _listOccupiedObject.push_back(obj);
    return obj;
}

void MyPool::Return(GameObject* obj) {
    if (obj == nullptr || obj->IsPendingDestroy()) return;
    MoveUnder(obj, _free.Get());
    obj->SetActive(false);
    // Returning an object twice leaves a single entry, so it can't be handed to two users.
    if (!ContainsObject(_listFreeObject, obj)) _listFreeObject.push_back(obj);
    RemoveObject(_listOccupiedObject, obj);
}

// ---- MyPoolManager ----------------------------------------------------------------

MyPool* MyPoolManager::_CreatePool(const std::string& mapKey, const std::string& name) {
    GameObject* self = GetGameObject();
    // A group name taken by another pool (another template of the same name) gets a number.
    std::string groupName = name;
    // With "Coin" and "Coin (2)" taken, the third pool's group becomes "Coin (3)". Pools whose
    // free group is gone don't hold a name.
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const auto& [key, pool] : _dictionaryPooler)
            if (pool->FreeGroup() && pool->FreeGroup()->GetTransform()->Parent() &&
                pool->FreeGroup()->GetTransform()->Parent()->GetGameObject()->Name() == groupName)
                taken = true;
        if (!taken) break;
        groupName = name + " (" + std::to_string(n) + ")";
    }
    GameObject* group = FindOrCreateChild(self, groupName);
    GameObject* free = FindOrCreateChild(group, GROUP_FREE);
    GameObject* occupied = FindOrCreateChild(group, GROUP_OCCUPIED);
    // The pool gets the plain name, not the numbered one, because a path pool loads by it and
    // ReturnAll matches on it.
    auto pool = std::make_unique<MyPool>(name, free, occupied, _nextPoolId++);
    MyPool* raw = pool.get();
    _dictionaryPooler[mapKey] = std::move(pool);
    return raw;
}

MyPool* MyPoolManager::FindPool(const std::string& path) {
    auto it = _dictionaryPooler.find("path:" + path);
    return it == _dictionaryPooler.end() ? nullptr : it->second.get();
}

GameObject* MyPoolManager::Use(const std::string& path, bool isForceCreate) {
    MyPool* pool = FindPool(path);
    if (pool == nullptr) pool = _CreatePool("path:" + path, path);
    return isForceCreate ? pool->Create() : pool->Use();
}

GameObject* MyPoolManager::Use(const std::shared_ptr<const platform::Template>& tmpl) {
    if (!tmpl) {
        platform::Log::Error("[MyPoolManager] Use(): no template");
        return nullptr;
    }
    const std::string key = "template:" + std::to_string(reinterpret_cast<std::uintptr_t>(tmpl.get()));
    auto it = _dictionaryPooler.find(key);
    MyPool* pool = it != _dictionaryPooler.end() ? it->second.get() : _CreatePool(key, tmpl->RootName());
    // Stops Create from loading the root name as if it were a resource path.
    pool->_isPathPool = false;
    pool->SetTemplate(tmpl);
    return pool->Use();
}

GameObject* MyPoolManager::Use(GameObject* templateObject) {
    if (templateObject == nullptr || templateObject->IsPendingDestroy()) {
        platform::Log::Error("[MyPoolManager] Use(): no template");
        return nullptr;
    }
    // Keyed by instance id, so renaming the template object later still finds the same pool.
    const std::string key = "object:" + std::to_string(templateObject->InstanceId());
    auto it = _dictionaryPooler.find(key);
    MyPool* pool = it != _dictionaryPooler.end() ? it->second.get() : _CreatePool(key, templateObject->Name());
    pool->_isPathPool = false;
    pool->SetTemplate(templateObject);
    return pool->Use();
}

void MyPoolManager::Return(GameObject* obj) {
    if (obj == nullptr || obj->IsPendingDestroy()) return;
    MyPooledObject* pooled = obj->GetComponent<MyPooledObject>();
    if (pooled == nullptr) return;
    for (auto& [key, pool] : _dictionaryPooler) {
        // Matched by id because several pools can share a name. Objects without the component, or
        // with an id no pool has, are left as they are.
        if (pool->Id() == pooled->PoolId()) {
            pool->Return(obj);
            return;
        }
    }
}

void MyPoolManager::ReturnAll(const std::string& path) {
    for (auto& [key, pool] : _dictionaryPooler) {
        // Template pools match too when their root or object name equals the text, so the loop
        // goes on after a hit.
        if (pool->Name() != path) continue;
        GameObject* occupied = pool->OccupiedGroup();
        if (occupied == nullptr) continue;
        // The children as they are now, last first: a returned object's
        // OnDisable may return (or take) others of the group meanwhile.
        std::vector<Handle<GameObject>> children;
        for (platform::Transform* child : occupied->GetTransform()->Children()) children.emplace_back(child->GetGameObject());
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject* obj = it->Get();
            // Skips objects destroyed or moved out of the group by an earlier step of this loop.
            if (obj != nullptr && obj->GetTransform()->Parent() == occupied->GetTransform()) Return(obj);
        }
    }
}
