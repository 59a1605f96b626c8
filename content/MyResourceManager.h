// The framework's cached front to the resource store: object templates,
// materials, textures and sprites by resource path, at once or as a routine
// on the framework's private scheduler, kept in path-keyed caches for the run
// (keys are the paths exactly as given), plus the five shared special
// materials. The caches hold references only: clearing one unloads nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/Template.h"

class MyResourceManager {
public:
    MyResourceManager() = delete;

    using Prefab = std::shared_ptr<platform::Template>;
    using MaterialPtr = std::shared_ptr<platform::Material>;
    using TexturePtr = std::shared_ptr<platform::Texture>;
    using SpritePtr = std::shared_ptr<platform::Sprite>;
    template <class T>
    using OnComplete = std::function<void(T)>;

    // ---- at once ----
    static Prefab LoadPrefab(const std::string& path, bool isCache = true);
    static std::vector<Prefab> LoadPrefabs(const std::vector<std::string>& paths, bool isCache = true);
    static MaterialPtr LoadMaterial(const std::string& path, bool isCache = true);
    static std::vector<MaterialPtr> LoadMaterials(const std::vector<std::string>& paths, bool isCache = true);
    static TexturePtr LoadTexture(const std::string& path, bool isCache = true);
    static std::vector<TexturePtr> LoadTextures(const std::vector<std::string>& paths, bool isCache = true);
    static SpritePtr LoadSprite(const std::string& path, bool isCache = true);
    static std::vector<SpritePtr> LoadSprites(const std::vector<std::string>& paths, bool isCache = true);

    // ---- as routines (a cached single path answers inside the call) ----
    static void LoadAsyncPrefab(const std::string& path, std::function<void(float)> onLoading,
                                OnComplete<Prefab> onLoadComplete, bool isCache = true);
    static void LoadAsyncPrefabs(const std::vector<std::string>& paths, OnComplete<std::vector<Prefab>> onLoadComplete,
                                 bool isCache = true);
    static void LoadAsyncMaterial(const std::string& path, OnComplete<MaterialPtr> onLoadComplete, bool isCache = true);
    static void LoadAsyncMaterials(const std::vector<std::string>& paths,
                                   OnComplete<std::vector<MaterialPtr>> onLoadComplete, bool isCache = true);
    static void LoadAsyncTexture(const std::string& path, OnComplete<TexturePtr> onLoadComplete, bool isCache = true);
    static void LoadAsyncTextures(const std::vector<std::string>& paths,
                                  OnComplete<std::vector<TexturePtr>> onLoadComplete, bool isCache = true);
    static void LoadAsyncSprite(const std::string& path, OnComplete<SpritePtr> onLoadComplete, bool isCache = true);
    static void LoadAsyncSprites(const std::vector<std::string>& paths,
                                 OnComplete<std::vector<SpritePtr>> onLoadComplete, bool isCache = true);

    // ---- atlases ----
    static void LoadAtlas(const std::string& path);
    static SpritePtr LoadSpriteFromAtlas(const std::string& atlasPath, const std::string& spriteName,
                                         bool isCache = true);

    // ---- special materials ----
    static MaterialPtr GetMaterialAlphaMask();
    static MaterialPtr GetMaterialBlendedColor();
    static MaterialPtr GetMaterialBlur();
    static MaterialPtr GetMaterialDarkening();
    static MaterialPtr GetMaterialGrayscale();

    // ---- unloading (the caches only) ----
    static void UnloadAll();
    static void UnloadPrefabs();
    static void UnloadMaterials();
    static void UnloadTextures();
    static void UnloadAllAtlases();
    static void UnloadAtlas(const std::string& path);

    // Cache sizes, for tests and diagnostics.
    static std::size_t CachedPrefabCount() { return _dictionaryPrefab.size(); }
    static std::size_t CachedSpriteCount() { return _dictionarySprite.size(); }

private:
    template <class T>
    friend struct MyResourceManagerKind;

    static inline std::map<std::string, Prefab> _dictionaryPrefab;
    static inline std::map<std::string, MaterialPtr> _dictionaryMaterial;
    static inline std::map<std::string, TexturePtr> _dictionaryTexture;
    static inline std::map<std::string, SpritePtr> _dictionarySprite;
    static inline std::map<std::string, std::map<std::string, SpritePtr>> _dictionaryAtlas;
};
