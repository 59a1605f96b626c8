// The resource store: assets loaded by path from the resource root, at once or
// as a request, cached for the run and typed (an asset of another kind at the
// path counts as missing). The root is resources/ of the source tree (build
// constant QM_RESOURCE_ROOT), the QM_RESOURCE_ROOT environment variable, or set
// at run time. A path that leaves the root (absolute, "..") is refused with an
// error line.
//
// A path without extension resolves by kind (see ARCHITECTURE.md):
//   text      X.csv, X.txt, X.json          template, material, animator  X.json
//   config    X.json, X.asset.json          sprite, texture  X.png (sidecar X.png.json)
//   audio     X.ogg, X.wav                  a path ending in ".asset"  X.asset.json
// A path that has an extension is used as it is. JSON resources carry a top-level
// "kind" ("template", "scene", "material", "animator", "config").
//
// Only regular files inside the root are read: every folder of a path and the
// file itself are opened below the root without following symbolic links, so
// a link (to a file outside, to /dev/zero), a named pipe, a device or a folder
// at a resource path is refused with an error line instead of being read, and
// each kind has a size cap (MaxFileBytes).
#pragma once

#include "platform/AsyncOperation.h"
#include "platform/Asset.h"
#include "platform/Json.h"
#include "platform/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Template;

// UTF-8 text (a byte-order mark is removed).
class TextAsset final : public Asset {
public:
    std::string text;
};

// A JSON record with "kind": "config". Missing fields read as the caller's default.
class ConfigAsset final : public Asset {
public:
    nlohmann::json data = nlohmann::json::object();
    template <class T>
    T Get(const char* key, T fallback) const {
        return json::Field<T>(data, key, fallback);
    }
};

// Any other JSON resource of a named kind (e.g. "animator" controllers).
class JsonAsset final : public Asset {
public:
    std::string kind;
    nlohmann::json data;
};

// Decoded RGBA pixels, 8 bits a channel, rows from the top of the image.
class Texture final : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A rectangle of a texture.
//   rect: pixels, origin at the image's top-left corner, y down.
//   border: slicing insets in pixels (x left, y bottom, z right, w top).
//   pivot: normalized, (0, 0) is the rect's bottom-left, default (0.5, 0.5).
class Sprite final : public Asset {
public:
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Texture coordinates of the rect: (uMin, vMin, uMax, vMax) with v from the top.
    Vector4 UvRect() const;
};

// The file's bytes and what its header says; playback belongs to the audio backend.
class AudioClip final : public Asset {
public:
    std::string format;  // "ogg" or "wav"
    std::vector<std::uint8_t> data;
    int frequency = 0;
    int channels = 0;
    double lengthSeconds = 0.0;
};

enum class MaterialEffect { None, Darkening, Grayscale, AlphaMask, BlendedColor, Blur };

// A material: an effect and named properties. The store hands out one shared
// material per path; make a copy (std::make_shared<Material>(*shared)) to change one alone.
class Material final : public Asset {
public:
    MaterialEffect effect = MaterialEffect::None;
    // The shader a camera pass or a mesh renderer draws with ("shader" in the
    // file; see platform/CameraPass.h and platform/Mesh.h); empty for graphics.
    std::string shader;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, std::string> textures;

    bool HasProperty(const std::string& name) const {
        return floats.count(name) || colors.count(name) || textures.count(name);
    }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    Color GetColor(const std::string& name, Color fallback = Color::White()) const;
    void SetColor(const std::string& name, Color value) { colors[name] = value; }

    // The effect named by a material file ("darkening", "grayscale", "alpha_mask",
    // "blended_color", "blur", "none"; case, '_' and '-' ignored).
    static std::optional<MaterialEffect> EffectFromName(const std::string& name);
};

// A request that the store finishes at the start of the next frame.
template <class T>
class ResourceRequest final : public AsyncOperation {
public:
    std::shared_ptr<T> Asset() const { return asset_; }
    void SetAsset(std::shared_ptr<T> a) { asset_ = std::move(a); }

private:
    std::shared_ptr<T> asset_;
};

template <class T>
using ResourceRequestPtr = std::shared_ptr<ResourceRequest<T>>;

// How reading one file ended.
enum class FileReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads `relative` below the folder `root`: each folder of the path and the
// file are opened without following symbolic links (the root itself may be
// one), the file must be a regular file of at most `maxBytes`. A named pipe
// never blocks the call. `why` receives the reason of a failure other than Missing.
FileReadResult ReadFileBelow(const std::string& root, const std::string& relative, std::size_t maxBytes,
                             std::string& out, std::string* why = nullptr);
// Reads the file at `path` (links followed) when it is a regular file of at most `maxBytes`.
FileReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                               std::string* why = nullptr);

class ResourceStore {
public:
    // Size caps by kind: JSON resources and sidecars, text assets, pictures, sounds.
    static constexpr std::size_t kMaxJsonBytes = json::kResourceLimits.maxBytes;
    static constexpr std::size_t kMaxTextBytes = 16u << 20;
    static constexpr std::size_t kMaxPictureBytes = 32u << 20;
    static constexpr std::size_t kMaxAudioBytes = 64u << 20;
    // A decoded picture may hold at most this many pixels (width x height).
    static constexpr std::size_t kMaxPicturePixels = 8192u * 8192u;
    static std::size_t MaxFileBytes(const std::string& kind);

