/*
 * Tests the plain and the component singletons, then application events, the frame-rate counter
 * and a dictionary component. A component singleton is first searched for in the scene, and a
 * persistent object is made only when no active one turns up. The result is kept until it is
 * destroyed. The shared fixture gives each test a fresh engine and a log capture, so error counts
 * cover that test alone.
 */
#include <gtest/gtest.h>

#include "foundation/MyApplicationEvent.h"
#include "foundation/MyFPSCounter.h"
#include "foundation/MySerializableMonoDictionary.h"
#include "foundation/MySingleton.h"
#include "platform/CanvasSystem.h"
#include "platform/Template.h"

namespace {

// The static counter outlives every instance and tells how many were built, while the plain field
// shows whether an instance is fresh.
struct Counter : MySingleton<Counter> {
    Counter() { ++made; }
    static inline int made = 0;
    int value = 0;
};

TEST(MySingletonTest, OneInstanceUntilDestroyed) {
    // Instance() builds an object if there is none, so this line may itself raise the counter.
    // That is why the counter is reset only afterwards.
    Counter::Instance().DestroyInstance();  // start from no instance
    Counter::made = 0;
    Counter& a = Counter::Instance();
    a.value = 5;
    EXPECT_EQ(&Counter::Instance(), &a);
    EXPECT_EQ(Counter::made, 1);
    a.DestroyInstance();
    // The next Instance() call builds a new object with the field back at 0. The reference taken
    // above belongs to the destroyed one and must not be used from here on.
    EXPECT_EQ(Counter::Instance().value, 0);
    EXPECT_EQ(Counter::made, 2);
}

class AssetKeeper : public MyMonoSingleton<AssetKeeper> {
    QM_COMPONENT(AssetKeeper)
public:
    AssetKeeper() = default;
};

namespace ns {
class Notifier : public MyMonoSingleton<Notifier> {
    QM_COMPONENT(Notifier)
public:
    Notifier() = default;
};
}  // namespace ns

class MonoSingletonTest : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::LogCapture capture;
};

TEST_F(MonoSingletonTest, CreatesAPersistentObjectNamedAfterTheClass) {
    AssetKeeper* a = AssetKeeper::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetGameObject()->Name(), "AssetKeeper");
    EXPECT_TRUE(a->GetGameObject()->IsPersistent());
    EXPECT_EQ(AssetKeeper::Instance(), a);
    EXPECT_EQ(ns::Notifier::Instance()->GetGameObject()->Name(), "Notifier");  // no namespace
}

TEST_F(MonoSingletonTest, DuplicatesAreReportedOnceTheSearchRuns) {
    auto* first = platform::GameObject::Create("One")->AddComponent<AssetKeeper>();
    platform::GameObject::Create("Two")->AddComponent<AssetKeeper>();
    // The search runs on this first call, returns the component added first and logs the
    // duplicate. A component found this way is not made persistent, unlike one that Instance()
    // makes itself.
    EXPECT_EQ(AssetKeeper::Instance(), first);
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "[AssetKeeper] There is more than one instance of this class."));
    EXPECT_FALSE(first->GetGameObject()->IsPersistent());
    capture.Clear();
    // The kept result answers without a second search, so the same error is not logged again.
    AssetKeeper::Instance();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(MonoSingletonTest, InactiveComponentIsNotFound) {
    auto* hidden = platform::GameObject::Create("Hidden");
    hidden->AddComponent<AssetKeeper>();
    hidden->SetActive(false);
    // The search passes over components on inactive objects, so a new object is made although one
    // already exists.
    AssetKeeper* a = AssetKeeper::Instance();
    EXPECT_NE(a->GetGameObject(), hidden);
    EXPECT_EQ(a->GetGameObject()->Name(), "AssetKeeper");
}

TEST_F(MonoSingletonTest, ADestroyedInstanceIsSearchedAgain) {
    AssetKeeper* a = AssetKeeper::Instance();
    platform::Destroy(a->GetGameObject());
    // The step lets the destruction take effect, after which the kept pointer no longer counts and
    // Instance() has to find or make another.
    engine.Step();
    AssetKeeper* b = AssetKeeper::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->GetGameObject()->ActiveInHierarchy());
}

// A component singleton whose Awake reads its own Instance().
class SelfAware : public MyMonoSingleton<SelfAware> {
    QM_COMPONENT(SelfAware)
public:
    SelfAware() = default;
    SelfAware* seenInAwake = nullptr;
    int awakes = 0;

protected:
    void Awake() override {
        ++awakes;
        // This runs while the outer Instance() call is still making the object. It must return the
        // component being made, since making another here would leave two and could repeat without
        // end.
        seenInAwake = Instance();
    }
};

