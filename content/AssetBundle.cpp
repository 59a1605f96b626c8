#include "content/AssetBundle.h"

#include <openssl/evp.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "foundation/MyUtilitiesScene.h"
#include "platform/Log.h"
#include "platform/WebRequest.h"

namespace {

const char* kClass = "[AssetBundleCache] ";

// Loaded bundles by address (the platform's copy, kept until unloaded).
std::map<std::string, std::shared_ptr<AssetBundle>>& Loaded() {
    static std::map<std::string, std::shared_ptr<AssetBundle>> loaded;
    return loaded;
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::size_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<bool>(in) || in.eof();
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

bool IsHex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string LowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The bundle document checked and turned into a bundle; nullptr with `error` set.
std::shared_ptr<AssetBundle> ParseBundle(const std::string& url, int version, const std::vector<std::uint8_t>& bytes,
                                         std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("kind", "") != "bundle") {
        error = "the bundle is not a bundle document";
        return nullptr;
    }
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != version) {
        error = "the bundle's version does not match";
        return nullptr;
    }
    if (!doc.contains("entries") || !doc["entries"].is_object()) {
        error = "the bundle has no entries";
        return nullptr;
    }
    nlohmann::json entries = nlohmann::json::object();
    for (auto& [name, entry] : doc["entries"].items()) {
        if (!AssetBundle::IsSafeEntryName(name) || !entry.is_object()) {
            platform::Log::Error(std::string(kClass) + "Fetch(): Skipped the entry \"" +
                                 platform::Log::StripControlCharacters(name) + "\" of \"" + url + "\".");
            continue;
        }
        entries[name] = entry;
    }
    return std::make_shared<AssetBundle>(url, version, std::move(entries));
}

struct Manifest {
    std::size_t size = 0;
    std::string sha256;
};

bool ParseManifest(const std::vector<std::uint8_t>& bytes, int version, Manifest& m, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("kind", "") != "bundle-manifest" ||
        !doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != version ||
        !doc.contains("size") || !doc["size"].is_number_unsigned() || !doc.contains("sha256") ||
        !doc["sha256"].is_string() || !IsHex64(doc["sha256"].get<std::string>())) {
        error = "the manifest is damaged";
        return false;
    }
    m.size = doc["size"].get<std::size_t>();
    m.sha256 = LowerAscii(doc["sha256"].get<std::string>());
    if (m.size > AssetBundleCache::MAX_BUNDLE_BYTES) {
        error = "the bundle is too large";
        return false;
    }
    return true;
}

std::string BaseOf(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void Finish(const std::shared_ptr<AssetBundleRequest>& request, std::shared_ptr<AssetBundle> bundle,
            std::string error) {
    request->bundle = std::move(bundle);
    request->error = std::move(error);
    request->isDone = true;
}

// Reads a stored version, verified against its stored size and digest.
std::shared_ptr<AssetBundle> FromDisk(const std::string& url, int version) {
    std::filesystem::path folder = AssetBundleCache::FolderOf(url);
    std::filesystem::path body = folder / (std::to_string(version) + ".bundle");
    std::filesystem::path meta = folder / (std::to_string(version) + ".meta");
    std::vector<std::uint8_t> bytes, metaBytes;
    if (!ReadFile(body, bytes, AssetBundleCache::MAX_BUNDLE_BYTES) || !ReadFile(meta, metaBytes, 4096)) return nullptr;
    Manifest m;
    std::string error;
    if (!ParseManifest(metaBytes, version, m, error) || m.size != bytes.size() ||
        AssetBundleCache::Sha256Hex(bytes) != m.sha256) {
        platform::Log::Error(std::string(kClass) + "Fetch(): The stored copy of \"" + url + "\" version " +
                             std::to_string(version) + " is damaged; it is fetched again.");
        std::error_code ec;
        std::filesystem::remove(body, ec);
        std::filesystem::remove(meta, ec);
        return nullptr;
    }
    auto bundle = ParseBundle(url, version, bytes, error);
    if (!bundle) {
        platform::Log::Error(std::string(kClass) + "Fetch(): The stored copy of \"" + url + "\": " + error + ".");
        return nullptr;
    }
    return bundle;
}

}  // namespace

// ---- bundle ----

AssetBundle::AssetBundle(std::string url, int version, nlohmann::json entries)
    : _url(std::move(url)), _version(version), _entries(std::move(entries)) {}

bool AssetBundle::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.size() > 512 || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            unsigned char u = static_cast<unsigned char>(c);
            if (!(std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ' ')) return false;
        }
        start = end + 1;
    }
    return true;
}

bool AssetBundle::Contains(const std::string& name) const { return _isLoaded && _entries.contains(name); }

