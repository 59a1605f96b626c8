/*
 * Runs tweens and sequences on the headless engine of the fixture, whose frames last 0.125 s, and
 * checks values, callbacks and state after a counted number of frames. Durations are multiples of
 * the frame in the sequence and loop tests, so their expected values are exact. The target tests
 * bind tweens to a transform, which is the key for asking about them and killing them. The
 * teardown test builds its own engines, since it is their destruction that it exercises.
 */
#include "UiFixture.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"

namespace uitest {

class TweenTest : public UiTest {};

TEST_F(TweenTest, SequenceCallbacksFireAtExactFrames) {
    // Frames are 0.125 s. The value moves 0..1 over 0.5 s, then callbacks.
    float value = 0.0f;
    // Pairs a name with the frame it fired on. Comparing the whole vector also checks the order
    // within one frame and that nothing fired twice.
    std::vector<std::pair<std::string, std::int64_t>> fired;
    auto note = [&](const char* what) { fired.push_back({what, engine->FrameCount()}); };
    auto seq = Tweens::NewSequence();
    auto move = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
    move->SetEase(Ease::Linear);
    move->OnComplete([&] { note("move done"); });
    seq->Append(move);
    seq->AppendCallback([&] { note("A"); });
    seq->AppendInterval(0.25f);
    seq->AppendCallback([&] { note("B"); });
    // Added last but placed at an absolute time, so it fires first and adds nothing to the length,
    // which stays 0.5 + 0.25 = 0.75.
    seq->InsertCallback(0.125f, [&] { note("early"); });
    seq->OnComplete([&] { note("sequence done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 0.75f);

    engine->Step();  // t = 0.125
    EXPECT_FLOAT_EQ(value, 0.25f);
    engine->RunFrames(3);  // t = 0.5
    EXPECT_FLOAT_EQ(value, 1.0f);
    engine->RunFrames(3);
    // 0.5 s is frame 4 and 0.75 s is frame 6. On frame 4 the callback appended after the move
    // comes before the move's own completion.
    std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"early", 1}, {"A", 4}, {"move done", 4}, {"B", 6}, {"sequence done", 6}};
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, DelayLoopsYoyoAndIntegers) {
    int count = 0;
    auto t = Tweens::To([&] { return count; }, [&](int v) { count = v; }, 10, 0.5f);
    // The delay takes two frames once, not per loop, and each loop takes four, so the whole run is
    // 2 + 4 + 4 = 10 frames.
    t->SetEase(Ease::Linear).SetDelay(0.25f).SetLoops(2, LoopType::Yoyo);
    engine->RunFrames(2);  // still waiting
    EXPECT_EQ(count, 0);
    engine->RunFrames(2);  // 0.25 into the first loop
    EXPECT_EQ(count, 5);
    engine->RunFrames(2);  // end of the first loop
    EXPECT_EQ(count, 10);
    engine->RunFrames(2);  // half way back
    EXPECT_EQ(count, 5);
    engine->RunFrames(2);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, CompleteNowRunsTheLastStepAndEndOnce) {
    float value = 0.0f;
    int updates = 0, ends = 0;
    auto t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 2.0f);
    t->OnUpdate([&] { ++updates; }).OnComplete([&] { ++ends; });
    engine->Step();
    int before = updates;
    t->Complete();
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(updates, before + 1);
    EXPECT_EQ(ends, 1);
    t->Complete();
    // 20 frames are 2.5 s, longer than the tween's 2 s, so one still running would have updated or
    // ended again.
    engine->RunFrames(20);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(updates, before + 1);
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, KillingAnObjectsTweensStopsThemAndDestroyedTargetsAreLeftAlone) {
    Canvas* canvas = MakeCanvas();
    GameObject* box = MakeBox("Box", canvas->GetTransform(), {}, {10, 10});
    Transform* t = box->GetTransform();
    int ends = 0;
    Tweens::LocalMove(t, {100, 0, 0}, 1.0f)->OnComplete([&] { ++ends; });
    Tweens::Scale(t, 2.0f, 1.0f);
    engine->Step();
    EXPECT_TRUE(Tweens::IsTweening(t));
    Vector3 pos = t->LocalPosition();
    // The move and the scale make two. Killing leaves the position where it was and does not
    // report completion.
    EXPECT_EQ(Tweens::Kill(t), 2);
    engine->RunFrames(10);
    EXPECT_EQ(t->LocalPosition(), pos);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(Tweens::IsTweening(t));

    auto move = Tweens::LocalMove(t, {0, 50, 0}, 1.0f, true);
    engine->Step();
    EXPECT_EQ(t->LocalPosition().y, std::round(t->LocalPosition().y));  // snapped
    Destroy(box);
    // Only 0.5 s of the 1 s move has passed by now, so it is inactive because its target went, not
    // because it finished.
    engine->RunFrames(3);
    EXPECT_FALSE(move->IsActive());
}

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndShakesReturnHome) {
    // Walks the enum by number, so an ease declared outside this range is not covered.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);

    Canvas* canvas = MakeCanvas();
    Transform* t = MakeBox("Shaken", canvas->GetTransform(), {30, 40}, {10, 10})->GetTransform();
    Vector3 home = t->LocalPosition();
    Random random(7);
    auto shake = Tweens::ShakePosition(t, 0.5f, 20.0f, 10, false, true, random);
    engine->Step();
    EXPECT_NE(t->LocalPosition(), home);
    // Five frames in all make 0.625 s, past the 0.5 s shake; the position must then equal the
    // start exactly, with no offset left.
    engine->RunFrames(4);
    EXPECT_EQ(t->LocalPosition(), home);
    Tweens::PunchScale(t, {0.5f, 0.5f, 0}, 0.5f);
    engine->RunFrames(5);
    EXPECT_EQ(t->LocalScale(), Vector3::One());
}

}  // namespace uitest

namespace uitest {

TEST_F(TweenTest, DelaysOfTweensInASequenceCountOnce) {
    float a = 0.0f;
    auto seq = Tweens::NewSequence();
    auto t = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.5f);
    t->SetEase(Ease::Linear).SetDelay(0.25f);
    seq->Append(t);
    EXPECT_FLOAT_EQ(seq->Duration(), 0.75f);
    // If the delay counted twice, the value would still be 0 on frame 3 instead of 0.125 / 0.5 =
    // 0.25.
    engine->RunFrames(2);  // 0.25: the delay has just passed
    EXPECT_FLOAT_EQ(a, 0.0f);
    engine->Step();
    EXPECT_FLOAT_EQ(a, 0.25f);
    engine->Step();
    EXPECT_FLOAT_EQ(a, 0.5f);
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_TRUE(seq->IsComplete());
}

}  // namespace uitest

namespace uitest {

// Kills its tweens when it goes, as widgets do.
class KillsTweensOnDisable : public Component {
protected:
    void OnDisable() override { Tweens::Kill(GetTransform()); }
};

TEST(TweenTeardown, ComponentsThatKillTweensWhileTheEngineGoesAreSafe) {
    // The engine dies at the end of the round with the 1 s scale still unfinished. One component
    // was added before that tween and one after it, and the second round starts a new engine after
    // the first has gone.
    for (int round = 0; round < 2; ++round) {
        Engine engine;
        GameObject* early = GameObject::Create("Early");
        early->AddComponent<KillsTweensOnDisable>();
        Tweens::Scale(early->GetTransform(), 2.0f, 1.0f);
        engine.Step();
        GameObject* late = GameObject::Create("Late");
        late->AddComponent<KillsTweensOnDisable>();
        engine.Step();
    }
    SUCCEED();
}

}  // namespace uitest
