// Asset bundles and their versioned download cache.
//
// A bundle is published per version as two files under its address:
//   <url>/<version>/manifest.json  {"kind": "bundle-manifest", "version": v,
//                                   "size": bytes of bundle.json, "sha256": "64 hex digits"}
//   <url>/<version>/bundle.json    {"kind": "bundle", "version": v, "entries": {
//                                       "<name>": {"kind": "template", ...} |
//                                                 {"kind": "config", ...} |
//                                                 {"kind": "text", "text": "..."} }}
// A bundle holds data only (templates, configurations, texts); nothing in it
// is ever run. Entry names are relative names of letters, digits, '_', '-',
// '.', '/' and ' ' segments ("Prefabs/UGUI/Popups/X"); others are skipped.
//
// The cache keeps verified bundles in the persistent data folder under
// "AssetBundles/<digest of the url>/<version>.bundle" with the size and
// SHA-256 beside it, checks them again when read, and fetches a version that
// is not there (the manifest first, then the body, which must match the
// manifest's size and digest before it is stored or used).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "platform/Template.h"

class AssetBundle {
public:
    AssetBundle(std::string url, int version, nlohmann::json entries);

    const std::string& Url() const { return _url; }
    int Version() const { return _version; }
    bool IsLoaded() const { return _isLoaded; }

    // An entry as an asset of its kind; nullptr when absent, of another kind or unloaded.
    std::shared_ptr<platform::Template> LoadTemplate(const std::string& name);
    std::shared_ptr<platform::ConfigAsset> LoadConfig(const std::string& name);
    std::shared_ptr<platform::TextAsset> LoadText(const std::string& name);
    bool Contains(const std::string& name) const;
    std::vector<std::string> EntryNames() const;

    // Frees the bundle's data; assets already taken from it stay usable.
    void Unload();

    // Whether a name may be an entry name.
    static bool IsSafeEntryName(const std::string& name);

private:
    std::string _url;
    int _version;
    bool _isLoaded = true;
    nlohmann::json _entries;
    std::map<std::string, std::shared_ptr<platform::Asset>> _taken;
};

// The answer of a fetch: done once the bundle (or the error) is known.
struct AssetBundleRequest {
    bool isDone = false;
    std::shared_ptr<AssetBundle> bundle;
    std::string error;  // empty on success
};

class AssetBundleCache {
public:
    AssetBundleCache() = delete;

    static constexpr std::size_t MAX_BUNDLE_BYTES = 32u << 20;
    // A manifest (or the description stored beside a cached body) is small.
    static constexpr std::size_t MAX_MANIFEST_BYTES = 64u << 10;
    // How deep a bundle document may nest.
    static constexpr int MAX_BUNDLE_DEPTH = 256;

    // What a manifest promises of the body.
    struct Manifest {
        std::size_t size = 0;
        std::string sha256;
    };
    // A manifest document of `version`, every field type-checked; false with `error` set.
    static bool ParseManifest(const std::vector<std::uint8_t>& bytes, int version, Manifest& manifest,
                              std::string& error);
    // A bundle document of `version` turned into a bundle (unsafe entry names
    // skipped, logged); nullptr with `error` set.
    static std::shared_ptr<AssetBundle> ParseBundle(const std::string& url, int version,
                                                    const std::vector<std::uint8_t>& bytes, std::string& error);

    // Starts the fetch of `url` at `version`: a still loaded copy of that
    // version, else the disk cache, else a download.
    static std::shared_ptr<AssetBundleRequest> Fetch(const std::string& url, int version);

    // The cache folder of a bundle address.
    static std::string FolderOf(const std::string& url);
    // SHA-256 of bytes as 64 lower-case hex digits.
    static std::string Sha256Hex(const std::vector<std::uint8_t>& bytes);
    // Forgets the loaded copies (tests).
    static void _ForgetLoaded();
};
