// Callbacks that change the lists the engine is walking: an OnDestroy that
// destroys the children during the engine's own destruction, and a
// dimensions listener that adds a sibling while the change is told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/RectTransform.h"

using namespace platform;

namespace {

// Destroys every child of its object when it is destroyed itself.
class DestroysChildren : public Component {
    QM_COMPONENT(DestroysChildren)
public:
    static inline int destroyed = 0;

protected:
    void OnDestroy() override {
        ++destroyed;
        for (Transform* child : GetTransform()->Children()) Destroy(child->GetGameObject());
    }
};

class CountsDestroy : public Component {
    QM_COMPONENT(CountsDestroy)
public:
    static inline int destroyed = 0;

protected:
    void OnDestroy() override { ++destroyed; }
};

TEST(WalkTest, OnDestroyThatDestroysChildrenDuringEngineShutdown) {
    struct Case {
        const char* name;
        bool destroyInAFrame;
    };
    for (Case c : {Case{"engine destruction", false}, Case{"in a frame", true}}) {
        SCOPED_TRACE(c.name);
        DestroysChildren::destroyed = 0;
        CountsDestroy::destroyed = 0;
        auto engine = std::make_unique<Engine>();
        GameObject* parent = GameObject::Create("Parent");
        parent->AddComponent<DestroysChildren>();
        for (int i = 0; i < 5; ++i) {
            GameObject* child = GameObject::Create("Child" + std::to_string(i), parent->GetTransform());
            child->AddComponent<DestroysChildren>();
            GameObject::Create("Grandchild", child->GetTransform())->AddComponent<CountsDestroy>();
        }
        if (c.destroyInAFrame) {
            Destroy(parent);
            engine->Step();
            EXPECT_EQ(engine->ObjectCount(), 0u);
        }
        engine.reset();
        EXPECT_EQ(DestroysChildren::destroyed, 6);  // each OnDestroy once
        EXPECT_EQ(CountsDestroy::destroyed, 5);
    }
}

TEST(WalkTest, DimensionsListenerThatAddsASiblingDuringTheNotice) {
    Engine engine;
    GameObject* parent = GameObject::Create<RectTransform>("Parent");
    std::vector<RectTransform*> children;
    for (int i = 0; i < 4; ++i)  // four children: the fifth makes the list grow
        children.push_back(GetRectTransform(GameObject::Create<RectTransform>("Child", parent->GetTransform())));
    int told = 0, added = 0;
    children[0]->AddDimensionsChangedListener([&] {
        ++told;
        if (added++ == 0) GameObject::Create<RectTransform>("Added", parent->GetTransform());
    });
    for (RectTransform* rt : {children[1], children[3]}) rt->AddDimensionsChangedListener([&] { ++told; });
    // A listener that removes a later one of the same rectangle: that one is not told.
    int removedCalls = 0;
    int later = 0;
    children[2]->AddDimensionsChangedListener([&] { children[2]->RemoveDimensionsChangedListener(later); });
    later = children[2]->AddDimensionsChangedListener([&] { ++removedCalls; });
    GetRectTransform(parent)->SetSizeDelta({300, 200});
    EXPECT_EQ(told, 3);
    EXPECT_EQ(removedCalls, 0);
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 5);
}

}  // namespace
