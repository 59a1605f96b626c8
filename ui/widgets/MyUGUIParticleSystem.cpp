/*
 * Emits small images from a fixed pool and animates them. Awake() builds the pool, Play() starts
 * one emission routine, and that routine starts a separate routine for each image it sends out. An
 * image's active flag doubles as its busy mark: the emitter passes over active images, and a
 * particle's routine switches its image off when its life ends. mIsPlaying and _isWaitingDelay
 * together keep a second emission from starting, and disabling the object clears both.
 */
#include "ui/widgets/MyUGUIParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/RectTransform.h"

// Copies the settings only. The pool and the playing state stay behind, so a clone builds images
// of its own in Awake().
MyUGUIParticleSystem::MyUGUIParticleSystem(const MyUGUIParticleSystem& o)
    : platform::Component(o),
      mIsPlayOnAwake(o.mIsPlayOnAwake),
      mIsPlayOnEnable(o.mIsPlayOnEnable),
      mIsLooping(o.mIsLooping),
      mDelayTime(o.mDelayTime),
      mDuration(o.mDuration),
      mLifetime(o.mLifetime),
      mEmissionRange(o.mEmissionRange),
      mNumParticlePerSecond(o.mNumParticlePerSecond),
      mMaxParticleQuantity(o.mMaxParticleQuantity),
      mSprite(o.mSprite),
      mColorOverLifetime(o.mColorOverLifetime),
      mGravity(o.mGravity),
      mDirection(o.mDirection),
      mSize(o.mSize),
      mSizeOverLifetime(o.mSizeOverLifetime),
      mSpeed(o.mSpeed),
      mSpeedOverLifetime(o.mSpeedOverLifetime),
      mRotationRange(o.mRotationRange),
      _random(o._random) {}

void MyUGUIParticleSystem::Awake() {
    if (!mParticlesBuilt) _Initialize();
    if (mIsPlayOnAwake) Play();
}

void MyUGUIParticleSystem::OnEnable() {
    if (mIsPlayOnEnable && !mIsPlaying) Play();
}

void MyUGUIParticleSystem::OnDisable() {
    // The emission loop reads this at the top of each pass and ends.
    mIsPlaying = false;
    _isWaitingDelay = false;  // the waiting emission stops with the object
    // An image left active would look busy, and the next emission would pass over it.
    for (auto& particle : mParticles)
        if (platform::Image* image = particle.Get()) image->GetGameObject()->SetActive(false);
}

void MyUGUIParticleSystem::_Initialize() {
    mParticlesBuilt = true;
    // Enough images that one has finished before its turn comes again: a lifetime of 1.5 and 10
    // per second give 16, used up in 1.6 seconds. A cap of 12 brings the first round again after
    // 1.2 seconds, so some turns are skipped.
    const int product = static_cast<int>(mLifetime * mNumParticlePerSecond) + 1;
    // At least one image is made, even with a cap of zero or less.
    const int count = std::max(1, std::min(mMaxParticleQuantity, product));
    platform::RectTransform* own = platform::GetRectTransform(GetGameObject());
    mParticles.clear();
    for (int i = 0; i < count; ++i) {
        platform::GameObject* go = platform::GameObject::Create<platform::RectTransform>(
            "MyUGUIParticle (" + std::to_string(i) + ")", GetTransform());
        go->SetActive(false);
        auto* rt = platform::GetRectTransform(go);
        if (own) {
            rt->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal, own->GetRect().width);
            rt->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, own->GetRect().height);
        }
        auto* image = go->AddComponent<platform::Image>();
        image->SetSprite(mSprite);
        mParticles.emplace_back(image);
    }
}

void MyUGUIParticleSystem::Play() {
    // An emission still waiting for its delay counts as playing: awake and
    // enable both asking to play start one emission, not two.
    if (mIsPlaying || _isWaitingDelay) return;
    StartRoutine(_DoPlayParticles(mDelayTime));
}