std::vector<std::string> AssetBundle::EntryNames() const {
    std::vector<std::string> names;
    if (!_isLoaded) return names;
    for (auto& [name, entry] : _entries.items()) names.push_back(name);
    return names;
}

std::shared_ptr<platform::Template> AssetBundle::LoadTemplate(const std::string& name) {
    if (!Contains(name) || _entries[name].value("kind", "") != "template") return nullptr;
    if (auto it = _taken.find(name); it != _taken.end()) return std::dynamic_pointer_cast<platform::Template>(it->second);
    auto t = platform::Template::FromJson(_entries[name], name);
    if (t) _taken[name] = t;
    return t;
}

std::shared_ptr<platform::ConfigAsset> AssetBundle::LoadConfig(const std::string& name) {
    if (!Contains(name) || _entries[name].value("kind", "") != "config") return nullptr;
    if (auto it = _taken.find(name); it != _taken.end())
        return std::dynamic_pointer_cast<platform::ConfigAsset>(it->second);
    auto c = std::make_shared<platform::ConfigAsset>();
    c->data = _entries[name];
    c->SetIdentity(name, name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
    _taken[name] = c;
    return c;
}

std::shared_ptr<platform::TextAsset> AssetBundle::LoadText(const std::string& name) {
    if (!Contains(name)) return nullptr;
    const auto& e = _entries[name];
    if (e.value("kind", "") != "text" || !e.contains("text") || !e["text"].is_string()) return nullptr;
    auto t = std::make_shared<platform::TextAsset>();
    t->text = e["text"].get<std::string>();
    t->SetIdentity(name, name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
    return t;
}

void AssetBundle::Unload() {
    _isLoaded = false;
    _entries = nlohmann::json::object();
    _taken.clear();
    auto it = Loaded().find(_url);
    if (it != Loaded().end()) {
        if (it->second.get() == this) Loaded().erase(it);
    }
}

// ---- cache ----

std::string AssetBundleCache::Sha256Hex(const std::vector<std::uint8_t>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

std::string AssetBundleCache::FolderOf(const std::string& url) {
    std::string digest = Sha256Hex(std::vector<std::uint8_t>(url.begin(), url.end())).substr(0, 32);
    return MyUtilities::PersistentDataPath() + "/AssetBundles/" + digest;
}

void AssetBundleCache::_ForgetLoaded() { Loaded().clear(); }

std::shared_ptr<AssetBundleRequest> AssetBundleCache::Fetch(const std::string& url, int version) {
    auto request = std::make_shared<AssetBundleRequest>();
    if (auto it = Loaded().find(url); it != Loaded().end()) {
        if (auto live = it->second; live && live->IsLoaded() && live->Version() == version) {
            Finish(request, live, "");
            return request;
        }
    }
    if (auto stored = FromDisk(url, version)) {
        Loaded()[url] = stored;
        Finish(request, stored, "");
        return request;
    }
    const std::string base = BaseOf(url) + "/" + std::to_string(version) + "/";
    platform::WebRequest::Get(base + "manifest.json", [request, url, version, base](const platform::WebResponse& r) {
        if (!r.error.empty()) {
            Finish(request, nullptr, "manifest: " + r.error);
            return;
        }
        Manifest m;
        std::string error;
        if (!ParseManifest(r.bytes, version, m, error)) {
            Finish(request, nullptr, error);
            return;
        }
        platform::WebRequest::Get(base + "bundle.json", [request, url, version, m](const platform::WebResponse& b) {
            if (!b.error.empty()) {
                Finish(request, nullptr, "bundle: " + b.error);
                return;
            }
            if (b.bytes.size() != m.size || Sha256Hex(b.bytes) != m.sha256) {
                Finish(request, nullptr, "the bundle does not match its manifest's size and digest");
                return;
            }
            std::string error;
            auto bundle = ParseBundle(url, version, b.bytes, error);
            if (!bundle) {
                Finish(request, nullptr, error);
                return;
            }
            std::filesystem::path folder = FolderOf(url);
            nlohmann::json meta = {{"kind", "bundle-manifest"}, {"version", version}, {"size", m.size},
                                   {"sha256", m.sha256}};
            if (!WriteFileAtomically(folder / (std::to_string(version) + ".bundle"),
                                     std::string(b.bytes.begin(), b.bytes.end())) ||
                !WriteFileAtomically(folder / (std::to_string(version) + ".meta"), meta.dump())) {
                platform::Log::Warning(std::string(kClass) + "Fetch(): Could not store \"" + url +
                                       "\"; it is used without a stored copy.");
            }
            Loaded()[url] = bundle;
            Finish(request, bundle, "");
        });
    });
    return request;
}
