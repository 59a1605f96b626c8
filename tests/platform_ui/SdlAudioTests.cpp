// The SDL2_mixer device on SDL's dummy audio driver (no sound card needed):
// the music voice decodes its track on a worker and then plays it from
// memory; what the game asks of the voice meanwhile (stop, pause, volume,
// another track) holds once it starts; long or undecodable tracks stream.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlAudio.h"

namespace {

using namespace platform;
using Mode = SdlAudioDevice::MusicMode;

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineOptions o;
        o.backend = std::make_unique<HeadlessBackend>(1.0 / 60.0);
        o.resourceRoot = QM_RESOURCE_ROOT;
        engine = std::make_unique<Engine>(std::move(o));
        device = SdlAudioDevice::Open();
        if (!device) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
        track = engine->Resources().Load<AudioClip>("Sounds/sfx_win");
        ASSERT_NE(track, nullptr);
    }
    void TearDown() override {
        device.reset();
        engine.reset();
    }

    // Steps the device until the music voice is done decoding (a worker
    // decodes a few seconds of sound in far less than the bound).
    void UntilDecoded() {
        for (int i = 0; i < 10000 && device->CurrentMusicMode() == Mode::Decoding; ++i) {
            SDL_Delay(1);
            device->Update(0.0);
        }
        ASSERT_NE(device->CurrentMusicMode(), Mode::Decoding);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlAudioDevice> device;
    std::shared_ptr<AudioClip> track;
};

TEST_F(SdlAudioTest, MusicIsDecodedOnAWorkerAndThenPlaysFromMemory) {
    VoiceHandle h = device->Play(track, true, true, 0.5f);
    ASSERT_TRUE(h.Valid());
    EXPECT_EQ(h.voice, 0);
    // Playing as far as the game can tell while it decodes, but no time passes.
    EXPECT_TRUE(device->IsPlaying(h));
    UntilDecoded();
    EXPECT_EQ(device->CurrentMusicMode(), Mode::FromMemory);
    EXPECT_TRUE(device->IsPlaying(h));
    EXPECT_NE(Mix_Playing(0), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    device->Update(0.25);
    EXPECT_DOUBLE_EQ(device->Position(h), 0.25);

    // Effects never take the music's channel.
    auto click = engine->Resources().Load<AudioClip>("Sounds/sfx_click");
    ASSERT_NE(click, nullptr);
    for (int i = 0; i < 20; ++i) {
        VoiceHandle e = device->Play(click, false, false, 1.0f);
        if (e.Valid()) {
            EXPECT_GT(e.voice, 0);
        }
    }
    EXPECT_TRUE(device->IsPlaying(h));

    device->Pause(h);
    EXPECT_FALSE(device->IsPlaying(h));
    EXPECT_NE(Mix_Paused(0), 0);
    device->Resume(h);
    EXPECT_TRUE(device->IsPlaying(h));
    device->SetVolume(h, 1.0f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    device->Stop(h);
    EXPECT_FALSE(device->IsPlaying(h));
    EXPECT_EQ(Mix_Playing(0), 0);
    EXPECT_EQ(device->CurrentMusicMode(), Mode::None);
}

TEST_F(SdlAudioTest, WhatTheVoiceIsToldWhileDecodingHoldsWhenItStarts) {
    struct Case {
        const char* name;
        void (*told)(SdlAudioDevice&, VoiceHandle);
        bool plays;
        bool paused;
        int volume;
    } cases[] = {
        {"nothing", [](SdlAudioDevice&, VoiceHandle) {}, true, false, MIX_MAX_VOLUME / 4},
        {"stopped", [](SdlAudioDevice& d, VoiceHandle h) { d.Stop(h); }, false, false, 0},
        {"paused", [](SdlAudioDevice& d, VoiceHandle h) { d.Pause(h); }, true, true, MIX_MAX_VOLUME / 4},
        {"louder", [](SdlAudioDevice& d, VoiceHandle h) { d.SetVolume(h, 1.0f); }, true, false, MIX_MAX_VOLUME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceHandle h = device->Play(track, true, true, 0.25f);
        ASSERT_TRUE(h.Valid());
        c.told(*device, h);
        for (int i = 0; i < 10000 && device->CurrentMusicMode() == Mode::Decoding; ++i) {
            SDL_Delay(1);
            device->Update(0.0);
        }
        // Whatever was decoding has been let go of once it finished.
        for (int i = 0; i < 300; ++i) {
            SDL_Delay(1);
            device->Update(0.0);
        }
        if (!c.plays) {
            EXPECT_EQ(device->CurrentMusicMode(), Mode::None);
            EXPECT_EQ(Mix_Playing(0), 0);
            continue;
        }
        EXPECT_EQ(device->CurrentMusicMode(), Mode::FromMemory);
        EXPECT_NE(Mix_Playing(0), 0);
        EXPECT_EQ(Mix_Paused(0) != 0, c.paused);
        EXPECT_EQ(device->IsPlaying(h), !c.paused);
        EXPECT_EQ(Mix_Volume(0, -1), c.volume);
        device->Stop(h);
    }
}

TEST_F(SdlAudioTest, ANewTrackWhileTheLastOneDecodesReplacesIt) {
    VoiceHandle first = device->Play(track, true, true, 1.0f);
    auto other = engine->Resources().Load<AudioClip>("Sounds/sfx_lose");
    ASSERT_NE(other, nullptr);
    VoiceHandle second = device->Play(other, true, false, 1.0f);
    EXPECT_FALSE(device->IsPlaying(first));
    EXPECT_TRUE(device->IsPlaying(second));
    UntilDecoded();
    EXPECT_EQ(device->CurrentMusicMode(), Mode::FromMemory);
    EXPECT_TRUE(device->IsPlaying(second));
    // The device ends with a track still decoding: it waits for it.
    device->Play(track, true, true, 1.0f);
}

TEST_F(SdlAudioTest, LongTracksStreamAndDamagedOnesAreRefused) {
    auto longTrack = std::make_shared<AudioClip>(*track);
    longTrack->lengthSeconds = SdlAudioDevice::kMostSecondsDecoded + 1.0;
    VoiceHandle h = device->Play(longTrack, true, true, 1.0f);
    ASSERT_TRUE(h.Valid());
    EXPECT_EQ(device->CurrentMusicMode(), Mode::Streamed);
    EXPECT_NE(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(0), 0);
    device->Pause(h);
    EXPECT_NE(Mix_PausedMusic(), 0);
    device->Resume(h);
    device->Stop(h);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    auto damaged = std::make_shared<AudioClip>(*track);
    damaged->data.assign(200, 0x5A);
    LogCapture log;
    EXPECT_FALSE(device->Play(damaged, true, true, 1.0f).Valid());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not decode Sounds/sfx_win"));
    EXPECT_EQ(device->CurrentMusicMode(), Mode::None);
}

}  // namespace
