// Named image styles: a configuration asset ("Configs/MyImageStyleConfig.asset")
// with one row per style (sprite, material, colour, size, drawing mode) that
// MyImageStyle components apply to their images.
//
// Configuration JSON: {"kind": "config", "Infos": [row 0 (unused), row 1, ...]};
// a row is {"Type": 0-4 or "SIMPLE" ..., "Image": sprite path, "Material":
// material path, "Color": [r, g, b, a] or "#RRGGBBAA", "Size": [w, h], "Note": text}.
// A field of the wrong type, or a picture that cannot be loaded, is logged
// and keeps its default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"

// Holds a shared table of image looks and the numbering by which image components choose one. A
// config asset is turned into a list of rows, which the manager keeps behind a shared pointer and
// hands out by read-only pointer or reference. Until a config is set there is no list at all,
// which callers must tell apart from an empty one. A static handle keeps track of the manager that
// Instance() serves.
class MyImageStyleManager : public platform::Component {
    QM_COMPONENT(MyImageStyleManager)

public:
    // Templates store these numbers in their "style" field, so renumbering an entry would silently
    // change the look of existing objects. UNDEFINED shares number 0 with the unused first row of
    // the configuration.
    enum class EStyle : std::int32_t {
        UNDEFINED = 0,
        COLOR_AQUA = 1, COLOR_BLACK = 2, COLOR_BLUE = 3, COLOR_BROWN = 4,
        COLOR_FUCHSIA = 5, COLOR_GOLD = 6, COLOR_GRAY = 7, COLOR_GREEN = 8,
        COLOR_MAROON = 9, COLOR_NAVY = 10, COLOR_OLIVE = 11, COLOR_ORANGE = 12,
        COLOR_PURPLE = 13, COLOR_RED = 14, COLOR_SILVER = 15, COLOR_TEAL = 16,
        COLOR_YELLOW = 17, COLOR_WHITE = 18, CUSTOM_COLOR_RED = 19, CUSTOM_COLOR_GREEN = 20,
        CUSTOM_COLOR_BLUE = 21, CUSTOM_COLOR_GOLD = 22, CUSTOM_COLOR_SILVER = 23, CUSTOM_COLOR_BROWN = 24,
        CUSTOM_COLOR_YELLOW = 25, CUSTOM_COLOR_ORANGE = 26, CUSTOM_COLOR_PURPLE = 27, CUSTOM_COLOR_GRAY = 28,
        SCENE_BACKGROUND_1 = 29, SCENE_BACKGROUND_2 = 30, SCENE_BACKGROUND_3 = 31, SCENE_BACKGROUND_4 = 32,
        SCENE_BACKGROUND_5 = 33, SCENE_HEADER_1 = 34, SCENE_HEADER_2 = 35, SCENE_HEADER_3 = 36,
        SCENE_HEADER_4 = 37, SCENE_HEADER_5 = 38, SCENE_BUTTON_1 = 39, SCENE_BUTTON_2 = 40,
        SCENE_BUTTON_3 = 41, SCENE_BUTTON_4 = 42, SCENE_BUTTON_5 = 43, POPUP_BACKGROUND_1 = 44,
        POPUP_BACKGROUND_2 = 45, POPUP_BACKGROUND_3 = 46, POPUP_BACKGROUND_4 = 47, POPUP_BACKGROUND_5 = 48,
        POPUP_HEADER_1 = 49, POPUP_HEADER_2 = 50, POPUP_HEADER_3 = 51, POPUP_HEADER_4 = 52,
        POPUP_HEADER_5 = 53, POPUP_BUTTON_1 = 54, POPUP_BUTTON_2 = 55, POPUP_BUTTON_3 = 56,
        POPUP_BUTTON_4 = 57, POPUP_BUTTON_5 = 58, SMALL_BUTTON_1 = 59, SMALL_BUTTON_2 = 60,
        SMALL_BUTTON_3 = 61, SMALL_BUTTON_4 = 62, SMALL_BUTTON_5 = 63, MEDIUM_BUTTON_1 = 64,
        MEDIUM_BUTTON_2 = 65, MEDIUM_BUTTON_3 = 66, MEDIUM_BUTTON_4 = 67, MEDIUM_BUTTON_5 = 68,
        LARGE_BUTTON_1 = 69, LARGE_BUTTON_2 = 70, LARGE_BUTTON_3 = 71, LARGE_BUTTON_4 = 72,
        LARGE_BUTTON_5 = 73, CUSTOM_BUTTON_1 = 74, CUSTOM_BUTTON_2 = 75, CUSTOM_BUTTON_3 = 76,
        CUSTOM_BUTTON_4 = 77, CUSTOM_BUTTON_5 = 78, CUSTOM_BUTTON_6 = 79, CUSTOM_BUTTON_7 = 80,
        CUSTOM_BUTTON_8 = 81, CUSTOM_BUTTON_9 = 82, CUSTOM_BUTTON_10 = 83, CUSTOM_1 = 84,
        CUSTOM_2 = 85, CUSTOM_3 = 86, CUSTOM_4 = 87, CUSTOM_5 = 88,
        CUSTOM_6 = 89, CUSTOM_7 = 90, CUSTOM_8 = 91, CUSTOM_9 = 92,
        CUSTOM_10 = 93, CUSTOM_11 = 94, CUSTOM_12 = 95, CUSTOM_13 = 96,
        CUSTOM_14 = 97, CUSTOM_15 = 98, CUSTOM_16 = 99, CUSTOM_17 = 100,
        CUSTOM_18 = 101, CUSTOM_19 = 102, CUSTOM_20 = 103,
        // Not a style but the count of the values above: they run without gaps from 0 to 103, so
        // this is 104. A style added at the end takes 104 and moves this to 105.
        Length = 104,
    };

