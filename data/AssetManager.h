// The game's pictures, view templates and music choice: the background
// pictures, the item icons, the three tile picture sets and the tile
// backgrounds (lists set on the scene's object, or read at start from the
// "Configs/assets" list), the six board view templates (loaded once, at their
// first request) and the resource path of the chosen background music.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "foundation/MySingleton.h"
#include "platform/Resources.h"
#include "platform/Template.h"

class AssetManager : public MyMonoSingleton<AssetManager> {
    QM_COMPONENT(AssetManager)
public:
    using SpritePtr = std::shared_ptr<platform::Sprite>;
    using Prefab = std::shared_ptr<platform::Template>;

    static inline const std::string CONFIG_PATH = "Configs/assets";
    static inline const std::string PATH_PIECE_VIEW = "Prefabs/GamePieceView";
    static inline const std::string PATH_PIECE_VIEW_HOLIDAY_IMAGE = "Prefabs/ValentinePieceImageView";
    static inline const std::string PATH_PIECE_EXPLOSION = "Prefabs/GamePieceExplosion";
    static inline const std::string PATH_PIECE_EXPLOSION_HOLIDAY = "Prefabs/ValentinePieceIExplosion";
    static inline const std::string PATH_STAR_VIEW = "Prefabs/GameStarView";
    static inline const std::string PATH_ROCKET_VIEW = "Prefabs/GameRocketView";
    static inline const std::string MUSIC_SMOOTH_JAZZ = "Sounds/bgm_smooth_jazz";
    static inline const std::string MUSIC_ROMANTIC_JAZZ = "Sounds/bgm_romantic_jazz";
    static inline const std::string MUSIC_CATCHY_PUZZLE = "Sounds/bgm_catchy_puzzle";

    std::vector<SpritePtr> SpriteBackgrounds;
    std::vector<SpritePtr> SpriteItems;
    std::vector<SpritePtr> SpritePieces0;
    std::vector<SpritePtr> SpritePieces1;
    std::vector<SpritePtr> SpritePieces2;
    SpritePtr SpritePiece;
    SpritePtr SpriteFixedPiece;

    AssetManager() = default;

    // Registers the component type for templates and scenes.
    static void RegisterTypes();
    // The background count for DataManagerContext::BackgroundQuantity.
    static std::function<int()> BackgroundQuantityFunction();

    // Fills the lists from a config of picture paths by field name; a list
    // already set is kept. Returns false (logged) when the config is missing.
    bool LoadLists(const std::string& configPath = CONFIG_PATH);

    SpritePtr GetSpriteBackground(int index) const;
    SpritePtr GetSpriteItem(EGameItemType type) const;
    SpritePtr GetSpritePiece(bool isFixed) const;
    SpritePtr GetSpritePiece(int themeIndex, int id) const;
    // The picture of the tile id in the profile's tile theme.
    SpritePtr GetSpritePiece(int id) const;
    // Resource path of the background music for the profile's MusicIndex.
    std::string GetAudioClipMusic() const;
    static std::string GetAudioClipMusic(int musicIndex);

    Prefab PrefabPieceView();
    Prefab PrefabPieceViewHolidayImage();
    Prefab PrefabPieceExplosion();
    Prefab PrefabPieceExplosionHoliday();
    Prefab PrefabStarView();
    Prefab PrefabRocketView();

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    AssetManager(const AssetManager& other) = default;
    void Awake() override;

private:
    struct LazyPrefab {
        Prefab prefab;
        bool isLoaded = false;
    };
    Prefab _Load(LazyPrefab& slot, const std::string& path);

    std::string _configPath = CONFIG_PATH;
    LazyPrefab _prefabPieceView;
    LazyPrefab _prefabPieceViewHolidayImage;
    LazyPrefab _prefabPieceExplosion;
    LazyPrefab _prefabPieceExplosionHoliday;
    LazyPrefab _prefabStarView;
    LazyPrefab _prefabRocketView;
};
