/*
 * Turns resource paths into shared, cached assets. A typed load checks the path, looks in the
 * cache, expands the path to candidate file names, reads the first one that opens below the root
 * within its size cap, decodes the bytes and stores the result under its kind and path. Sprites
 * take a second route: a sheet is built from a cached texture and an optional JSON sidecar, and
 * kept in its own map. Async requests wait in a queue until a later frame runs them through the
 * same loads. The maps and the queue have no lock, so calls on one store belong on one thread;
 * only PNG decoding is handed to workers.
 */
#include "platform/Resources.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Template.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <set>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The dot must lie in the last segment and have something after it: "ui/hero.png" passes, while
// "v1.2/hero" and "ui/hero." do not.
bool HasExtension(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < path.size();
}

std::string LastSegment(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Expects a bare name, so callers cut the folders off first. Only the last extension goes
// ("hero.asset.json" gives "hero.asset"), and a name whose only dot is its first character stays
// whole.
std::string WithoutExtension(const std::string& name) {
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Reads an open descriptor that must be a regular file of at most maxBytes; closes it.
FileReadResult ReadDescriptor(int fd, std::size_t maxBytes, std::string& out, std::string* why) {
    // Shared exit for the failures below. The strerror text is built as an argument, before
    // close() gets a chance to change errno.
    auto fail = [&](FileReadResult r, const std::string& text) {
        if (why) *why = text;
        ::close(fd);
        return r;
    };
    // The checks look at the open descriptor, not at the path, so they describe the very file that
    // is read even if the path is replaced meanwhile.
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(FileReadResult::Failed, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return fail(FileReadResult::NotRegular, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fail(FileReadResult::TooLarge, "it is larger than " + std::to_string(maxBytes) + " bytes");
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    // Up to one byte past the cap, in case the file grew since fstat.
    for (;;) {
        // The buffer starts at the reported size and grows only when full. A 100-byte file fills
        // it, grows it to 4096 (or to the cap plus one if that is less), and the next read returns
        // 0 and ends the loop. A file that reports size 0 but has content is read the same way.
        if (have == bytes.size()) {
            // A full buffer of maxBytes + 1 already proves the file too large, so reading stops
            // here and the test after the loop reports it.
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            // A signal interrupted the read before any data came; nothing is lost, so the same
            // read is tried again.
            if (errno == EINTR) continue;
            return fail(FileReadResult::Failed, std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes) return fail(FileReadResult::TooLarge, "it is larger than " + std::to_string(maxBytes) + " bytes");
    bytes.resize(have);
    ::close(fd);
    // The caller's string is replaced only on success; a failed read leaves it as it was.
    out = std::move(bytes);
    return FileReadResult::Ok;
}

// O_NONBLOCK lets the open of a named pipe return at once instead of waiting for a writer, so that
// the regular-file test can then refuse it. O_NOCTTY keeps a terminal device from becoming the
// controlling terminal, and O_CLOEXEC keeps the descriptor out of child programs.
constexpr int kOpenFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Building the value from single bytes works for any host byte order and alignment. Each byte is
// widened to unsigned first, since shifting a promoted int by 24 could reach the sign bit.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Walks the RIFF chunks after the 12-byte header until it meets "data", which must come after a
// usable "fmt " chunk because the length is computed from the format. Only the clip's header
// fields are filled; the file's bytes stay in clip.data untouched.
bool ParseWav(AudioClip& clip) {
    const auto& d = clip.data;
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return false;
    std::size_t pos = 12;
    int bits = 0;
    bool haveFormat = false;
    while (pos + 8 <= d.size()) {
        std::uint32_t size = Le32(d.data() + pos + 4);
        const std::uint8_t* body = d.data() + pos + 8;
        std::size_t avail = d.size() - pos - 8;
        // Both the declared and the real size must cover 16 bytes, so the reads up to body + 15
        // stay inside the file. A shorter format chunk is passed over like an unknown one.
        if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            clip.channels = Le16(body + 2);
            clip.frequency = static_cast<int>(Le32(body + 4));
            bits = Le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(d.data() + pos, "data", 4) == 0) {
            if (!haveFormat || clip.channels <= 0 || clip.frequency <= 0 || bits <= 0) return false;
            // A cut-off file may declare more data than it holds, so the length counts only the
            // bytes present. For example 176400 bytes of 2 channels, 16 bits and 44100 Hz give
            // 176400 / (2 * 2 * 44100) = 1 second.
            std::size_t bytes = std::min<std::size_t>(size, avail);
            clip.lengthSeconds = static_cast<double>(bytes) / (clip.channels * (bits / 8.0) * clip.frequency);
            return true;
        }
        pos += 8 + size + (size & 1u);
    }
    return false;
}

bool ParseOgg(AudioClip& clip) {
    const auto& d = clip.data;
    // The minimum size also keeps the read of d[26] in range and the later d.size() - 14 from
    // wrapping.
    if (d.size() < 58 || std::memcmp(d.data(), "OggS", 4) != 0) return false;
    // The first page holds the Vorbis identification header.
    std::uint8_t segments = d[26];
    // An Ogg page header is 27 bytes plus one byte for each segment, so with one segment the first
    // packet starts at offset 28.
    std::size_t header = 27 + segments;
    if (d.size() < header + 16 || d[header] != 1 || std::memcmp(d.data() + header + 1, "vorbis", 6) != 0) return false;
    // The packet starts with a type byte, the six letters of "vorbis" and a 4-byte version, which
    // puts the channel count at offset 11 and the sample rate at 12. The header + 16 test above
    // covers both.
    clip.channels = d[header + 11];
    clip.frequency = static_cast<int>(Le32(d.data() + header + 12));
    if (clip.channels <= 0 || clip.frequency <= 0) return false;
    // The last page's granule position is the sample count.
    for (std::size_t i = d.size() - 14; i-- > 0;) {
        // The search runs backwards, so the first match is the last page in the file. It starts at
        // d.size() - 15, from where the furthest granule byte, i + 13, is still inside the data.
        if (std::memcmp(d.data() + i, "OggS", 4) == 0) {
            std::uint64_t granule = 0;
            for (int b = 7; b >= 0; --b) granule = (granule << 8) | d[i + 6 + static_cast<std::size_t>(b)];
            // All bits set means that no packet ends on this page, so there is no sample count and
            // the length stays 0. Otherwise 441000 samples at 44100 Hz give 10 seconds.
            if (granule != ~0ull) clip.lengthSeconds = static_cast<double>(granule) / clip.frequency;
            break;
        }
    }
    return true;
}

// "Alpha_Mask", "alpha-mask" and "alpha mask" all become "alphamask", the form EffectFromName
// compares with. The unsigned char cast is needed because tolower is undefined for negative
// values.
std::string NormalizeEffect(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '_' && c != '-' && c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- files

FileReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string* why) {
    int fd = ::open(path.c_str(), kOpenFileFlags);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is a file, so nothing can exist there and it
        // counts as missing. The reason string is left alone in that case.
        if (errno == ENOENT || errno == ENOTDIR) return FileReadResult::Missing;
        if (why) *why = std::strerror(errno);
        return FileReadResult::Failed;
    }
    return ReadDescriptor(fd, maxBytes, out, why);
}

// Walks the path one segment at a time, opening each folder relative to the one before:
// "Scenes/intro.json" opens the root, then "Scenes" in it, then "intro.json" in that. O_NOFOLLOW
// covers only the last part of a path, so one open of the full path would still follow linked
// folders. One folder descriptor is held between steps, and each exit closes it.
FileReadResult ReadFileBelow(const std::string& root, const std::string& relative, std::size_t maxBytes,
                             std::string& out, std::string* why) {
    // Takes the error as an argument because callers save errno before close() can overwrite it.
    // ELOOP is what O_NOFOLLOW gives when the file itself is a link.
    auto failed = [&](int error) {
        if (error == ENOENT || error == ENOTDIR) return FileReadResult::Missing;
        if (why) *why = error == ELOOP ? "it is a symbolic link" : std::strerror(error);
        return error == ELOOP ? FileReadResult::NotRegular : FileReadResult::Failed;
    };
    // An empty root means the working directory. O_NOFOLLOW is left out here, so the root may be a
    // link.
    int dir = ::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failed(errno);
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = relative.find('/', start);
        std::string segment = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) {
            int fd = ::openat(dir, segment.c_str(), kOpenFileFlags | O_NOFOLLOW);
            int error = errno;
            ::close(dir);
            if (fd < 0) return failed(error);
            return ReadDescriptor(fd, maxBytes, out, why);
        }
        // Refuses ".." used as a folder. As the last segment it opens as a directory instead, and
        // ReadDescriptor refuses it for not being a regular file.
        if (segment == "..") {
            ::close(dir);
            if (why) *why = "its path leaves the folder";
            return FileReadResult::NotRegular;
        }
        // Empty segments are skipped, so "a//b" reads as "a/b" and a leading slash still starts at
        // the root folder.
        if (!segment.empty()) {
            int next = ::openat(dir, segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            int error = errno;
            // With O_DIRECTORY a link in place of a folder fails as "not a folder": tell it from a missing one.
            struct stat st;
            // This lookup uses the parent folder's descriptor, so it has to run before that is
            // closed.
            bool link = next < 0 && error == ENOTDIR && ::fstatat(dir, segment.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(st.st_mode);
            ::close(dir);
            if (link) {
                if (why) *why = "a folder of its path is a symbolic link";
                return FileReadResult::NotRegular;
            }
            if (next < 0) return failed(error);
            dir = next;
        }
        start = slash + 1;
    }
}

// ---------------------------------------------------------------- asset helpers

Vector4 Sprite::UvRect() const {
    // Without a usable texture the full 0 to 1 range is returned, which also avoids dividing by
    // zero. In a 256 x 128 texture the rect (64, 32, 64, 32) gives (0.25, 0.25, 0.5, 0.5).
    if (!texture || texture->width <= 0 || texture->height <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

// Searches the number properties only: a name stored as a colour or a texture gives the fallback.
// Using find keeps a lookup from adding an entry.
float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& name, Color fallback) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
}

// An empty name means no effect, but an unknown one gives nullopt, so a caller can tell a misspelt
// effect from "none".
std::optional<MaterialEffect> Material::EffectFromName(const std::string& name) {
    std::string n = NormalizeEffect(name);
    if (n == "none" || n.empty()) return MaterialEffect::None;
    if (n == "darkening" || n == "dark") return MaterialEffect::Darkening;
    if (n == "grayscale" || n == "greyscale") return MaterialEffect::Grayscale;
    if (n == "alphamask") return MaterialEffect::AlphaMask;
    if (n == "blendedcolor" || n == "blendedcolour") return MaterialEffect::BlendedColor;
    if (n == "blur") return MaterialEffect::Blur;
    return std::nullopt;
}

// ---------------------------------------------------------------- store

ResourceStore::ResourceStore(std::string root) : root_(std::move(root)) {}

// Cache keys are paths relative to the root, so old entries would answer for files of the new
// root. Assets already handed out live on with their holders, and requests still waiting will load
// from the new root.
void ResourceStore::SetRoot(std::string root) {
    root_ = std::move(root);
    cache_.clear();
    sheets_.clear();
}

std::int64_t ResourceStore::CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().FrameCount() : 0; }

namespace {

// Whether a resource path leaves the root (absolute, a drive, "..", a
// backslash or a NUL byte).
bool LeavesRoot(const std::string& path) {
    // An empty path is refused as well. A NUL byte would cut the name short once it is passed to
    // the system as a C string, so the file opened would differ from the path checked.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos || (path.size() > 1 && path[1] == ':'))
        return true;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        // Compares whole segments, so "a..b/c" is accepted, while "a/../b" is refused even though
        // it would end up inside the root.
        if (path.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0) return true;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return false;
}

}  // namespace

// Judges the text of the path without touching the disk; links are dealt with when the file is
// opened. The operation name serves only the log line.
bool ResourceStore::IsSafePath(const std::string& path, const char* operation) const {
    const bool bad = LeavesRoot(path);
    if (bad) {
        Log::Error(std::string("[ResourceStore] ") + operation + "(): Refused the path \"" +
                   Log::StripControlCharacters(path) + "\": it leaves the resource folder.");
    }
    return !bad;
}

// The ".asset" test must come first, because HasExtension would accept "hero.asset" as complete
// and "hero.asset.json" would never be tried. Any other dot in the last segment counts as an
// extension too, so "level.2" is looked up exactly as written.
std::vector<std::string> ResourceStore::Candidates(const std::string& path, const std::string& kind) {
    if (EndsWith(path, ".asset")) return {path + ".json"};
    if (HasExtension(path)) return {path};
    if (kind == "text") return {path + ".csv", path + ".txt", path + ".json"};
    if (kind == "config") return {path + ".json", path + ".asset.json"};
    if (kind == "sprite" || kind == "texture") return {path + ".png"};
    if (kind == "audio") return {path + ".ogg", path + ".wav"};
    return {path + ".json"};  // template, scene, material, animator and other JSON kinds
}

std::size_t ResourceStore::MaxFileBytes(const std::string& kind) {
    if (kind == "text") return kMaxTextBytes;
    if (kind == "sprite" || kind == "texture") return kMaxPictureBytes;
    if (kind == "audio") return kMaxAudioBytes;
    return kMaxJsonBytes;
}

// A missing file is silent because ReadFirst probes several names and most kinds of miss are
// normal there; other failures are logged with their reason.
bool ResourceStore::ReadBelowRoot(const std::string& file, std::size_t maxBytes, std::string& bytes) const {
    std::string why;
    FileReadResult r = ReadFileBelow(root_, file, maxBytes, bytes, &why);
    if (r == FileReadResult::Ok) return true;
    if (r != FileReadResult::Missing)
        Log::Error("[ResourceStore] Load(): \"" + Log::StripControlCharacters(file) + "\" is not read: " + why + ".");
    return false;
}

// A candidate that is refused, for instance for its size, is logged and the next name is still
// tried. The name that worked is returned so that messages and the sound format can use it.
bool ResourceStore::ReadFirst(const std::string& path, const std::string& kind, std::string& bytes,
                              std::string& file) const {
    for (const std::string& candidate : Candidates(path, kind)) {
        if (ReadBelowRoot(candidate, MaxFileBytes(kind), bytes)) {
            file = candidate;
            return true;
        }
    }
    return false;
}

// The kind is part of the key because callers cast the result statically: an entry must be stored
// under a kind that matches its C++ type. The path is the one asked for, so "hero" and "hero.png"
// are separate entries.
std::shared_ptr<Asset> ResourceStore::Cached(const std::string& kind, const std::string& path) const {
    auto it = cache_.find({kind, path});
    return it == cache_.end() ? nullptr : it->second;
}

void ResourceStore::Store(const std::string& kind, const std::string& path, std::shared_ptr<Asset> asset) {
    cache_[{kind, path}] = std::move(asset);
}

// fileKind picks the file names and the size cap, wantKind is what the file's own "kind" field
// must say. The output is written only when everything passes.
bool ResourceStore::ReadJsonOfKind(const std::string& path, const std::string& fileKind, const std::string& wantKind,
                                   nlohmann::json& out, const char* operation) {
    std::string bytes, file;
    if (!ReadFirst(path, fileKind, bytes, file)) return false;
    // Removes a UTF-8 byte-order mark before parsing. The casts matter because plain char may be
    // signed, and a negative value would never equal 0xEF.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes.erase(0, 3);
    std::optional<nlohmann::json> parsed =
        json::Parse(bytes, json::kResourceLimits, std::string("[ResourceStore] ") + operation + "(): \"" + file + "\"");
    if (!parsed) return false;
    nlohmann::json j = std::move(*parsed);
    if (!j.is_object()) {
        Log::Error(std::string("[ResourceStore] ") + operation + "(): \"" + file + "\" is not a valid JSON object.");
        return false;
    }
    auto k = j.find("kind");
    // An absent "kind", or one that is not a string, is treated as an empty name and so fails the
    // comparison with a named kind.
    std::string kind = k != j.end() && k->is_string() ? k->get<std::string>() : std::string();
    if (kind != wantKind) {
        Log::Warning(std::string("[ResourceStore] ") + operation + "(): \"" + file + "\" is of kind \"" +
                     Log::StripControlCharacters(kind) + "\", not \"" + wantKind + "\".");
        return false;
    }
    out = std::move(j);
    return true;
}

template <>
std::shared_ptr<TextAsset> ResourceStore::Load<TextAsset>(const std::string& path) {
    if (!IsSafePath(path, "Load")) return nullptr;
    // The static cast holds because this function is the only one that stores under "text".
    // Failures are not stored, so a later load tries the file again.
    if (auto c = Cached("text", path)) return std::static_pointer_cast<TextAsset>(c);
    std::string bytes, file;
    if (!ReadFirst(path, "text", bytes, file)) return nullptr;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes.erase(0, 3);
    auto asset = std::make_shared<TextAsset>();
    asset->text = std::move(bytes);
    asset->SetIdentity(path, WithoutExtension(LastSegment(path)));
    Store("text", path, asset);
    return asset;
}

template <>
std::shared_ptr<ConfigAsset> ResourceStore::Load<ConfigAsset>(const std::string& path) {
    if (!IsSafePath(path, "Load")) return nullptr;
    if (auto c = Cached("config", path)) return std::static_pointer_cast<ConfigAsset>(c);
    nlohmann::json j;
    if (!ReadJsonOfKind(path, "config", "config", j, "Load")) return nullptr;
    auto asset = std::make_shared<ConfigAsset>();
    asset->data = std::move(j);
    std::string name = LastSegment(path);
    // Only an ".asset" ending is dropped from the name: "Config/game.asset" is named "game", while
    // other names keep their dots.
    if (EndsWith(name, ".asset")) name = WithoutExtension(name);
    asset->SetIdentity(path, name);
    Store("config", path, asset);
    return asset;
}

std::shared_ptr<JsonAsset> ResourceStore::LoadJson(const std::string& path, const std::string& kind) {
    if (!IsSafePath(path, "LoadJson")) return nullptr;
    // The "json:" prefix keeps these entries apart from the typed ones. Without it, LoadJson with
    // kind "material" could find a Material in the cache and cast it to JsonAsset.
    if (auto c = Cached("json:" + kind, path)) return std::static_pointer_cast<JsonAsset>(c);
    nlohmann::json j;
    if (!ReadJsonOfKind(path, kind, kind, j, "LoadJson")) return nullptr;
    auto asset = std::make_shared<JsonAsset>();
    asset->kind = kind;
    asset->data = std::move(j);
    asset->SetIdentity(path, WithoutExtension(LastSegment(path)));
    Store("json:" + kind, path, asset);
    return asset;
}

template <>
std::shared_ptr<Template> ResourceStore::Load<Template>(const std::string& path) {
    if (!IsSafePath(path, "Load")) return nullptr;
    if (auto c = Cached("template", path)) return std::static_pointer_cast<Template>(c);
    nlohmann::json j;
    if (!ReadJsonOfKind(path, "template", "template", j, "Load")) return nullptr;
    auto t = Template::FromJson(j, path);
    if (!t) return nullptr;
    Store("template", path, t);
    return t;
}

// The name "intro" becomes "Scenes/intro" and resolves to Scenes/intro.json. Scenes are cached as
// "scene", so the same path loaded as a plain template is a separate entry with its own kind
// check.
std::shared_ptr<const Template> ResourceStore::LoadSceneTemplate(const std::string& sceneName) {
    std::string path = "Scenes/" + sceneName;
    if (!IsSafePath(path, "LoadSceneAsync")) return nullptr;
    if (auto c = Cached("scene", path)) return std::static_pointer_cast<Template>(c);
    nlohmann::json j;
    if (!ReadJsonOfKind(path, "scene", "scene", j, "LoadSceneAsync")) return nullptr;
    auto t = Template::FromJson(j, path);
    if (!t) return nullptr;
    Store("scene", path, t);
    return t;
}

// Uses libpng's simplified reading in two steps: the first reads the header, the second decodes
// into a buffer sized from it. It touches no store state and returns its reason instead of
// logging, which lets PreloadPictures run it on several threads.
std::shared_ptr<Texture> ResourceStore::DecodePng(const std::string& bytes, const std::string& file, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = "\"" + file + "\" is not a readable PNG picture.";
        return nullptr;
    }
    // The size is checked before the pixel buffer is allocated, since a small file can declare a
    // huge picture. The product is taken in 64 bits: 65536 x 65536 would be 0 in 32 bits and pass.
    if (image.width == 0 || image.height == 0 ||
        static_cast<std::uint64_t>(image.width) * image.height > kMaxPicturePixels) {
        // Leaving between the two libpng steps means that the read state from the first one has to
        // be released by hand.
        png_image_free(&image);
        why = "\"" + file + "\" is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              " pixels, more than the " + std::to_string(kMaxPicturePixels) + " a picture may have.";
        return nullptr;
    }
    // Must be set before PNG_IMAGE_SIZE, which derives the byte count from the format: a 2 x 2
    // picture in RGBA needs 16 bytes.
    image.format = PNG_FORMAT_RGBA;
    auto tex = std::make_shared<Texture>();
    tex->width = static_cast<int>(image.width);
    tex->height = static_cast<int>(image.height);
    tex->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        why = "\"" + file + "\" is a damaged PNG picture.";
        return nullptr;
    }
    return tex;
}

// Does not check the path itself; the public loads that lead here call IsSafePath first. Textures
// and sprite sheets share this cache entry, so one picture is decoded once for both.
std::shared_ptr<Texture> ResourceStore::LoadTexture(const std::string& path) {
    if (auto c = Cached("texture", path)) return std::static_pointer_cast<Texture>(c);
    std::string bytes, file, why;
    if (!ReadFirst(path, "texture", bytes, file)) return nullptr;
    std::shared_ptr<Texture> tex = DecodePng(bytes, file, why);
    if (!tex) {
        Log::Error("[ResourceStore] Load(): " + why);
        return nullptr;
    }
    tex->SetIdentity(path, WithoutExtension(LastSegment(path)));
    Store("texture", path, tex);
    return tex;
}

// Works in three stages: this thread reads the files, several threads decode them, and this thread
// stores the results. The cache is therefore touched only by the caller and needs no lock.
void ResourceStore::PreloadPictures(const std::vector<std::string>& paths) {
    struct Picture {
        std::string path, file, bytes;
        std::shared_ptr<Texture> texture;
    };
    std::vector<Picture> pictures;
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        // Calls LeavesRoot directly because IsSafePath would log. Repeated paths and cached
        // pictures are dropped, so no picture is decoded twice.
        if (LeavesRoot(path) || !seen.insert(path).second || Cached("texture", path)) continue;
        Picture p;
        p.path = path;
        for (const std::string& candidate : Candidates(path, "texture")) {
            if (ReadFileBelow(root_, candidate, MaxFileBytes("texture"), p.bytes) == FileReadResult::Ok) {
                p.file = candidate;
                pictures.push_back(std::move(p));
                break;
            }
        }
    }
    if (pictures.empty()) return;
    // The workers and this thread take the next picture in turn; this thread
    // waits only for the pictures under way, never for a worker's turn.
    struct Shared {
        std::vector<Picture>* pictures;  // touched only below index `total`, while this call waits
        std::size_t total = 0;
        // Each increment hands one index to one thread, so no two threads work on the same
        // picture.
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable doneChanged;
        std::size_t done = 0;
    };
    // Shared ownership, because a helper may get its turn only after this call has returned and
    // the picture list is gone. It then finds next at or past total and leaves without touching
    // the list.
    auto shared = std::make_shared<Shared>();
    shared->pictures = &pictures;
    shared->total = pictures.size();
    auto drain = [](Shared& s) {
        for (std::size_t i = s.next++; i < s.total; i = s.next++) {
            Picture& p = (*s.pictures)[i];
            std::string why;
            // A failed decode still counts as done, otherwise the wait below would never end. The
            // texture is written before the mutex is taken, which makes it visible to the waiting
            // thread.
            p.texture = DecodePng(p.bytes, p.file, why);  // a failure is logged by the load that asks
            std::lock_guard<std::mutex> lock(s.mutex);
            if (++s.done == s.total) s.doneChanged.notify_all();
        }
    };
    if (Engine::HasCurrent()) {
        WorkerPool& workers = Engine::Current().Workers();
        // A few helpers: most of the gain, without waking the whole pool.
        constexpr std::size_t kMostHelpers = 3;
        // This thread decodes too, so one helper fewer than there are pictures is enough. With 8
        // workers and 5 pictures the result is min(7, 4, 3) = 3; a single picture starts none.
        const std::size_t helpers = std::min({workers.Size() - 1, pictures.size() - 1, kMostHelpers});
        for (std::size_t h = 0; h < helpers; ++h) workers.Start("PreloadPictures", [shared, drain] { drain(*shared); });
    }
    drain(*shared);
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        // The condition is tested before sleeping, so a last notification sent before this point
        // is not missed.
        shared->doneChanged.wait(lock, [&] { return shared->done == shared->total; });
    }
    for (Picture& p : pictures) {
        // A picture that failed stays out of the cache, so the later load reads it again and
        // reports the error.
        if (!p.texture) continue;
        p.texture->SetIdentity(p.path, WithoutExtension(LastSegment(p.path)));
        Store("texture", p.path, std::move(p.texture));
    }
}