    // The configuration may give these as numbers, so the values must stay as they are: a row with
    // "Type": 3 means SLICED.
    enum class EImageType : std::int32_t {
        NO_OVERRIDE = 0,
        SIMPLE = 1,
        SIMPLE_PRESERVE_ASPECT = 2,
        SLICED = 3,
        SLICED_FILL_CENTER = 4,
    };

    // The initial values here are what a row keeps for a field that is of the wrong type or whose
    // picture fails to load.
    struct MyImageStyleInfo {
        EStyle Style = EStyle::UNDEFINED;
        EImageType Type = EImageType::NO_OVERRIDE;
        // Null until a sprite is set, so users of a row must check it; the same holds for the
        // material.
        std::shared_ptr<platform::Sprite> Image;
        std::shared_ptr<platform::Material> Material;
        platform::Color Color = platform::Color::White();
        platform::Vector2 Size{0.0f, 0.0f};
        std::string Note;
    };

    struct MyImageStyleConfig {
        std::vector<MyImageStyleInfo> Infos;
        // Returns the config by value; it has to be put into a shared pointer before SetConfig can
        // take it.
        static MyImageStyleConfig FromConfig(const platform::ConfigAsset& asset);
    };

    static inline const std::string CONFIG_DIRECTORY = "Configs/";

    MyImageStyleManager() = default;

    static MyImageStyleManager* Instance();

    // This refers to the manager's own pointer, which SetConfig changes. Copy it to hold on to the
    // present config.
    const std::shared_ptr<MyImageStyleConfig>& Config() const { return _config; }
    void SetConfig(std::shared_ptr<MyImageStyleConfig> config) { _config = std::move(config); }
    // Gives nullptr without a config. The pointer leads into the config object, so it must not be
    // kept after SetConfig unless the config is also held.
    const std::vector<MyImageStyleInfo>* Infos() const { return _config ? &_config->Infos : nullptr; }

    const MyImageStyleInfo* GetInfo(EStyle type) const;
    void LoadConfig();

protected:
    // A copied manager shares the config object with its source rather than getting rows of its
    // own, so a change to the rows shows in both.
    MyImageStyleManager(const MyImageStyleManager& other) = default;
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<MyImageStyleConfig> _config;
    [[maybe_unused]] bool _isAutoSaveOnChange = true;
    // One handle for the whole program, so copying a manager does not touch it.
    static inline platform::Handle<MyImageStyleManager> _instance;
};
