// Sound through SDL2_mixer: effects play chunks on mixer channels (one
// channel per effect voice). The music voice plays its track from memory on
// a channel of its own: the track is decoded once on a worker thread, so the
// mixer only mixes while it plays, and it starts when the decoding is done
// (a few tenths of a second). A track too long to keep decoded, or one that
// cannot be decoded whole, is streamed by Mix_Music instead. The mixer's
// "finished" callbacks come from its thread and are handed to the audio
// system, which runs listeners on the main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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

    // What the music voice does now (tests).
    enum class MusicMode { None, Decoding, FromMemory, Streamed };
    MusicMode CurrentMusicMode() const { return musicMode_; }
    // Tracks up to this long are kept decoded (about 26 MB at the mixer's rate).
    static constexpr double kMostSecondsDecoded = 150.0;

private:
    SdlAudioDevice() = default;
    static void ChannelFinished(int channel);
    static void MusicFinished();
    bool Current(VoiceHandle h) const;
    struct MusicDecode;
    // Halts the music voice whatever plays it and lets go of its track.
    void HaltMusic();
    // The decoded track is ready: plays it (or streams the track if it failed).
    void StartDecodedMusic();
    void StartStreamedMusic();
    void FreeFinishedDecodes(bool wait);

    static constexpr int kChannels = 16;
    struct Voice {
        std::uint32_t generation = 0;
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;
        bool paused = false;
        bool playing = false;
    };
    // Voice 0 is the music voice and mixer channel 0 its channel (reserved);
    // effect voice i plays on channel i.
    Voice voices_[kChannels + 1];
    MusicMode musicMode_ = MusicMode::None;
    bool musicLoop_ = false;
    int musicVolume_ = 0;
    void* music_ = nullptr;  // Mix_Music*: the track's stream
    std::shared_ptr<MusicDecode> decoding_;
    std::shared_ptr<MusicDecode> playing_;  // the track decoded, on channel 0
    // Decodes of tracks replaced or stopped before they were done.
    std::vector<std::shared_ptr<MusicDecode>> dropped_;
    std::map<const AudioClip*, std::pair<std::weak_ptr<AudioClip>, void*>> chunks_;  // Mix_Chunk*
    static SdlAudioDevice* instance_;
};

}  // namespace platform
