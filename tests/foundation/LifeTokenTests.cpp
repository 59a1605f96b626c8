// One life for delayed work: every kind of delayed work that takes an owner
// is dropped when its life ends (renewed or destroyed) and runs when tied to
// the life that follows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MyCoroutiner.h"
#include "foundation/MyLifeToken.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"

namespace {

class LifeTokenTest : public ::testing::Test {
protected:
    platform::Engine engine;
};

platform::Routine CountEachFrame(int* count) {
    while (true) {
        ++*count;
        co_await platform::WaitForNextFrame();
    }
}

// Ties one piece of delayed work that adds 1 to `*count` when it runs (once
// per frame for the routines) and returns how to make it run (fire an event).
struct WorkCase {
    const char* name;
    std::function<void(platform::Handle<platform::Object>, int*, platform::UIEvent<>&)> tie;
    int runsPerStep;  // how many times the tied work adds before the first frame
};

const WorkCase kWork[] = {
    {"scheduler delay",
     [](auto owner, int* n, auto&) { MyCoroutiner::ExecuteAfterDelayTime(0.01f, [n] { ++*n; }, owner); }, 0},
    {"keyed private delay",
     [](auto owner, int* n, auto&) { MyPrivateCoroutiner::ExecuteAfterDelayFrame("k", 1, [n] { ++*n; }, owner); }, 0},
    {"end of frame", [](auto owner, int* n, auto&) { MyCoroutiner::ExecuteAfterEndOfFrame([n] { ++*n; }, owner); }, 0},
    {"interval",
     [](auto owner, int* n, auto&) { MyCoroutiner::SetInterval(0.2f, 1, [n] { ++*n; }, nullptr, owner); }, 0},
    {"routine", [](auto owner, int* n, auto&) { MyCoroutiner::Start(CountEachFrame(n), owner); }, 1},
    {"keyed routine", [](auto owner, int* n, auto&) { MyPrivateCoroutiner::Start("r", CountEachFrame(n), owner); }, 1},
    {"engine callback",
     [](auto owner, int* n, auto&) { platform::Engine::Current().NextFrame([n] { ++*n; }, owner); }, 0},
    {"listener", [](auto owner, int* n, auto& e) { e.AddListener([n] { ++*n; }, owner); }, 0},
};

TEST_F(LifeTokenTest, RenewDropsWorkOfTheEndedLifeAndKeepsTheNewOnes) {
    for (const WorkCase& c : kWork) {
        SCOPED_TRACE(c.name);
        MyLifeToken life;
        platform::UIEvent<> event;
        int old = 0, fresh = 0;
        c.tie(life, &old, event);
        EXPECT_EQ(old, c.runsPerStep);
        const platform::Handle<platform::Object> before = life;
        life.Renew();
        EXPECT_TRUE(before.IsDestroyed());
        EXPECT_FALSE(life.IsCurrent(before));
        c.tie(life, &fresh, event);
        engine.RunFrames(3);
        event.Invoke();
        EXPECT_EQ(old, c.runsPerStep);  // not one step after the renewal
        EXPECT_GE(fresh, 1);
        life.Renew();  // stops the new life's routines before the next case
        engine.RunFrames(1);
    }
}

TEST_F(LifeTokenTest, DestroyedTokenDropsItsWork) {
    for (const WorkCase& c : kWork) {
        SCOPED_TRACE(c.name);
        platform::UIEvent<> event;
        int runs = 0;
        {
            MyLifeToken life;
            c.tie(life, &runs, event);
        }
        engine.RunFrames(3);
        event.Invoke();
        EXPECT_EQ(runs, c.runsPerStep);
        EXPECT_EQ(event.ListenerCount(), 0);
    }
}

TEST_F(LifeTokenTest, WorkTiedToAnEndedLifeNeverStarts) {
    MyLifeToken life;
    const platform::Handle<platform::Object> ended = life;
    life.Renew();
    int runs = 0;
    MyCoroutiner::Start(CountEachFrame(&runs), ended);
    MyCoroutiner::ExecuteAfterDelayTime(0.0f, [&] { ++runs; }, ended);  // the at-once form too
    engine.RunFrames(2);
    EXPECT_EQ(runs, 0);
}

TEST_F(LifeTokenTest, BindWrapsCallbacksOfServicesWithoutAnOwner) {
    MyLifeToken life;
    std::vector<std::string> got;
    auto keep = life.Bind([&](const std::string& s) { got.push_back(s); });
    keep(std::string("a"));
    life.Renew();
    keep(std::string("b"));
    auto next = life.Bind([&](const std::string& s) { got.push_back(s); });
    next(std::string("c"));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "c"}));
}

TEST_F(LifeTokenTest, ACopyIsANewLife) {
    MyLifeToken a;
    MyLifeToken b(a);
    const platform::Handle<platform::Object> ofA = a;
    b.Renew();
    EXPECT_FALSE(ofA.IsDestroyed());
    EXPECT_FALSE(b.IsCurrent(ofA));
}

}  // namespace
