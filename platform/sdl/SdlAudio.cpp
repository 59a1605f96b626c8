/*
 * Keeps a table of voices indexed like the mixer's channels and hands out handles that pair an
 * index with a generation, so a handle to a stopped or replaced sound matches nothing. For music,
 * Play opens a stream and, if the track's length allows, also starts a decode; Update later
 * switches to the decoded track or falls back to the stream. Update must therefore run regularly:
 * it starts decoded music, frees abandoned decodes, advances positions and notices sounds that
 * ended. The voices and the music mode have no lock and belong to the main thread.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform {

// The mixer's callbacks carry no user pointer, so they find the device here; hence at most one is
// open at a time.
SdlAudioDevice* SdlAudioDevice::instance_ = nullptr;

namespace {
// Generations of the voices as the mixer thread sees them (read there, written on the main thread).
std::atomic<std::uint32_t> g_generation[17];

Mix_Chunk* AsChunk(void* p) { return static_cast<Mix_Chunk*>(p); }
Mix_Music* AsMusic(void* p) { return static_cast<Mix_Music*>(p); }
}  // namespace

// A track decoded on a worker: the worker fills `pcm` and `chunk` (or
// `error`) and then sets `done`; only then does the main thread read them.
// The chunk plays straight from `pcm`, which is exactly the sound's size.
struct SdlAudioDevice::MusicDecode {
    // Held for as long as the decode lives, since Run reads the clip's bytes in place.
    std::shared_ptr<AudioClip> clip;
    std::atomic<bool> done{false};
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
    std::string error;

    void Run() {
        SDL_RWops* rw = SDL_RWFromConstMem(clip->data.data(), static_cast<int>(clip->data.size()));
        if (Mix_Chunk* decoded = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr) {
            pcm.assign(decoded->abuf, decoded->abuf + decoded->alen);
            Mix_FreeChunk(decoded);
            // Quick loading copies nothing, so pcm must not be resized or freed while the chunk is
            // in use.
            chunk = Mix_QuickLoad_RAW(pcm.data(), static_cast<Uint32>(pcm.size()));
        }
        if (!chunk) {
            // SDL keeps its error text per thread, so it has to be read here, where the decoder
            // ran.
            error = Mix_GetError();
            pcm = {};
        }
#if defined(__GLIBC__)
        // The decoder grew its buffer several times over: hand what it left
        // back to the system rather than keep it resident.
        malloc_trim(0);
#endif
        // Must stay the last write: the release pairs with the acquire loads on the main thread,
        // which then see pcm, chunk and error complete.
        done.store(true, std::memory_order_release);
    }
    // Main thread, once done and off the channel. The chunk is quick-loaded:
    // this frees only its header; `pcm` goes with the last holder.
    void FreeChunk() {
        if (chunk) Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    if (instance_) {
        Log::Error("[SdlAudioDevice] Open(): the mixer is already open.");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[SdlAudioDevice] Open(): no audio: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("[SdlAudioDevice] Open(): no audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Channel 0 is the music's; effects take any of the others.
    Mix_AllocateChannels(kChannels + 1);
    // Takes channel 0 out of those Mix_PlayChannel(-1) may choose, so an effect cannot land on the
    // music's channel.
    Mix_ReserveChannels(1);
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    instance_ = d.get();
    Mix_ChannelFinished(&SdlAudioDevice::ChannelFinished);
    Mix_HookMusicFinished(&SdlAudioDevice::MusicFinished);
    return d;
}

// The callbacks go first so that the halts below report nothing. HaltMusic comes before the
// waiting call because it moves a running decode into dropped_, where the wait finds it. The mixer
// closes only after that, as the worker and the chunks still use it.
SdlAudioDevice::~SdlAudioDevice() {
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    HaltMusic();
    FreeFinishedDecodes(true);
    for (auto& [k, v] : chunks_)
        if (v.second) Mix_FreeChunk(AsChunk(v.second));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    instance_ = nullptr;
}

void SdlAudioDevice::ChannelFinished(int channel) {
    // Mixer thread: only hand the event on. Channel 0 ends only while the
    // music plays from memory.
    SdlAudioDevice* d = instance_;
    if (!d || channel < 0 || channel > kChannels || !d->onFinished) return;
    d->onFinished({channel, g_generation[channel].load()});
}

void SdlAudioDevice::MusicFinished() {
    SdlAudioDevice* d = instance_;
    if (d && d->onFinished) d->onFinished({0, g_generation[0].load()});
}

// Example: voice 3 gives out generation 7, is stopped (8) and reused (9). The old handle {3, 7}
// then fails here, so Stop or SetVolume through it cannot touch the new sound.
bool SdlAudioDevice::Current(VoiceHandle h) const {
    return h.voice >= 0 && h.voice <= kChannels && voices_[h.voice].generation == h.generation && voices_[h.voice].playing;
}

// Works in any mode, None included, and leaves voices_[0] to the caller. Playback is halted before
// the chunk or stream behind it is freed.
void SdlAudioDevice::HaltMusic() {
    switch (musicMode_) {
        // A running decode cannot be cancelled, so it is parked until its worker is done;
        // FreeFinishedDecodes then drops it.
        case MusicMode::Decoding: dropped_.push_back(std::move(decoding_)); break;
        case MusicMode::FromMemory: Mix_HaltChannel(0); break;
        case MusicMode::Streamed: Mix_HaltMusic(); break;
        case MusicMode::None: break;
    }
    musicMode_ = MusicMode::None;
    decoding_.reset();
    if (playing_) playing_->FreeChunk();
    playing_.reset();
    if (music_) Mix_FreeMusic(AsMusic(music_));
    music_ = nullptr;
}

// A decode whose worker is still writing stays in dropped_. With wait set, each one is polled
// until it is done, so the list ends up empty.
void SdlAudioDevice::FreeFinishedDecodes(bool wait) {
    std::erase_if(dropped_, [wait](const std::shared_ptr<MusicDecode>& d) {
        // Waiting is for the device's end: a decode takes a few tenths of a second.
        while (wait && !d->done.load(std::memory_order_acquire)) SDL_Delay(1);
        if (!d->done.load(std::memory_order_acquire)) return false;
        d->FreeChunk();
        return true;
    });
}

void SdlAudioDevice::StartStreamedMusic() {
    musicMode_ = MusicMode::Streamed;
    Mix_VolumeMusic(musicVolume_);
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel counts repeats, so
    // StartDecodedMusic passes 0 for the same.
    Mix_PlayMusic(AsMusic(music_), musicLoop_ ? -1 : 1);
    if (voices_[0].paused) Mix_PauseMusic();
}

// Runs from Update once done is set. Both failure paths fall back to the stream that Play opened,
// so music_ must still be loaded here.
void SdlAudioDevice::StartDecodedMusic() {
    std::shared_ptr<MusicDecode> d = std::move(decoding_);
    if (!d->chunk) {
        Log::Warning("[SdlAudioDevice] Update(): " + d->clip->Path() + " could not be decoded whole (" + d->error +
                     "); it is streamed.");
        StartStreamedMusic();
        return;
    }
    Mix_Volume(0, musicVolume_);
    if (Mix_PlayChannel(0, d->chunk, musicLoop_ ? -1 : 0) != 0) {
        Log::Warning("[SdlAudioDevice] Update(): " + d->clip->Path() + " could not play from memory (" +
                     Mix_GetError() + "); it is streamed.");
        d->FreeChunk();
        StartStreamedMusic();
        return;
    }
    playing_ = std::move(d);
    musicMode_ = MusicMode::FromMemory;
    if (voices_[0].paused) Mix_Pause(0);
    // The stream was only kept in case the decoding failed.
    Mix_FreeMusic(AsMusic(music_));
    music_ = nullptr;
}

VoiceHandle SdlAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, bool music, bool loop, float volume) {
    if (!clip || clip->data.empty()) return {};
    // Scales 0..1 to the mixer's 0..128: 0.5 gives 64, and 1.7 is clamped to 128.
    int vol = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (music) {
        HaltMusic();
        SDL_RWops* rw = SDL_RWFromConstMem(clip->data.data(), static_cast<int>(clip->data.size()));
        // Opened even when the track will be decoded: an unreadable file fails at once, and the
        // stream is the fallback. The previous track is already halted, so a failed load leaves
        // silence.
        music_ = Mix_LoadMUS_RW(rw, 1);
        if (!music_) {
            Log::Error("[SdlAudioDevice] Play(): could not decode " + clip->Path() + ": " + Mix_GetError());
            return {};
        }
        Voice& v = voices_[0];
        g_generation[0] = ++v.generation;
        // Resets position and pause but carries the generation over. The clip reference also keeps
        // alive the bytes that music_ reads in place.
        v = {v.generation, clip, 0.0, false, true};
        musicLoop_ = loop;
        musicVolume_ = vol;
        // A length of 0 is streamed. At the limit, 150 s x 44100 x 2 channels x 2 bytes is about
        // 26.5 MB.
        if (clip->lengthSeconds > 0.0 && clip->lengthSeconds <= kMostSecondsDecoded) {
            musicMode_ = MusicMode::Decoding;
            decoding_ = std::make_shared<MusicDecode>();
            decoding_->clip = clip;
            if (Engine::HasCurrent()) {
                std::shared_ptr<MusicDecode> d = decoding_;
                Engine::Current().Workers().Start("decode " + clip->Path(), [d] { d->Run(); });
            } else {
                // Without an engine there are no workers, so this call blocks for the decode; the
                // track still starts only at the next Update.
                decoding_->Run();
            }
        } else {
            StartStreamedMusic();
        }
        return {0, v.generation};
    }
    void* chunk = nullptr;
    auto it = chunks_.find(clip.get());
    // The key is a bare address, which a new clip may get after an old one is destroyed; only an
    // entry whose weak pointer is still alive belongs to this clip.
    if (it != chunks_.end() && !it->second.first.expired()) {
        chunk = it->second.second;
    } else {
        if (it != chunks_.end() && it->second.second) Mix_FreeChunk(AsChunk(it->second.second));
        SDL_RWops* rw = SDL_RWFromConstMem(clip->data.data(), static_cast<int>(clip->data.size()));
        chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) {
            Log::Error("[SdlAudioDevice] Play(): could not decode " + clip->Path() + ": " + Mix_GetError());
            return {};
        }
        chunks_[clip.get()] = {clip, chunk};
    }
    // -1 takes a free unreserved channel; with all 16 busy the result is -1 and the sound is not
    // played.
    int channel = Mix_PlayChannel(-1, AsChunk(chunk), loop ? -1 : 0);
    if (channel < 1 || channel > kChannels) return {};
    Voice& v = voices_[channel];
    g_generation[channel] = ++v.generation;
    v = {v.generation, clip, 0.0, false, true};
    Mix_Volume(channel, vol);
    return {channel, v.generation};
}

void SdlAudioDevice::Stop(VoiceHandle h) {
    if (!Current(h)) return;
    voices_[h.voice].playing = false;
    // A new generation first, so the finished callback of this halt names no live sound.
    g_generation[h.voice] = ++voices_[h.voice].generation;
    if (h.voice == 0) HaltMusic();
    else Mix_HaltChannel(h.voice);
}

// While music decodes there is nothing to pause yet: only the flag is set, and whichever start
// function runs later applies it.
void SdlAudioDevice::Pause(VoiceHandle h) {
    if (!Current(h)) return;
    voices_[h.voice].paused = true;
    if (h.voice != 0) Mix_Pause(h.voice);
    else if (musicMode_ == MusicMode::FromMemory) Mix_Pause(0);
    else if (musicMode_ == MusicMode::Streamed) Mix_PauseMusic();
}

void SdlAudioDevice::Resume(VoiceHandle h) {
    if (!Current(h)) return;
    voices_[h.voice].paused = false;
    if (h.voice != 0) Mix_Resume(h.voice);
    else if (musicMode_ == MusicMode::FromMemory) Mix_Resume(0);
    else if (musicMode_ == MusicMode::Streamed) Mix_ResumeMusic();
}

// For music the value is also stored, because a decode in progress has no channel yet; the start
// functions read it.
void SdlAudioDevice::SetVolume(VoiceHandle h, float volume) {
    if (!Current(h)) return;
    int vol = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (h.voice != 0) {
        Mix_Volume(h.voice, vol);
        return;
    }
    musicVolume_ = vol;
    if (musicMode_ == MusicMode::FromMemory) Mix_Volume(0, vol);
    else if (musicMode_ == MusicMode::Streamed) Mix_VolumeMusic(vol);
}

bool SdlAudioDevice::IsPlaying(VoiceHandle h) const {
    // The mixer counts a paused channel as playing, so the flag is tested first.
    if (!Current(h) || voices_[h.voice].paused) return false;
    if (h.voice != 0) return Mix_Playing(h.voice) != 0;
    switch (musicMode_) {
        case MusicMode::Decoding: return true;  // starts once decoded
        case MusicMode::FromMemory: return Mix_Playing(0) != 0;
        case MusicMode::Streamed: return Mix_PlayingMusic() != 0;
        case MusicMode::None: return false;
    }
    return false;
}

double SdlAudioDevice::Position(VoiceHandle h) const { return Current(h) ? voices_[h.voice].position : 0.0; }

// dt is in seconds. A finished decode is started first, so that the loop below asks about voice 0
// in its new mode.
void SdlAudioDevice::Update(double dt) {
    if (musicMode_ == MusicMode::Decoding && decoding_->done.load(std::memory_order_acquire)) StartDecodedMusic();
    if (!dropped_.empty()) FreeFinishedDecodes(false);
    for (int i = 0; i <= kChannels; ++i) {
        Voice& v = voices_[i];
        if (!v.playing || v.paused) continue;
        if (i == 0 && musicMode_ == MusicMode::Decoding) continue;  // not started yet
        bool still = i != 0                                ? Mix_Playing(i) != 0
                     : musicMode_ == MusicMode::FromMemory ? Mix_Playing(0) != 0
                                                           : Mix_PlayingMusic() != 0;
        if (!still) {
            v.playing = false;
            continue;
        }
        v.position += dt;
        // A looping sound wraps: with a length of 10 s, position 10.02 becomes 0.02.
        if (v.clip && v.clip->lengthSeconds > 0.0 && v.position >= v.clip->lengthSeconds)
            v.position = std::fmod(v.position, v.clip->lengthSeconds);
    }
}

}  // namespace platform
