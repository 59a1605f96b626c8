/*
 * Exercises a controller that holds typed parameters under integer ids and runs the actions of
 * reactions whose conditions hold. Setting a parameter to a different value marks a change; the
 * next step evaluates the reactions again and runs the active ones in that same frame. Parameters
 * have to be added before the reactions that refer to them, because AddReaction() looks them up by
 * id. Tests count action runs or evaluations and read warnings from a log capture.
 */
#include "platform/Engine.h"
#include "platform/Log.h"
#include "toolkit/MyReactionController.h"

#include <gtest/gtest.h>

namespace {

using CT = MyReactionCondition::EComparedType;
using T = MyReactionParameter::EType;

// A new engine and an empty controller for each test; tests add their own parameters and
// reactions.
struct ReactionFixture : ::testing::Test {
    platform::Engine engine;
    MyReactionController* controller = nullptr;
    void SetUp() override {
        controller = platform::GameObject::Create("Reactions", nullptr)->AddComponent<MyReactionController>();
    }
    std::shared_ptr<MyReaction> Counting(int& counter) {
        auto r = std::make_shared<MyReaction>();
        // The action keeps a reference to the counter, so the counter must outlive every frame in
        // which the reaction can run.
        r->SetAction([&counter] { ++counter; });
        return r;
    }
};

// Values carry their kind with them, and a comparison across kinds fails instead of converting.
// Each parameter class also accepts only the comparison types of its own kind.
TEST(MyReactionParameter, KindsStoreCompareAndPass) {
    MyReactionFloatParameter f("f", 1.5f);
    EXPECT_EQ(f.Type(), T::Float);
    EXPECT_EQ(f.Name(), "f");
    EXPECT_TRUE(f.IsEqual(1.5f));
    // The literal is the next float above 1.5, so equality is exact, with no tolerance.
    EXPECT_FALSE(f.IsEqual(1.5000001f));
    EXPECT_FALSE(f.IsEqual(1));  // an int is never equal
    EXPECT_TRUE(f.IsPass(CT::FloatGreater, 1.0f));
    // The value 1.5 is greater than 1, but the int argument alone makes the comparison fail.
    EXPECT_FALSE(f.IsPass(CT::FloatGreater, 1));
    EXPECT_TRUE(f.IsPass(CT::FloatLess, 2.0f));
    EXPECT_FALSE(f.IsPass(CT::IntEquals, 1.5f));
    // A bool is not converted to 1: storing a value of the wrong kind resets the parameter to
    // zero.
    f.SetValue(true);
    EXPECT_EQ(std::get<float>(f.Value()), 0.0f);

    MyReactionIntParameter i("i", 2.0f);  // a default of another kind becomes 0
    EXPECT_EQ(std::get<int>(i.Value()), 0);
    i.SetValue(3);
    // The stored value is 3. Each int comparison gets one operand that passes and one that fails,
    // the strict ones at equality. The last two rows use comparison types of other kinds and must
    // fail.
    const std::vector<std::tuple<CT, int, bool>> intTable = {
        {CT::IntGreater, 2, true}, {CT::IntGreater, 3, false}, {CT::IntLess, 4, true}, {CT::IntLess, 3, false},
        {CT::IntEquals, 3, true}, {CT::IntEquals, 2, false}, {CT::IntNotEqual, 2, true}, {CT::IntNotEqual, 3, false},
        {CT::FloatGreater, 0, false}, {CT::BoolTrue, 0, false},
    };
    for (const auto& [type, v, expected] : intTable) {
        EXPECT_EQ(i.IsPass(type, v), expected) << static_cast<int>(type) << " " << v;
    }
    // The numbers match, but 3.0f is a float, so the result is false.
    EXPECT_FALSE(i.IsPass(CT::IntEquals, 3.0f));

    MyReactionBoolParameter b("", true);
    EXPECT_TRUE(b.IsPass(CT::BoolTrue, std::monostate{}));  // the compared value is ignored
    EXPECT_FALSE(b.IsPass(CT::BoolFalse, true));
    EXPECT_FALSE(b.IsPass(CT::Trigger, true));

    // A trigger stores a bool, yet it answers only to the Trigger comparison. BoolTrue fails even
    // while it is set.
    MyReactionTriggerParameter t("t", false);
    EXPECT_EQ(t.Type(), T::Trigger);
    EXPECT_FALSE(t.IsPass(CT::Trigger, true));
    t.SetValue(true);
    EXPECT_TRUE(t.IsPass(CT::Trigger, std::monostate{}));
    EXPECT_FALSE(t.IsPass(CT::BoolTrue, true));
}

// Uses a reaction without a controller, so its conditions are never bound to parameters.
TEST(MyReaction, ConditionsListAndActivation) {
    MyReaction r;
    r.AddCondition(1, CT::IntGreater, 2);
    r.AddCondition(2, CT::BoolTrue, true);
    r.AddCondition(1, CT::IntLess, 9);
    // An id that no condition uses is ignored, and the list keeps its three entries.
    r.RemoveCondition(7);
    EXPECT_EQ(r.ListCondition().size(), 3u);
    // Both conditions on id 1 go at once, which leaves only the one on id 2.
    r.RemoveCondition(1);
    ASSERT_EQ(r.ListCondition().size(), 1u);
    EXPECT_EQ(r.ListCondition()[0].ParameterID(), 2);
    // An unbound condition does not hold.
    r.CheckConditionsAndActive();
    EXPECT_FALSE(r.IsActive());
    r.RemoveAllConditions();
    r.CheckConditionsAndActive();
    // With no conditions there is nothing that can fail, so the reaction becomes active.
    EXPECT_TRUE(r.IsActive());
    int runs = 0;
    r.Run();  // no action: nothing
    r.SetAction([&] { ++runs; });
    r.Run();
    r.SetActive(false);
    r.Run();
    // Of the three Run() calls only the middle one counts: the first had no action and the last
    // found the reaction inactive.
    EXPECT_EQ(runs, 1);
}

// An action repeats in each frame while its reaction stays active; it is not limited to the frame
// in which the conditions began to hold.
TEST_F(ReactionFixture, ActionRunsEveryFrameWhileAllConditionsHold) {
    controller->AddParameter(3, T::Int, "level", 0);
    controller->AddParameter(4, T::Bool, "ready", false);
    int runs = 0;
    auto r = Counting(runs);
    r->AddCondition(3, CT::IntGreater, 2);
    r->AddCondition(4, CT::BoolTrue, true);
    controller->AddReaction(r);

    controller->SetInt(3, 5);
    engine.Step();
    EXPECT_EQ(runs, 0);  // the bool does not hold yet
    controller->SetBool(4, true);
    engine.RunFrames(3);
    // The first of the three frames already counts, so evaluation comes before the run within a
    // frame.
    EXPECT_EQ(runs, 3);
    controller->SetInt(3, 1);
    engine.Step();  // re-evaluated in this frame's late step: no run
    EXPECT_EQ(runs, 3);
    engine.RunFrames(2);
    EXPECT_EQ(runs, 3);
}

TEST_F(ReactionFixture, ChangesAreCountedOnceAndEqualValuesIgnored) {
    controller->AddParameter(3, T::Int, "n", 0);
    int checks = 0;
    // Counts evaluations and not action runs, then passes on to the base class so that the
    // reaction behaves as usual.
    struct CountingReaction : MyReaction {
        int* checks;
        explicit CountingReaction(int* c) : checks(c) {}
        void CheckConditionsAndActive() override {
            ++*checks;
            MyReaction::CheckConditionsAndActive();
        }
    };
    controller->AddReaction(std::make_shared<CountingReaction>(&checks));
    controller->SetInt(3, 5);
    // Equal to the value just stored, so it is no change. Adding the reaction and both calls lead
    // to a single evaluation.
    controller->SetInt(3, 5);
    engine.Step();
    EXPECT_EQ(checks, 1);
    // Nothing has changed since the last step, so the next one must not evaluate at all.
    controller->SetInt(3, 5);
    engine.Step();
    EXPECT_EQ(checks, 1);
}

// A trigger is used up by the frame that runs its reaction: its value falls back to false, so the
// four frames that follow do not run the action. Setting it again allows one more run.
TEST_F(ReactionFixture, TriggerRunsItsActionExactlyOnce) {
    controller->AddParameter(1, T::Trigger, "fire", false);
    int runs = 0;
    auto r = Counting(runs);
    r->AddCondition(1, CT::Trigger, true);
    controller->AddReaction(r);
    controller->SetTrigger(1);
    engine.RunFrames(5);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(std::get<bool>(controller->DictionaryParameter().at(1)->Value()));
    controller->SetTrigger(1);
    engine.RunFrames(3);
    EXPECT_EQ(runs, 2);
}

TEST_F(ReactionFixture, ValueOfAnotherKindStoresZeroAndCountsAsChange) {
    controller->AddParameter(2, T::Float, "speed", 0.0f);
    int checks = 0;
    auto r = std::make_shared<MyReaction>();
    r->AddCondition(2, CT::FloatLess, 1.0f);
    // Despite its name, this counter goes up when the action runs, not when conditions are
    // evaluated.
    r->SetAction([&] { ++checks; });
    controller->AddReaction(r);
    // 3 < 1 is false, so the action must not run in this step.
    controller->SetFloat(2, 3.0f);
    engine.Step();
    EXPECT_EQ(checks, 0);
    // The wrong kind is stored as 0 at once, before any step. Going from 3 to 0 is a change, which
    // is what makes the next step evaluate again.
    controller->SetBool(2, true);
    EXPECT_EQ(std::get<float>(controller->DictionaryParameter().at(2)->Value()), 0.0f);
    engine.Step();
    EXPECT_EQ(checks, 1);  // re-evaluated: 0 < 1 holds
}

// The steps build on each other: counts and warnings are checked against what the earlier calls
// left behind.
TEST_F(ReactionFixture, MisuseWarnsAndChangesNothing) {
    platform::LogCapture log;
    // With no parameters at all the reaction is refused, although it has no condition that would
    // need one.
    controller->AddReaction(std::make_shared<MyReaction>());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "[MyReactionController] AddReaction(): You must setup parameters first."));
    EXPECT_EQ(controller->CountReaction(), 0);

    controller->AddParameter(1, T::Int, "a", 4);
    // The first parameter keeps the id; the later one does not replace its kind.
    controller->AddParameter(1, T::Bool, "b", true);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "[MyReactionController] AddParameter(): Duplicate parameterID=1."));
    EXPECT_EQ(controller->CountParameter(), 1);
    EXPECT_EQ(controller->DictionaryParameter().at(1)->Type(), T::Int);

    // The value 7 names none of the kinds, so no entry is created, not even an empty one under
    // that id.
    controller->AddParameter(2, static_cast<T>(7), "odd", 0);
    EXPECT_EQ(controller->CountParameter(), 1);
    EXPECT_EQ(controller->DictionaryParameter().count(2), 0u);

    controller->AddReaction(nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "[MyReactionController] AddReaction(): Null reaction."));

    int runs = 0;
    auto r = Counting(runs);
    // An unknown id draws a warning, but the reaction is still added, unlike the null one and the
    // first one. Its condition stays unbound.
    r->AddCondition(9, CT::IntEquals, 0);
    controller->AddReaction(r);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "[MyReactionController] AddReaction(): Could not find parameterID=9"));
    EXPECT_EQ(controller->CountReaction(), 1);

    controller->SetInt(5, 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "[MyReactionController] _SetParameterValue(): Could not find parameterID=5"));
    // A real change, from 4 to 8, makes the controller evaluate its reactions, so the unbound
    // condition is put to the test and not just left alone.
    controller->SetInt(1, 8);
    engine.RunFrames(2);
    EXPECT_EQ(runs, 0);  // the unbound condition never holds
}

}  // namespace

namespace {

// Instantiating the object gives the copy a controller without parameters or reactions, so the two
// never run the same action twice in a frame.
TEST(MyReactionControllerCopy, ACopyStartsEmpty) {
    platform::Engine engine;
    auto* go = platform::GameObject::Create("Reactions", nullptr);
    auto* controller = go->AddComponent<MyReactionController>();
    controller->AddParameter(1, MyReactionParameter::EType::Bool, "on", false);
    int runs = 0;
    auto r = std::make_shared<MyReaction>();
    // No condition is added, so any evaluation would activate this reaction. The parameter is
    // there to let AddReaction() accept it and to provide a change.
    r->SetAction([&] { ++runs; });
    controller->AddReaction(r);
    platform::GameObject* copy = platform::Instantiate(go);
    auto* copied = copy->GetComponent<MyReactionController>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->CountParameter(), 0);
    EXPECT_EQ(copied->CountReaction(), 0);
    controller->SetBool(1, true);
    engine.Step();
    EXPECT_EQ(runs, 1);  // only the original's reaction ran
}

}  // namespace
