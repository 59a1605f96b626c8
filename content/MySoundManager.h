// Music, sound effects and vibration for the whole program. One music
// channel and a growing set of effect channels on the manager's own
// persistent object; a channel is reused once its effect has finished or
// been stopped. The player's settings live only in the preference store
// (read at every use, written without a flush).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "foundation/MySingleton.h"
#include "platform/Component.h"
#include "platform/Object.h"

// One effect played by MySoundManager. The manager reuses a channel once its
// effect falls silent, so the effect reaches its channel only while the
// channel still holds it: after a later effect took the channel, Channel()
// is nullptr and Stop() leaves that later effect alone.
class MySoundEffect {
public:
    MySoundEffect() = default;
    platform::AudioSource* Channel() const;
    bool IsPlaying() const;
    void Stop() const;
    explicit operator bool() const { return Channel() != nullptr; }

private:
    friend class MySoundManager;
    MySoundEffect(platform::AudioSource* channel, std::shared_ptr<const std::uint64_t> channelPlay,
                  std::uint64_t play)
        : _channel(channel), _channelPlay(std::move(channelPlay)), _play(play) {}
    platform::Handle<platform::AudioSource> _channel;
    std::shared_ptr<const std::uint64_t> _channelPlay;  // the play the channel holds now
    std::uint64_t _play = 0;                            // this effect's play
};

class MySoundManager : public MyMonoSingleton<MySoundManager> {
    QM_COMPONENT(MySoundManager)

public:
    // Instance(): the first active one in the scenes, else a new persistent
    // object named after the class; several give no error line.
    static constexpr bool IS_SINGLETON_DUPLICATE_ERROR = false;
    static inline const std::string KEY_BGM_MUTE = "MyBGM_Mute";
    static inline const std::string KEY_BGM_VOLUME = "MyBGM_Volume";
    static inline const std::string KEY_SFX_MUTE = "MySFX_Mute";
    static inline const std::string KEY_SFX_VOLUME = "MySFX_Volume";
    static inline const std::string KEY_ENABLE_VIBRATE = "MyVibrate";

    MySoundManager() = default;

    bool IsEnableBGM() const;
    bool IsMuteBGM() const;
    void SetIsMuteBGM(bool value);
    float VolumeBGM() const;
    void SetVolumeBGM(float value);
    bool IsEnableSFX() const;
    bool IsMuteSFX() const;
    void SetIsMuteSFX(bool value);
    float VolumeSFX() const;
    void SetVolumeSFX(float value);
    bool IsEnableVibrate() const;
    void SetIsEnableVibrate(bool value);

    void PlayBGM(const std::string& filename, bool isLoop = true, float delayTime = 0);
    void PlayBGM(const std::shared_ptr<platform::AudioClip>& audioClip, bool isLoop = true, float delayTime = 0);
    void PauseBGM();
    void ResumeBGM();
    void StopBGM();
    bool IsPlayingBGM() const;
    bool IsPlayingBGM(const std::string& filename) const;
    bool IsPlayingBGM(const std::shared_ptr<platform::AudioClip>& audioClip) const;

    // Plays an effect on the first free channel; the result may be kept to
    // stop a long effect (see MySoundEffect).
    MySoundEffect PlaySFX(const std::string& filename, float delayTime = 0, float localVolume = 1);
    MySoundEffect PlaySFX(const std::shared_ptr<platform::AudioClip>& audioClip, float delayTime = 0,
                          float localVolume = 1);
    void PauseAllSFXs();
    void ResumeAllSFXs();
    void StopAllSFXs();

    void Vibrate();

    // For tests and diagnostics.
    platform::AudioSource* MusicChannel() const { return _audioSourceBGM.Get(); }
    std::size_t EffectChannelCount() const { return _listAudioSourceSFX.size(); }

protected:
    MySoundManager(const MySoundManager& other) : MyMonoSingleton<MySoundManager>(other) {}
    void Awake() override;

private:
    std::size_t _GetAudioSourceSFX();
    void _ApplySFXVolume();

    platform::Handle<platform::AudioSource> _audioSourceBGM;
    std::vector<platform::Handle<platform::AudioSource>> _listAudioSourceSFX;
    // Game time until which a channel waits for its delayed start.
    std::vector<double> _listDelayUntil;
    // The play each channel holds (a count of the effects it was given).
    std::vector<std::shared_ptr<std::uint64_t>> _listPlay;

};
