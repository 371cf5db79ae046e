// Cameras: view and projection from position, rotation, vertical field of view and clip planes; a
// 32-bit layer culling mask; world-to-viewport conversion and a bounding-sphere frustum test. Pure
// math, usable by game logic without GL (an enemy on screen, a health bar's screen point).
#pragma once
#include <array>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace gw::render {

enum class ClearMode : std::uint8_t {
  Sky,        // night sky dome, then the scene
  Color,      // clear colour and depth
  DepthOnly,  // keep the colour of earlier cameras (the weapon camera)
  Nothing,
};

struct Camera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity looks along -z with +y up
  float fieldOfView = 60.0f;                   // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 400.0f;
  std::uint32_t cullingMask = 0xffffffffu;  // bit n draws layer n
  ClearMode clear = ClearMode::Sky;
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, w, h as fractions of the target

  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
  bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u); }
};

// A mask with the given layers set.
constexpr std::uint32_t layerMask(std::initializer_list<int> layers) {
  std::uint32_t m = 0;
  for (int l : layers) m |= 1u << l;
  return m;
}

glm::mat4 viewMatrix(const Camera& cam);
// `aspect` is width / height of the camera's viewport.
glm::mat4 projectionMatrix(const Camera& cam, float aspect);
// A rotation looking from `eye` towards `target` (+y up).
glm::quat lookRotation(glm::vec3 eye, glm::vec3 target);

// World point to viewport: x, y in 0..1 from the bottom-left corner, z the distance in front of
// the camera along its forward axis (negative behind it).
glm::vec3 worldToViewport(const Camera& cam, float aspect, glm::vec3 world);

// Six inward-facing planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside).
struct Frustum {
  std::array<glm::vec4, 6> planes{};
};
Frustum frustumFromMatrix(const glm::mat4& viewProjection);
Frustum cameraFrustum(const Camera& cam, float aspect);
bool sphereVisible(const Frustum& f, glm::vec3 center, float radius);

}  // namespace gw::render
