// Tweens built on the path and punch helpers: move something along a Catmull-Rom path, or
// shake its rotation with a punch. Both are ordinary tweens of the given owner (stoppable by
// owner or id); the step callback receives the placement to apply.
#pragma once
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/tweener.h"

namespace gw::tween {

struct PathTweenSpec {
  std::vector<glm::vec3> points;
  float duration = 1.0f;
  float delay = 0.0f;
  float fromFraction = 0.0f;
  float toFraction = 1.0f;
  Ease ease = Ease::Linear;
  bool ignoreTimeScale = false;
  // Position and unit direction of travel at the current fraction.
  std::function<void(glm::vec3 position, glm::vec3 tangent)> onStep;
  std::function<void()> onEnd;
};
TweenId moveAlongPath(Tweener& tweener, OwnerKey owner, PathTweenSpec spec);

struct PunchTweenSpec {
  glm::vec3 amplitudeDeg{0.0f};
  float duration = 1.0f;
  float delay = 0.0f;
  bool ignoreTimeScale = false;
  // Offset to multiply onto the rest rotation; the last step gives the identity.
  std::function<void(glm::quat offset)> onStep;
  std::function<void()> onEnd;
};
TweenId punchRotationTween(Tweener& tweener, OwnerKey owner, PunchTweenSpec spec);

}  // namespace gw::tween
