/*
 * Checks two ways of notifying listeners: an emitter that calls callbacks by integer id, and an
 * executor that calls registered objects by their type. Both keep their listeners in shared state,
 * so the tests clear it to stay independent. Much of the checking concerns listeners that register
 * or unregister while a call is still going round.
 */
#include <gtest/gtest.h>

#include "foundation/MyEventEmitter.h"
#include "foundation/MyEventExecutor.h"

namespace {

class EmitterTest : public ::testing::Test {
protected:
    void TearDown() override { MyEventEmitter::UnregisterAll(); }
};

TEST_F(EmitterTest, CallsInRegistrationOrderWithTheParameter) {
    std::vector<std::string> calls;
    // The parameter travels as std::any, so the cast must name the exact type emitted; for another
    // type any_cast throws.
    MyEventEmitter::Register(5, [&](const std::any& p) { calls.push_back(std::string("a").append(std::to_string(std::any_cast<int>(p)))); });
    MyEventEmitter::Register(5, [&](const std::any& p) { calls.push_back(std::string("b").append(std::to_string(std::any_cast<int>(p)))); });
    MyEventEmitter::Emit(5, 7);
    MyEventEmitter::Emit(6, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
}

TEST_F(EmitterTest, ListenersMayChangeTheListDuringAnEmission) {
    int added = 0, second = 0, third = 0;
    // The first callback captures these by reference, so it sees the tokens assigned after it was
    // registered but before Emit runs.
    int tokenSecond = 0, tokenThird = 0;
    MyEventEmitter::Register(1, [&](const std::any&) {
        MyEventEmitter::Register(1, [&](const std::any&) { ++added; });
        MyEventEmitter::Unregister(1, tokenThird);
        MyEventEmitter::Unregister(1, tokenSecond);
    });
    tokenSecond = MyEventEmitter::Register(1, [&](const std::any&) { ++second; });
    tokenThird = MyEventEmitter::Register(1, [&](const std::any&) { ++third; });
    MyEventEmitter::Register(1, nullptr);  // an empty callback is skipped
    MyEventEmitter::Emit(1);
    EXPECT_EQ(added, 0);  // registered during the emission: not called in it
    EXPECT_EQ(second + third, 0);  // unregistered by the first callback: skipped in the same emission
    MyEventEmitter::Emit(1);
    // The first callback registers another listener in this round too. Just the one from the
    // previous round is called, so the count is 1 and not 2.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(second + third, 0);
    // Unregistering the whole id during an emission stops it too.
    int after = 0;
    MyEventEmitter::Register(4, [](const std::any&) { MyEventEmitter::Unregister(4); });
    MyEventEmitter::Register(4, [&](const std::any&) { ++after; });
    MyEventEmitter::Emit(4);
    EXPECT_EQ(after, 0);
}

TEST_F(EmitterTest, UnregisterForms) {
    int n = 0;
    MyEventEmitter::Register(2, [&](const std::any&) { ++n; });
    const int t = MyEventEmitter::Register(2, [&](const std::any&) { ++n; });
    MyEventEmitter::Unregister(2, t);
    // Id 3 has no listeners, so this changes nothing, and neither does the unknown token further
    // down.
    MyEventEmitter::Unregister(3, t);
    MyEventEmitter::Emit(2);
    EXPECT_EQ(n, 1);
    MyEventEmitter::Unregister(2, 1000000);
    MyEventEmitter::Unregister(2);
    EXPECT_EQ(MyEventEmitter::Count(2), 0);
}

struct Greeter : MyEventExecutor::Listener {
    explicit Greeter(std::string n) : name(std::move(n)) {}
    std::string name;
};
// Being a Greeter as well, it is reached through both types, while Other is reached through
// neither.
struct LoudGreeter : Greeter {
    using Greeter::Greeter;
};
struct Other : MyEventExecutor::Listener {};

TEST(EventExecutorTest, PriorityOrderAndTypedCalls) {
    auto& ex = MyEventExecutor::Instance();
    // The instance is shared, so listeners left from elsewhere are removed first.
    ex.UnregisterAll();
    Greeter a("a");
    LoudGreeter b("b");
    Other o;
    ex.Register(&a, false);
    ex.Register(&o);
    ex.Register(&b, true);
    // Registering a again has no effect: it is neither called twice nor moved ahead of b. The
    // priority flag on b puts it before the earlier a.
    ex.Register(&a, true);
    std::vector<std::string> seen;
    ex.Execute<Greeter>([&](Greeter& g) { seen.push_back(g.name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"}));
    seen.clear();
    ex.Execute<LoudGreeter>([&](Greeter& g) { seen.push_back(g.name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));

    // A listener unregistered during a call is not reached afterwards.
    seen.clear();
    ex.Execute<Greeter>([&](Greeter& g) {
        seen.push_back(g.name);
        ex.Unregister(&a);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    // The executor was given addresses of local objects, so they have to be removed before this
    // scope ends.
    ex.UnregisterAll();
}

}  // namespace
