// Listeners of UI events: scoped listeners remove themselves, may outlive
// their event, and listeners tied to an owner are dropped once it is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/EventSystem.h"

using namespace platform;

namespace {

class ListenerTest : public qmtest::EngineTest {};

TEST_F(ListenerTest, ScopedListenerRemovesItselfAndMayOutliveItsEvent) {
    std::vector<std::string> calls;
    auto event = std::make_unique<UIEvent<int>>();
    ScopedListener moved;
    {
        ScopedListener a = event->AddScopedListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
        ScopedListener b = event->AddScopedListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
        EXPECT_TRUE(a.IsConnected());
        // Both listeners run in the order they were added, giving "a1" and then "b1".
        event->Invoke(1);
        // The move leaves b with Id 0, so its destructor at the end of the scope removes nothing.
        // Listener a removes itself there, so Invoke(2) reaches b's listener alone.
        moved = std::move(b);  // keeps b's listener past the scope
        EXPECT_EQ(b.Id(), 0);
    }
    event->Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(event->ListenerCount(), 1);
    moved.Reset();
    EXPECT_FALSE(moved.IsConnected());
    EXPECT_EQ(event->ListenerCount(), 0);

    ScopedListener late = event->AddScopedListener([](int) {});
    event.reset();
    EXPECT_FALSE(late.IsConnected());
    late.Reset();  // the event is gone: nothing to remove, nothing touched
}

TEST_F(ListenerTest, ListenerRemovedByAnEarlierOneIsSkippedInThatInvoke) {
    UIEvent<> event;
    std::vector<std::string> calls;
    // Declared before first because first's listener captures it by reference; it is assigned only
    // afterwards, so that it comes second in calling order.
    ScopedListener second;
    ScopedListener first = event.AddScopedListener([&] {
        calls.push_back("first");
        // Removes a listener while Invoke is still going through the list. The removed one must
        // not run even in that same pass.
        second.Reset();
    });
    second = event.AddScopedListener([&] { calls.push_back("second"); });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(ListenerTest, ListenerTiedToAnOwnerIsDroppedWhenItGoes) {
    UIEvent<> event;
    int tied = 0, plain = 0;
    GameObject* owner = GameObject::Create("Owner");
    event.AddListener([&] { ++tied; }, Handle<Object>(owner));
    event.AddListener([&] { ++plain; });
    event.Invoke();
    // The owner goes only in the Step below, so the second Invoke finds it gone: tied stays at 1
    // while plain reaches 2.
    Destroy(owner);
    engine.Step();
    event.Invoke();
    EXPECT_EQ(tied, 1);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(event.ListenerCount(), 1);
}

TEST_F(ListenerTest, ACopiedEventKeepsCopiesOfTheListenersOnly) {
    UIEvent<> event;
    int calls = 0;
    ScopedListener scoped = event.AddScopedListener([&] { ++calls; });
    UIEvent<> copy = event;
    // Removes the listener from the original event only. The copy still holds its own, which
    // accounts for the single call counted.
    scoped.Reset();
    event.Invoke();
    copy.Invoke();
    EXPECT_EQ(calls, 1);
}

}  // namespace
