// Tweens of transforms and graphics. Each is tied to its target (the
// transform, graphic or canvas group passed in): Tweens::Kill(target) stops
// them, and once the target is destroyed they are killed untouched.
// Shakes and punches end where they started.
#pragma once

#include <memory>

#include "platform/Random.h"
#include "platform/Tween.h"

namespace platform {

class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;

namespace Tweens {

using Vector3Tween = std::shared_ptr<Tweener<Vector3>>;
using Vector2Tween = std::shared_ptr<Tweener<Vector2>>;
using FloatTween = std::shared_ptr<Tweener<float>>;
using ColorTween = std::shared_ptr<Tweener<Color>>;

Vector3Tween LocalMove(Transform* t, Vector3 to, float duration, bool snapping = false);
FloatTween LocalMoveX(Transform* t, float to, float duration, bool snapping = false);
FloatTween LocalMoveY(Transform* t, float to, float duration, bool snapping = false);
Vector3Tween Move(Transform* t, Vector3 to, float duration, bool snapping = false);  // world position
Vector2Tween AnchorPos(RectTransform* t, Vector2 to, float duration, bool snapping = false);
Vector2Tween SizeDelta(RectTransform* t, Vector2 to, float duration);
Vector3Tween Scale(Transform* t, Vector3 to, float duration);
Vector3Tween Scale(Transform* t, float to, float duration);
// About z, the shortest way round.
FloatTween LocalRotateZ(Transform* t, float degrees, float duration);

// Random offsets of up to `strength` (local units), `vibrato` per second,
// fading to nothing when `fadeOut`; drawn from `random`.
Vector3Tween ShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10, bool snapping = false,
                           bool fadeOut = true, Random& random = Random::Default());
// Random z rotations of up to `strength` degrees.
FloatTween ShakeRotation(Transform* t, float duration, float strength = 90.0f, int vibrato = 10, bool fadeOut = true,
                         Random& random = Random::Default());
// Swings of `punch` that die out: `vibrato` swings, `elasticity` 0..1 how far back past the start.
Vector3Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Vector3Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
FloatTween PunchRotation(Transform* t, float punchDegrees, float duration, int vibrato = 10, float elasticity = 1.0f);

FloatTween Fade(Graphic* g, float alpha, float duration);
ColorTween ColorTo(Graphic* g, Color to, float duration);
FloatTween Fade(CanvasGroup* g, float alpha, float duration);

}  // namespace Tweens
}  // namespace platform
