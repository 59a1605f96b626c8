// Every shipped picture, sound and table loads through the engine's resource
// store by the path the game asks for.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Parsing runs with exceptions switched off, so a missing or malformed manifest comes back as a
// discarded value instead of throwing; the first test asserts on that before it reads any field.
nlohmann::json ReadManifest() {
    std::ifstream in(std::string(QM_RESOURCE_ROOT) + "/Sprites/manifest.json");
    return nlohmann::json::parse(in, nullptr, false);
}

// The store is asked for paths without a file ending, while the manifest lists them with one.
// Everything from the last dot on is cut, so "Sprites/a.png" gives "Sprites/a"; a path with no dot
// is returned as it is.
std::string WithoutExtension(const std::string& path) {
    auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// gtest builds a new fixture for each test, so each one runs with its own engine. The test bodies
// load through the static Resources::Load and never name this member.
class AssetStoreTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(AssetStoreTest, EveryPictureOfTheManifestLoadsAsASprite) {
    auto manifest = ReadManifest();
    ASSERT_FALSE(manifest.is_discarded());
    ASSERT_TRUE(manifest.contains("pictures"));
    int count = 0;
    for (const auto& picture : manifest["pictures"]) {
        const std::string path = picture.at("path").get<std::string>();
        SCOPED_TRACE(path);
        auto sprite = Resources::Load<Sprite>(WithoutExtension(path));
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->texture, nullptr);
        // The manifest's size is optional: without it the sprite's own width is the fallback, and
        // the comparison holds trivially.
        EXPECT_EQ(sprite->texture->width, picture.value("width", sprite->texture->width));
        EXPECT_EQ(sprite->texture->height, picture.value("height", sprite->texture->height));
        // Four bytes per pixel, so a 2 by 3 picture must hold exactly 24 bytes. The cast comes
        // first so that the product is computed in size_t.
        EXPECT_EQ(sprite->texture->rgba.size(),
                  static_cast<std::size_t>(sprite->texture->width) * sprite->texture->height * 4);
        ++count;
    }
    // Guards against an empty or shortened manifest, for which the loop above would pass without
    // checking much.
    EXPECT_GT(count, 200);
}

TEST_F(AssetStoreTest, SlicedPicturesCarryTheirBorders) {
    auto manifest = ReadManifest();
    int sliced = 0;
    for (const auto& picture : manifest["pictures"]) {
        if (!picture.contains("border")) continue;
        const std::string path = picture.at("path").get<std::string>();
        SCOPED_TRACE(path);
        auto sprite = Resources::Load<Sprite>(WithoutExtension(path));
        ASSERT_NE(sprite, nullptr);
        const auto& b = picture["border"];
        // The manifest's four border numbers map in order to x, y, z and w; swapping two of them
        // would go unnoticed only where they are equal.
        EXPECT_FLOAT_EQ(sprite->border.x, b.at(0).get<float>());
        EXPECT_FLOAT_EQ(sprite->border.y, b.at(1).get<float>());
        EXPECT_FLOAT_EQ(sprite->border.z, b.at(2).get<float>());
        EXPECT_FLOAT_EQ(sprite->border.w, b.at(3).get<float>());
        // An entry that has a border must have a real one: four zeros fail here.
        EXPECT_GT(sprite->border.x + sprite->border.y + sprite->border.z + sprite->border.w, 0.0f);
        ++sliced;
    }
    EXPECT_GT(sliced, 0);
}

// Distinct means different pixels, not different names. The raw bytes of each picture go into a
// set, so a picture copied under a second path collapses into one entry and leaves 59 instead of
// 60.
TEST_F(AssetStoreTest, EveryTileSetHasSixtyDistinctPictures) {
    auto manifest = ReadManifest();
    for (const char* group : {"SpritePieces0", "SpritePieces1", "SpritePieces2"}) {
        SCOPED_TRACE(group);
        ASSERT_TRUE(manifest["groups"].contains(group));
        const auto& paths = manifest["groups"][group];
        ASSERT_EQ(paths.size(), 60u);
        std::set<std::string> seen;
        for (const auto& p : paths) {
            auto sprite = Resources::Load<Sprite>(WithoutExtension(p.get<std::string>()));
            ASSERT_NE(sprite, nullptr) << p;
            seen.insert(std::string(sprite->texture->rgba.begin(), sprite->texture->rgba.end()));
        }
        EXPECT_EQ(seen.size(), 60u);
    }
}

TEST_F(AssetStoreTest, EverySoundEffectAndMusicTrackLoads) {
    const std::vector<std::string> effects = {
        "alert",        "appear",       "bomb_explosion", "bomb_timeout", "bomb_warning", "clapping",
        "click",        "collect_gift", "collect_star",   "crack",        "fixed",        "lose",
        "point_increase", "right_pair", "rocket_launch",  "search",       "select",       "shuffle",
        "spin_end",     "spinning",     "start",          "tick",         "tock",         "valentine_kiss",
        "whoosh",       "win",          "yayyy"};
    // Pins the list itself, so an effect dropped from it by accident fails the test instead of
    // silently going unchecked.
    ASSERT_EQ(effects.size(), 27u);
    for (const auto& name : effects) {
        SCOPED_TRACE(name);
        auto clip = Resources::Load<AudioClip>("Sounds/sfx_" + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->format, "ogg");
        EXPECT_GT(clip->frequency, 0);
        // The bounds catch clips that decode to almost nothing as well as a long track stored
        // under an effect's name.
        EXPECT_GT(clip->lengthSeconds, 0.02);
        EXPECT_LT(clip->lengthSeconds, 6.0);
    }
    for (const char* track : {"Sounds/bgm_romantic_jazz", "Sounds/bgm_catchy_puzzle", "Sounds/bgm_smooth_jazz"}) {
        SCOPED_TRACE(track);
        auto clip = Resources::Load<AudioClip>(track);
        ASSERT_NE(clip, nullptr);
        // Music is held to a minimum of one minute and has no upper limit, unlike the effects.
        EXPECT_GE(clip->lengthSeconds, 60.0);
    }
}

TEST_F(AssetStoreTest, TablesAndConfigurationsLoadByTheirPaths) {
    for (const char* path : {"Configs/localization", "Configs/challenge_tablet", "Configs/challenge_phone"}) {
        SCOPED_TRACE(path);
        auto text = Resources::Load<TextAsset>(path);
        ASSERT_NE(text, nullptr);
        // A size floor rather than a content check: it rejects an empty or cut-off table without
        // tying the test to its text.
        EXPECT_GT(text->text.size(), 1000u);
    }
    // Fonts load as a ConfigAsset, whose data is already parsed and can be asked for a key,
    // whereas the tables above are raw text.
    auto fonts = Resources::Load<ConfigAsset>("Configs/fonts");
    ASSERT_NE(fonts, nullptr);
    EXPECT_TRUE(fonts->data.contains("default"));
}

}  // namespace
