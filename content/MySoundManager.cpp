/*
 * Keeps one audio source for music and a pool of sources for effects, and sets their volumes from
 * the mute and volume preferences. Awake() must run first: playing, pausing and stopping music do
 * nothing without the source it adds. PlaySFX() asks _GetAudioSourceSFX() for an index into three
 * parallel lists: the source, the end of its delay and its play counter. The MySoundEffect it
 * returns compares its own play number with that counter to learn whether the channel is still its
 * own.
 */
#include "content/MySoundManager.h"

#include <algorithm>

#include "foundation/MyCompileFlag.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

platform::PreferenceStore& Prefs() { return platform::Engine::Current().Preferences(); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

void MySoundManager::Awake() {
    auto* music = GetGameObject()->AddComponent<platform::AudioSource>();
    music->isMusic = true;
    music->playOnAwake = false;
    _audioSourceBGM = music;
}

// ---- settings ----

bool MySoundManager::IsEnableBGM() const { return VolumeBGM() > 0.0f && Prefs().GetInt(KEY_BGM_MUTE, 0) != 1; }
// Nothing stored counts as not muted, just as a missing volume reads as 1.0 and a missing vibrate
// setting as on.
bool MySoundManager::IsMuteBGM() const { return Prefs().GetInt(KEY_BGM_MUTE, 0) == 1; }
void MySoundManager::SetIsMuteBGM(bool value) {
    Prefs().SetInt(KEY_BGM_MUTE, value ? 1 : 0);
    // Unmuting reads the volume back from the store, so a volume of 0.4 set while muted is heard
    // once the mute ends.
    if (auto* s = _audioSourceBGM.Get()) s->SetVolume(value ? 0.0f : VolumeBGM());
}
float MySoundManager::VolumeBGM() const { return Prefs().GetFloat(KEY_BGM_VOLUME, 1.0f); }
void MySoundManager::SetVolumeBGM(float value) {
    // Clamped before both uses, so 1.5 is stored and played as 1.0 and -0.2 as 0.
    value = Clamp01(value);
    Prefs().SetFloat(KEY_BGM_VOLUME, value);
    if (auto* s = _audioSourceBGM.Get()) s->SetVolume(IsMuteBGM() ? 0.0f : value);
}

bool MySoundManager::IsEnableSFX() const { return VolumeSFX() > 0.0f && Prefs().GetInt(KEY_SFX_MUTE, 0) != 1; }
bool MySoundManager::IsMuteSFX() const { return Prefs().GetInt(KEY_SFX_MUTE, 0) == 1; }
void MySoundManager::SetIsMuteSFX(bool value) {
    Prefs().SetInt(KEY_SFX_MUTE, value ? 1 : 0);
    _ApplySFXVolume();
}
float MySoundManager::VolumeSFX() const { return Prefs().GetFloat(KEY_SFX_VOLUME, 1.0f); }
void MySoundManager::SetVolumeSFX(float value) {
    Prefs().SetFloat(KEY_SFX_VOLUME, Clamp01(value));
    _ApplySFXVolume();
}
// Reads both settings back from the store, so the setters must write their value before they call
// this.
void MySoundManager::_ApplySFXVolume() {
    float v = IsMuteSFX() ? 0.0f : VolumeSFX();
    for (auto& h : _listAudioSourceSFX)
        if (auto* s = h.Get()) s->SetVolume(v);
}

bool MySoundManager::IsEnableVibrate() const { return Prefs().GetInt(KEY_ENABLE_VIBRATE, 1) == 1; }
void MySoundManager::SetIsEnableVibrate(bool value) { Prefs().SetInt(KEY_ENABLE_VIBRATE, value ? 1 : 0); }

// ---- music ----

void MySoundManager::PlayBGM(const std::string& filename, bool isLoop, float delayTime) {
    if (MyCompileFlag::DEBUG_MY_SOUND)
        platform::Log::Info("[MySoundManager] <color=#0000FFFF>PlayBGM()</color>: filename=\"" + filename + "\"");
    // The load result goes on unchecked; a null clip still stops the current music and empties the
    // channel.
    PlayBGM(platform::Resources::Load<platform::AudioClip>(filename), isLoop, delayTime);
}

void MySoundManager::PlayBGM(const std::shared_ptr<platform::AudioClip>& audioClip, bool isLoop, float delayTime) {
    auto* s = _audioSourceBGM.Get();
    if (s == nullptr) return;
    s->Stop();
    s->clip = audioClip;
    s->loop = isLoop;
    // Set at every start, so the track follows the settings as they stand now, whatever volume the
    // source had before.
    s->SetVolume(IsMuteBGM() ? 0.0f : VolumeBGM());
    if (delayTime > 0)
        s->PlayDelayed(delayTime);
    else
        s->Play();
}

void MySoundManager::PauseBGM() {
    if (auto* s = _audioSourceBGM.Get()) s->Pause();
}
void MySoundManager::ResumeBGM() {
    if (auto* s = _audioSourceBGM.Get()) s->UnPause();
}
void MySoundManager::StopBGM() {
    if (auto* s = _audioSourceBGM.Get()) s->Stop();
}

bool MySoundManager::IsPlayingBGM() const {
    auto* s = _audioSourceBGM.Get();
    // The clip test also lets the two overloads below read the clip's name without checks of their
    // own.
    return s != nullptr && s->clip != nullptr && s->IsPlaying();
}
bool MySoundManager::IsPlayingBGM(const std::string& filename) const {
    return IsPlayingBGM() && _audioSourceBGM->clip->Name() == filename;
}
bool MySoundManager::IsPlayingBGM(const std::shared_ptr<platform::AudioClip>& audioClip) const {
    // Clips are matched by name, not by pointer, so two separately loaded clips of one name count
    // as the same music.
    return IsPlayingBGM() && audioClip != nullptr && _audioSourceBGM->clip->Name() == audioClip->Name();
}

// ---- effects ----

platform::AudioSource* MySoundEffect::Channel() const {
    platform::AudioSource* channel = _channel.Get();
    // The counter moves on with each new effect on the channel: an effect with play 3 loses its
    // channel when the counter reaches 4. A default-made effect has no counter and gives nullptr.
    return channel != nullptr && _channelPlay && *_channelPlay == _play ? channel : nullptr;
}

bool MySoundEffect::IsPlaying() const {
    platform::AudioSource* channel = Channel();
    return channel != nullptr && channel->IsPlaying();
}

void MySoundEffect::Stop() const {
    if (platform::AudioSource* channel = Channel()) channel->Stop();
}

std::size_t MySoundManager::_GetAudioSourceSFX() {
    const double now = platform::Engine::Current().GameTime();
    for (std::size_t i = 0; i < _listAudioSourceSFX.size(); ++i) {
        platform::AudioSource* s = _listAudioSourceSFX[i].Get();
        // A destroyed source keeps its entry, because erasing it would shift the indices shared by
        // the three lists.
        if (s == nullptr) continue;
        // Passed over while it waits for a delayed start (it does not play yet
        // and stands at position 0, like a free channel).
        if (_listDelayUntil[i] > now + 1e-9) continue;
        // Silence alone does not free a channel: one that is paused partway stands above position
        // 0 and is passed over, so that its effect can resume.
        if (s->clip == nullptr || (!s->IsPlaying() && s->Time() <= 0.0f)) {
            _listDelayUntil[i] = -1.0;
            return i;
        }
    }
    // No channel is free, so the pool grows by one; there is no upper limit. All three lists must
    // grow together, or an index would no longer mean the same channel in each.
    auto* s = GetGameObject()->AddComponent<platform::AudioSource>();
    s->playOnAwake = false;
    _listAudioSourceSFX.emplace_back(s);
    _listDelayUntil.push_back(-1.0);
    _listPlay.push_back(std::make_shared<std::uint64_t>(0));
    return _listAudioSourceSFX.size() - 1;
}

MySoundEffect MySoundManager::PlaySFX(const std::string& filename, float delayTime, float localVolume) {
    if (MyCompileFlag::DEBUG_MY_SOUND)
        platform::Log::Info("[MySoundManager] <color=#0000FFFF>PlaySFX()</color>: filename=\"" + filename + "\"");
    return PlaySFX(platform::Resources::Load<platform::AudioClip>(filename), delayTime, localVolume);
}

MySoundEffect MySoundManager::PlaySFX(const std::shared_ptr<platform::AudioClip>& audioClip, float delayTime,
                                      float localVolume) {
    const std::size_t i = _GetAudioSourceSFX();
    platform::AudioSource* s = _listAudioSourceSFX[i].Get();
    s->Stop();
    s->clip = audioClip;
    s->loop = false;
    // localVolume scales the player's setting: 0.5 with a setting of 0.5 gives 0.25. A muted
    // effect still plays, at volume 0, and occupies its channel.
    s->SetVolume(IsMuteSFX() ? 0.0f : VolumeSFX() * localVolume);
    if (delayTime > 0) {
        s->PlayDelayed(delayTime);
        // With a delay of 2 at game time 10 the channel is reserved until 12, so another PlaySFX()
        // in between cannot take it.
        _listDelayUntil[i] = platform::Engine::Current().GameTime() + delayTime;
    } else {
        s->Play();
    }
    // Counted up before the handle is made: the first effect on a new channel is play 1, and
    // handles to earlier effects on this channel go stale here.
    const std::uint64_t play = ++*_listPlay[i];
    return MySoundEffect(s, _listPlay[i], play);
}

void MySoundManager::PauseAllSFXs() {
    for (std::size_t i = _listAudioSourceSFX.size(); i-- > 0;)
        if (auto* s = _listAudioSourceSFX[i].Get()) s->Pause();
}
void MySoundManager::ResumeAllSFXs() {
    for (std::size_t i = _listAudioSourceSFX.size(); i-- > 0;)
        if (auto* s = _listAudioSourceSFX[i].Get()) s->UnPause();
}
void MySoundManager::StopAllSFXs() {
    for (std::size_t i = _listAudioSourceSFX.size(); i-- > 0;) {
        if (auto* s = _listAudioSourceSFX[i].Get()) s->Stop();
        // Ends the reservation of a delayed effect too, so the channel can be reused at once.
        _listDelayUntil[i] = -1.0;
    }
}

void MySoundManager::Vibrate() {
    if (!(MyCompileFlag::ENGINE_ANDROID || MyCompileFlag::ENGINE_IOS)) return;
    if (!IsEnableVibrate()) return;
    platform::Application::Vibrate();
}