template <>
std::shared_ptr<Texture> ResourceStore::Load<Texture>(const std::string& path) {
    if (!IsSafePath(path, "Load")) return nullptr;
    return LoadTexture(path);
}

// Builds the sprites of one picture and keeps the list by path. The sidecar is optional: without
// it, or when it is damaged, the metadata stays an empty object and the result is one sprite
// covering the whole picture.
std::shared_ptr<std::vector<std::shared_ptr<Sprite>>> ResourceStore::LoadSheet(const std::string& path) {
    if (auto it = sheets_.find(path); it != sheets_.end()) return it->second;
    std::shared_ptr<Texture> tex = LoadTexture(path);
    if (!tex) return nullptr;
    auto sheet = std::make_shared<std::vector<std::shared_ptr<Sprite>>>();
    // The sprite kind has a single candidate, so the first is the picture's file: "ui/hero" gives
    // "ui/hero.png", and the sidecar is "ui/hero.png.json".
    std::string pngFile = Candidates(path, "sprite").front();
    std::string sidecarBytes;
    nlohmann::json meta = nlohmann::json::object();
    if (ReadBelowRoot(pngFile + ".json", kMaxJsonBytes, sidecarBytes)) {
        std::optional<nlohmann::json> parsed = json::TryParse(sidecarBytes, json::kResourceLimits);
        if (!parsed || !parsed->is_object()) {
            Log::Error("[ResourceStore] Load(): the sprite description \"" + pngFile +
                       ".json\" is damaged; the whole picture is used.");
        } else {
            meta = std::move(*parsed);
        }
    }
    Rect whole{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    // The value at the top of the sidecar is the default for each sprite that gives none of its
    // own.
    float ppu = json::Field<float>(meta, "pixelsPerUnit", 100.0f);
    auto make = [&](const nlohmann::json& m, const std::string& defaultName) {
        auto s = std::make_shared<Sprite>();
        s->texture = tex;
        Rect r = json::Field<Rect>(m, "rect", whole);
        // Clamp the rect into the picture.
        r.x = std::clamp(r.x, 0.0f, whole.width);
        r.y = std::clamp(r.y, 0.0f, whole.height);
        // Depends on x being clamped already, as the room left is measured from it: in a picture
        // 100 wide, x 80 with width 50 becomes width 20. A rect wholly past the edge ends up with
        // width 0.
        r.width = std::clamp(r.width, 0.0f, whole.width - r.x);
        r.height = std::clamp(r.height, 0.0f, whole.height - r.y);
        s->rect = r;
        s->border = json::Field<Vector4>(m, "border", Vector4{});
        s->pivot = json::Field<Vector2>(m, "pivot", Vector2{0.5f, 0.5f});
        s->pixelsPerUnit = json::Field<float>(m, "pixelsPerUnit", ppu);
        s->SetIdentity(path, json::Field<std::string>(m, "name", defaultName));
        return s;
    };
    std::string baseName = WithoutExtension(LastSegment(path));
    if (meta.contains("sprites") && meta["sprites"].is_array()) {
        int i = 0;
        for (const auto& m : meta["sprites"]) {
            // The counter also advances over entries that are not objects, so a default name
            // matches the position in the file: if the second of three entries is skipped, the
            // sprites are "hero_0" and "hero_2".
            if (m.is_object()) sheet->push_back(make(m, baseName + "_" + std::to_string(i)));
            ++i;
        }
    } else {
        sheet->push_back(make(meta, baseName));
    }
    sheets_[path] = sheet;
    return sheet;
}

template <>
std::shared_ptr<Sprite> ResourceStore::Load<Sprite>(const std::string& path) {
    if (!IsSafePath(path, "Load")) return nullptr;
    auto sheet = LoadSheet(path);
    // An empty "sprites" array gives an empty sheet, which is no sprite here, while LoadAllSprites
    // returns it as an empty list.
    if (!sheet || sheet->empty()) return nullptr;
    return sheet->front();
}

std::optional<std::vector<std::shared_ptr<Sprite>>> ResourceStore::LoadAllSprites(const std::string& path) {
    if (!IsSafePath(path, "LoadAllSprites")) return std::nullopt;
    auto sheet = LoadSheet(path);
    if (!sheet) return std::nullopt;
    // Returns a copy of the list, so changing it does not alter the cached sheet; the sprites in
    // it are still shared.
    return *sheet;
}

template <>
std::shared_ptr<AudioClip> ResourceStore::Load<AudioClip>(const std::string& path) {
    if (!IsSafePath(path, "Load")) return nullptr;
    if (auto c = Cached("audio", path)) return std::static_pointer_cast<AudioClip>(c);
    std::string bytes, file;
    if (!ReadFirst(path, "audio", bytes, file)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->data.assign(bytes.begin(), bytes.end());
    bool ok = false;
    // Goes by the file that was found, not by the path asked for, which may have no extension. A
    // file with any other ending has no parser and is reported as unreadable.
    if (EndsWith(file, ".wav")) {
        clip->format = "wav";
        ok = ParseWav(*clip);
    } else if (EndsWith(file, ".ogg")) {
        clip->format = "ogg";
        ok = ParseOgg(*clip);
    }
    if (!ok) {
        Log::Error("[ResourceStore] Load(): \"" + file + "\" is not a readable sound file.");
        return nullptr;
    }
    clip->SetIdentity(path, WithoutExtension(LastSegment(path)));
    Store("audio", path, clip);
    return clip;
}

template <>
std::shared_ptr<Material> ResourceStore::Load<Material>(const std::string& path) {
    if (!IsSafePath(path, "Load")) return nullptr;
    if (auto c = Cached("material", path)) return std::static_pointer_cast<Material>(c);
    nlohmann::json j;
    if (!ReadJsonOfKind(path, "material", "material", j, "Load")) return nullptr;
    auto m = std::make_shared<Material>();
    std::string effectName = json::Field<std::string>(j, "effect", "none");
    auto effect = Material::EffectFromName(effectName);
    // An unknown effect fails the whole load instead of falling back to no effect, so the mistake
    // shows up in the log.
    if (!effect) {
        Log::Error("[ResourceStore] Load(): the material \"" + path + "\" names the unknown effect \"" +
                   Log::StripControlCharacters(effectName) + "\".");
        return nullptr;
    }
    m->effect = *effect;
    m->shader = json::Field<std::string>(j, "shader", "");
    if (j.contains("properties") && j["properties"].is_object()) {
        // The JSON type decides where a property goes: 0.5 becomes a float, an array or "#ff0000"
        // a colour, and another string a texture entry, kept as text and not loaded here.
        // Booleans, nulls and objects are ignored.
        for (const auto& [name, value] : j["properties"].items()) {
            if (value.is_number())
                m->floats[name] = json::ReadFloat(value, 0.0f);
            else if (value.is_array() || (value.is_string() && !value.get<std::string>().empty() &&
                                          value.get<std::string>()[0] == '#'))
                m->colors[name] = json::ReadColor(value, Color::White());
            else if (value.is_string())
                m->textures[name] = value.get<std::string>();
        }
    }
    m->SetIdentity(path, WithoutExtension(LastSegment(path)));
    Store("material", path, m);
    return m;
}

// Runs the requests made in earlier frames: one made in frame 7 waits until the frame count is 8.
// The due ones are moved out of the queue first, because a running request may lead to another
// LoadAsync, which would change the queue during the loop.
void ResourceStore::CompleteRequests() {
    std::int64_t frame = CurrentFrame();
    std::vector<PendingRequest> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->frame < frame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : due) r.run();
}

// A use count of 1 means that only the cache holds the asset. Sheets are visited after the cache,
// so a texture still held by an unused sheet survives this call and can go at the next one. The
// result counts assets and sheets together.
int ResourceStore::ReleaseUnreferenced() {
    int released = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1) {
            it = cache_.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    for (auto it = sheets_.begin(); it != sheets_.end();) {
        // The list and each sprite are checked separately, since callers usually hold single
        // sprites and not the list. One sprite in use keeps the whole sheet, so a later load
        // returns that same sprite.
        bool unused = it->second.use_count() == 1 &&
                      std::all_of(it->second->begin(), it->second->end(), [](const auto& s) { return s.use_count() == 1; });
        if (unused) {
            it = sheets_.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

// Asks for the current engine without testing HasCurrent first, so these shortcuts are meant for
// use while an engine exists.
ResourceStore& Resources::Store() { return Engine::Current().Resources(); }
void Resources::PreloadPictures(const std::vector<std::string>& paths) { Store().PreloadPictures(paths); }
std::shared_ptr<JsonAsset> Resources::LoadJson(const std::string& path, const std::string& kind) {
    return Store().LoadJson(path, kind);
}
std::optional<std::vector<std::shared_ptr<Sprite>>> Resources::LoadAllSprites(const std::string& path) {
    return Store().LoadAllSprites(path);
}

}  // namespace platform
