#include "engine/tween/punch.h"

#include <cmath>
#include <numbers>

#include <glm/trigonometric.hpp>

namespace gw::tween {

glm::vec3 punchRotationDegrees(glm::vec3 amplitudeDeg, float duration, float t) {
  if (!(duration > 0.0f) || !(t > 0.0f) || t >= duration) return glm::vec3(0.0f);
  const float u = t / duration;
  // Four swings; the squared envelope makes the first kick near full strength and the last
  // ones small, reaching rest with zero slope so the hand-back to the rest pose is invisible.
  constexpr float kSwings = 4.0f;
  const float envelope = (1.0f - u) * (1.0f - u);
  return amplitudeDeg * (std::sin(2.0f * std::numbers::pi_v<float> * kSwings * u) * envelope);
}

glm::quat punchRotation(glm::vec3 amplitudeDeg, float duration, float t) {
  return glm::quat(glm::radians(punchRotationDegrees(amplitudeDeg, duration, t)));
}

}  // namespace gw::tween
