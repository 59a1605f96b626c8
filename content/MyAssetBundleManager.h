// Loaded asset bundles by address: fetched through the versioned download
// cache on the framework's private scheduler and kept in a table keyed by
// address, with a protection mode per entry.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "content/AssetBundle.h"
#include "platform/Routine.h"

class MyAssetBundleManager {
public:
    MyAssetBundleManager() = delete;

    enum class ECacheMode : std::int32_t { None = 0, Cache = 1, UnremovableCache = 2 };

    struct MyAssetBundle {
        std::shared_ptr<AssetBundle> Bundle;
        std::int32_t Version = 0;
        ECacheMode CacheMode = ECacheMode::Cache;
    };

    using OnLoadComplete = std::function<void(std::shared_ptr<AssetBundle>)>;

    static std::shared_ptr<AssetBundle> Get(const std::string& url, int version);
    static void Load(const std::string& url, int version, OnLoadComplete onLoadComplete,
                     ECacheMode cacheMode = ECacheMode::Cache);
    static void Unload(const std::string& url);
    static void UnloadAll(bool isIncludeUnremovableCache = false);

    // The entry of an address, or nullptr (tests and diagnostics).
    static const MyAssetBundle* Entry(const std::string& url);

private:
    static platform::Routine _DoLoadAssetBundle(std::string url, int version, OnLoadComplete onLoadComplete,
                                                ECacheMode cacheMode);

    static inline std::map<std::string, MyAssetBundle> _dictionaryBundle;
};
