/*
 * Builds, mixes and places poses. A pose starts from restPose, is cross-faded by blendPoses or
 * overlaid by blendOnto, and ends in jointTransforms, which chains the joints' local rotations and
 * offsets down from the root into world matrices. boneSegments runs that chain and reads each
 * bone's two ends from it. Joint data pairs with the skeleton table by index.
 */
#include "engine/anim/pose.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace gw::anim {
namespace {

// q and -q are the same rotation, so b is negated when the dot product is below zero; the blend
// then takes the shorter way round.
glm::quat slerpShort(const glm::quat& a, const glm::quat& b, float t) {
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  return glm::normalize(glm::slerp(a, glm::dot(a, b) < 0.0f ? -b : b, t));
}

const JointPose kIdentity{};

// Reads joints missing from a short list as unmoved, so a Pose with an empty list acts as the rest
// pose.
const JointPose& jointOf(const Pose& p, std::size_t i) {
  return i < p.joints.size() ? p.joints[i] : kIdentity;
}

}  // namespace

Pose restPose(SkeletonKind kind) {
  Pose p;
  p.kind = kind;
  p.joints.resize(static_cast<std::size_t>(jointCount(kind)));
  return p;
}

Pose blendPoses(const Pose& a, const Pose& b, float t) {
  // The negated comparison also sends a NaN t to a.
  if (a.kind != b.kind || !(t > 0.0f)) return a;
  if (t >= 1.0f) return b;
  Pose out = restPose(a.kind);
  for (std::size_t i = 0; i < out.joints.size(); ++i) {
    const JointPose& ja = jointOf(a, i);
    const JointPose& jb = jointOf(b, i);
    out.joints[i].rotation = slerpShort(ja.rotation, jb.rotation, t);
    out.joints[i].offset = glm::mix(ja.offset, jb.offset, t);
  }
  out.rootOffset = glm::mix(a.rootOffset, b.rootOffset, t);
  out.rootRotation = slerpShort(a.rootRotation, b.rootRotation, t);
  return out;
}

void blendOnto(Pose& base, const Pose& over, float weight, LayerMask mask) {
  if (base.kind != over.kind || !(weight > 0.0f)) return;
  weight = std::min(weight, 1.0f);
  const auto joints = skeletonJoints(base.kind);
  // A default-made base has no joints; growing the list fills it with identity poses before it is
  // indexed.
  base.joints.resize(joints.size());
  for (std::size_t i = 0; i < joints.size(); ++i) {
    if (mask == LayerMask::UpperBody && !joints[i].upperBody) continue;
    const JointPose& o = jointOf(over, i);
    base.joints[i].rotation = slerpShort(base.joints[i].rotation, o.rotation, weight);
    base.joints[i].offset = glm::mix(base.joints[i].offset, o.offset, weight);
  }
  if (mask == LayerMask::FullBody) {
    base.rootOffset = glm::mix(base.rootOffset, over.rootOffset, weight);
    base.rootRotation = slerpShort(base.rootRotation, over.rootRotation, weight);
  }
}

std::vector<glm::mat4> jointTransforms(const Pose& pose, const glm::mat4& world) {
  const auto joints = skeletonJoints(pose.kind);
  std::vector<glm::mat4> out(joints.size());
  const glm::mat4 root =
      world * glm::translate(glm::mat4(1.0f), pose.rootOffset) * glm::mat4_cast(pose.rootRotation);
  for (std::size_t i = 0; i < joints.size(); ++i) {
    const JointDesc& d = joints[i];
    const JointPose& j = jointOf(pose, i);
    // The parent's matrix must already be filled in, so a skeleton table has to list parents
    // before their children.
    const glm::mat4& parent = d.parent < 0 ? root : out[static_cast<std::size_t>(d.parent)];
    // translate(offset) * rotation written as one matrix: one 4x4 product per joint, not two.
    glm::mat4 local = glm::mat4_cast(j.rotation);
    local[3] = glm::vec4(d.offset + j.offset, 1.0f);
    out[i] = parent * local;
  }
  return out;
}

std::vector<BoneSegment> boneSegments(const Pose& pose, const glm::mat4& world) {
  const auto joints = skeletonJoints(pose.kind);
  const std::vector<glm::mat4> m = jointTransforms(pose, world);
  // The length of the x axis stands for the whole scale: a world scaled by 2 turns radius 0.05
  // into 0.1.
  const float scale = glm::length(glm::vec3(world[0]));
  std::vector<BoneSegment> out(joints.size());
  for (std::size_t i = 0; i < joints.size(); ++i) {
    BoneSegment& s = out[i];
    s.joint = static_cast<int>(i);
    s.start = glm::vec3(m[i] * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    s.end = glm::vec3(m[i] * glm::vec4(joints[i].boneEnd, 1.0f));
    s.radius = joints[i].radius * scale;
    s.shape = joints[i].shape;
  }
  return out;
}

}  // namespace gw::anim
