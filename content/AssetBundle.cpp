/*
 * Turns an address and a version into a checked bundle, trying memory, then disk, then the
 * network. Stored and downloaded copies pass the same checks: the description is parsed first, the
 * body is compared with its size and digest, and only then is the body parsed. A good bundle goes
 * into the loaded map before its request is finished, so a later fetch finds it there. Failures
 * reach the caller as text in the request, which is finished once and then left alone.
 */
#include "content/AssetBundle.h"

#include <openssl/evp.h>

#include <cctype>
#include <exception>
#include <optional>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "foundation/MyUtilitiesScene.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/WebRequest.h"

namespace {

const char* kClass = "[AssetBundleCache] ";

// Loaded bundles by address (the platform's copy, kept until unloaded).
std::map<std::string, std::shared_ptr<AssetBundle>>& Loaded() {
    // The key is the address alone, so loading version 3 takes the place of version 2. Whoever
    // still holds the older pointer can go on using it.
    static std::map<std::string, std::shared_ptr<AssetBundle>> loaded;
    return loaded;
}

// A file over the limit counts as unreadable, and out is left untouched on failure.
bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::size_t limit) {
    std::string bytes;
    if (platform::ReadRegularFile(path.string(), limit, bytes) != platform::FileReadResult::Ok) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Writes to a sibling such as "3.bundle.tmp" and renames it at the end, so the final name is not
// on a file still being written. The result of creating the folder is not checked here, because
// opening the temporary file fails without it.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

// Accepts both letter cases; ParseManifest lowers the digest afterwards, since Sha256Hex gives
// lower case and the two are compared as strings.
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

// The top-level "kind" of a document; empty when absent or not a string.
std::string KindOf(const nlohmann::json& doc) { return platform::json::Field<std::string>(doc, "kind", ""); }

bool HasVersion(const nlohmann::json& doc, int version) {
    auto it = doc.find("version");
    if (it == doc.end() || !it->is_number_integer()) return false;
    // Unsigned values are compared as unsigned. Read as a signed number, 18446744073709551615
    // would turn into -1 and match a version of -1.
    if (it->is_number_unsigned()) return version >= 0 && it->get<std::uint64_t>() == static_cast<std::uint64_t>(version);
    return it->get<std::int64_t>() == version;
}

// A view without a copy, so the bytes must outlive it.
std::string_view Text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundleCache::ParseBundle(const std::string& url, int version,
                                                           const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string why;
    std::optional<nlohmann::json> parsed =
        platform::json::TryParse(Text(bytes), platform::json::Limits{MAX_BUNDLE_BYTES, MAX_BUNDLE_DEPTH}, &why);
    if (!parsed) {
        error = "the bundle " + why;
        return nullptr;
    }
    nlohmann::json& doc = *parsed;
    if (!doc.is_object() || KindOf(doc) != "bundle") {
        error = "the bundle is not a bundle document";
        return nullptr;
    }
    // The document states its own version, so a body published under the wrong version folder is
    // refused.
    if (!HasVersion(doc, version)) {
        error = "the bundle's version does not match";
        return nullptr;
    }
    auto found = doc.find("entries");
    if (found == doc.end() || !found->is_object()) {
        error = "the bundle has no entries";
        return nullptr;
    }
    nlohmann::json entries = nlohmann::json::object();
    for (auto& [name, entry] : found->items()) {
        if (!AssetBundle::IsSafeEntryName(name) || !entry.is_object()) {
            // A bad entry costs only itself; the rest of the bundle still loads. The name comes
            // from the document, so control characters are taken out before it reaches the log.
            platform::Log::Error(std::string(kClass) + "Fetch(): Skipped the entry \"" +
                                 platform::Log::StripControlCharacters(name) + "\" of \"" + url + "\".");
            continue;
        }
        // Moves the value out of the parsed document, which is not used again, instead of copying
        // a possibly large tree.
        entries[name] = std::move(entry);
    }
    return std::make_shared<AssetBundle>(url, version, std::move(entries));
}

bool AssetBundleCache::ParseManifest(const std::vector<std::uint8_t>& bytes, int version, Manifest& m,
                                     std::string& error) {
    std::optional<nlohmann::json> doc =
        platform::json::TryParse(Text(bytes), platform::json::Limits{MAX_MANIFEST_BYTES, 4});
    const nlohmann::json none;
    // A missing size becomes a null value, which fails the number test below. The contains() test
    // comes first because [] on a non-const object would insert the key.
    const nlohmann::json& size = doc && doc->is_object() && doc->contains("size") ? (*doc)["size"] : none;
    // The order matters: the later tests dereference doc and need an object. A size of -5 or 12.5
    // is refused too, as neither is an unsigned integer.
    if (!doc || !doc->is_object() || KindOf(*doc) != "bundle-manifest" || !HasVersion(*doc, version) ||
        !size.is_number_unsigned() || !IsHex64(platform::json::Field<std::string>(*doc, "sha256", ""))) {
        error = "the manifest is damaged";
        return false;
    }
    // Compared at 64 bits before the cast, so a huge size cannot wrap to a small one where size_t
    // is narrower. The limit itself, 33554432 bytes, still passes.
    if (size.get<std::uint64_t>() > MAX_BUNDLE_BYTES) {
        error = "the bundle is too large";
        return false;
    }
    m.size = static_cast<std::size_t>(size.get<std::uint64_t>());
    m.sha256 = LowerAscii(platform::json::Field<std::string>(*doc, "sha256", ""));
    return true;
}

namespace {

// Strips every trailing slash, so "a//" gives "a" and the download address gets exactly one. The
// loaded map and FolderOf use the address as it was given.
std::string BaseOf(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void Finish(const std::shared_ptr<AssetBundleRequest>& request, std::shared_ptr<AssetBundle> bundle,
            std::string error) {
    // The first outcome wins: an exception thrown after a success cannot replace the bundle with
    // an error.
    if (request->isDone) return;
    request->bundle = std::move(bundle);
    request->error = std::move(error);
    // Set last, so a request marked done already has its bundle and error in place.
    request->isDone = true;
}

// Reads a stored version, verified against its stored size and digest. A
// damaged copy (body or description) is removed, so that it is fetched again.
std::shared_ptr<AssetBundle> FromDisk(const std::string& url, int version) {
    std::filesystem::path folder = AssetBundleCache::FolderOf(url);
    std::filesystem::path body = folder / (std::to_string(version) + ".bundle");
    std::filesystem::path meta = folder / (std::to_string(version) + ".meta");
    std::vector<std::uint8_t> bytes, metaBytes;
    const bool haveBody = ReadFile(body, bytes, AssetBundleCache::MAX_BUNDLE_BYTES);
    const bool haveMeta = ReadFile(meta, metaBytes, AssetBundleCache::MAX_MANIFEST_BYTES);
    std::error_code ec;
    // Nothing at either path is an ordinary miss and is not logged. Something that exists but
    // cannot be read goes on to be dropped.
    if (!haveBody && !haveMeta && !std::filesystem::exists(body, ec) && !std::filesystem::exists(meta, ec))
        return nullptr;
    auto drop = [&](const std::string& why) -> std::shared_ptr<AssetBundle> {
        platform::Log::Error(std::string(kClass) + "Fetch(): The stored copy of \"" + url + "\" version " +
                             std::to_string(version) + " is damaged; it is fetched again (" + why + ").");
        std::error_code removeError;
        // remove_all also clears a folder that sits at the file's path, and the error_code form
        // does not throw when there is nothing to remove.
        std::filesystem::remove_all(body, removeError);
        std::filesystem::remove_all(meta, removeError);
        return nullptr;
    };
    // Also covers a store that was cut short between its two files, which leaves a body without a
    // description.
    if (!haveBody || !haveMeta) return drop(haveBody ? "its description is unreadable" : "its body is unreadable");
    AssetBundleCache::Manifest m;
    std::string error;
    if (!AssetBundleCache::ParseManifest(metaBytes, version, m, error)) return drop(error);
    // The size is compared first, so a truncated body is refused without hashing it.
    if (m.size != bytes.size() || AssetBundleCache::Sha256Hex(bytes) != m.sha256)
        return drop("it does not match its size and digest");
    auto bundle = AssetBundleCache::ParseBundle(url, version, bytes, error);
    if (!bundle) return drop(error);
    return bundle;
}

}  // namespace

// ---- bundle ----

AssetBundle::AssetBundle(std::string url, int version, nlohmann::json entries)
    : _url(std::move(url)), _version(version), _entries(std::move(entries)) {}

// Checks the name segment by segment: "a/../b" fails on its second segment and "a//b" on its empty
// one, while "a..b" passes because the dots are only part of a segment.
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
        // For "UI/Top" start goes 0, 3, 7; 7 is past the size of 6 and ends the loop.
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
    // Contains must come first: [] on the non-const entries would add a missing name.
    if (!Contains(name) || KindOf(_entries[name]) != "template") return nullptr;
    // Repeated calls give the same object, so all callers share one template. A template that
    // failed to parse is not remembered and is tried again next time.
    if (auto it = _taken.find(name); it != _taken.end()) return std::dynamic_pointer_cast<platform::Template>(it->second);
    auto t = platform::Template::FromJson(_entries[name], name);
    if (t) _taken[name] = t;
    return t;
}

std::shared_ptr<platform::ConfigAsset> AssetBundle::LoadConfig(const std::string& name) {
    if (!Contains(name) || KindOf(_entries[name]) != "config") return nullptr;
    if (auto it = _taken.find(name); it != _taken.end())
        return std::dynamic_pointer_cast<platform::ConfigAsset>(it->second);
    auto c = std::make_shared<platform::ConfigAsset>();
    // The asset gets its own copy of the data, which is why it survives Unload.
    c->data = _entries[name];
    // The second argument is the part after the last slash: "Prefabs/UGUI/X" gives "X", and a name
    // without a slash is used whole.
    c->SetIdentity(name, name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
    _taken[name] = c;
    return c;
}

// Unlike the other two loaders this one keeps nothing in _taken, so each call makes a new asset.
std::shared_ptr<platform::TextAsset> AssetBundle::LoadText(const std::string& name) {
    if (!Contains(name)) return nullptr;
    const auto& e = _entries[name];
    if (KindOf(e) != "text" || !e.contains("text") || !e["text"].is_string()) return nullptr;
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
        // Another version may have taken this address in the map meanwhile, and that one must
        // stay. The map may hold the last reference to this bundle, so no member may be touched
        // after the erase.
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
        // High half first: the byte 0xA7 becomes "a7". The 32 bytes of SHA-256 give 64 digits.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

std::string AssetBundleCache::FolderOf(const std::string& url) {
    // An address can hold characters that file names cannot, and can be too long for one; 32 hex
    // digits of its digest avoid both. Changing this rule would orphan the folders already stored.
    std::string digest = Sha256Hex(std::vector<std::uint8_t>(url.begin(), url.end())).substr(0, 32);
    return MyUtilities::PersistentDataPath() + "/AssetBundles/" + digest;
}

// The bundles are not unloaded and the disk files stay, so holders are unaffected and the next
// fetch reads from disk.
void AssetBundleCache::_ForgetLoaded() { Loaded().clear(); }

// The returned request is never null and may already be done, as the memory and disk paths finish
// it before returning.
std::shared_ptr<AssetBundleRequest> AssetBundleCache::Fetch(const std::string& url, int version) {
    auto request = std::make_shared<AssetBundleRequest>();
    if (auto it = Loaded().find(url); it != Loaded().end()) {
        // A loaded copy of another version does not count; the map entry is replaced only once the
        // wanted version is ready.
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
    // Whatever a step throws, the request is finished with the error, so that
    // the waiting side never polls for ever.
    auto guarded = [request](const char* step, auto body) {
        // The handler owns a reference to the request, so it stays valid even if the caller drops
        // its own. step is kept as a bare pointer, so it has to be a string literal or live as
        // long as the handler.
        return [request, step, body](const platform::WebResponse& r) {
            try {
                body(r);
            } catch (const std::exception& e) {
                Finish(request, nullptr, std::string(step) + ": " + e.what());
            } catch (...) {
                Finish(request, nullptr, std::string(step) + ": failed");
            }
        };
    };
    // Everything is captured by value, guarded included, because the handlers can run after Fetch
    // has returned and its locals are gone.
    platform::WebRequest::Get(base + "manifest.json", guarded("manifest", [request, url, version, base,
                                                                         guarded](const platform::WebResponse& r) {
        if (!r.error.empty()) {
            Finish(request, nullptr, "manifest: " + r.error);
            return;
        }
        if (r.bytes.size() > MAX_MANIFEST_BYTES) {
            Finish(request, nullptr, "the manifest is larger than " + std::to_string(MAX_MANIFEST_BYTES) + " bytes");
            return;
        }
        Manifest m;
        std::string error;
        if (!ParseManifest(r.bytes, version, m, error)) {
            Finish(request, nullptr, error);
            return;
        }
        // The body is asked for only after the manifest has passed, since m is what the body is
        // measured against.
        platform::WebRequest::Get(base + "bundle.json", guarded("bundle", [request, url, version,
                                                                          m](const platform::WebResponse& b) {
            if (!b.error.empty()) {
                Finish(request, nullptr, "bundle: " + b.error);
                return;
            }
            // Checked on the raw bytes, before any of them are parsed.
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
            // Written in the manifest's own shape, so FromDisk can read it back with
            // ParseManifest.
            nlohmann::json meta = {{"kind", "bundle-manifest"}, {"version", version}, {"size", m.size},
                                   {"sha256", m.sha256}};
            // The body goes first and the description follows only if that worked, so a
            // description is not written for a body that failed to store. A failed store costs
            // only a later download.
            if (!WriteFileAtomically(folder / (std::to_string(version) + ".bundle"),
                                     std::string(b.bytes.begin(), b.bytes.end())) ||
                !WriteFileAtomically(folder / (std::to_string(version) + ".meta"), meta.dump())) {
                platform::Log::Warning(std::string(kClass) + "Fetch(): Could not store \"" + url +
                                       "\"; it is used without a stored copy.");
            }
            Loaded()[url] = bundle;
            Finish(request, bundle, "");
        }));
    }));
    return request;
}
