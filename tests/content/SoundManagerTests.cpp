/*
 * Checks sound playback, sound settings and vibration through the shared sound manager, with small
 * WAV files in a temporary folder and an engine that is advanced by whole frames. Settings go from
 * the manager's setters into the engine's preference store, where the tests read them back.
 * Playing an effect gives a handle to a channel, and channels that have gone silent are handed out
 * again. The debug and platform switches are static, so a test that turns one on turns it off
 * again.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "content/MySoundManager.h"
#include "foundation/MyCompileFlag.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    // Writes the WAV files on the first call and reuses them for later tests in the process. Being
    // static, it can run while the engine member is still being constructed. 800 samples last 0.1
    // s, so the 8000 samples of music last 1 s.
    static std::filesystem::path Root() {
        static std::filesystem::path root = [] {
            auto r = contenttest::TempFolder("sounds");
            contenttest::WriteWav(r / "Sounds/sfx_tap.wav", 800);  // 0.1 s
            contenttest::WriteWav(r / "Sounds/bgm_romantic_jazz.wav", 8000);
            return r;
        }();
        return root;
    }
    platform::PreferenceStore& Prefs() { return engine.Preferences(); }
    platform::Engine engine{contenttest::OptionsWithRoot(Root())};
};

TEST_F(SoundManagerTest, FirstRunDefaultsAndClamping) {
    auto* m = MySoundManager::Instance();
    EXPECT_EQ(m->GetGameObject()->Name(), "MySoundManager");
    EXPECT_EQ(MySoundManager::Instance(), m);
    EXPECT_FLOAT_EQ(m->VolumeBGM(), 1.0f);
    EXPECT_FLOAT_EQ(m->VolumeSFX(), 1.0f);
    EXPECT_FALSE(m->IsMuteBGM());
    EXPECT_FALSE(m->IsMuteSFX());
    EXPECT_TRUE(m->IsEnableVibrate());
    EXPECT_TRUE(m->IsEnableBGM());
    EXPECT_TRUE(m->IsEnableSFX());

    struct Case {
        float written;
        float stored;
    };
    // The fallback -1 lies outside 0 to 1, so a key that was not written cannot pass for a stored
    // value.
    for (Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
        m->SetVolumeSFX(c.written);
        m->SetVolumeBGM(c.written);
        EXPECT_FLOAT_EQ(Prefs().GetFloat("MySFX_Volume", -1), c.stored);
        EXPECT_FLOAT_EQ(Prefs().GetFloat("MyBGM_Volume", -1), c.stored);
    }
    // Volume 0 switches music off for IsEnableBGM while the mute flag stays false: the two
    // settings are kept apart.
    m->SetVolumeBGM(-0.2f);
    EXPECT_FALSE(m->IsEnableBGM());
    EXPECT_FALSE(m->IsMuteBGM());
    m->SetIsMuteSFX(true);
    EXPECT_EQ(Prefs().GetInt("MySFX_Mute", -1), 1);
    m->SetIsEnableVibrate(false);
    EXPECT_EQ(Prefs().GetInt("MyVibrate", -1), 0);
    // Settings are written without a flush.
    EXPECT_EQ(static_cast<platform::MemoryPreferenceStore&>(Prefs()).FlushCount(), 0);
}

TEST_F(SoundManagerTest, EffectChannelsAreReusedOnceSilent) {
    auto* m = MySoundManager::Instance();
    auto* a = m->PlaySFX("Sounds/sfx_tap").Channel();
    auto* b = m->PlaySFX("Sounds/sfx_tap").Channel();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->IsPlaying());
    engine.RunFrames(12);  // 0.2 s: both finished
    EXPECT_FALSE(a->IsPlaying());
    auto* c = m->PlaySFX("Sounds/sfx_tap").Channel();
    EXPECT_EQ(c, a);
    EXPECT_EQ(m->EffectChannelCount(), 2u);

    // An effect paused part-way keeps its channel.
    engine.RunFrames(2);
    // Two frames take the effect on a about 0.03 s into its 0.1 s clip, so the pause catches it
    // part-way, while b has been silent since the earlier run.
    m->PauseAllSFXs();
    auto* d = m->PlaySFX("Sounds/sfx_tap").Channel();
    EXPECT_EQ(d, b);
    auto* e = m->PlaySFX("Sounds/sfx_tap").Channel();  // a (paused part-way) and b (playing) are busy
    EXPECT_NE(e, a);
    EXPECT_NE(e, b);
    EXPECT_EQ(m->EffectChannelCount(), 3u);

    // A channel waiting for its delayed start is busy too.
    m->StopAllSFXs();
    auto* delayed = m->PlaySFX("Sounds/sfx_tap", 0.5f).Channel();
    EXPECT_FALSE(delayed->IsPlaying());
    auto* other = m->PlaySFX("Sounds/sfx_tap").Channel();
    EXPECT_NE(other, delayed);
    // 20 frames are about 0.33 s, short of the 0.5 s delay. 12 more make about 0.53 s, so the clip
    // has begun and has not yet run its 0.1 s.
    engine.RunFrames(20);
    EXPECT_FALSE(delayed->IsPlaying());
    engine.RunFrames(12);
    EXPECT_TRUE(delayed->IsPlaying());

    // A path without a clip leaves the channel empty, so it qualifies again.
    m->StopAllSFXs();
    auto* none = m->PlaySFX("Sounds/sfx_missing").Channel();
    EXPECT_EQ(none->clip, nullptr);
    EXPECT_EQ(m->PlaySFX("Sounds/sfx_missing").Channel(), none);
}

TEST_F(SoundManagerTest, AKeptEffectReachesItsChannelOnlyWhileItHoldsIt) {
    auto* m = MySoundManager::Instance();
    MySoundEffect counting = m->PlaySFX("Sounds/sfx_tap");
    platform::AudioSource* channel = counting.Channel();
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(counting.IsPlaying());
    engine.RunFrames(12);  // finished: the channel is free again
    MySoundEffect later = m->PlaySFX("Sounds/sfx_tap");
    EXPECT_EQ(later.Channel(), channel);
    // The older handle has lost its channel to the later effect, so it answers null and its Stop
    // must leave the new sound running.
    EXPECT_EQ(counting.Channel(), nullptr);
    EXPECT_FALSE(counting.IsPlaying());
    counting.Stop();  // the result popup stops its counting sound when the count ends
    EXPECT_TRUE(later.IsPlaying());
    EXPECT_TRUE(channel->IsPlaying());
    // The effect that holds the channel does stop it.
    later.Stop();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_FALSE(MySoundEffect().IsPlaying());
    MySoundEffect().Stop();
}

TEST_F(SoundManagerTest, EffectVolumeIsSettingTimesLocalAndWritesReplaceIt) {
    auto* m = MySoundManager::Instance();
    m->SetVolumeSFX(0.8f);
    auto* s = m->PlaySFX("Sounds/sfx_tap", 0, 0.5f).Channel();
    EXPECT_FLOAT_EQ(s->Volume(), 0.4f);
    // Writing the setting again, even with the same value, puts the plain 0.8 on the channel and
    // drops the local factor that gave 0.8 * 0.5 = 0.4.
    m->SetVolumeSFX(0.8f);
    EXPECT_FLOAT_EQ(s->Volume(), 0.8f);
    m->SetIsMuteSFX(true);
    EXPECT_FLOAT_EQ(s->Volume(), 0.0f);
    // Muting does not keep an effect from starting: it takes a channel and plays at volume 0.
    auto* muted = m->PlaySFX("Sounds/sfx_tap").Channel();
    EXPECT_NE(muted, nullptr);
    EXPECT_TRUE(muted->IsPlaying());
    EXPECT_FLOAT_EQ(muted->Volume(), 0.0f);
}

TEST_F(SoundManagerTest, MusicPlaysMatchesByClipNameAndFollowsMute) {
    auto* m = MySoundManager::Instance();
    MyCompileFlag::DEBUG_MY_SOUND = true;
    platform::LogCapture log;
    m->PlayBGM("Sounds/bgm_romantic_jazz");
    MyCompileFlag::DEBUG_MY_SOUND = false;
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info,
                             "[MySoundManager] <color=#0000FFFF>PlayBGM()</color>: filename=\"Sounds/bgm_romantic_jazz\""));
    EXPECT_TRUE(m->IsPlayingBGM());
    // The name compared is the clip's own, without its folder. A separately made clip of the same
    // name therefore matches too.
    EXPECT_FALSE(m->IsPlayingBGM("Sounds/bgm_romantic_jazz"));
    EXPECT_TRUE(m->IsPlayingBGM("bgm_romantic_jazz"));
    EXPECT_TRUE(m->IsPlayingBGM(platform::MakeSilentClip("bgm_romantic_jazz", 1)));
    EXPECT_TRUE(m->MusicChannel()->loop);

    m->SetVolumeBGM(0.6f);
    EXPECT_FLOAT_EQ(m->MusicChannel()->Volume(), 0.6f);
    m->SetIsMuteBGM(true);
    EXPECT_FLOAT_EQ(m->MusicChannel()->Volume(), 0.0f);
    m->SetIsMuteBGM(false);
    EXPECT_FLOAT_EQ(m->MusicChannel()->Volume(), 0.6f);

    m->PauseBGM();
    EXPECT_FALSE(m->IsPlayingBGM());
    m->ResumeBGM();
    EXPECT_TRUE(m->IsPlayingBGM());
    m->StopBGM();
    EXPECT_FALSE(m->IsPlayingBGM());
}

TEST_F(SoundManagerTest, VibrationNeedsAPhoneBuildAndTheSwitch) {
    auto* m = MySoundManager::Instance();
    m->Vibrate();
    EXPECT_EQ(engine.Headless()->Vibrations(), 0);
    MyCompileFlag::ENGINE_ANDROID = true;
    m->Vibrate();
    EXPECT_EQ(engine.Headless()->Vibrations(), 1);
    // Written straight to the store, past the manager, and the next Vibrate obeys it: the switch
    // is read at the time of the call.
    Prefs().SetInt("MyVibrate", 0);
    m->Vibrate();
    EXPECT_EQ(engine.Headless()->Vibrations(), 1);
    MyCompileFlag::ENGINE_ANDROID = false;
}

}  // namespace
