// The engine answers FindAll and FindFirst from an index of the classes looked
// up and keeps the answer until the hierarchy changes. Every change that could
// leave that answer stale is made here after a lookup, and the lookups must
// still answer as a full depth-first walk over the active objects does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/ComponentCast.h"
#include "platform/RectTransform.h"

using namespace platform;

namespace {

class Marker : public Component {
    QM_COMPONENT(Marker)
};

class SubMarker : public Marker {
    QM_COMPONENT(SubMarker)
};

// Reached only through a second base: its pointer differs from the component's.
class IProbe {
public:
    virtual ~IProbe() = default;
    int probeValue = 7;
};

class Probe : public Component, public IProbe {
    QM_COMPONENT(Probe)
};

// What the lookups answered: a full walk over the active scene's roots, then
// the persistent ones, depth-first in child order, active objects only.
template <class T>
std::vector<T*> WalkAll(const Engine& engine) {
    std::vector<T*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        if (!go->ActiveInHierarchy()) return;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
        for (Transform* t : go->GetTransform()->Children()) walk(t->GetGameObject());
    };
    auto& e = const_cast<Engine&>(engine);
    for (Scene* scene : {&e.ActiveScene(), &e.PersistentScene()})
        for (GameObject* root : std::vector<GameObject*>(scene->Roots())) walk(root);
    return out;
}

// Compares every lookup with the walk; returns a description of the first difference.
std::string Mismatch(const Engine& engine) {
    if (engine.FindAll<Marker>() != WalkAll<Marker>(engine)) return "FindAll<Marker>";
    if (engine.FindAll<SubMarker>() != WalkAll<SubMarker>(engine)) return "FindAll<SubMarker>";
    if (engine.FindAll<IProbe>() != WalkAll<IProbe>(engine)) return "FindAll<IProbe>";
    auto walked = WalkAll<Marker>(engine);
    if (engine.FindFirst<Marker>() != (walked.empty() ? nullptr : walked.front())) return "FindFirst<Marker>";
    return "";
}

// Looks up while the engine runs its callbacks, when a half-changed tree is seen.
class LooksUp : public Component {
    QM_COMPONENT(LooksUp)
public:
    static inline std::vector<std::string> mismatches;
    static inline int looks = 0;

protected:
    void Check(const char* when) {
        ++looks;
        std::string m = Mismatch(Engine::Current());
        if (!m.empty()) mismatches.push_back(std::string(when) + ": " + m);
    }
    void Awake() override { Check("Awake"); }
    void OnEnable() override { Check("OnEnable"); }
    void OnDisable() override { Check("OnDisable"); }
    void OnDestroy() override { Check("OnDestroy"); }
};

class ComponentLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        LooksUp::mismatches.clear();
        LooksUp::looks = 0;
        // A: [Marker]  A/B: [SubMarker, Probe]  A/C: [Marker, LooksUp]  A/C/D: [Marker]
        // E: [Probe, Marker]   Hidden (inactive): [Marker]  P (persistent): [SubMarker]
        a = GameObject::Create("A");
        a->AddComponent<Marker>();
        b = GameObject::Create("B", a->GetTransform());
        b->AddComponent<SubMarker>();
        b->AddComponent<Probe>();
        c = GameObject::Create("C", a->GetTransform());
        c->AddComponent<Marker>();
        c->AddComponent<LooksUp>();
        d = GameObject::Create("D", c->GetTransform());
        d->AddComponent<Marker>();
        e = GameObject::Create("E");
        e->AddComponent<Probe>();
        e->AddComponent<Marker>();
        hidden = GameObject::Create("Hidden");
        hidden->AddComponent<Marker>();
        hidden->SetActive(false);
        p = GameObject::Create("P");
        p->AddComponent<SubMarker>();
        DontDestroyOnLoad(p);
        engine.RegisterScene("Next", [](Scene&) { GameObject::Create("N")->AddComponent<Marker>(); });
    }
    Engine engine;
    GameObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *hidden = nullptr,
               *p = nullptr;
};

