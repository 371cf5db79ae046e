// Poses of jointed figures: a local rotation and small offset per joint on top of the rest
// layout, plus a root offset and rotation (a fall pitches the whole figure about its feet).
// Also the world-space bones of a placed pose, for drawing and for hit-zone placement.
#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/controller.h"
#include "engine/anim/skeleton.h"

namespace gw::anim {

struct JointPose {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 offset{0.0f};
};

struct Pose {
  SkeletonKind kind = SkeletonKind::Humanoid;
  std::vector<JointPose> joints;  // one per joint of the kind, in skeleton order
  // The figure turns by rootRotation about its origin (its feet), then moves by rootOffset.
  glm::vec3 rootOffset{0.0f};
  glm::quat rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

Pose restPose(SkeletonKind kind);

// t = 0 gives a, t = 1 gives b. Poses of different kinds give a.
Pose blendPoses(const Pose& a, const Pose& b, float t);

// Moves `base` toward `over` by `weight`; an upper-body mask leaves the lower joints and the root.
void blendOnto(Pose& base, const Pose& over, float weight, LayerMask mask);

struct BoneSegment {
  int joint = 0;
  glm::vec3 start{0.0f};
  glm::vec3 end{0.0f};  // equals start for a sphere
  float radius = 0.0f;
  BoneShape shape = BoneShape::Capsule;
};

// World transform of every joint for a figure placed at `world` (uniform scale assumed).
std::vector<glm::mat4> jointTransforms(const Pose& pose, const glm::mat4& world);
std::vector<BoneSegment> boneSegments(const Pose& pose, const glm::mat4& world);

}  // namespace gw::anim
