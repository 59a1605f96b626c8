/*
 * Steps the engine in frames of 0.125 s and compares animation and sound with values worked out by
 * hand. The animator tests build a controller from JSON, let it pose a small object tree by path,
 * and check that damaged JSON gives no controller. The audio test plays clips on a recording
 * device, which can be asked what is playing and what was started. Nothing advances between steps,
 * so the number of frames before each check is part of the expected value.
 */
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace uitest {

class AnimatorAudioTest : public UiTest {
protected:
    // Show lasts 0.5 s, which is four frames. Its tracks end at different times (scale at 0.5,
    // alpha at 0.25, active at 0.375), so a track read with another's timing shows up. The times
    // are exact in binary, which suits the float comparisons.
    std::shared_ptr<AnimatorController> Controller() {
        auto j = nlohmann::json::parse(R"({"kind": "animator", "defaultState": "Idle", "states": [
            {"name": "Idle", "length": 1, "loop": true, "tracks": []},
            {"name": "Show", "length": 0.5, "tracks": [
                {"path": "Panel", "property": "localScale", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 1, 1]}]},
                {"path": "Panel", "property": "canvasGroupAlpha", "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]},
                {"path": "Panel/Badge", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.375, "value": true}]}]}]})");
        return AnimatorController::FromJson(j, "test");
    }
};

TEST_F(AnimatorAudioTest, PlayShowReachesNormalizedTimeOneAfterItsLength) {
    Canvas* canvas = MakeCanvas();
    // The names and nesting must match the track paths, which start below the animator's object:
    // "Panel" and "Panel/Badge".
    GameObject* root = MakeBox("Popup", canvas->GetTransform(), {}, {100, 100});
    GameObject* panel = MakeBox("Panel", root->GetTransform(), {}, {50, 50});
    auto* group = panel->AddComponent<CanvasGroup>();
    GameObject* badge = MakeBox("Badge", panel->GetTransform(), {}, {5, 5});
    auto* anim = root->AddComponent<Animator>();
    anim->SetController(Controller());
    // Setting the controller enters the default state at once, before any frame.
    EXPECT_TRUE(anim->IsInState("Idle"));

    anim->Play("Show");
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 0.0f);
    engine->Step();  // 0.125 s
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 0.25f);
    // 0.125 of 0.5 s gives scale 0.25, while alpha, whose last key is at 0.25 s, is already at
    // 0.5. A bool track is not blended: the badge stays off until its key at 0.375 s.
    EXPECT_FLOAT_EQ(panel->GetTransform()->LocalScale().x, 0.25f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(badge->ActiveSelf());
    engine->RunFrames(3);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 1.0f);
    EXPECT_EQ(panel->GetTransform()->LocalScale(), Vector3::One());
    EXPECT_TRUE(badge->ActiveSelf());
    engine->Step();  // keeps growing, pose held
    // Show does not loop, so its time runs on past the end: 0.625 / 0.5 = 1.25.
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 1.25f);
    EXPECT_EQ(panel->GetTransform()->LocalScale(), Vector3::One());

    // Speed scales time; an unknown state warns and changes nothing.
    anim->Play("Show");
    anim->speed = 2.0f;
    engine->Step();
    // One frame at double speed: 0.125 * 2 / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 0.5f);
    {
        LogCapture capture;
        anim->Play("Missing");
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Missing"));
    }
    EXPECT_TRUE(anim->IsInState("Show"));
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 0.5f);

    // Reactivation restarts the default state.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 0.0f);
}

TEST_F(AnimatorAudioTest, DamagedControllersAreRefused) {
    LogCapture capture;
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(R"({"states": 3})")), nullptr);
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(
                  R"({"states": [{"name": "A", "length": 1, "tracks": [{"property": "colour"}]}]})")),
              nullptr);
    // One line for each refused document. A single bad track is enough to refuse the whole
    // controller.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST_F(AnimatorAudioTest, SourcesPlayDelayPauseAndStaleHandlesStopNothing) {
    AudioSystem& audio = UISystem::Current().Audio();
    RecordingAudioDevice* rec = audio.Recording();
    ASSERT_NE(rec, nullptr);
    GameObject* go = GameObject::Create("Music");
    auto* music = go->AddComponent<AudioSource>();
    music->isMusic = true;
    music->loop = true;
    music->clip = MakeSilentClip("bgm", 2.0);
    // The delay is two frames long, so the first step still finds the source silent and the second
    // starts it.
    music->PlayDelayed(0.25f);
    engine->Step();
    EXPECT_FALSE(music->IsPlaying());
    engine->Step();
    EXPECT_TRUE(music->IsPlaying());
    engine->RunFrames(4);
    // Four frames of 0.125 s. The step that started the clip added no playing time.
    EXPECT_NEAR(music->Time(), 0.5f, 1e-4f);
    music->Pause();
    engine->RunFrames(4);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_NEAR(music->Time(), 0.5f, 1e-4f);
    music->UnPause();
    EXPECT_TRUE(music->IsPlaying());

    // An effect ends by itself; its kept handle must not stop the next sound on that voice.
    int finished = 0;
    audio.AddFinishedListener([&](VoiceHandle) { ++finished; });
    VoiceHandle first = audio.PlayEffect(MakeSilentClip("click", 0.125), 1.0f);
    engine->RunFrames(2);
    EXPECT_EQ(finished, 1);
    VoiceHandle second = audio.PlayEffect(MakeSilentClip("pop", 1.0), 1.0f);
    // The voice is used again, so its number alone cannot tell the two sounds apart. Stopping with
    // the first handle must therefore do nothing to the second sound.
    EXPECT_EQ(second.voice, first.voice);
    audio.StopEffect(first);
    EXPECT_TRUE(rec->IsPlaying(second));
    audio.StopEffect(second);
    EXPECT_FALSE(rec->IsPlaying(second));
    // The music started before both effects, so its play event comes first and carries the music
    // mark.
    EXPECT_EQ(rec->Events().front().action, "play");
    EXPECT_TRUE(rec->Events().front().music);
}

}  // namespace uitest