TEST_F(ComponentLookupTest, LookupsAnswerAsAFullWalkAfterEveryKindOfChange) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool stepAfter;  // the change takes effect at the frame's end
    };
    const std::vector<Case> cases = {
        {"siblings reordered", [&] { c->GetTransform()->SetSiblingIndex(0); }, false},
        {"roots reordered", [&] { e->GetTransform()->SetSiblingIndex(0); }, false},
        {"a component added", [&] { d->AddComponent<SubMarker>(); }, false},
        {"a component added to an inactive object", [&] { hidden->AddComponent<Probe>(); }, false},
        {"an inactive object activated", [&] { hidden->SetActive(true); }, false},
        {"a parent deactivated", [&] { c->SetActive(false); }, false},
        {"a parent activated again", [&] { c->SetActive(true); }, false},
        {"a component marked for destruction", [&] { Destroy(b->GetComponent<SubMarker>()); }, false},
        {"a marked component freed", [] {}, true},
        {"an object marked for destruction", [&] { Destroy(d); }, false},
        {"a marked object freed", [] {}, true},
        {"an object reparented under a later one", [&] { b->GetTransform()->SetParent(e->GetTransform()); }, false},
        {"an object made a root", [&] { b->GetTransform()->SetParent(nullptr); }, false},
        {"a root kept across loads", [&] { DontDestroyOnLoad(e); }, false},
        {"a transform class in place of the plain one",
         [&] { a->AddComponent<RectTransform>(); }, false},
        {"an object copied", [&] { Instantiate(a, e->GetTransform()); }, false},
        {"a new object under an active one",
         [&] { GameObject::Create("F", a->GetTransform())->AddComponent<Marker>(); }, false},
        {"another scene loaded", [&] { engine.LoadSceneAsync("Next"); }, true},
        {"a persistent object destroyed", [&] { Destroy(p); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(Mismatch(engine), "");  // the answer is now held
        k.change();
        if (k.stepAfter) engine.Step();
        EXPECT_EQ(Mismatch(engine), "");
    }
    EXPECT_GT(LooksUp::looks, 0);
    EXPECT_EQ(LooksUp::mismatches, std::vector<std::string>{});
}

TEST_F(ComponentLookupTest, LookupsInsideCallbacksSeeTheTreeAsItIsThen) {
    // OnDisable of a child runs while its parent is already inactive, Awake of a
    // component added under an inactive parent at its activation, OnDestroy
    // while the object is being unlinked.
    ASSERT_EQ(Mismatch(engine), "");
    a->SetActive(false);
    a->SetActive(true);
    GameObject* late = GameObject::Create("Late", hidden->GetTransform());
    late->AddComponent<LooksUp>();
    late->AddComponent<Marker>();
    hidden->SetActive(true);
    Destroy(c);
    engine.Step();
    EXPECT_GE(LooksUp::looks, 6);
    EXPECT_EQ(LooksUp::mismatches, std::vector<std::string>{});
}

TEST_F(ComponentLookupTest, AListTakenBeforeChangesDuringItsWalkStaysAsItWas) {
    std::vector<Marker*> taken = engine.FindAll<Marker>();
    const std::vector<Marker*> before = taken;
    for (Marker* m : taken) {
        m->GetGameObject()->AddComponent<Marker>();
        Destroy(m);
    }
    EXPECT_EQ(taken, before);
    EXPECT_EQ(Mismatch(engine), "");
    EXPECT_EQ(engine.FindAll<Marker>().size(), before.size());
    engine.Step();
    EXPECT_EQ(Mismatch(engine), "");
}

TEST(ComponentCastTest, AnswersAsDynamicCastForEveryClassAndTarget) {
    Engine engine;
    GameObject* go = GameObject::Create("Go");
    std::vector<Component*> all = {go->GetTransform(), go->AddComponent<Marker>(), go->AddComponent<SubMarker>(),
                                   go->AddComponent<Probe>(), go->AddComponent<qmtest::Recorder>()};
    for (int round = 0; round < 2; ++round) {  // the second round answers from the tables
        for (Component* comp : all) {
            SCOPED_TRACE(comp->TypeName());
            EXPECT_EQ(detail::ComponentAs<Marker>(comp), dynamic_cast<Marker*>(comp));
            EXPECT_EQ(detail::ComponentAs<SubMarker>(comp), dynamic_cast<SubMarker*>(comp));
            EXPECT_EQ(detail::ComponentAs<IProbe>(comp), dynamic_cast<IProbe*>(comp));
            EXPECT_EQ(detail::ComponentAs<Transform>(comp), dynamic_cast<Transform*>(comp));
            EXPECT_EQ(detail::ComponentAs<const Component>(comp), comp);
        }
    }
    auto* probe = detail::ComponentAs<IProbe>(all[3]);
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(static_cast<void*>(probe), static_cast<void*>(all[3]));  // a real adjustment
    EXPECT_EQ(probe->probeValue, 7);
    EXPECT_EQ(detail::ComponentAs<Marker>(static_cast<Component*>(nullptr)), nullptr);
}

}  // namespace