TEST_F(MonoSingletonTest, AwakeThatReadsInstanceGetsTheNewComponent) {
    SelfAware* made = SelfAware::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->awakes, 1);  // woken before Instance() returned
    EXPECT_EQ(made->seenInAwake, made);
    EXPECT_TRUE(made->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(made->GetGameObject()->IsPersistent());
    EXPECT_EQ(engine.FindAll<SelfAware>().size(), 1u);
}

TEST_F(MonoSingletonTest, ApplicationEventsReachListeners) {
    std::vector<std::string> seen;
    // The returned id is the handle for removing this listener later. Adding a listener also makes
    // the host object that receives the engine's events, so no separate setup is needed.
    const int f1 = MyApplicationEvent::AddApplicationFocus([&](bool v) { seen.push_back(v ? "focus" : "blur"); });
    MyApplicationEvent::AddApplicationFocus([&](bool v) { seen.push_back(v ? "focus2" : "blur2"); });
    MyApplicationEvent::AddApplicationPause([&](bool v) { seen.push_back(v ? "pause" : "resume"); });
    ASSERT_NE(MyApplicationEvent::HostObject(), nullptr);
    EXPECT_EQ(MyApplicationEvent::HostObject()->Name(), "MyApplicationEvent");
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
    MyApplicationEvent::RemoveApplicationFocus(f1);
    engine.SendApplicationFocus(true);
    // Listeners run in the order they were added. The last focus event reaches only the second
    // one, because the first was removed before it.
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "blur2", "pause", "focus2"}));
}

TEST_F(MonoSingletonTest, FpsCounterMeasuresOnGameTime) {
    // Halves go to the even neighbour: 62.5 gives 62 and 63.5 gives 64.
    EXPECT_EQ(MyFPSCounter::FormatFps(62.5f), "FPS: 62");
    EXPECT_EQ(MyFPSCounter::FormatFps(63.5f), "FPS: 64");
    engine.Headless()->SetFrameSeconds(0.04);
    auto* fps = platform::GameObject::Create("Fps")->AddComponent<MyFPSCounter>();
    engine.RunFrames(3);
    // Frames of 0.04 s give 1 / 0.04 = 25. The text is kept up to date even though the overlay is
    // not shown and no child objects are built for it.
    EXPECT_EQ(fps->OverlayText(), "FPS: 25");
    EXPECT_FALSE(fps->IsOverlayShown());
    EXPECT_EQ(fps->GetTransform()->ChildCount(), 0);
}

TEST_F(MonoSingletonTest, FpsOverlayDrawsTheRateTopLeft) {
    engine.Headless()->SetScreenSize(540, 960);
    engine.Headless()->SetFrameSeconds(0.04);
    auto* go = platform::GameObject::Create("Fps");
    // The object stays inactive while the component is added, so the flag is already set when the
    // component first becomes active.
    go->SetActive(false);
    auto* fps = go->AddComponent<MyFPSCounter>();
    fps->_isShowOnDevice = true;
    go->SetActive(true);
    engine.RunFrames(4);
    const platform::DrawCommand* label = platform::UISystem::Current().GetDrawList().Find("FPSLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "FPS: 25");
    EXPECT_EQ(label->kind, platform::DrawKind::Text);
    platform::GameObject* labelObject = go->FindChild("FPSOverlay/FPSLabel");
    // Corners run from lower left through upper left and upper right to lower right, with y
    // growing upwards. Indices 1 and 3 therefore give a label 105 - 5 = 100 wide and 920 - 895 =
    // 25 high.
    platform::Vector3 corners[4];
    platform::GetRectTransform(labelObject)->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].x, 5.0f, 1e-3f);     // upper left
    EXPECT_NEAR(corners[1].y, 920.0f, 1e-3f);   // 40 below the top of a 960-pixel screen
    EXPECT_NEAR(corners[3].x, 105.0f, 1e-3f);   // lower right
    EXPECT_NEAR(corners[3].y, 895.0f, 1e-3f);
}

class IntNames : public MySerializableMonoDictionary<std::string, int> {
    QM_COMPONENT(IntNames)
public:
    IntNames() = default;
};

TEST_F(MonoSingletonTest, MonoDictionaryFromTemplateAndSync) {
    IntNames* d = platform::GameObject::Create("Dict")->AddComponent<IntNames>();
    d->SyncEntries({{"a", 1}, {"b", 2}});
    EXPECT_EQ(d->Dictionary().size(), 2u);
    // Each sync replaces the whole content, so "a" and "b" are gone afterwards.
    d->SyncEntries({{"c", 3}});
    EXPECT_EQ(d->Dictionary().size(), 1u);
    EXPECT_EQ(d->Dictionary().at("c"), 3);
    // With a repeated key the first entry wins and the second is reported, which is the single
    // error counted below.
    d->SyncEntries({{"x", 1}, {"x", 9}});
    EXPECT_EQ(d->Dictionary().at("x"), 1);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1);
}

}  // namespace
