/*
 * Plays clips on numbered voices and reports ended sounds to listeners. An AudioSource starts its
 * clip on the current system's device and keeps the returned handle to stop, pause or query that
 * one sound. The recording device outputs nothing: it logs requests and moves positions forward by
 * the frame's delta time. When a sound ends, the device calls onFinished, which only queues a job;
 * DeliverCallbacks later runs the queue and so the listeners.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform {

// A negative length becomes 0, which the recording device treats as unknown, so the clip plays
// until stopped.
std::shared_ptr<AudioClip> MakeSilentClip(const std::string& name, double lengthSeconds) {
    auto c = std::make_shared<AudioClip>();
    c->lengthSeconds = std::max(0.0, lengthSeconds);
    c->SetIdentity(name, name);
    return c;
}

// ---- Recording device -----------------------------------------------------

RecordingAudioDevice::Voice* RecordingAudioDevice::Find(VoiceHandle h) {
    // Turns away the -1 of an empty handle. Handle {3, 1} stops matching once voice 3 is reused
    // with generation 2; until then an ended sound still matches, so Stop, Pause and Resume also
    // test playing.
    if (h.voice < 0 || h.voice > kEffectVoices) return nullptr;
    Voice& v = voices_[h.voice];
    return v.generation == h.generation ? &v : nullptr;
}
const RecordingAudioDevice::Voice* RecordingAudioDevice::Find(VoiceHandle h) const {
    return const_cast<RecordingAudioDevice*>(this)->Find(h);
}

VoiceHandle RecordingAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, bool music, bool loop, float volume) {
    if (!clip) return {};
    int index = 0;
    // Music replaces whatever is on voice 0. An effect takes the lowest free voice from 1 to 16; a
    // paused voice counts as busy because playing stays true.
    if (!music) {
        index = -1;
        for (int i = 1; i <= kEffectVoices; ++i)
            if (!voices_[i].playing) { index = i; break; }
        if (index < 0) {
            // All busy: the sound that has played longest gives way.
            index = 1;
            // With voice 1 at 2.0 s, voice 4 at 5.0 s and the rest below, voice 4 is taken; ties
            // keep the lower index.
            for (int i = 2; i <= kEffectVoices; ++i)
                if (voices_[i].position > voices_[index].position) index = i;
        }
    }
    Voice& v = voices_[index];
    ++v.generation;
    v.clip = clip;
    v.playing = true;
    v.paused = false;
    v.loop = loop;
    v.volume = volume;
    v.position = 0.0;
    events_.push_back({"play", clip->Name(), music, loop, volume, index});
    return {index, v.generation};
}

void RecordingAudioDevice::Stop(VoiceHandle h) {
    if (Voice* v = Find(h); v && v->playing) {
        v->playing = false;
        events_.push_back({"stop", v->clip ? v->clip->Name() : "", h.voice == 0, v->loop, v->volume, h.voice});
    }
}
void RecordingAudioDevice::Pause(VoiceHandle h) {
    if (Voice* v = Find(h); v && v->playing && !v->paused) {
        v->paused = true;
        events_.push_back({"pause", v->clip ? v->clip->Name() : "", h.voice == 0, v->loop, v->volume, h.voice});
    }
}
void RecordingAudioDevice::Resume(VoiceHandle h) {
    if (Voice* v = Find(h); v && v->playing && v->paused) {
        v->paused = false;
        events_.push_back({"resume", v->clip ? v->clip->Name() : "", h.voice == 0, v->loop, v->volume, h.voice});
    }
}
void RecordingAudioDevice::SetVolume(VoiceHandle h, float volume) {
    if (Voice* v = Find(h)) {
        v->volume = volume;
        events_.push_back({"volume", v->clip ? v->clip->Name() : "", h.voice == 0, v->loop, volume, h.voice});
    }
}
bool RecordingAudioDevice::IsPlaying(VoiceHandle h) const {
    const Voice* v = Find(h);
    return v && v->playing && !v->paused;
}
double RecordingAudioDevice::Position(VoiceHandle h) const {
    const Voice* v = Find(h);
    return v && v->playing ? v->position : 0.0;
}

void RecordingAudioDevice::Update(double dt) {
    for (int i = 0; i <= kEffectVoices; ++i) {
        Voice& v = voices_[i];
        if (!v.playing || v.paused) continue;
        v.position += dt;
        double len = v.clip ? v.clip->lengthSeconds : 0.0;
        if (len <= 0.0) continue;  // unknown length: plays until stopped
        if (v.position >= len) {
            if (v.loop) {
                // fmod also copes with a step longer than the clip: length 0.5 and position 1.7
                // give 0.2.
                v.position = std::fmod(v.position, len);
            } else {
                // Freed before the callback, so a sound started from onFinished can take this
                // voice.
                v.playing = false;
                events_.push_back({"end", v.clip->Name(), i == 0, false, v.volume, i});
                if (onFinished) onFinished({i, v.generation});
            }
        }
    }
}

// ---- System ---------------------------------------------------------------

AudioSystem::AudioSystem() { SetDevice(std::make_unique<RecordingAudioDevice>()); }

AudioSystem::~AudioSystem() { *alive_ = false; }

AudioSystem& AudioSystem::Current() { return UISystem::Current().Audio(); }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<RecordingAudioDevice>();
    device_ = std::move(device);
    std::weak_ptr<bool> alive = alive_;
    device_->onFinished = [this, alive](VoiceHandle h) {
        // Members are destroyed in reverse order, alive_ before device_, so a sound ending during
        // the device's destruction is dropped here.
        if (alive.expired()) return;
        Post([this, h] {
            // The copy lets a listener add or remove listeners without upsetting this loop; one
            // removed meanwhile is still called this round.
            auto copy = listeners_;
            for (auto& l : copy)
                if (l.fn) l.fn(h);
        });
    };
}

VoiceHandle AudioSystem::PlayEffect(const std::shared_ptr<AudioClip>& clip, float volume) {
    return device_->Play(clip, false, false, volume);
}

int AudioSystem::AddFinishedListener(std::function<void(VoiceHandle)> listener) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}
void AudioSystem::RemoveFinishedListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void AudioSystem::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(fn));
}

void AudioSystem::DeliverCallbacks() {
    // Stepping the device first lets sounds the recording device ends now reach their listeners in
    // this same call.
    if (Engine::HasCurrent()) device_->Update(Engine::Current().DeltaTime());
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Callbacks run after the lock is released, since one that calls Post would otherwise lock
        // the same mutex twice. What it posts waits for the next call.
        run.swap(queue_);
    }
    for (auto& f : run)
        if (f) f();
}

// ---- Source ---------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), loop(o.loop), mute(o.mute), playOnAwake(o.playOnAwake), isMusic(o.isMusic),
      volume_(o.volume_) {}

AudioSource::~AudioSource() = default;

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (voice_.Valid()) AudioSystem::Current().Device().SetVolume(voice_, mute ? 0.0f : volume_);
}

// Stops the source's previous sound first, so it tracks at most one voice. Without a clip it ends
// up silent with an empty handle.
void AudioSource::StartNow() {
    AudioDevice& d = AudioSystem::Current().Device();
    if (voice_.Valid()) d.Stop(voice_);
    voice_ = {};
    paused_ = false;
    if (!clip) return;
    voice_ = d.Play(clip, isMusic, loop, mute ? 0.0f : volume_);
}

void AudioSource::Play() {
    delayUntil_ = -1.0;
    StartNow();
}

void AudioSource::PlayDelayed(float seconds) {
    if (!(seconds > 0.0f)) {
        Play();
        return;
    }
    // At game time 10.0 a delay of 0.5 stores 10.5 for Update to compare; -1 means nothing is
    // waiting.
    delayUntil_ = Engine::Current().GameTime() + seconds;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) return;
    // The handle is dropped, so the source's Stop and Pause do not reach a one-shot. Volume 0.5
    // with scale 0.8 plays at 0.4.
    AudioSystem::Current().Device().Play(c, false, false, (mute ? 0.0f : volume_) * std::max(0.0f, volumeScale));
}

void AudioSource::Stop() {
    delayUntil_ = -1.0;
    paused_ = false;
    if (voice_.Valid()) AudioSystem::Current().Device().Stop(voice_);
    voice_ = {};
}

void AudioSource::Pause() {
    if (voice_.Valid()) AudioSystem::Current().Device().Pause(voice_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (voice_.Valid() && paused_) AudioSystem::Current().Device().Resume(voice_);
    paused_ = false;
}

// voice_ is kept when a sound ends by itself, so the device has to say whether it still plays.
bool AudioSource::IsPlaying() const {
    return voice_.Valid() && AudioSystem::Current().Device().IsPlaying(voice_);
}

float AudioSource::Time() const {
    return voice_.Valid() ? static_cast<float>(AudioSystem::Current().Device().Position(voice_)) : 0.0f;
}

void AudioSource::Update() {
    // The tolerance keeps rounding in the game time from delaying the start by a frame.
    if (delayUntil_ >= 0.0 && Engine::Current().GameTime() + 1e-9 >= delayUntil_) {
        delayUntil_ = -1.0;
        StartNow();
    }
}

void AudioSource::OnDisable() {
    delayUntil_ = -1.0;
    // Allows for the engine or its UI system being gone already, so it does not go through
    // AudioSystem::Current().
    if (voice_.Valid() && Engine::HasCurrent()) {
        if (UISystem* s = UISystem::Find(Engine::Current())) s->Audio().Device().Stop(voice_);
    }
    voice_ = {};
}

}  // namespace platform
