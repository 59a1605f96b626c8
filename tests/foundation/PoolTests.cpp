/*
 * Checks that pooled objects are handed out, taken back and reused under the right pool. Use takes
 * a free object or makes one, and Return switches it off and moves it from the occupied group to
 * the free group, so the tests read an object's state from its active flag and its parent. Pools
 * are told apart by template or by resource path. The tests reach the manager through its shared
 * instance while the fixture's engine is alive.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/MyPoolManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Template.h"

namespace {

using platform::GameObject;

// The child's name marks which template an object was made from, even when two templates share a
// name.
std::shared_ptr<platform::Template> MakeTemplate(const std::string& name, const std::string& child) {
    nlohmann::json j = {{"kind", "template"}, {"name", name}, {"children", {{{"name", child}}}}};
    return platform::Template::FromJson(j, "Prefabs/" + name);
}

class PoolTest : public ::testing::Test {
protected:
    MyPoolManager& Pools() { return *MyPoolManager::Instance(); }
    platform::Engine engine;
    platform::LogCapture capture;
};

TEST_F(PoolTest, UseReturnAndReuse) {
    auto piece = MakeTemplate("GamePieceView", "Icon");
    GameObject* a = Pools().Use(piece);
    GameObject* b = Pools().Use(piece);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "GamePieceView");
    // An object in use sits under pool, then occupied group, and the root above them persists
    // across scenes.
    EXPECT_EQ(a->GetTransform()->Parent()->GetGameObject()->Name(), MyPoolManager::GROUP_OCCUPIED);
    EXPECT_EQ(a->GetTransform()->Parent()->Parent()->GetGameObject()->Name(), "GamePieceView");
    EXPECT_TRUE(a->GetTransform()->Root()->GetGameObject()->IsPersistent());
    Pools().Return(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->GetTransform()->Parent()->GetGameObject()->Name(), MyPoolManager::GROUP_FREE);
    Pools().Return(a);  // twice: still one free entry
    GameObject* again = Pools().Use(piece);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->ActiveSelf());
    // The one free object has just been taken again, so this call has to make another.
    EXPECT_NE(Pools().Use(piece), a);
}

TEST_F(PoolTest, AFreeObjectSwitchedOnAgainIsSkipped) {
    auto piece = MakeTemplate("Star", "Glow");
    GameObject* a = Pools().Use(piece);
    Pools().Return(a);
    // An object switched on while free is taken to be in use, so handing it out could give it two
    // users.
    a->SetActive(true);
    GameObject* b = Pools().Use(piece);
    EXPECT_NE(b, a);
}

TEST_F(PoolTest, TwoTemplatesOfOneNameNeverMix) {
    auto first = MakeTemplate("GamePieceView", "Icon");
    auto second = MakeTemplate("GamePieceView", "Lock");
    GameObject* a = Pools().Use(first);
    Pools().Return(a);
    GameObject* b = Pools().Use(second);
    EXPECT_NE(b, a);
    // The child shows that the object came from the second template, although both pools carry the
    // same name.
    EXPECT_NE(b->FindChild("Lock"), nullptr);
    EXPECT_EQ(Pools().Use(first), a);
}

TEST_F(PoolTest, ObjectTemplatesAndDestroyedObjects) {
    GameObject* tmpl = GameObject::Create("Rocket");
    GameObject::Create("Flame", tmpl->GetTransform());
    // The template is inactive, yet its copies must come out switched on.
    tmpl->SetActive(false);
    GameObject* a = Pools().Use(tmpl);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_NE(a->FindChild("Flame"), nullptr);
    Pools().Return(a);
    platform::Destroy(a);  // destroyed by someone else while free
    // The frame lets the destruction go through, which leaves the pool with a dead free entry that
    // Use must pass over.
    engine.Step();
    GameObject* b = Pools().Use(tmpl);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->ActiveSelf());
}

TEST_F(PoolTest, PathPoolWithAMissingTemplate) {
    EXPECT_EQ(Pools().Use("Prefabs/NoSuchThing"), nullptr);
    EXPECT_EQ(Pools().Use("Prefabs/NoSuchThing"), nullptr);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error) >= 2, true);
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error,
                                 "[MyPool] Create(): Could not find file \"Prefabs/NoSuchThing\""));
    // The pool is kept even though its template could not be loaded, so later calls find it and
    // still return null.
    ASSERT_NE(Pools().FindPool("Prefabs/NoSuchThing"), nullptr);
}

TEST_F(PoolTest, ReturnIgnoresForeignObjectsAndReturnAllFreesOccupied) {
    GameObject* stranger = GameObject::Create("Stranger");
    // An object that no pool made is left as it is, and null is accepted.
    Pools().Return(stranger);
    Pools().Return(nullptr);
    EXPECT_TRUE(stranger->ActiveSelf());
    auto piece = MakeTemplate("Fx", "Spark");
    GameObject* a = Pools().Use(piece);
    GameObject* b = Pools().Use(piece);
    GameObject* moved = Pools().Use(piece);
    // Taken out of the occupied group, this object is no longer reached by ReturnAll and stays on.
    moved->GetTransform()->SetParent(nullptr);
    Pools().ReturnAll("NoPool");
    EXPECT_TRUE(a->ActiveSelf());
    Pools().ReturnAll("Fx");
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(moved->ActiveSelf());
}

// Returns its partner to the pool when it is switched off.
class ReturnsPartner : public platform::Component {
    QM_COMPONENT(ReturnsPartner)
public:
    platform::Handle<GameObject> partner;

protected:
    void OnDisable() override {
        // The handle gives null once the partner is destroyed, so a late switch-off does no harm.
        if (GameObject* p = partner.Get()) MyPoolManager::Instance()->Return(p);
    }
};

TEST_F(PoolTest, ReturnAllCopesWithObjectsThatReturnOthers) {
    auto piece = MakeTemplate("Star", "Glow");
    GameObject* a = Pools().Use(piece);
    GameObject* b = Pools().Use(piece);
    GameObject* c = Pools().Use(piece);
    // Returning c switches it off, which returns a in the middle of ReturnAll. The occupied group
    // thus changes during the walk, and a may be returned twice.
    c->AddComponent<ReturnsPartner>()->partner = a;
    Pools().ReturnAll("Star");
    for (GameObject* obj : {a, b, c}) {
        EXPECT_FALSE(obj->ActiveSelf());
        EXPECT_EQ(obj->GetTransform()->Parent()->GetGameObject()->Name(), MyPoolManager::GROUP_FREE);
    }
    // Three children mean that nothing was lost or left behind in the occupied group.
    EXPECT_EQ(a->GetTransform()->Parent()->ChildCount(), 3);
    // Taken again, each comes back once.
    EXPECT_NE(Pools().Use(piece), nullptr);
}

class PathPoolTest : public ::testing::Test {
protected:
    // Static because it runs while the members are still being built: it must write the template
    // file before the engine starts with that folder as its resource root.
    static platform::EngineOptions Options(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "Prefabs");
        std::ofstream(root / "Prefabs" / "GamePieceView.json")
            << R"({"kind":"template","name":"GamePieceView","children":[{"name":"Icon"}]})";
        platform::EngineOptions o;
        o.resourceRoot = root.string();
        return o;
    }
    PathPoolTest() : root_(std::filesystem::temp_directory_path() / ("qm_pool_" + std::to_string(::getpid()))),
                     engine(Options(root_)) {}
    // The body runs before the members are destroyed, so the folder goes while the engine still
    // exists.
    ~PathPoolTest() override { std::filesystem::remove_all(root_); }
    // Must stay declared before the engine, because members are built in this order and the
    // engine's options are made from this path.
    std::filesystem::path root_;
    platform::Engine engine;
};

TEST_F(PathPoolTest, PathPoolsNameObjectsAfterTheLastSegment) {
    MyPoolManager& pools = *MyPoolManager::Instance();
    GameObject* a = pools.Use("Prefabs/GamePieceView");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "GamePieceView");
    // The pool carries the full path, while its objects are named after the last segment.
    EXPECT_EQ(a->GetTransform()->Parent()->Parent()->GetGameObject()->Name(), "Prefabs/GamePieceView");
    pools.Return(a);
    // The true argument forces a new object although a is free, so the next plain call still gets
    // a.
    GameObject* forced = pools.Use("Prefabs/GamePieceView", true);
    EXPECT_NE(forced, a);
    EXPECT_EQ(pools.Use("Prefabs/GamePieceView"), a);
    // A template pool of the same short name is another pool.
    auto tmpl = platform::Template::FromJson(
        nlohmann::json{{"kind", "template"}, {"name", "GamePieceView"}}, "Other/GamePieceView");
    GameObject* t = pools.Use(tmpl);
    EXPECT_EQ(t->GetTransform()->Parent()->Parent()->GetGameObject()->Name(), "GamePieceView");
    // The full path names one pool, so the object from the template pool stays on.
    pools.ReturnAll("Prefabs/GamePieceView");
    EXPECT_TRUE(t->ActiveSelf());
    EXPECT_FALSE(forced->ActiveSelf());
}

}  // namespace
