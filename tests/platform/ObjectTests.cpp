/*
 * Checks the object model mostly through a journal: Recorder components append the name of each
 * callback they receive, and the tests compare that list between calls that change objects and
 * engine.Step(). Creation, activation and a change of parent take effect within the call itself,
 * whereas destruction and scene loads wait for Step, so several tests look at the state on both
 * sides of it. Journal() is shared by the recorders, so a test clears it when only later callbacks
 * matter. Refused operations are logged rather than thrown, and a LogCapture made before the call
 * picks up the message.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Log.h"

using namespace platform;
using qmtest::Journal;
using qmtest::Recorder;

namespace {

class ObjectTest : public qmtest::EngineTest {};

TEST_F(ObjectTest, LifecycleOnActiveObjectRunsInDocumentedOrder) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Awake", "R.OnEnable"}));  // inside the add
    Journal().clear();
    auto* r = go->GetComponent<Recorder>();
    // Update and LateUpdate enter the journal only while this is set. Awake, OnEnable and Start
    // are recorded without it, as the next test relies on.
    r->recordSteps = true;
    engine.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Start", "R.Update", "R.LateUpdate"}));
    Journal().clear();
    // Start must not come again: it belongs to the first step only.
    engine.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Update", "R.LateUpdate"}));
    Journal().clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(false);
    Destroy(go);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Pause(true)", "R.Focus(false)"}));  // destroy is deferred
    // Keeps step callbacks out of the list, so that the last Step adds only the two teardown
    // entries. The pointer r is still valid because the destruction has not happened yet.
    r->recordSteps = false;
    engine.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Pause(true)", "R.Focus(false)", "R.OnDisable", "R.OnDestroy"}));
}

TEST_F(ObjectTest, ObjectCreatedInactiveWakesAtFirstActivation) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Frames that pass while the object is inactive must not wake, start or update the component.
    engine.RunFrames(2);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(r->updates, 0);
    go->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    engine.Step();
    // Start is held back from the activation to the next step, where it runs ahead of the first
    // Update.
    EXPECT_EQ(Journal().back(), "R.Start");
    EXPECT_EQ(r->updates, 1);
    // Switching off and on again repeats only OnDisable and OnEnable; Awake and Start happen once
    // in a component's life.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.Start", "R.OnDisable", "R.OnEnable"}));
}

TEST_F(ObjectTest, ActiveInHierarchyFollowsParentsAndDisabledComponentSkipsSteps) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->GetTransform());
    auto* r = child->AddComponent<Recorder>();
    // The child's own flag stays true. Only its state in the hierarchy changes, and that is enough
    // to send OnDisable to its component.
    parent->SetActive(false);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(Journal().back(), "R.OnDisable");
    parent->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    // Disabled before any step has run, so the component has not been started yet and the step
    // must leave it alone.
    r->SetEnabled(false);
    engine.Step();
    EXPECT_EQ(r->updates, 0);  // never started while disabled
    r->SetEnabled(true);
    engine.Step();
    EXPECT_EQ(r->updates, 1);
}

TEST_F(ObjectTest, DestroyedObjectHandleAnswersDestroyedWithChildren) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->GetTransform());
    Handle<GameObject> hRoot(root), hChild(child);
    Handle<Recorder> hRec(child->AddComponent<Recorder>());
    // Only the root is named, yet the child and the child's component must go with it, which the
    // three handles check after the step.
    Destroy(root);
    EXPECT_TRUE(hRoot);  // still there until the end of the frame
    EXPECT_TRUE(root->IsPendingDestroy());
    engine.Step();
    EXPECT_TRUE(hRoot.IsDestroyed());
    EXPECT_TRUE(hChild.IsDestroyed());
    EXPECT_TRUE(hRec.IsDestroyed());
    EXPECT_EQ(hRec.Get(), nullptr);
    EXPECT_EQ(engine.ActiveScene().RootCount(), 0);
    Handle<GameObject> empty;
    EXPECT_TRUE(empty == nullptr);
    // A handle whose target is gone compares equal to nullptr just like an empty one. IsEmpty() is
    // what tells them apart: it is true only for the handle that never had a target.
    EXPECT_TRUE(hRoot == nullptr);
    EXPECT_TRUE(empty.IsDestroyed());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(hRoot.IsEmpty());
}

TEST_F(ObjectTest, DestroyedComponentGoesAtEndOfFrame) {
    GameObject* go = GameObject::Create("A");
    Handle<Recorder> r(go->AddComponent<Recorder>());
    // Lookup stops finding the component at once, although the handle reports it destroyed only
    // after the step.
    Destroy(r.Get());
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);  // no longer found
    engine.Step();
    EXPECT_TRUE(r.IsDestroyed());
    EXPECT_FALSE(go->GetTransform() == nullptr);
    LogCapture log;
    // A game object must keep its transform, so this request is refused with an error.
    Destroy(go->GetTransform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be destroyed"));
}

TEST_F(ObjectTest, ComponentLookupMatchesSubclassesInParentsChildrenAndNamedChild) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root->GetTransform());
    GameObject* leaf = GameObject::Create("Leaf", mid->GetTransform());
    auto* special = leaf->AddComponent<qmtest::SpecialRecorder>();
    auto* plain = root->AddComponent<Recorder>();
    EXPECT_EQ(leaf->GetComponent<Recorder>(), special);  // a subclass matches
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), special);  // itself first
    // Mid has no Recorder of its own, so the search goes up to the one on Root.
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), plain);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), special);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
    // The path is relative to Root and names each level, so "Mid/Leaf" reaches a grandchild. A
    // path that leads nowhere gives null.
    EXPECT_EQ(root->GetComponentInChild<qmtest::SpecialRecorder>("Mid/Leaf"), special);
    EXPECT_EQ(root->GetComponentInChild<Recorder>("Mid/Nope"), nullptr);
    // Matching works one way only: a plain Recorder does not answer to its subclass.
    EXPECT_EQ(root->GetComponent<qmtest::SpecialRecorder>(), nullptr);
    leaf->SetActive(false);
    // Inactive objects are passed over unless true is given, as in the next line.
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true), special);
}

TEST_F(ObjectTest, SiblingIndexAndSetParentKeepingOrNotKeepingWorldPlacement) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    // Roots are numbered in order of creation: A is 0, B is 1 and C is 2.
    EXPECT_EQ(c->GetTransform()->GetSiblingIndex(), 2);
    c->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(engine.ActiveScene().Roots()[0], c);
    a->GetTransform()->SetLocalPosition({10, 0, 0});
    a->GetTransform()->SetLocalScale({2, 2, 1});
    b->GetTransform()->SetLocalPosition({14, 2, 0});
    // With true the world place is kept and the local one recomputed: x is (14 - 10) / 2 = 2 and y
    // is (2 - 0) / 2 = 1, undoing A's position and then its scale.
    b->GetTransform()->SetParent(a->GetTransform(), true);
    EXPECT_FLOAT_EQ(b->GetTransform()->LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(b->GetTransform()->LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(b->GetTransform()->Position().x, 14.0f);
    c->GetTransform()->SetLocalPosition({1, 1, 0});
    // With false the local place is kept and the world one follows from the new parent: x becomes
    // 10 + 2 * 1 = 12.
    c->GetTransform()->SetParent(a->GetTransform(), false);
    EXPECT_FLOAT_EQ(c->GetTransform()->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(c->GetTransform()->Position().x, 12.0f);
    Transform* at = a->GetTransform();
    ASSERT_EQ(at->ChildCount(), 2);
    c->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(at->GetChild(0), c->GetTransform());
    // An index past the end is clamped to the last place, which is 1 among two children.
    c->GetTransform()->SetSiblingIndex(99);
    EXPECT_EQ(at->GetChild(1), c->GetTransform());
    LogCapture log;
    a->GetTransform()->SetParent(c->GetTransform());  // would make a loop
    EXPECT_EQ(a->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "own descendant"));
}

TEST_F(ObjectTest, RotationAboutZComposesWorldPositions) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->GetTransform());
    // A quarter turn takes the child's local (1, 0) to world (0, 1). The tolerance below absorbs
    // the rounding of sine and cosine.
    a->GetTransform()->SetLocalRotationZ(90.0f);
    b->GetTransform()->SetLocalPosition({1, 0, 0});
    Vector3 p = b->GetTransform()->Position();
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    Vector3 back = a->GetTransform()->InverseTransformPoint(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
}

TEST_F(ObjectTest, InstantiateCopiesTreeNamesCloneAndRemapsReferences) {
    GameObject* original = GameObject::Create("Card");
    GameObject* face = GameObject::Create("Face", original->GetTransform());
    auto* rec = face->AddComponent<Recorder>();
    auto* spin = original->AddComponent<qmtest::Spinner>();
    spin->speed = 3.0f;
    spin->label = "x";
    // Both references point inside the tree about to be copied. In the copy they must point at the
    // copied Face and its Recorder, not back at the originals.
    spin->target = face;
    spin->recorder = rec;
    GameObject* copy = Instantiate(original);
    EXPECT_EQ(copy->Name(), "Card(Clone)");
    GameObject* copyFace = copy->FindChild("Face");
    ASSERT_NE(copyFace, nullptr);
    auto* copySpin = copy->GetComponent<qmtest::Spinner>();
    ASSERT_NE(copySpin, nullptr);
    EXPECT_FLOAT_EQ(copySpin->speed, 3.0f);
    EXPECT_EQ(copySpin->target.Get(), copyFace);
    EXPECT_EQ(copySpin->recorder.Get(), copyFace->GetComponent<Recorder>());
    EXPECT_TRUE(copySpin->fieldsSeenAtAwake);
    // Stands for a component type that Instantiate cannot copy. The rest of the tree is still
    // copied; this component is left out and an error logged.
    struct Uncopyable : Component {};
    original->AddComponent<Uncopyable>();
    LogCapture log;
    GameObject* second = Instantiate(original, copy->GetTransform());
    EXPECT_EQ(second->GetComponent<Uncopyable>(), nullptr);
    EXPECT_EQ(second->GetTransform()->Parent(), copy->GetTransform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be copied"));
}

TEST_F(ObjectTest, PersistentObjectsSurviveSceneLoadAndOthersGo) {
    engine.RegisterScene("Next", [](Scene&) { GameObject::Create("NewRoot"); });
    GameObject* keep = GameObject::Create("Keep");
    GameObject* keepChild = GameObject::Create("KeepChild", keep->GetTransform());
    // Asking for a child keeps the whole tree, since persistence is a property of the root.
    DontDestroyOnLoad(keepChild);  // marks the root
    Handle<GameObject> gone(GameObject::Create("Gone"));
    Handle<GameObject> hKeep(keep);
    // The load is only requested here. The scene changes inside the next Step, and until then the
    // operation is not done.
    auto op = engine.LoadSceneAsync("Next");
    EXPECT_FALSE(op->IsDone());
    engine.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_TRUE(gone.IsDestroyed());
    EXPECT_TRUE(hKeep);
    EXPECT_TRUE(keep->IsPersistent());
    EXPECT_EQ(engine.ActiveScene().Name(), "Next");
    // The persistent root is not counted among the roots of the new scene.
    ASSERT_EQ(engine.ActiveScene().RootCount(), 1);
    EXPECT_EQ(engine.ActiveScene().Roots()[0]->Name(), "NewRoot");
    LogCapture log;
    // A failed load also ends as done, so code waiting on IsDone() does not hang. Succeeded()
    // tells the outcome, and the current scene stays.
    auto bad = engine.LoadSceneAsync("Missing");
    engine.Step();
    EXPECT_TRUE(bad->IsDone());
    EXPECT_FALSE(bad->Succeeded());
    EXPECT_EQ(engine.ActiveScene().Name(), "Next");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));
}

TEST_F(ObjectTest, FindFirstAndAllSearchActiveObjectsOfScenesAndPersistent) {
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<Recorder>();
    GameObject* p = GameObject::Create("P");
    DontDestroyOnLoad(p);
    auto* rp = p->AddComponent<qmtest::SpecialRecorder>();
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    EXPECT_EQ(engine.FindFirst<Recorder>(), ra);
    // Objects of the scene come before persistent ones, and the component on the inactive object
    // is left out.
    EXPECT_EQ(engine.FindAll<Recorder>(), (std::vector<Recorder*>{ra, rp}));
    EXPECT_EQ(engine.FindFirst<qmtest::SpecialRecorder>(), rp);
    EXPECT_EQ(engine.FindObjectByName("P"), p);
    EXPECT_EQ(engine.FindObjectByName("Hidden"), nullptr);
}

TEST_F(ObjectTest, RectLikeTransformReplacesPlainOneBeforeOtherComponents) {
    struct WideTransform : Transform {};
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = GameObject::Create("A", parent->GetTransform());
    GameObject* kid = GameObject::Create("Kid", go->GetTransform());
    go->GetTransform()->SetLocalPosition({5, 0, 0});
    // Adding a component derived from Transform replaces the transform in place. Parent, place
    // among siblings, children and local position must carry over, and pointers to the former
    // transform must not be used afterwards.
    Transform* wide = go->AddComponent<WideTransform>();
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(go->GetTransform(), wide);
    EXPECT_EQ(wide->Parent(), parent->GetTransform());
    EXPECT_EQ(parent->GetTransform()->GetChild(0), wide);
    EXPECT_EQ(kid->GetTransform()->Parent(), wide);
    EXPECT_FLOAT_EQ(wide->LocalPosition().x, 5.0f);
    LogCapture log;
    // The transform has already been replaced by a special one, so another is refused with null
    // and an error.
    EXPECT_EQ(go->AddComponent<WideTransform>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "second transform"));
    GameObject* made = GameObject::Create<WideTransform>("B");
    EXPECT_NE(dynamic_cast<WideTransform*>(made->GetTransform()), nullptr);
}

TEST_F(ObjectTest, FailingCallbackIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        int updates = 0;
        void Update() override {
            // Counted before the throw, so the total shows that a component whose callback fails
            // is still called in the next frame.
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    GameObject* go = GameObject::Create("A");
    auto* f = go->AddComponent<Faulty>();
    // Added after the faulty component, so its two updates show that the exception does not stop
    // the components behind it.
    auto* r = go->AddComponent<Recorder>();
    LogCapture log;
    engine.RunFrames(2);
    EXPECT_EQ(f->updates, 2);
    EXPECT_EQ(r->updates, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

}  // namespace

namespace {

TEST_F(ObjectTest, HandleToADerivedClassStaysDestroyedWhenConverted) {
    GameObject* go = GameObject::Create("A");
    Handle<qmtest::SpecialRecorder> special(go->AddComponent<qmtest::SpecialRecorder>());
    Handle<Recorder> base = special;
    EXPECT_EQ(base.Get(), special.Get());
    EXPECT_EQ(base.As<qmtest::SpecialRecorder>().Get(), special.Get());
    // A conversion to a type the target does not have gives a handle that reports destroyed.
    EXPECT_TRUE(base.As<qmtest::Spinner>().IsDestroyed());
    Destroy(go);
    engine.Step();
    // The handle must stay "destroyed" and not turn into "empty". NextFrame then sees an owner
    // that has gone and drops the callback.
    Handle<Object> late = special;  // converted after the target went
    EXPECT_TRUE(late.IsDestroyed());
    EXPECT_FALSE(late.IsEmpty());
    bool ran = false;
    engine.NextFrame([&] { ran = true; }, late);
    engine.Step();
    EXPECT_FALSE(ran);
}

TEST_F(ObjectTest, ComponentAddedToInactiveChildOfTemplateWakesWhenShown) {
    // nlohmann reads a list of pairs that start with a string as an object, so the additional
    // braces around the child make "children" an array holding one object.
    nlohmann::json j = {{"kind", "template"},
                        {"name", 5},  // not a text: the template is named after its path
                        {"children", {{{"name", "Hidden"}, {"active", false}, {"components", {{{"type", "Recorder"}}}}}}}};
    auto t = Template::FromJson(j, "Prefabs/Panel");
    ASSERT_NE(t, nullptr);
    GameObject* root = t->Instantiate();
    // The wrong type of "name" does not fail the load: the last part of "Prefabs/Panel" is used,
    // with the usual suffix.
    EXPECT_EQ(root->Name(), "Panel(Clone)");
    // The child is inactive from the start, so its Recorder has not woken, even though the root is
    // active.
    EXPECT_TRUE(Journal().empty());
    root->FindChild("Hidden")->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
}

}  // namespace