    explicit ResourceStore(std::string root);

    const std::string& Root() const { return root_; }
    // Changes the root; the cache is cleared.
    void SetRoot(std::string root);

    // The asset at `path`, or nullptr when it is missing, of another kind, damaged or
    // outside the root. Cached for the run. T is one of TextAsset, ConfigAsset,
    // Template, Texture, Sprite, AudioClip, Material.
    template <class T>
    std::shared_ptr<T> Load(const std::string& path);
    // A JSON resource whose "kind" equals `kind`.
    std::shared_ptr<JsonAsset> LoadJson(const std::string& path, const std::string& kind);
    // Every sprite stored at `path` (a sheet's sprites in sidecar order, or the one
    // sprite of a plain picture); nullopt when there is no picture at the path.
    std::optional<std::vector<std::shared_ptr<Sprite>>> LoadAllSprites(const std::string& path);

    // The same as a request: done at the start of the next frame.
    template <class T>
    ResourceRequestPtr<T> LoadAsync(const std::string& path) {
        auto request = std::make_shared<ResourceRequest<T>>();
        std::string p = path;
        pending_.push_back(PendingRequest{[this, request, p] {
                                              auto asset = Load<T>(p);
                                              request->SetAsset(asset);
                                              request->Finish(asset != nullptr);
                                          },
                                          CurrentFrame()});
        return request;
    }

    // Reads and decodes the pictures at `paths` (as textures and sprites find
    // them), several at once on the engine's workers, and caches them: later
    // loads of those paths take the decoded pixels from the cache. What
    // cannot be read is left for the load that asks for it (which logs it).
    void PreloadPictures(const std::vector<std::string>& paths);

    // Whether the path stays inside the root; logs the refusal when it does not.
    bool IsSafePath(const std::string& path, const char* operation) const;
    // The file names tried for a path of a kind, relative to the root, in order.
    static std::vector<std::string> Candidates(const std::string& path, const std::string& kind);

    // Engine steps.
    void CompleteRequests();
    // Drops cached assets that nobody else holds. Returns how many went.
    int ReleaseUnreferenced();
    std::shared_ptr<const Template> LoadSceneTemplate(const std::string& sceneName);
    std::size_t CachedCount() const { return cache_.size(); }

private:
    struct PendingRequest {
        std::function<void()> run;
        std::int64_t frame;
    };
    static std::int64_t CurrentFrame();
    bool ReadFirst(const std::string& path, const std::string& kind, std::string& bytes, std::string& file) const;
    // One file below the root; refusals are logged, a missing file is not.
    bool ReadBelowRoot(const std::string& file, std::size_t maxBytes, std::string& bytes) const;
    std::shared_ptr<Asset> Cached(const std::string& kind, const std::string& path) const;
    void Store(const std::string& kind, const std::string& path, std::shared_ptr<Asset> asset);
    bool ReadJsonOfKind(const std::string& path, const std::string& fileKind, const std::string& wantKind,
                        nlohmann::json& out, const char* operation);
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // The pixels of a PNG file's bytes; nullptr and the reason when it cannot be decoded.
    static std::shared_ptr<Texture> DecodePng(const std::string& bytes, const std::string& file, std::string& why);
    std::shared_ptr<std::vector<std::shared_ptr<Sprite>>> LoadSheet(const std::string& path);

    std::string root_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> cache_;
    std::map<std::string, std::shared_ptr<std::vector<std::shared_ptr<Sprite>>>> sheets_;
    std::vector<PendingRequest> pending_;
};

template <> std::shared_ptr<TextAsset> ResourceStore::Load<TextAsset>(const std::string& path);
template <> std::shared_ptr<ConfigAsset> ResourceStore::Load<ConfigAsset>(const std::string& path);
template <> std::shared_ptr<Template> ResourceStore::Load<Template>(const std::string& path);
template <> std::shared_ptr<Texture> ResourceStore::Load<Texture>(const std::string& path);
template <> std::shared_ptr<Sprite> ResourceStore::Load<Sprite>(const std::string& path);
template <> std::shared_ptr<AudioClip> ResourceStore::Load<AudioClip>(const std::string& path);
template <> std::shared_ptr<Material> ResourceStore::Load<Material>(const std::string& path);

// Shortcuts on the current engine's store.
class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path);
    template <class T>
    static ResourceRequestPtr<T> LoadAsync(const std::string& path);
    static std::shared_ptr<JsonAsset> LoadJson(const std::string& path, const std::string& kind);
    static std::optional<std::vector<std::shared_ptr<Sprite>>> LoadAllSprites(const std::string& path);
    static void PreloadPictures(const std::vector<std::string>& paths);
    static ResourceStore& Store();
};

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& path) {
    return Store().Load<T>(path);
}
template <class T>
ResourceRequestPtr<T> Resources::LoadAsync(const std::string& path) {
    return Store().LoadAsync<T>(path);
}

}  // namespace platform
