/*
 * Answers requests for asset bundles from a static table keyed by url, and fetches what the table
 * cannot supply. Load replies on the spot when the entry is fresh. Otherwise it starts a coroutine
 * that polls the fetch once per frame, stores the result according to its cache mode and then runs
 * the completion. Get and Entry only look in the table and start no fetch.
 */
#include "content/MyAssetBundleManager.h"

#include "foundation/MyCoroutiner.h"
#include "platform/Log.h"

#include <exception>

namespace {

// Versions are minimums: an entry stored as version 3 serves a request for 2 but not for 4. A
// bundle that has since been unloaded counts as stale even while its entry remains.
bool IsFresh(const MyAssetBundleManager::MyAssetBundle& e, int version) {
    return e.Version >= version && e.Bundle && e.Bundle->IsLoaded();
}

}  // namespace

std::shared_ptr<AssetBundle> MyAssetBundleManager::Get(const std::string& url, int version) {
    auto it = _dictionaryBundle.find(url);
    if (it == _dictionaryBundle.end() || !IsFresh(it->second, version)) return nullptr;
    return it->second.Bundle;
}

const MyAssetBundleManager::MyAssetBundle* MyAssetBundleManager::Entry(const std::string& url) {
    auto it = _dictionaryBundle.find(url);
    return it == _dictionaryBundle.end() ? nullptr : &it->second;
}

void MyAssetBundleManager::Load(const std::string& url, int version, OnLoadComplete onLoadComplete,
                                ECacheMode cacheMode) {
    if (auto it = _dictionaryBundle.find(url); it != _dictionaryBundle.end() && IsFresh(it->second, version)) {
        // A hit also replaces the stored mode, so the latest Load decides whether the entry
        // survives UnloadAll.
        it->second.CacheMode = cacheMode;
        if (onLoadComplete) onLoadComplete(it->second.Bundle);
        return;
    }
    MyPrivateCoroutiner::Start(_DoLoadAssetBundle(url, version, std::move(onLoadComplete), cacheMode));
}

// The parameters are taken by value because the coroutine can outlive the arguments given to Load.
platform::Routine MyAssetBundleManager::_DoLoadAssetBundle(std::string url, int version, OnLoadComplete onLoadComplete,
                                                           ECacheMode cacheMode) {
    std::shared_ptr<AssetBundleRequest> request;
    try {
        request = AssetBundleCache::Fetch(url, version);
    } catch (const std::exception& e) {
        // The completion still runs, with the error, whatever the cache's folder did.
        request = std::make_shared<AssetBundleRequest>();
        request->error = std::string("the fetch failed: ") + e.what();
        // Already done, so the wait loop is skipped and the failure takes the same path as a fetch
        // error.
        request->isDone = true;
    }
    while (!request->isDone) co_await platform::WaitForNextFrame();
    std::shared_ptr<AssetBundle> bundle = request->error.empty() ? request->bundle : nullptr;
    if (request->error.empty() && bundle) {
        if (cacheMode != ECacheMode::None) _dictionaryBundle[url] = MyAssetBundle{bundle, version, cacheMode};
    } else {
        platform::Log::Error("[MyAssetBundleManager] _DoLoadAssetBundle(): Could not load asset bundle url=\"" + url +
                             "\" - version=\"" + std::to_string(version) + "\"");
        if (!request->error.empty())
            platform::Log::Error("[MyAssetBundleManager] _DoLoadAssetBundle(): " + request->error);
        bundle = nullptr;
    }
    if (onLoadComplete) {
        // Runs on failure too, with a null bundle. With mode None the table keeps nothing, so
        // without a completion the bundle is unloaded here.
        onLoadComplete(bundle);
    } else if (cacheMode == ECacheMode::None && bundle) {
        bundle->Unload();
    }
    // The request is released with the routine's frame.
}

// Ignores the cache mode, so an UnremovableCache entry goes too.
void MyAssetBundleManager::Unload(const std::string& url) {
    auto it = _dictionaryBundle.find(url);
    if (it == _dictionaryBundle.end()) return;
    if (it->second.Bundle) it->second.Bundle->Unload();
    _dictionaryBundle.erase(it);
}

void MyAssetBundleManager::UnloadAll(bool isIncludeUnremovableCache) {
    if (isIncludeUnremovableCache) {
        _dictionaryBundle.clear();
        return;
    }
    for (auto it = _dictionaryBundle.begin(); it != _dictionaryBundle.end();) {
        if (it->second.CacheMode != ECacheMode::UnremovableCache)
            it = _dictionaryBundle.erase(it);
        else
            ++it;
    }
}
