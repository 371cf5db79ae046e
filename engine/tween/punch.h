// Punch rotation: a kick about one or more axes that oscillates and decays to rest (a camera
// shaken by a blow, a parked vehicle rocked by a crowd). The offset is 0 at the start and at the end.
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace gw::tween {

// Rotation offset in degrees per axis (Euler x, y, z) at time t seconds into a punch of the
// given amplitude (degrees per axis) and duration. 0 outside (0, duration).
glm::vec3 punchRotationDegrees(glm::vec3 amplitudeDeg, float duration, float t);

// The same offset as a rotation to multiply onto the object's rest rotation.
glm::quat punchRotation(glm::vec3 amplitudeDeg, float duration, float t);

}  // namespace gw::tween
