// Small builders shared by the physics tests.
#pragma once
#include "engine/physics/physics_world.h"
#include "tests/physics/test_layers.h"

namespace gw::physics::test {

inline ColliderDesc boxAt(glm::vec3 pos, glm::vec3 half, int layer = 0, std::uint64_t user = 0) {
  ColliderDesc d;
  d.shape = Shape::box(half);
  d.pose.position = pos;
  d.layer = layer;
  d.userId = user;
  return d;
}

inline ColliderDesc sphereAt(glm::vec3 pos, float r, Motion motion = Motion::Static, int layer = 0) {
  ColliderDesc d;
  d.shape = Shape::sphere(r);
  d.motion = motion;
  d.pose.position = pos;
  d.layer = layer;
  return d;
}

inline ColliderDesc capsuleAt(glm::vec3 pos, float r, float h, Motion motion = Motion::Kinematic,
                              int layer = 0) {
  ColliderDesc d;
  d.shape = Shape::capsule(r, h);
  d.motion = motion;
  d.pose.position = pos;
  d.layer = layer;
  return d;
}

// Steps in frames of one fixed step, so no time is dropped by the substep cap.
inline void stepFor(PhysicsWorld& w, float seconds) {
  for (float t = 0; t < seconds - 1e-4f; t += w.fixedStep()) w.step(w.fixedStep());
}

// A 40 x 40 floor whose top face is y = 0.
inline ColliderId addFloor(PhysicsWorld& w) { return w.create(boxAt({0, -0.5f, 0}, {20, 0.5f, 20})); }

}  // namespace gw::physics::test
