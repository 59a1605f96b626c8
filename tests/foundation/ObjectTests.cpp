/*
 * Checks object lookup, component and transform helpers, and logging by run-time class on small
 * object trees. The lookup fixture builds one chain of four objects afresh for a test, and the
 * tests search it, add siblings to it or move its parts. The logging test stands apart with its
 * own engine and captures the lines it produces.
 */
#include <gtest/gtest.h>

#include "foundation/MyExtension.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScene.h"
#include "platform/Engine.h"

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree is R > A > B > C, each the sole child of the one before, so depth and expected
        // results are easy to follow.
        r = GameObject::Create("R");
        a = GameObject::Create("A", r->GetTransform());
        b = GameObject::Create("B", a->GetTransform());
        c = GameObject::Create("C", b->GetTransform());
    }
    platform::Engine engine;
    GameObject *r, *a, *b, *c;
};

TEST_F(LookupTest, PathWalk) {
    using MyUtilities::FindObject;
    EXPECT_EQ(FindObject(r, "A/B/C"), c);
    EXPECT_EQ(FindObject(r, "/A/B/C"), c);
    // A middle segment that isn't found is passed over: A is found, X is not, and B is then found
    // under A. A missing last segment, as in the next check, gives null.
    EXPECT_EQ(FindObject(r, "A/X/B"), b);
    EXPECT_EQ(FindObject(r, "A/B/X"), nullptr);
    EXPECT_EQ(FindObject(r, "A"), a);
    // B exists but is not a direct child of R, so a path can't start there.
    EXPECT_EQ(FindObject(r, "B"), nullptr);
    EXPECT_EQ(FindObject(r, ""), nullptr);
    EXPECT_EQ(FindObject(r, "/"), nullptr);
    EXPECT_EQ(FindObject(nullptr, "A"), nullptr);
}

TEST_F(LookupTest, SearchesAndOrder) {
    EXPECT_EQ(MyUtilities::FindObjectInAllLayers(r, "C"), c);
    // The search covers descendants and leaves out the object it starts from.
    EXPECT_EQ(MyUtilities::FindObjectInAllLayers(r, "R"), nullptr);
    GameObject* a2 = GameObject::Create("A", r->GetTransform());
    // Of two children with the same name, the earlier one wins.
    EXPECT_EQ(MyUtilities::FindObjectInFirstLayer(r, "A"), a);
    // Pre-order: every descendant of the earlier child before a later child.
    GameObject::Create("C", a2->GetTransform());
    EXPECT_EQ(MyUtilities::FindObjectInAllLayers(r, "C"), c);
    EXPECT_EQ(MyUtilities::FindObjectInRoot("R"), r);
    EXPECT_EQ(MyUtilities::FindObjectInRoot("A"), nullptr);
    a2->SetActive(false);
    EXPECT_EQ(MyUtilities::FindActiveChildObjects(r), std::vector<GameObject*>{a});
    // The inactive child is counted here, while the search for active children above left it out.
    EXPECT_EQ(MyUtilities::FindChildObjects<platform::Transform>(r->GetTransform()).size(), 2u);
}

TEST_F(LookupTest, TypesByRegisteredName) {
    platform::ClassRegistry<platform::Component> registry;
    registry.Register<platform::Transform>("StandIn");
    EXPECT_EQ(MyUtilities::FindTypesByName(registry, "StandIn"), std::vector<std::string>{"StandIn"});
    EXPECT_TRUE(MyUtilities::FindTypesByName(registry, "Missing").empty());
}

TEST_F(LookupTest, ExtensionsOnObjects) {
    EXPECT_EQ(MyExtension::GetFirstChild(b), c);
    EXPECT_EQ(MyExtension::GetLastChild(b), c);
    EXPECT_EQ(MyExtension::GetFirstChild(c), nullptr);
    EXPECT_EQ(MyExtension::GetFirstChild(static_cast<GameObject*>(nullptr)), nullptr);
    auto* t1 = MyExtension::GetOrAddComponent<platform::Transform>(a);
    EXPECT_EQ(t1, a->GetTransform());
    struct Marker : platform::Component {};
    Marker* m = MyExtension::GetOrAddComponent<Marker>(a);
    // Asking through a component looks on that component's object, so the existing marker comes
    // back and no second one is added.
    EXPECT_EQ(MyExtension::GetOrAddComponent<Marker>(static_cast<platform::Component*>(m)), m);
    EXPECT_EQ(a->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(MyExtension::GetOrAddComponent<Marker>(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(LookupTest, RotationsAndSides) {
    const Vector2 p = MyExtension::RotatePointAroundAnother({1, 0}, {0, 0}, 90);
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_EQ(MyExtension::RotatePointAroundAnother({3, 4}, {3, 4}, 33), Vector2(3, 4));
    c->GetTransform()->SetPosition({5, 0, 0});
    // The pivot is the object's own position, so the turn must not shift it.
    MyExtension::RotateAroundPivot(c->GetTransform(), Vector3{5, 0, 0}, Vector3{0, 0, 45});
    EXPECT_NEAR(c->GetTransform()->Position().x, 5, 1e-4f);

    GameObject* viewer = GameObject::Create("Viewer");
    // A new viewer faces +z with +x on its right: right gives 1, left -1, and a point straight
    // ahead 0.
    EXPECT_EQ(MyUtilities::GetLeftOrRightSide(*viewer->GetTransform(), {1, 0, 0}), 1);
    EXPECT_EQ(MyUtilities::GetLeftOrRightSide(*viewer->GetTransform(), {-1, 0, 0}), -1);
    EXPECT_EQ(MyUtilities::GetLeftOrRightSide(*viewer->GetTransform(), {0, 0, 3}), 0);
    EXPECT_EQ(MyUtilities::GetFrontOrBackSide(*viewer->GetTransform(), {0, 0, 1}), 1);
    EXPECT_EQ(MyUtilities::GetFrontOrBackSide(*viewer->GetTransform(), {0, 0, -1}), -1);
}

TEST_F(LookupTest, SwapPlacements) {
    a->GetTransform()->SetPosition({1, 2, 3});
    c->GetTransform()->SetPosition({7, 8, 9});
    platform::Transform* ta = a->GetTransform();
    // C hangs below A, so moving A drags C along; both must still end at the other's old world
    // position. The transforms stay with their objects and exchange placements.
    MyUtilities::Swap(*a->GetTransform(), *c->GetTransform());
    EXPECT_EQ(ta, a->GetTransform());
    EXPECT_NEAR(a->GetTransform()->Position().x, 7, 1e-4f);
    EXPECT_NEAR(c->GetTransform()->Position().z, 3, 1e-4f);
}

TEST(ExtensionLogTest, TagsWithTheRunTimeClass) {
    platform::Engine engine;
    platform::LogCapture capture;
    GameObject* go = GameObject::Create("Named");
    // The tag is the class of the object, not its name \"Named\".
    MyExtension::LogInfo(*go, "Run", "x");
    MyExtension::LogWarning(go, "short", ELogColor::GAMEPLAY);
    MyExtension::Log(std::vector<int>{1, 2});
    // Booleans print as True or False words rather than as 1 or 0.
    MyExtension::LogError(std::vector<bool>{true});
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[0].text, "[GameObject] Run(): x");
    EXPECT_EQ(capture.Lines()[1].text, "<color=#7CDD8D>[GameObject] short</color>");
    EXPECT_EQ(capture.Lines()[2].text, "[1, 2]");
    EXPECT_EQ(capture.Lines()[3].text, "[True]");
    EXPECT_EQ(capture.Lines()[3].level, platform::LogLevel::Error);
}

}  // namespace
