// Sound through SDL2_mixer: the music voice plays Mix_Music, effects play
// chunks on mixer channels (one channel per effect voice). The mixer's
// "finished" callbacks come from its thread and are handed to the audio
// system, which runs listeners on the main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/Audio.h"

namespace platform {

class SdlAudioDevice : public AudioDevice {
public:
    // Nullptr (logged) when no audio device can be opened.
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, bool music, bool loop, float volume) override;
    void Stop(VoiceHandle h) override;
    void Pause(VoiceHandle h) override;
    void Resume(VoiceHandle h) override;
    void SetVolume(VoiceHandle h, float volume) override;
    bool IsPlaying(VoiceHandle h) const override;
    double Position(VoiceHandle h) const override;
    void Update(double dt) override;

private:
    SdlAudioDevice() = default;
    static void ChannelFinished(int channel);
    static void MusicFinished();
    bool Current(VoiceHandle h) const;

    static constexpr int kChannels = 16;
    struct Voice {
        std::uint32_t generation = 0;
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;
        bool paused = false;
        bool playing = false;
    };
    Voice voices_[kChannels + 1];
    void* music_ = nullptr;  // Mix_Music*
    std::map<const AudioClip*, std::pair<std::weak_ptr<AudioClip>, void*>> chunks_;  // Mix_Chunk*
    static SdlAudioDevice* instance_;
};

}  // namespace platform
