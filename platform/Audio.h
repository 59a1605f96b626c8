// Sound: clips, a device that plays them on voices, and audio sources.
// One voice is the music voice; effects take any free effect voice. A voice
// handle carries the voice's generation, so a handle kept after its sound
// ended never stops or changes a later sound on the same voice.
// The window backend installs an SDL2_mixer device; headless runs use a
// recording device whose sounds advance with the frames. Device callbacks
// (a sound finished) may come from the mixer's thread; they are queued and
// delivered on the main thread in the next input phase.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/Component.h"

namespace platform {

// A clip without sound data, of a known length (tests and silent stand-ins).
std::shared_ptr<AudioClip> MakeSilentClip(const std::string& name, double lengthSeconds);

struct VoiceHandle {
    int voice = -1;
    std::uint32_t generation = 0;
    bool Valid() const { return voice >= 0; }
    bool operator==(const VoiceHandle&) const = default;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, bool music, bool loop, float volume) = 0;
    virtual void Stop(VoiceHandle h) = 0;
    virtual void Pause(VoiceHandle h) = 0;
    virtual void Resume(VoiceHandle h) = 0;
    virtual void SetVolume(VoiceHandle h, float volume) = 0;
    virtual bool IsPlaying(VoiceHandle h) const = 0;
    // Seconds played of the sound on the voice.
    virtual double Position(VoiceHandle h) const = 0;
    // Called once per frame on the main thread.
    virtual void Update(double dt) {}

    // Set by the audio system; the device calls it when a sound ends by itself (any thread).
    std::function<void(VoiceHandle)> onFinished;
};

// The headless device: keeps every request and plays by the frame clock.
class RecordingAudioDevice : public AudioDevice {
public:
    struct Event {
        std::string action;  // "play", "stop", "pause", "resume", "volume", "end"
        std::string clip;
        bool music = false;
        bool loop = false;
        float volume = 1.0f;
        int voice = -1;
    };
    static constexpr int kEffectVoices = 16;

    VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, bool music, bool loop, float volume) override;
    void Stop(VoiceHandle h) override;
    void Pause(VoiceHandle h) override;
    void Resume(VoiceHandle h) override;
    void SetVolume(VoiceHandle h, float volume) override;
    bool IsPlaying(VoiceHandle h) const override;
    double Position(VoiceHandle h) const override;
    void Update(double dt) override;

    const std::vector<Event>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        std::uint32_t generation = 0;
        bool playing = false;
        bool paused = false;
        bool loop = false;
        float volume = 1.0f;
        double position = 0.0;
    };
    Voice* Find(VoiceHandle h);
    const Voice* Find(VoiceHandle h) const;
    Voice voices_[kEffectVoices + 1];  // voice 0 is the music voice
    std::vector<Event> events_;
};

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    static AudioSystem& Current();

    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *device_; }
    // The recording device, or nullptr under another device.
    RecordingAudioDevice* Recording() { return dynamic_cast<RecordingAudioDevice*>(device_.get()); }

    // A one-shot effect; the handle can stop it while it plays.
    VoiceHandle PlayEffect(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f);
    void StopEffect(VoiceHandle h) { device_->Stop(h); }

    // Listeners of ended sounds, on the main thread.
    int AddFinishedListener(std::function<void(VoiceHandle)> listener);
    void RemoveFinishedListener(int id);

    // Queues a callback for the main thread (safe from any thread).
    void Post(std::function<void()> fn);
    // Runs the queued callbacks and steps the device (input phase).
    void DeliverCallbacks();

private:
    std::unique_ptr<AudioDevice> device_;
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    struct Listener {
        int id;
        std::function<void(VoiceHandle)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A sound source on an object: one clip, loop, volume, delayed play, pause.
class AudioSource : public Component {
    QM_COMPONENT(AudioSource)

public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    // The music source plays on the music voice.
    bool isMusic = false;

    float Volume() const { return volume_; }
    void SetVolume(float v);

    void Play();
    // Starts after `seconds` of game time (a later Play or Stop cancels the wait).
    void PlayDelayed(float seconds);
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // Seconds into the clip.
    float Time() const;

    VoiceHandle Voice() const { return voice_; }

protected:
    AudioSource(const AudioSource& other);
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void StartNow();
    float volume_ = 1.0f;
    VoiceHandle voice_;
    double delayUntil_ = -1.0;
    bool paused_ = false;
};

}  // namespace platform
