/*
 * Runs the static resource manager against a small folder of real files and checks what it
 * returns, caches and logs. The fixture gives each test a running engine over that folder and an
 * emptied cache, so counts start from zero. Direct loads are checked as soon as they return, while
 * routine loads deliver through callbacks, either inside the call or once the engine is run. Log
 * captures tie each failure to the method that reported it.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "content/MyResourceManager.h"
#include "platform/Log.h"
#include "tests/support/ExpectErrors.h"

namespace {

using contenttest::WriteText;

class ResourceManagerTest : public ::testing::Test {
protected:
    // The static local writes the folder on the first call only. Later tests in the same process
    // reuse those files, so a test that changed them would affect the others.
    static std::filesystem::path Root() {
        static std::filesystem::path root = [] {
            auto r = contenttest::TempFolder("resources");
            WriteText(r / "Prefabs/A.json", R"({"kind":"template","name":"A"})");
            WriteText(r / "Prefabs/B.json", R"({"kind":"template","name":"B"})");
            WriteText(r / "Materials/MyGrayscale.json", R"({"kind":"material","effect":"grayscale"})");
            WriteText(r / "Materials/MyDarkening.json", R"({"kind":"material","effect":"darkening"})");
            WriteText(r / "Materials/NotAMaterial.json", R"({"kind":"template","name":"X"})");
            contenttest::WritePicture(r / "Sprites/icon.png", 4, 4);
            contenttest::WritePicture(r / "Sprites/sheet.png", 8, 4);
            // The 8x4 picture is split into two 4x4 halves. Name "a" is listed twice, at x 0 and x
            // 4, so rect.x tells which entry a lookup returned.
            WriteText(r / "Sprites/sheet.png.json",
                      R"({"sprites":[{"name":"a","rect":[0,0,4,4]},{"name":"b","rect":[4,0,4,4]},)"
                      R"({"name":"a","rect":[4,0,4,4]}]})");
            return r;
        }();
        return root;
    }
    // The cache is static and outlives the fixture object. The engine member is built before SetUp
    // and destroyed after TearDown, so both unloads happen while an engine exists.
    void SetUp() override { MyResourceManager::UnloadAll(); }
    void TearDown() override { MyResourceManager::UnloadAll(); }
    platform::Engine engine{contenttest::OptionsWithRoot(Root())};
};

TEST_F(ResourceManagerTest, CacheRules) {
    EXPECT_EQ(MyResourceManager::LoadPrefab("Prefabs/A", false)->Name(), "A");
    EXPECT_EQ(MyResourceManager::CachedPrefabCount(), 0u);  // not cached without isCache
    auto a = MyResourceManager::LoadPrefab("Prefabs/A");
    EXPECT_EQ(MyResourceManager::CachedPrefabCount(), 1u);
    // A cached path is answered from the cache whatever isCache says.
    EXPECT_EQ(MyResourceManager::LoadPrefab("Prefabs/A", false), a);
    // Keys are exact: another spelling is another key.
    MyResourceManager::LoadPrefab("Prefabs//A");
    // The doubled slash still reaches the same file, but it adds a second entry, taking the count
    // from 1 to 2.
    EXPECT_EQ(MyResourceManager::CachedPrefabCount(), 2u);
    MyResourceManager::UnloadPrefabs();
    EXPECT_EQ(MyResourceManager::CachedPrefabCount(), 0u);
}

TEST_F(ResourceManagerTest, MissingPathsAndWrongKinds) {
    platform::LogCapture log;
    EXPECT_EQ(MyResourceManager::LoadPrefab("Prefabs/Nope"), nullptr);
    // This file exists but holds a template, and the wrong kind is reported with the same message
    // as a missing file.
    EXPECT_EQ(MyResourceManager::LoadMaterial("Materials/NotAMaterial"), nullptr);
    EXPECT_EQ(MyResourceManager::CachedPrefabCount(), 0u);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "[MyResourceManager] LoadPrefab(): Could not find file \"Prefabs/Nope\"."));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "[MyResourceManager] LoadMaterial(): Could not find file \"Materials/NotAMaterial\"."));
}

TEST_F(ResourceManagerTest, ListsKeepPositionsAtOnceAndDropMissingAsRoutines) {
    platform::LogCapture log;
    std::vector<std::string> paths{"Materials/MyGrayscale", "Materials/Missing", "Materials/MyDarkening"};
    // The result runs parallel to the paths: index 1 is the missing file and stays as a null
    // entry, so the size is 3.
    auto list = MyResourceManager::LoadMaterials(paths);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(list[0], nullptr);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_NE(list[2], nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);

    // Emptying the materials makes the routine start from the files again, and clearing the log
    // keeps the earlier error out of the next count.
    MyResourceManager::UnloadMaterials();
    log.Clear();
    // The optional separates a callback that has not run from one that delivered an empty list.
    std::optional<std::vector<MyResourceManager::MaterialPtr>> got;
    MyResourceManager::LoadAsyncMaterials(paths, [&](auto l) { got = l; });
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(engine.RunUntil([&] { return got.has_value(); }, 20));
    // Three paths with one missing give two entries, so indexes here no longer match those of the
    // paths.
    EXPECT_EQ(got->size(), 2u);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "[MyResourceManager] _DoLoadAsyncMaterials(): Could not find file \"Materials/Missing\"."));
}

TEST_F(ResourceManagerTest, RoutinesAnswerCachedPathsInsideTheCall) {
    bool empty = false;
    // With nothing to load, the callback runs before the call returns. The flag starts false, so
    // true proves both that it ran and that the list was empty.
    MyResourceManager::LoadAsyncTextures({}, [&](auto l) { empty = l.empty(); });
    EXPECT_TRUE(empty);

    // This load fills the cache, which lets the routine below answer without the engine being run.
    MyResourceManager::LoadSprite("Sprites/icon");
    MyResourceManager::SpritePtr got;
    MyResourceManager::LoadAsyncSprite("Sprites/icon", [&](auto s) { got = s; });
    EXPECT_NE(got, nullptr);

    bool called = false;
    // Starting from a valid sprite means that the final null can only have come from the callback.
    MyResourceManager::SpritePtr missing = got;
    qmtest::ExpectErrors notFound("Could not find file \"Sprites/none\"");
    MyResourceManager::LoadAsyncSprite("Sprites/none", [&](auto s) {
        called = true;
        missing = s;
    });
    // A path that is not cached waits for the engine even when its file does not exist.
    EXPECT_FALSE(called);
    ASSERT_TRUE(engine.RunUntil([&] { return called; }, 20));
    EXPECT_EQ(missing, nullptr);
}

TEST_F(ResourceManagerTest, AsyncPrefabReportsProgressOnlyWhileLoading) {
    std::vector<float> progress;
    MyResourceManager::Prefab got;
    MyResourceManager::LoadAsyncPrefab("Prefabs/B", [&](float p) { progress.push_back(p); },
                                       [&](auto t) { got = t; });
    ASSERT_TRUE(engine.RunUntil([&] { return got != nullptr; }, 20));
    // Without this check the loop below would pass on an empty list. Progress stays under 1, and
    // completion is signalled by the second callback instead.
    ASSERT_FALSE(progress.empty());
    for (float p : progress) EXPECT_LT(p, 1.0f);
    EXPECT_EQ(MyResourceManager::CachedPrefabCount(), 1u);
    // Now cached: the answer comes inside the call and no progress is reported.
    progress.clear();
    // Resetting the pointer ensures that a non-null value comes from the second request.
    got = nullptr;
    MyResourceManager::LoadAsyncPrefab("Prefabs/B", [&](float p) { progress.push_back(p); },
                                       [&](auto t) { got = t; });
    EXPECT_NE(got, nullptr);
    EXPECT_TRUE(progress.empty());
}

TEST_F(ResourceManagerTest, SpecialMaterialsAreSharedUntilUnloaded) {
    auto g1 = MyResourceManager::GetMaterialGrayscale();
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->effect, platform::MaterialEffect::Grayscale);
    EXPECT_EQ(MyResourceManager::GetMaterialGrayscale(), g1);
    platform::LogCapture log;
    // The folder has no MyBlur file. The logged method name shows that the getter loads through
    // LoadMaterial.
    EXPECT_EQ(MyResourceManager::GetMaterialBlur(), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "LoadMaterial(): Could not find file \"Materials/MyBlur\"."));
}

TEST_F(ResourceManagerTest, Atlases) {
    platform::LogCapture log;
    // Without the cache: the store's sprites are searched, the first of a name wins.
    auto first = MyResourceManager::LoadSpriteFromAtlas("Sprites/sheet", "a", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect.x, 0.0f);
    // Through the cache: the later sprite of the same name replaces the earlier.
    MyResourceManager::LoadAtlas("Sprites/sheet");
    // Passing false does not bypass an atlas that is already cached, so this returns the entry at
    // x 4.
    auto later = MyResourceManager::LoadSpriteFromAtlas("Sprites/sheet", "a", false);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->rect.x, 4.0f);
    EXPECT_EQ(MyResourceManager::LoadSpriteFromAtlas("Sprites/sheet", "zzz"), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "[MyResourceManager] LoadSpriteFromAtlas(): Could not find sprite \"zzz\"."));
    log.Clear();
    // With caching on, the failure is logged once, by LoadAtlas, and the sprite lookup adds no
    // second error. With it off, as below, LoadSpriteFromAtlas reports the missing atlas itself.
    EXPECT_EQ(MyResourceManager::LoadSpriteFromAtlas("Sprites/nosheet", "a", true), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "LoadAtlas(): Could not find file \"Sprites/nosheet\"."));
    EXPECT_EQ(MyResourceManager::LoadSpriteFromAtlas("Sprites/nosheet", "a", false), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "LoadSpriteFromAtlas(): Could not find atlas \"Sprites/nosheet\"."));
    // Unloading a path that was never loaded is accepted. After the real unload, the lookup goes
    // back to the first "a", at x 0.
    MyResourceManager::UnloadAtlas("Sprites/never");
    MyResourceManager::UnloadAtlas("Sprites/sheet");
    EXPECT_EQ(MyResourceManager::LoadSpriteFromAtlas("Sprites/sheet", "a", false)->rect.x, 0.0f);
}

}  // namespace
