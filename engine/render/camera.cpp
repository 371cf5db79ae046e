/*
 * Turns a camera's pose and lens values into matrices, viewport points and culling planes. Nothing
 * is cached: matrices are rebuilt on each call. Projection times view yields world-space planes,
 * which sphereVisible then tests.
 */
#include "engine/render/camera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace gw::render {

glm::mat4 viewMatrix(const Camera& cam) {
  // The conjugate is the inverse only for a unit quaternion, so cam.rotation must be normalized.
  return glm::mat4_cast(glm::conjugate(cam.rotation)) * glm::translate(glm::mat4(1.0f), -cam.position);
}

glm::mat4 projectionMatrix(const Camera& cam, float aspect) {
  return glm::perspective(glm::radians(cam.fieldOfView), aspect > 0.0f ? aspect : 1.0f, cam.nearPlane,
                          cam.farPlane);
}

glm::quat lookRotation(glm::vec3 eye, glm::vec3 target) {
  glm::vec3 dir = target - eye;
  if (glm::dot(dir, dir) < 1e-12f) return glm::quat(1, 0, 0, 0);
  dir = glm::normalize(dir);
  // A near-vertical direction is almost parallel to Y, which would leave the cross product
  // degenerate.
  const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAt(dir, up);
}

glm::vec3 worldToViewport(const Camera& cam, float aspect, glm::vec3 world) {
  const glm::vec4 viewPos = viewMatrix(cam) * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix(cam, aspect) * viewPos;
  const float depth = -viewPos.z;
  if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, depth};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Maps -1..1 to 0..1, so 0.5 becomes 0.75. Behind the camera depth is negative and x, y come out
  // mirrored.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Frustum frustumFromMatrix(const glm::mat4& m) {
  // Gribb-Hartmann: rows of the combined matrix give the planes.
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  f.planes[0] = row(3) + row(0);
  f.planes[1] = row(3) - row(0);
  f.planes[2] = row(3) + row(1);
  f.planes[3] = row(3) - row(1);
  f.planes[4] = row(3) + row(2);
  f.planes[5] = row(3) - row(2);
  // Unit normals make the plane equation a true distance, comparable with a radius.
  for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

Frustum cameraFrustum(const Camera& cam, float aspect) {
  return frustumFromMatrix(projectionMatrix(cam, aspect) * viewMatrix(cam));
}

bool sphereVisible(const Frustum& f, glm::vec3 center, float radius) {
  // Conservative: a sphere outside near a corner can still pass.
  for (const glm::vec4& p : f.planes)
    if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
  return true;
}

}  // namespace gw::render
