// Moves along eased Bézier paths and colour or number tweens at a fixed time
// step, without the tweening library. Moves run on MyPrivateCoroutiner; the
// tweens run on MyCoroutiner's repeated interval (a keyed tween replaces the
// running one of its key).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/MyEasing.h"
#include "platform/Engine.h"

namespace MyUtilities {

// Flies the object from startPosition to endPosition along the path of
// pathCurve (in the plane z = 0), eased by velocityCurve, after delaySecond,
// over duration game seconds. With isSnap (or no duration) it ends exactly on
// endPosition. A destroyed object ends the move without a callback.
void Move(platform::Transform* transform, platform::Vector3 startPosition, platform::Vector3 endPosition,
          MyEasing::EEase pathCurve, MyEasing::EEase velocityCurve, float delaySecond, float duration,
          bool isSnap = true, std::function<void()> onCallback = nullptr);
// The same along the cubic curve of four given points, in full 3D.
void Move(platform::Transform* transform, platform::Vector3 startPosition, platform::Vector3 midPosition,
          platform::Vector3 midPosition2, platform::Vector3 endPosition, MyEasing::EEase velocityCurve,
          float delaySecond, float duration, bool isSnap = true, std::function<void()> onCallback = nullptr);

platform::Routine _DoMove(platform::Handle<platform::Transform> transform, platform::Vector3 startPosition,
                          platform::Vector3 endPosition, MyEasing::EEase pathCurve, MyEasing::EEase velocityCurve,
                          float delaySecond, float duration, bool isSnap, std::function<void()> onCallback);
platform::Routine _DoMove(platform::Handle<platform::Transform> transform, platform::Vector3 startPosition,
                          platform::Vector3 midPosition, platform::Vector3 midPosition2, platform::Vector3 endPosition,
                          MyEasing::EEase velocityCurve, float delaySecond, float duration, bool isSnap,
                          std::function<void()> onCallback);

// Reports from + (to - from) * p (p clamped to 0..1) after every full
// timeStep; completes without reporting the end value.
void TweenColor(const std::string& key, platform::Color from, platform::Color to, float duration, float timeStep,
                std::function<void(platform::Color)> onUpdateCallback, std::function<void()> onCompleteCallback);
void TweenColor(platform::Color from, platform::Color to, float duration, float timeStep,
                std::function<void(platform::Color)> onUpdateCallback, std::function<void()> onCompleteCallback);

// Number tweens: from + p * (to - from), p not clamped; whole numbers are
// truncated toward zero (p * distance computed as a float).
void TweenNumber(const std::string& key, int from, int to, float duration, float timeStep,
                 std::function<void(int)> onUpdateCallback, std::function<void()> onCompleteCallback);
void TweenNumber(int from, int to, float duration, float timeStep, std::function<void(int)> onUpdateCallback,
                 std::function<void()> onCompleteCallback);
void TweenNumber(const std::string& key, float from, float to, float duration, float timeStep,
                 std::function<void(float)> onUpdateCallback, std::function<void()> onCompleteCallback);
void TweenNumber(float from, float to, float duration, float timeStep, std::function<void(float)> onUpdateCallback,
                 std::function<void()> onCompleteCallback);
void TweenNumber(const std::string& key, std::int64_t from, std::int64_t to, float duration, float timeStep,
                 std::function<void(std::int64_t)> onUpdateCallback, std::function<void()> onCompleteCallback);
void TweenNumber(std::int64_t from, std::int64_t to, float duration, float timeStep,
                 std::function<void(std::int64_t)> onUpdateCallback, std::function<void()> onCompleteCallback);

}  // namespace MyUtilities
