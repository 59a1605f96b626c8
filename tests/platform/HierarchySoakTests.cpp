// Random but seeded sequences of hierarchy changes, destruction and routines;
// after every frame the tree must be consistent and no handle may point at freed memory.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <functional>
#include <set>

using namespace platform;

namespace {

// Drives an engine with seeded random work and checks it after each frame. In the first test a
// frame applies twelve random operations to objects picked from a pool of handles, then a step
// runs the callbacks, then CheckTree walks both scenes. Churner and Toggler draw on the same pool
// and random source, so the tree also changes during updates, activation and destruction. The
// second test runs coroutines that wait, nest, stop one another and destroy their hosts, all
// through one RoutineWorld. Pool and world are declared before the engine because its shutdown
// still reaches them.
class Churner : public Component {
public:
    std::vector<Handle<GameObject>>* pool = nullptr;
    Random* random = nullptr;

protected:
    void Update() override {
        // The pool test comes first because random is also null until the test has set both. One
        // update in ten goes on.
        if (!pool || random->Range(0, 10) != 0) return;
        // Components change the tree in the middle of the frame too.
        GameObject* made = GameObject::Create("made", GetTransform());
        pool->push_back(made);
        // Half the time the object goes away during its own Update, just after it was given a new
        // child.
        if (random->Range(0, 2) == 0) Destroy(GetGameObject());
    }
    void OnDestroy() override {
        // This creates an object while another is being destroyed, also at engine shutdown, so the
        // pool must still exist then.
        if (pool && random->Range(0, 4) == 0) pool->push_back(GameObject::Create("fromDestroy"));
    }
};

// Changes other objects from inside the activation callbacks.
class Toggler : public Component {
public:
    std::vector<Handle<GameObject>>* pool = nullptr;
    Random* random = nullptr;

protected:
    GameObject* Pick() {
        if (!pool || pool->empty()) return nullptr;
        // The upper bound is excluded, so any draw is a valid index. The result can be null for a
        // destroyed object, or the caller's own object.
        return (*pool)[static_cast<std::size_t>(random->Range(0, static_cast<int>(pool->size())))].Get();
    }
    void OnEnable() override {
        GameObject* other = Pick();
        if (!other) return;
        switch (random->Range(0, 4)) {
            case 0: other->SetActive(false); break;
            // The picked object may be this one or one of its ancestors, which gives the refused
            // move of a parent under its own child.
            case 1: other->GetTransform()->SetParent(GetTransform(), false); break;
            // Undoes the activation from inside the callback that reports it.
            case 2: GetGameObject()->SetActive(false); break;
            default: break;
        }
    }
    void OnDisable() override {
        GameObject* other = Pick();
        if (!other) return;
        switch (random->Range(0, 4)) {
            case 0: other->SetActive(true); break;
            case 1: Destroy(other); break;
            case 2: other->GetTransform()->SetParent(nullptr); break;
            default: break;
        }
    }
};

// A second type of transform, so that adding it to an object that already has one exercises the
// refusal.
struct WideTransform : Transform {
    QM_COMPONENT(WideTransform)
};

// The loop has no end of its own and keeps counting after the target is gone. The handle is copied
// into the coroutine frame and looked up again on each turn; steps is a reference and must outlive
// the frame.
Routine Wander(Handle<GameObject> target, int& steps) {
    while (true) {
        ++steps;
        if (GameObject* go = target.Get()) go->GetTransform()->SetLocalRotationZ(static_cast<float>(steps));
        co_await WaitForSeconds(0.02);
    }
}

void CheckTree(Engine& engine) {
    std::set<const GameObject*> seen;
    std::function<void(GameObject*, Scene*)> walk = [&](GameObject* go, Scene* scene) {
        // A failed ASSERT leaves only this call of the lambda, which also ends the recursion if
        // the tree contains a cycle.
        ASSERT_TRUE(seen.insert(go).second) << "an object is reachable twice";
        ASSERT_EQ(go->GetScene(), scene);
        bool parentActive = !go->GetTransform()->Parent() ||
                            go->GetTransform()->Parent()->GetGameObject()->ActiveInHierarchy();
        // An object that is active itself under an inactive parent must report false; a root
        // depends on its own flag alone.
        ASSERT_EQ(go->ActiveInHierarchy(), go->ActiveSelf() && parentActive);
        for (Transform* child : go->GetTransform()->Children()) {
            ASSERT_EQ(child->Parent(), go->GetTransform());
            walk(child->GetGameObject(), scene);
        }
    };
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (GameObject* root : scene->Roots()) {
            ASSERT_EQ(root->GetTransform()->Parent(), nullptr);
            walk(root, scene);
        }
    // Catches objects the engine still counts although neither scene reaches them.
    EXPECT_EQ(seen.size(), engine.ObjectCount());
}

TEST(HierarchySoakTest, RandomChangesKeepTheTreeConsistent) {
    // Random changes include refused ones (a parent under its own child, a
    // second transform, copies of uncopyable components); each is logged.
    platform::LogCapture refused;
    // Fixed seeds give the same random numbers in each run, so a failure can be repeated.
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        Random random(seed);
        std::vector<Handle<GameObject>> pool;  // outlives the engine: OnDestroy callbacks use it at shutdown
        int steps = 0;
        Engine engine;
        qmtest::RegisterTestTypes();
        engine.RegisterScene("Other", [&](Scene&) {
            for (int i = 0; i < 5; ++i) pool.push_back(GameObject::Create("sceneRoot"));
        });
        for (int frame = 0; frame < 120; ++frame) {
            for (int op = 0; op < 12; ++op) {
                // Rebuilt for each operation, since the one before may have destroyed objects and
                // these raw pointers would then dangle.
                std::vector<GameObject*> alive;
                for (auto& h : pool)
                    if (GameObject* go = h.Get()) alive.push_back(go);
                auto pick = [&]() -> GameObject* {
                    return alive.empty() ? nullptr : alive[static_cast<std::size_t>(random.Range(0, static_cast<int>(alive.size())))];
                };
                // Both are null while nothing is alive, and both may be the same object, so case 3
                // also tries to parent an object to itself.
                GameObject* a = pick();
                GameObject* b = pick();
                switch (random.Range(0, 15)) {
                    case 0:
                    case 1: pool.push_back(GameObject::Create("obj", a ? a->GetTransform() : nullptr)); break;
                    case 2: if (a) a->SetActive(!a->ActiveSelf()); break;
                    case 3: if (a) a->GetTransform()->SetParent(b ? b->GetTransform() : nullptr, random.Range(0, 2) == 0); break;
                    case 4: if (a) Destroy(a); break;
                    // Draws -1 to 4, so indexes below the first and past the last sibling occur
                    // too.
                    case 5: if (a) a->GetTransform()->SetSiblingIndex(random.Range(-1, 5)); break;
                    case 6: if (a) { auto* c = a->AddComponent<Churner>(); c->pool = &pool; c->random = &random; } break;
                    case 7: if (a && a->ActiveInHierarchy()) a->AddComponent<qmtest::Recorder>()->StartRoutine(Wander(b, steps)); break;
                    case 8: if (a) DontDestroyOnLoad(a); break;
                    case 9: if (a) pool.push_back(Instantiate(a, b ? b->GetTransform() : nullptr)); break;
                    // One operation in 15 * 20 = 300 loads a scene, roughly five loads in the 1440
                    // operations of a seed.
                    case 10: if (random.Range(0, 20) == 0) engine.LoadSceneAsync("Other"); break;
                    case 11:
                        // Index 0 is left alone; only the second component is destroyed or
                        // switched.
                        if (a && a->Components().size() > 1) {
                            Component* c = a->Components()[1].get();
                            if (random.Range(0, 2) == 0) Destroy(c); else c->SetEnabled(!c->Enabled());
                        }
                        break;
                    case 12: if (a) a->AddComponent<WideTransform>(); break;
                    case 13: if (a) a->GetTransform()->SetAsFirstSibling(); break;
                    case 14: if (a) { auto* t = a->AddComponent<Toggler>(); t->pool = &pool; t->random = &random; } break;
                }
            }
            engine.Step();
            CheckTree(engine);
            // The ASSERTs in CheckTree return only from there, so the test has to stop itself.
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_GT(steps, 0);
    }
}

}  // namespace

