/*
 * Loads templates, materials, textures and sprites by path, at once or in a routine, and keeps
 * them in one static cache per kind; atlases have a cache of sprites by name. The public methods
 * pick the type and hand over to shared function templates, which reach the right cache through
 * MyResourceManagerKind. The cache is consulted whatever isCache says; the flag decides only
 * whether a newly loaded asset is stored. Failed loads are logged and not stored, so a later call
 * tries again. Cached assets stay until an Unload method drops them.
 */
#include "content/MyResourceManager.h"

#include <utility>

#include "foundation/MyCoroutiner.h"
#include "platform/Log.h"
#include "platform/Routine.h"

// Per-kind cache and operation names.
template <class T>
struct MyResourceManagerKind;

// Ties an asset type to its cache and to the method names put in log entries. A new kind needs its
// own specialization, since the primary template has no body and the shared loaders would not
// compile.
template <>
struct MyResourceManagerKind<platform::Template> {
    static auto& Cache() { return MyResourceManager::_dictionaryPrefab; }
    static constexpr const char* kLoad = "LoadPrefab";
    static constexpr const char* kAsync = "_DoLoadAsyncPrefab";
    static constexpr const char* kAsyncList = "_DoLoadAsyncPrefabs";
};
template <>
struct MyResourceManagerKind<platform::Material> {
    static auto& Cache() { return MyResourceManager::_dictionaryMaterial; }
    static constexpr const char* kLoad = "LoadMaterial";
    static constexpr const char* kAsync = "_DoLoadAsyncMaterial";
    static constexpr const char* kAsyncList = "_DoLoadAsyncMaterials";
};
template <>
struct MyResourceManagerKind<platform::Texture> {
    static auto& Cache() { return MyResourceManager::_dictionaryTexture; }
    static constexpr const char* kLoad = "LoadTexture";
    static constexpr const char* kAsync = "_DoLoadAsyncTexture";
    static constexpr const char* kAsyncList = "_DoLoadAsyncTextures";
};
template <>
struct MyResourceManagerKind<platform::Sprite> {
    static auto& Cache() { return MyResourceManager::_dictionarySprite; }
    static constexpr const char* kLoad = "LoadSprite";
    static constexpr const char* kAsync = "_DoLoadAsyncSprite";
    static constexpr const char* kAsyncList = "_DoLoadAsyncSprites";
};

namespace {

void NotFound(const char* operation, const std::string& what, const char* noun = "file") {
    platform::Log::Error(std::string("[MyResourceManager] ") + operation + "(): Could not find " + noun + " \"" + what +
                         "\".");
}

template <class T>
std::shared_ptr<T> LoadOne(const std::string& path, bool isCache) {
    auto& cache = MyResourceManagerKind<T>::Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<T> asset = platform::Resources::Load<T>(path);
    if (!asset) {
        NotFound(MyResourceManagerKind<T>::kLoad, path);
        return nullptr;
    }
    if (isCache) cache[path] = asset;
    return asset;
}

template <class T>
std::vector<std::shared_ptr<T>> LoadList(const std::vector<std::string>& paths, bool isCache) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(paths.size());
    // Keeps one entry per path, null for a failed load, so results line up with paths: with the
    // second of three missing, the result is asset, null, asset. DoLoadAsyncList() gives two
    // entries for the same input.
    for (const std::string& p : paths) out.push_back(LoadOne<T>(p, isCache));
    return out;
}

// The parameters are taken by value because the routine goes on after the call that started it has
// returned, when references to the caller's strings could be dead.
template <class T>
platform::Routine DoLoadAsync(std::string path, std::function<void(float)> onLoading,
                              std::function<void(std::shared_ptr<T>)> onLoadComplete, bool isCache) {
    auto request = platform::Resources::LoadAsync<T>(path);
    // Progress needs a look at the request in each frame; without a listener the routine sleeps
    // until the request ends. A request that is already done does not call onLoading, so a
    // listener cannot count on seeing a final value.
    if (onLoading) {
        while (!request->IsDone()) {
            onLoading(request->Progress());
            co_await platform::WaitForNextFrame();
        }
    } else {
        co_await platform::WaitUntilDone(request);
    }
    std::shared_ptr<T> asset = request->Asset();
    if (!asset) {
        NotFound(MyResourceManagerKind<T>::kAsync, path);
        // The callback runs on failure too, with null, so a caller waiting for it is not left
        // hanging.
        if (onLoadComplete) onLoadComplete(nullptr);
        co_return;
    }
    // StartSingle() looks in the cache only before it starts, so two overlapping loads of one path
    // each make a request, and the later to finish stays in the cache.
    if (isCache) MyResourceManagerKind<T>::Cache()[path] = asset;
    if (onLoadComplete) onLoadComplete(asset);
}

