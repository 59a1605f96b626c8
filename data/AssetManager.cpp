/*
 * Fills the picture lists of the asset object from a JSON config and hands out single pictures,
 * board templates and music paths. Deserialize may replace the config path and Awake passes it to
 * LoadLists, so a path set after Awake has no effect on that load. LoadLists preloads the named
 * pictures, then fills just the lists that are still empty, so pictures set beforehand win. The
 * picture getters can return null, which callers must expect. Templates are loaded apart from
 * this, on first request, and kept in a slot each.
 */
#include "data/AssetManager.h"

#include "content/MyResourceManager.h"
#include "data/ProfileManager.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace {

AssetManager::SpritePtr LoadSprite(const nlohmann::json& value) {
    if (!value.is_string()) return nullptr;
    return MyResourceManager::LoadSprite(value.get<std::string>(), true);
}

void FillList(std::vector<AssetManager::SpritePtr>& list, const nlohmann::json& data, const char* key) {
    if (!list.empty()) return;
    auto it = data.find(key);
    if (it == data.end()) return;
    if (!it->is_array()) {
        platform::Log::Error(std::string("[AssetManager] The picture list \"") + key + "\" is not a list.");
        return;
    }
    // An entry that is not a string still adds a null picture, because the getters look pictures
    // up by position and dropping it would shift the ones after it.
    for (const auto& entry : *it) list.push_back(LoadSprite(entry));
}

void FillOne(AssetManager::SpritePtr& sprite, const nlohmann::json& data, const char* key) {
    if (sprite) return;
    auto it = data.find(key);
    if (it != data.end()) sprite = LoadSprite(*it);
}

// The picture paths of the lists, read and decoded together before the lists fill.
std::vector<std::string> PicturePaths(const nlohmann::json& data) {
    std::vector<std::string> paths;
    for (const char* key : {"SpriteBackgrounds", "SpriteItems", "SpritePieces0", "SpritePieces1", "SpritePieces2",
                            "SpritePiece", "SpriteFixedPiece"}) {
        auto it = data.find(key);
        if (it == data.end()) continue;
        // A single value is wrapped into a one-element array, so the lone pictures and the lists
        // share this loop; entries that are not strings are left out here.
        for (const auto& entry : it->is_array() ? *it : nlohmann::json::array({*it}))
            if (entry.is_string()) paths.push_back(entry.get<std::string>());
    }
    return paths;
}

AssetManager::SpritePtr At(const std::vector<AssetManager::SpritePtr>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

void AssetManager::RegisterTypes() { platform::ComponentTypes().Ensure<AssetManager>("AssetManager"); }

std::function<int()> AssetManager::BackgroundQuantityFunction() {
    // The size is read when the returned function is called, so the function can be handed out
    // before Awake has filled the list.
    return [] { return static_cast<int>(AssetManager::Instance()->SpriteBackgrounds.size()); };
}

void AssetManager::Awake() { LoadLists(_configPath); }

void AssetManager::Deserialize(const nlohmann::json& fields, platform::TemplateContext&) {
    if (!fields.is_object()) return;
    _configPath = fields.value("config", _configPath);
}

bool AssetManager::LoadLists(const std::string& configPath) {
    if (configPath.empty()) return false;
    auto config = platform::Resources::Load<platform::ConfigAsset>(configPath);
    if (!config) {
        platform::Log::Error("[AssetManager] The picture lists \"" + configPath + "\" are missing; no pictures.");
        return false;
    }
    const nlohmann::json& data = config->data;
    platform::Resources::PreloadPictures(PicturePaths(data));
    FillList(SpriteBackgrounds, data, "SpriteBackgrounds");
    FillList(SpriteItems, data, "SpriteItems");
    FillList(SpritePieces0, data, "SpritePieces0");
    FillList(SpritePieces1, data, "SpritePieces1");
    FillList(SpritePieces2, data, "SpritePieces2");
    FillOne(SpritePiece, data, "SpritePiece");
    FillOne(SpriteFixedPiece, data, "SpriteFixedPiece");
    return true;
}

AssetManager::SpritePtr AssetManager::GetSpriteBackground(int index) const {
    if (SpriteBackgrounds.empty()) return nullptr;
    // An index past the end (a theme the lists lack) shows the first background.
    if (index < 0 || index >= static_cast<int>(SpriteBackgrounds.size())) return SpriteBackgrounds.front();
    return SpriteBackgrounds[static_cast<std::size_t>(index)];
}

// The item type's number is the position in SpriteItems, so the config list must keep the order of
// EGameItemType; a type beyond the list gives null.
AssetManager::SpritePtr AssetManager::GetSpriteItem(EGameItemType type) const {
    return At(SpriteItems, static_cast<int>(type));
}

AssetManager::SpritePtr AssetManager::GetSpritePiece(bool isFixed) const {
    return isFixed ? SpriteFixedPiece : SpritePiece;
}

AssetManager::SpritePtr AssetManager::GetSpritePiece(int themeIndex, int id) const {
    // Any theme other than 1 or 2 uses SpritePieces0. Tile ids start at 1 while the lists start at
    // 0: id 5 is read at position 4, and id 0 becomes -1, for which At returns null.
    const auto& list = themeIndex == 1 ? SpritePieces1 : themeIndex == 2 ? SpritePieces2 : SpritePieces0;
    return At(list, id - 1);
}

AssetManager::SpritePtr AssetManager::GetSpritePiece(int id) const {
    return GetSpritePiece(ProfileManager::Instance().ThemePieceIndex(), id);
}

std::string AssetManager::GetAudioClipMusic() const {
    return GetAudioClipMusic(ProfileManager::Instance().MusicIndex());
}

std::string AssetManager::GetAudioClipMusic(int musicIndex) {
    if (musicIndex == 2) return MUSIC_CATCHY_PUZZLE;
    if (musicIndex == 1) return MUSIC_ROMANTIC_JAZZ;
    return MUSIC_SMOOTH_JAZZ;
}

// isLoaded is set even when LoadPrefab returns null, so a failed load is not tried again and later
// calls get the same null. Once a slot is loaded the path is ignored, so each template needs a
// slot of its own.
AssetManager::Prefab AssetManager::_Load(LazyPrefab& slot, const std::string& path) {
    if (!slot.isLoaded) {
        slot.prefab = MyResourceManager::LoadPrefab(path, true);
        slot.isLoaded = true;
    }
    return slot.prefab;
}

AssetManager::Prefab AssetManager::PrefabPieceView() { return _Load(_prefabPieceView, PATH_PIECE_VIEW); }
AssetManager::Prefab AssetManager::PrefabPieceViewHolidayImage() {
    return _Load(_prefabPieceViewHolidayImage, PATH_PIECE_VIEW_HOLIDAY_IMAGE);
}
AssetManager::Prefab AssetManager::PrefabPieceExplosion() { return _Load(_prefabPieceExplosion, PATH_PIECE_EXPLOSION); }
AssetManager::Prefab AssetManager::PrefabPieceExplosionHoliday() {
    return _Load(_prefabPieceExplosionHoliday, PATH_PIECE_EXPLOSION_HOLIDAY);
}
AssetManager::Prefab AssetManager::PrefabStarView() { return _Load(_prefabStarView, PATH_STAR_VIEW); }
AssetManager::Prefab AssetManager::PrefabRocketView() { return _Load(_prefabRocketView, PATH_ROCKET_VIEW); }