namespace {

struct RoutineWorld {
    Random random{7};
    std::vector<Handle<Component>> hosts;
    std::vector<std::pair<Handle<Component>, RoutineId>> started;
    int steps = 0;

    Component* PickHost() {
        if (hosts.empty()) return nullptr;
        return hosts[static_cast<std::size_t>(random.Range(0, static_cast<int>(hosts.size())))].Get();
    }
};

// Declared ahead because Chaos and Inner await each other.
Routine Inner(RoutineWorld& w, int depth);

Routine Chaos(RoutineWorld& w, int depth) {
    for (int i = 0; i < 6; ++i) {
        ++w.steps;
        switch (w.random.Range(0, 9)) {
            case 0: co_await WaitForNextFrame(); break;
            case 1: co_await WaitForSeconds(w.random.Range(0.0f, 0.05f)); break;
            case 2: co_await WaitForEndOfFrame(); break;
            // Depth runs from 0 to 3, which bounds the nesting. At depth 3 this turn passes
            // without a wait.
            case 3: if (depth < 3) co_await Inner(w, depth + 1); break;
            case 4:
                // The host picked may be the one running this routine, so a routine can stop
                // itself before it reaches the next wait.
                if (Component* h = w.PickHost()) h->StopAllRoutines();
                co_await WaitForNextFrame();
                break;
            case 5:
                if (Component* h = w.PickHost()) h->GetGameObject()->SetActive(!h->GetGameObject()->ActiveSelf());
                co_await WaitForNextFrame();
                break;
            case 6:
                if (Component* h = w.PickHost()) Destroy(h->GetGameObject());
                co_await WaitForSecondsRealtime(0.01);
                break;
            case 7:
                if (Component* h = w.PickHost(); h && depth < 3 && h->IsActiveAndEnabled())
                    w.started.emplace_back(h, h->StartRoutine(Chaos(w, depth + 1)));
                break;
            default:
                if (!w.started.empty()) {
                    // Entries are not removed from the list, so the id may belong to a routine
                    // that has already ended.
                    auto& [host, id] = w.started[static_cast<std::size_t>(w.random.Range(0, static_cast<int>(w.started.size())))];
                    if (Component* h = host.Get()) h->StopRoutine(id);
                }
                // The condition draws a new number at each check and holds one time in three.
                co_await WaitUntil([&w] { return w.random.Range(0, 3) == 0; });
                break;
        }
    }
}

Routine Inner(RoutineWorld& w, int depth) {
    ++w.steps;
    // The wait after this one makes the routine resume once more after a nested routine has
    // finished.
    co_await Chaos(w, depth);
    co_await WaitForNextFrame();
}

TEST(RoutineSoakTest, RandomStartsStopsAndDeactivationsNeverTouchFreedRoutines) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        RoutineWorld w;  // outlives the engine: routine frames refer to it
        w.random.Seed(seed);
        Engine engine;
        for (int frame = 0; frame < 200; ++frame) {
            if (w.random.Range(0, 2) == 0)
                w.hosts.push_back(GameObject::Create("host")->AddComponent<qmtest::Recorder>());
            for (int k = 0; k < 3; ++k)
                if (Component* h = w.PickHost(); h && h->IsActiveAndEnabled())
                    w.started.emplace_back(h, h->StartRoutine(Chaos(w, 0)));
            engine.Step();
        }
        // Guards against a run that passes because hardly any routine ran.
        EXPECT_GT(w.steps, 100);
    }
}

}  // namespace
