// A small particle emitter for the UI: a fixed pool of images under its own
// rectangle, emitted at a steady rate in a fan of directions, each moved,
// turned, scaled and coloured over its lifetime.
#pragma once

#include <memory>
#include <vector>

#include "platform/AnimationCurve.h"
#include "platform/Gradient.h"
#include "platform/Image.h"
#include "platform/Random.h"

class MyUGUIParticleSystem : public platform::Component {
    QM_COMPONENT(MyUGUIParticleSystem)
public:
    MyUGUIParticleSystem() = default;

    bool mIsPlayOnAwake = true;
    bool mIsPlayOnEnable = true;
    bool mIsLooping = true;
    float mDelayTime = 0;
    float mDuration = 5;
    float mLifetime = 5;
    float mEmissionRange = 90;
    float mNumParticlePerSecond = 10;
    int mMaxParticleQuantity = 100;
    std::shared_ptr<platform::Sprite> mSprite;
    platform::Gradient mColorOverLifetime;
    platform::Vector3 mGravity{0, -9.81f, 0};
    platform::Vector3 mDirection{0, 1, 0};
    float mSize = 1;
    platform::AnimationCurve mSizeOverLifetime = platform::AnimationCurve::Constant(0, 1, 1);
    // Distance per frame of REFERENCE_FRAME_RATE frames a second (scaled by
    // the frame time at other rates); the gravity term likewise.
    float mSpeed = 5;
    static constexpr float REFERENCE_FRAME_RATE = 60.0f;
    platform::AnimationCurve mSpeedOverLifetime = platform::AnimationCurve::Constant(0, 1, 1);
    platform::Vector2 mRotationRange{0, 0};

    void Play();
    bool IsPlaying() const { return mIsPlaying; }
    const std::vector<platform::Handle<platform::Image>>& Particles() const { return mParticles; }
    int ParticleIndex() const { return mParticleIndex; }
    // The generator of emission angles and turning speeds; the engine default unless set.
    void SetRandom(platform::Random* random) { _random = random; }

protected:
    MyUGUIParticleSystem(const MyUGUIParticleSystem& other);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void _Initialize();
    platform::Random& _Random() { return _random ? *_random : platform::Random::Default(); }
    platform::Routine _DoPlayParticles(float delayTime);
    platform::Routine _DoPlayParticle(platform::Handle<platform::Image> particle);

    std::vector<platform::Handle<platform::Image>> mParticles;
    bool mParticlesBuilt = false;
    int mParticleIndex = 0;
    bool mIsPlaying = false;
    bool _isWaitingDelay = false;
    float mPlaytime = 0;
    platform::Random* _random = nullptr;
};
