// Pools of scene objects made from templates, so that views that come and go
// are switched off and reused instead of destroyed and made again.
//
// A pool is keyed by a resource path (the template is loaded from the
// resource store on first need) or by the template itself (a Template asset
// or a template object): two different templates that share a name get two
// pools and their copies never mix. Pooled objects live under the persistent
// manager object, in a "Free" and an "Occupied" group per pool. The pools
// hold handles, so an object destroyed by someone else is simply dropped.
//
//   GameObject* view = MyPoolManager::Instance()->Use(pieceTemplate);
//   ...
//   MyPoolManager::Instance()->Return(view);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MySingleton.h"
#include "platform/Engine.h"
#include "platform/Template.h"

// Put by the pool on every object it makes: the pool it belongs to.
class MyPooledObject : public platform::Component {
    QM_COMPONENT(MyPooledObject)
public:
    MyPooledObject() = default;
    const std::string& Pool() const { return _pool; }
    void SetPool(std::string pool) { _pool = std::move(pool); }
    std::uint64_t PoolId() const { return _poolId; }
    void SetPoolId(std::uint64_t id) { _poolId = id; }

private:
    std::string _pool;
    std::uint64_t _poolId = 0;
};

class MyPool {
public:
    MyPool(std::string path, platform::GameObject* rootFree, platform::GameObject* rootOccupied, std::uint64_t id);

    const std::string& Name() const { return _path; }
    std::uint64_t Id() const { return _id; }

    platform::GameObject* Use();
    platform::GameObject* Create();
    void Return(platform::GameObject* obj);

    void SetTemplate(std::shared_ptr<const platform::Template> tmpl) { _template = std::move(tmpl); }
    void SetTemplate(platform::GameObject* templateObject) { _templateObject = templateObject; }

    platform::GameObject* OccupiedGroup() const { return _occupied.Get(); }
    platform::GameObject* FreeGroup() const { return _free.Get(); }
    std::size_t FreeCount();
    std::size_t OccupiedCount();

private:
    void _Prune();

    std::string _path;
    std::string _objectName;
    std::uint64_t _id;
    bool _isPathPool = true;
    std::shared_ptr<const platform::Template> _template;
    platform::Handle<platform::GameObject> _templateObject;
    platform::Handle<platform::GameObject> _free;
    platform::Handle<platform::GameObject> _occupied;
    std::vector<platform::Handle<platform::GameObject>> _listFreeObject;
    std::vector<platform::Handle<platform::GameObject>> _listOccupiedObject;

    friend class MyPoolManager;
};

class MyPoolManager : public MyMonoSingleton<MyPoolManager> {
    QM_COMPONENT(MyPoolManager)
public:
    // Instance(): the first active one in the scenes, else a new persistent
    // object named after the class; several give no error line.
    static constexpr bool IS_SINGLETON_DUPLICATE_ERROR = false;
    static inline const std::string GROUP_FREE = "Free";
    static inline const std::string GROUP_OCCUPIED = "Occupied";

    MyPoolManager() = default;

    // An object of the pool of this resource path (a new one always with
    // isForceCreate); nullptr when the template cannot be loaded.
    platform::GameObject* Use(const std::string& path, bool isForceCreate = false);
    // An object of the pool of this template.
    platform::GameObject* Use(const std::shared_ptr<const platform::Template>& tmpl);
    platform::GameObject* Use(const std::shared_ptr<platform::Template>& tmpl) {
        return Use(std::shared_ptr<const platform::Template>(tmpl));
    }
    platform::GameObject* Use(platform::GameObject* templateObject);

    // Gives an object back to its pool; objects that came from no pool, or
    // none, are ignored.
    void Return(platform::GameObject* obj);
    // Gives back every object under the "Occupied" group of the pools named `path`.
    void ReturnAll(const std::string& path);

    // The pool of a resource path, or nullptr.
    MyPool* FindPool(const std::string& path);

protected:
    MyPoolManager(const MyPoolManager& other) : MyMonoSingleton<MyPoolManager>(other) {}

private:
    MyPool* _CreatePool(const std::string& mapKey, const std::string& name);

    // Path pools under "path:" + path; template pools under their identity.
    std::map<std::string, std::unique_ptr<MyPool>> _dictionaryPooler;
    std::uint64_t _nextPoolId = 1;

};
