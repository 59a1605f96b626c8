#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/Log.h"

namespace platform {

SdlAudioDevice* SdlAudioDevice::instance_ = nullptr;

namespace {
// Generations of the voices as the mixer thread sees them (read there, written on the main thread).
std::atomic<std::uint32_t> g_generation[17];
}  // namespace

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
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    instance_ = d.get();
    Mix_ChannelFinished(&SdlAudioDevice::ChannelFinished);
    Mix_HookMusicFinished(&SdlAudioDevice::MusicFinished);
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    for (auto& [k, v] : chunks_)
        if (v.second) Mix_FreeChunk(static_cast<Mix_Chunk*>(v.second));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    instance_ = nullptr;
}

void SdlAudioDevice::ChannelFinished(int channel) {
    // Mixer thread: only hand the event on.
    SdlAudioDevice* d = instance_;
    if (!d || channel < 0 || channel >= kChannels || !d->onFinished) return;
    d->onFinished({channel + 1, g_generation[channel + 1].load()});
}

void SdlAudioDevice::MusicFinished() {
    SdlAudioDevice* d = instance_;
    if (d && d->onFinished) d->onFinished({0, g_generation[0].load()});
}

bool SdlAudioDevice::Current(VoiceHandle h) const {
    return h.voice >= 0 && h.voice <= kChannels && voices_[h.voice].generation == h.generation && voices_[h.voice].playing;
}

VoiceHandle SdlAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, bool music, bool loop, float volume) {
    if (!clip || clip->data.empty()) return {};
    int vol = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (music) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
        SDL_RWops* rw = SDL_RWFromConstMem(clip->data.data(), static_cast<int>(clip->data.size()));
        music_ = Mix_LoadMUS_RW(rw, 1);
        if (!music_) {
            Log::Error("[SdlAudioDevice] Play(): could not decode " + clip->Path() + ": " + Mix_GetError());
            return {};
        }
        Voice& v = voices_[0];
        g_generation[0] = ++v.generation;
        v = {v.generation, clip, 0.0, false, true};
        Mix_VolumeMusic(vol);
        Mix_PlayMusic(static_cast<Mix_Music*>(music_), loop ? -1 : 1);
        return {0, v.generation};
    }
    void* chunk = nullptr;
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end() && !it->second.first.expired()) {
        chunk = it->second.second;
    } else {
        if (it != chunks_.end() && it->second.second) Mix_FreeChunk(static_cast<Mix_Chunk*>(it->second.second));
        SDL_RWops* rw = SDL_RWFromConstMem(clip->data.data(), static_cast<int>(clip->data.size()));
        chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) {
            Log::Error("[SdlAudioDevice] Play(): could not decode " + clip->Path() + ": " + Mix_GetError());
            return {};
        }
        chunks_[clip.get()] = {clip, chunk};
    }
    int channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return {};
    Voice& v = voices_[channel + 1];
    g_generation[channel + 1] = ++v.generation;
    v = {v.generation, clip, 0.0, false, true};
    Mix_Volume(channel, vol);
    return {channel + 1, v.generation};
}

void SdlAudioDevice::Stop(VoiceHandle h) {
    if (!Current(h)) return;
    voices_[h.voice].playing = false;
    // A new generation first, so the finished callback of this halt names no live sound.
    g_generation[h.voice] = ++voices_[h.voice].generation;
    if (h.voice == 0) Mix_HaltMusic();
    else Mix_HaltChannel(h.voice - 1);
}

void SdlAudioDevice::Pause(VoiceHandle h) {
    if (!Current(h)) return;
    voices_[h.voice].paused = true;
    if (h.voice == 0) Mix_PauseMusic();
    else Mix_Pause(h.voice - 1);
}

void SdlAudioDevice::Resume(VoiceHandle h) {
    if (!Current(h)) return;
    voices_[h.voice].paused = false;
    if (h.voice == 0) Mix_ResumeMusic();
    else Mix_Resume(h.voice - 1);
}

void SdlAudioDevice::SetVolume(VoiceHandle h, float volume) {
    if (!Current(h)) return;
    int vol = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (h.voice == 0) Mix_VolumeMusic(vol);
    else Mix_Volume(h.voice - 1, vol);
}

bool SdlAudioDevice::IsPlaying(VoiceHandle h) const {
    if (!Current(h) || voices_[h.voice].paused) return false;
    return h.voice == 0 ? Mix_PlayingMusic() != 0 : Mix_Playing(h.voice - 1) != 0;
}

double SdlAudioDevice::Position(VoiceHandle h) const { return Current(h) ? voices_[h.voice].position : 0.0; }

void SdlAudioDevice::Update(double dt) {
    for (int i = 0; i <= kChannels; ++i) {
        Voice& v = voices_[i];
        if (!v.playing || v.paused) continue;
        bool still = i == 0 ? Mix_PlayingMusic() != 0 : Mix_Playing(i - 1) != 0;
        if (!still) {
            v.playing = false;
            continue;
        }
        v.position += dt;
        if (v.clip && v.clip->lengthSeconds > 0.0 && v.position >= v.clip->lengthSeconds)
            v.position = std::fmod(v.position, v.clip->lengthSeconds);
    }
}

}  // namespace platform