template <class T>
platform::Routine DoLoadAsyncList(std::vector<std::string> paths,
                                  std::function<void(std::vector<std::shared_ptr<T>>)> onLoadComplete, bool isCache) {
    std::vector<std::shared_ptr<T>> out;
    // The paths load one after another, each awaited before the next starts, so the results follow
    // the order of the paths.
    for (const std::string& path : paths) {
        auto& cache = MyResourceManagerKind<T>::Cache();
        // The look into the cache comes at each path's turn, not before the loop, so an asset
        // stored meanwhile by another load is picked up.
        if (auto it = cache.find(path); it != cache.end()) {
            out.push_back(it->second);
            continue;
        }
        auto request = platform::Resources::LoadAsync<T>(path);
        if (!request->IsDone()) co_await platform::WaitUntilDone(request);
        std::shared_ptr<T> asset = request->Asset();
        if (!asset) {
            NotFound(MyResourceManagerKind<T>::kAsyncList, path);
            // A missing asset is left out, so the result can be shorter than paths and an index no
            // longer tells which path an entry came from.
            continue;
        }
        if (isCache) MyResourceManagerKind<T>::Cache()[path] = asset;
        out.push_back(asset);
    }
    if (onLoadComplete) onLoadComplete(std::move(out));
}

template <class T>
void StartSingle(const std::string& path, std::function<void(float)> onLoading,
                 std::function<void(std::shared_ptr<T>)> onLoadComplete, bool isCache) {
    auto& cache = MyResourceManagerKind<T>::Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        // On a hit the callback runs before this call returns, and onLoading is not called.
        // Callers have to be ready for completion both at once and in a later frame.
        if (onLoadComplete) onLoadComplete(it->second);
        return;
    }
    MyPrivateCoroutiner::Start(DoLoadAsync<T>(path, std::move(onLoading), std::move(onLoadComplete), isCache));
}

}  // namespace

// ---- at once ----

MyResourceManager::Prefab MyResourceManager::LoadPrefab(const std::string& path, bool isCache) {
    return LoadOne<platform::Template>(path, isCache);
}
std::vector<MyResourceManager::Prefab> MyResourceManager::LoadPrefabs(const std::vector<std::string>& paths,
                                                                      bool isCache) {
    return LoadList<platform::Template>(paths, isCache);
}
MyResourceManager::MaterialPtr MyResourceManager::LoadMaterial(const std::string& path, bool isCache) {
    return LoadOne<platform::Material>(path, isCache);
}
std::vector<MyResourceManager::MaterialPtr> MyResourceManager::LoadMaterials(const std::vector<std::string>& paths,
                                                                             bool isCache) {
    return LoadList<platform::Material>(paths, isCache);
}
MyResourceManager::TexturePtr MyResourceManager::LoadTexture(const std::string& path, bool isCache) {
    return LoadOne<platform::Texture>(path, isCache);
}
std::vector<MyResourceManager::TexturePtr> MyResourceManager::LoadTextures(const std::vector<std::string>& paths,
                                                                           bool isCache) {
    return LoadList<platform::Texture>(paths, isCache);
}
MyResourceManager::SpritePtr MyResourceManager::LoadSprite(const std::string& path, bool isCache) {
    return LoadOne<platform::Sprite>(path, isCache);
}
std::vector<MyResourceManager::SpritePtr> MyResourceManager::LoadSprites(const std::vector<std::string>& paths,
                                                                         bool isCache) {
    return LoadList<platform::Sprite>(paths, isCache);
}

// ---- routines ----

void MyResourceManager::LoadAsyncPrefab(const std::string& path, std::function<void(float)> onLoading,
                                        OnComplete<Prefab> onLoadComplete, bool isCache) {
    StartSingle<platform::Template>(path, std::move(onLoading), std::move(onLoadComplete), isCache);
}
void MyResourceManager::LoadAsyncPrefabs(const std::vector<std::string>& paths,
                                         OnComplete<std::vector<Prefab>> onLoadComplete, bool isCache) {
    // Lists go to the routine without a check first; cached paths are taken there and make no
    // request.
    MyPrivateCoroutiner::Start(DoLoadAsyncList<platform::Template>(paths, std::move(onLoadComplete), isCache));
}
void MyResourceManager::LoadAsyncMaterial(const std::string& path, OnComplete<MaterialPtr> onLoadComplete,
                                          bool isCache) {
    // A null onLoading selects the waiting branch of DoLoadAsync(), with no polling per frame.
    StartSingle<platform::Material>(path, nullptr, std::move(onLoadComplete), isCache);
}
void MyResourceManager::LoadAsyncMaterials(const std::vector<std::string>& paths,
                                           OnComplete<std::vector<MaterialPtr>> onLoadComplete, bool isCache) {
    MyPrivateCoroutiner::Start(DoLoadAsyncList<platform::Material>(paths, std::move(onLoadComplete), isCache));
}
void MyResourceManager::LoadAsyncTexture(const std::string& path, OnComplete<TexturePtr> onLoadComplete,
                                         bool isCache) {
    StartSingle<platform::Texture>(path, nullptr, std::move(onLoadComplete), isCache);
}
void MyResourceManager::LoadAsyncTextures(const std::vector<std::string>& paths,
                                          OnComplete<std::vector<TexturePtr>> onLoadComplete, bool isCache) {
    MyPrivateCoroutiner::Start(DoLoadAsyncList<platform::Texture>(paths, std::move(onLoadComplete), isCache));
}
void MyResourceManager::LoadAsyncSprite(const std::string& path, OnComplete<SpritePtr> onLoadComplete, bool isCache) {
    StartSingle<platform::Sprite>(path, nullptr, std::move(onLoadComplete), isCache);
}
void MyResourceManager::LoadAsyncSprites(const std::vector<std::string>& paths,
                                         OnComplete<std::vector<SpritePtr>> onLoadComplete, bool isCache) {
    MyPrivateCoroutiner::Start(DoLoadAsyncList<platform::Sprite>(paths, std::move(onLoadComplete), isCache));
}

