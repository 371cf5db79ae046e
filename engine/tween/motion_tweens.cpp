/*
 * Reduces path and punch motions to plain number tweens, so the Tweener only ever runs a float.
 * The step closure turns that float into a position and direction or into a rotation offset, and
 * is left empty when the caller gave no step; the tween then still runs its time and calls onEnd.
 */
#include "engine/tween/motion_tweens.h"

#include <memory>
#include <utility>

#include "engine/tween/path.h"
#include "engine/tween/punch.h"

namespace gw::tween {

TweenId moveAlongPath(Tweener& tweener, OwnerKey owner, PathTweenSpec spec) {
  // Shared so the step closure stays copyable without copying the points each frame.
  auto points = std::make_shared<const std::vector<glm::vec3>>(std::move(spec.points));
  TweenSpec t;
  t.from = spec.fromFraction;
  t.to = spec.toFraction;
  t.duration = spec.duration;
  t.delay = spec.delay;
  t.ease = spec.ease;
  t.ignoreTimeScale = spec.ignoreTimeScale;
  if (spec.onStep) {
    t.onStep = [points, step = std::move(spec.onStep)](float f) {
      step(pathPoint(*points, f), pathTangent(*points, f));
    };
  }
  t.onEnd = std::move(spec.onEnd);
  return tweener.start(owner, std::move(t));
}

TweenId punchRotationTween(Tweener& tweener, OwnerKey owner, PunchTweenSpec spec) {
  TweenSpec t;
  t.from = 0.0f;
  // The tweened value is the time itself: with the default linear ease a 0.5 s punch reports 0.25
  // at its midpoint, which punchRotation takes as seconds.
  t.to = spec.duration;
  t.duration = spec.duration;
  t.delay = spec.delay;
  t.ignoreTimeScale = spec.ignoreTimeScale;
  if (spec.onStep) {
    t.onStep = [amp = spec.amplitudeDeg, d = spec.duration, step = std::move(spec.onStep)](float time) {
      step(punchRotation(amp, d, time));
    };
  }
  t.onEnd = std::move(spec.onEnd);
  return tweener.start(owner, std::move(t));
}

}  // namespace gw::tween