platform::Routine MyUGUIParticleSystem::_DoPlayParticles(float delayTime) {
    if (delayTime > 0) {
        _isWaitingDelay = true;
        co_await platform::WaitForSeconds(delayTime);
        _isWaitingDelay = false;
    }
    const int n = static_cast<int>(mParticles.size());
    // Without images there is nothing to emit, and the rate is a divisor below.
    if (n == 0 || mNumParticlePerSecond <= 0) co_return;
    mIsPlaying = true;
    mPlaytime = 0;
    // The index steps down before use and wraps at zero, so a pool of three is used in the order
    // 1, 0, 2.
    mParticleIndex = n - 1;
    float clock = 0;
    const float interval = 1.0f / mNumParticlePerSecond;
    while (true) {
        if (!mIsPlaying) co_return;
        const float dt = platform::Engine::Current().DeltaTime();
        // A looping emission ignores the duration. Otherwise only the emission ends here;
        // particles in flight finish in their own routines.
        if (!mIsLooping) {
            if (mPlaytime < mDuration) {
                mPlaytime += dt;
            } else {
                mIsPlaying = false;
                co_return;
            }
        }
        clock += dt;
        // One frame may owe several particles, and the rest carries over. At 10 per second, a
        // frame of 0.25 seconds takes two turns and leaves about 0.05 on the clock.
        while (clock > interval) {
            clock -= interval;
            mParticleIndex = mParticleIndex <= 0 ? n - 1 : mParticleIndex - 1;
            platform::Image* image = mParticles[static_cast<std::size_t>(mParticleIndex)].Get();
            // A turn that meets a busy image is spent without a retry, which limits the output to
            // the size of the pool.
            if (image && !image->GetGameObject()->ActiveSelf())
                StartRoutine(_DoPlayParticle(mParticles[static_cast<std::size_t>(mParticleIndex)]));
        }
        co_await platform::WaitForEndOfFrame();
    }
}

platform::Routine MyUGUIParticleSystem::_DoPlayParticle(platform::Handle<platform::Image> particle) {
    platform::Image* image = particle.Get();
    if (image == nullptr) co_return;
    platform::Transform* t = image->GetTransform();
    image->GetGameObject()->SetActive(true);
    t->SetLocalPosition({0, 0, 0});
    // The range is the full width of the fan, centred on mDirection: 60 gives angles from -30 to
    // 30 degrees, and (0, 1) turned by 30 becomes about (-0.5, 0.87).
    const float angle = _Random().Range(-mEmissionRange / 2, mEmissionRange / 2);
    const double a = angle * 3.14159265358979323846 / 180.0;
    platform::Vector3 direction{static_cast<float>(mDirection.x * std::cos(a) - mDirection.y * std::sin(a)),
                                static_cast<float>(mDirection.x * std::sin(a) + mDirection.y * std::cos(a)), 0};
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Scaled to length 1 so that speed comes from mSpeed alone. A zero direction stays zero, and
    // the particle then moves only by gravity.
    direction = length <= 0.00001f ? platform::Vector3{0, 0, 0}
                                   : platform::Vector3{direction.x / length, direction.y / length, 0};
    const float turning = _Random().Range(mRotationRange.x, mRotationRange.y);
    float age = 0;
    while (true) {
        // The image may have been destroyed during the wait, so both pointers are fetched anew
        // each frame.
        image = particle.Get();
        if (image == nullptr) co_return;
        t = image->GetTransform();
        // Checked before the move, so a lifetime of zero hides the image at once. Switching it off
        // returns it to the pool.
        if (age >= mLifetime) {
            image->GetGameObject()->SetActive(false);
            co_return;
        }
        const float dt = platform::Engine::Current().DeltaTime();
        age += dt;
        // The share of life used up, which drives the speed, size and colour curves. It can end a
        // little above 1, as age grows after the check.
        const float f = mLifetime > 0 ? age / mLifetime : 1.0f;
        const float speed = mSpeedOverLifetime.Evaluate(f) * mSpeed;
        // The move is tuned per frame of 60 per second and scaled by the frame
        // time, so the flight looks the same at any frame rate.
        const float frames = dt * REFERENCE_FRAME_RATE;
        const platform::Vector3 p = t->LocalPosition();
        // Gravity is multiplied by age, so its pull builds up over the flight while the push along
        // the direction follows the speed curve.
        t->SetLocalPosition({p.x + (direction.x * speed + mGravity.x * age) * frames,
                             p.y + (direction.y * speed + mGravity.y * age) * frames,
                             p.z + (direction.z * speed + mGravity.z * age) * frames});
        // Set from the age and not added up, so the turn stays even whatever the frame times are.
        t->SetLocalRotationZ(turning * age);
        const float s = mSizeOverLifetime.Evaluate(f) * mSize;
        t->SetLocalScale({s, s, s});
        image->SetColor(mColorOverLifetime.Evaluate(f));
        co_await platform::WaitForEndOfFrame();
    }
}