// ---- atlases ----

void MyResourceManager::LoadAtlas(const std::string& path) {
    if (_dictionaryAtlas.count(path)) return;
    auto sprites = platform::Resources::LoadAllSprites(path);
    if (!sprites) {
        NotFound("LoadAtlas", path);
        return;
    }
    // Built in full before it is stored. Of two sprites with the same name the later one stays.
    std::map<std::string, SpritePtr> map;
    for (const SpritePtr& s : *sprites)
        if (s) map[s->Name()] = s;
    _dictionaryAtlas[path] = std::move(map);
}

MyResourceManager::SpritePtr MyResourceManager::LoadSpriteFromAtlas(const std::string& atlasPath,
                                                                    const std::string& spriteName, bool isCache) {
    auto fromMap = [&](const std::map<std::string, SpritePtr>& map) -> SpritePtr {
        if (auto it = map.find(spriteName); it != map.end()) return it->second;
        NotFound("LoadSpriteFromAtlas", spriteName, "sprite");
        return nullptr;
    };
    // An atlas already cached serves the call even with isCache false, which saves reading all its
    // sprites again.
    if (auto it = _dictionaryAtlas.find(atlasPath); it != _dictionaryAtlas.end()) return fromMap(it->second);
    if (isCache) {
        LoadAtlas(atlasPath);
        if (auto it = _dictionaryAtlas.find(atlasPath); it != _dictionaryAtlas.end()) return fromMap(it->second);
        // LoadAtlas() has already logged the failure, so nothing is added here.
        return nullptr;
    }
    auto sprites = platform::Resources::LoadAllSprites(atlasPath);
    if (!sprites) {
        NotFound("LoadSpriteFromAtlas", atlasPath, "atlas");
        return nullptr;
    }
    // Without caching the sprites are read on each call and the first with the name wins, while
    // the cached map keeps the last.
    for (const SpritePtr& s : *sprites)
        if (s && s->Name() == spriteName) return s;
    NotFound("LoadSpriteFromAtlas", spriteName, "sprite");
    return nullptr;
}

// ---- special materials ----

MyResourceManager::MaterialPtr MyResourceManager::GetMaterialAlphaMask() { return LoadMaterial("Materials/MyAlphaMask", true); }
// Loaded with caching on, so until the materials are unloaded each call gives the same object, and
// a change to it shows wherever it is used.
MyResourceManager::MaterialPtr MyResourceManager::GetMaterialBlendedColor() {
    return LoadMaterial("Materials/MyBlendedColor", true);
}
MyResourceManager::MaterialPtr MyResourceManager::GetMaterialBlur() { return LoadMaterial("Materials/MyBlur", true); }
MyResourceManager::MaterialPtr MyResourceManager::GetMaterialDarkening() {
    return LoadMaterial("Materials/MyDarkening", true);
}
MyResourceManager::MaterialPtr MyResourceManager::GetMaterialGrayscale() {
    return LoadMaterial("Materials/MyGrayscale", true);
}

// ---- unloading ----

void MyResourceManager::UnloadAll() {
    // Drops only the caches' shared pointers; an asset still held elsewhere lives on. A caching
    // load in flight stores its asset after this, so a cache can fill again.
    _dictionaryPrefab.clear();
    _dictionaryMaterial.clear();
    _dictionaryTexture.clear();
    _dictionarySprite.clear();
    _dictionaryAtlas.clear();
}
void MyResourceManager::UnloadPrefabs() { _dictionaryPrefab.clear(); }
void MyResourceManager::UnloadMaterials() { _dictionaryMaterial.clear(); }
void MyResourceManager::UnloadTextures() { _dictionaryTexture.clear(); }
// Sprites loaded singly by LoadSprite() are in _dictionarySprite and stay cached.
void MyResourceManager::UnloadAllAtlases() { _dictionaryAtlas.clear(); }
void MyResourceManager::UnloadAtlas(const std::string& path) { _dictionaryAtlas.erase(path); }
