/*
 * Holds the fixed rest layouts of the three figures and serves them by kind. A row gives a joint's
 * name, parent, offset from that parent, bone end in the joint's own frame, radius, shape and
 * whether an upper-body layer drives it. Parents are written as joint constants while poses and
 * matrices are indexed by row, so the row order must match those constants, with a parent above
 * its children. The offsets also place the feet: the humanoid's ankle is at 0.97 - 0.02 - 0.46 -
 * 0.44 = 0.05, the foot's own radius.
 */
#include "engine/anim/skeleton.h"

#include <array>

namespace gw::anim {
namespace {

using S = BoneShape;

// Proportions of a 1.85 m figure, slightly hunched, shoulders wide.
constexpr std::array<JointDesc, humanoid::Count> kHumanoid{{
    {"pelvis", -1, {0.0f, 0.97f, 0.0f}, {0.0f, 0.12f, 0.0f}, 0.14f, S::Capsule, false},
    {"spine", humanoid::Pelvis, {0.0f, 0.12f, 0.0f}, {0.0f, 0.22f, 0.0f}, 0.13f, S::Capsule, true},
    {"chest", humanoid::Spine, {0.0f, 0.22f, 0.0f}, {0.0f, 0.2f, 0.0f}, 0.17f, S::Capsule, true},
    {"neck", humanoid::Chest, {0.0f, 0.2f, 0.0f}, {0.0f, 0.08f, 0.0f}, 0.06f, S::Capsule, true},
    {"head", humanoid::Neck, {0.0f, 0.08f, 0.0f}, {0.0f, 0.16f, 0.02f}, 0.11f, S::Capsule, true},
    {"upper_arm_l", humanoid::Chest, {0.21f, 0.16f, 0.0f}, {0.0f, -0.3f, 0.0f}, 0.06f, S::Capsule, true},
    {"lower_arm_l", humanoid::UpperArmL, {0.0f, -0.3f, 0.0f}, {0.0f, -0.27f, 0.0f}, 0.05f, S::Capsule, true},
    {"hand_l", humanoid::LowerArmL, {0.0f, -0.27f, 0.0f}, {0.0f, -0.1f, 0.0f}, 0.045f, S::Capsule, true},
    {"upper_arm_r", humanoid::Chest, {-0.21f, 0.16f, 0.0f}, {0.0f, -0.3f, 0.0f}, 0.06f, S::Capsule, true},
    {"lower_arm_r", humanoid::UpperArmR, {0.0f, -0.3f, 0.0f}, {0.0f, -0.27f, 0.0f}, 0.05f, S::Capsule, true},
    {"hand_r", humanoid::LowerArmR, {0.0f, -0.27f, 0.0f}, {0.0f, -0.1f, 0.0f}, 0.045f, S::Capsule, true},
    {"upper_leg_l", humanoid::Pelvis, {0.1f, -0.02f, 0.0f}, {0.0f, -0.46f, 0.0f}, 0.08f, S::Capsule, false},
    {"lower_leg_l",
     humanoid::UpperLegL,
     {0.0f, -0.46f, 0.0f},
     {0.0f, -0.44f, 0.0f},
     0.065f,
     S::Capsule,
     false},
    {"foot_l", humanoid::LowerLegL, {0.0f, -0.44f, 0.0f}, {0.0f, 0.0f, 0.16f}, 0.05f, S::Box, false},
    {"upper_leg_r", humanoid::Pelvis, {-0.1f, -0.02f, 0.0f}, {0.0f, -0.46f, 0.0f}, 0.08f, S::Capsule, false},
    {"lower_leg_r",
     humanoid::UpperLegR,
     {0.0f, -0.46f, 0.0f},
     {0.0f, -0.44f, 0.0f},
     0.065f,
     S::Capsule,
     false},
    {"foot_r", humanoid::LowerLegR, {0.0f, -0.44f, 0.0f}, {0.0f, 0.0f, 0.16f}, 0.05f, S::Box, false},
}};

// A medium four-legged animal; the body joint sits over the hind legs and the body bone runs forward.
constexpr std::array<JointDesc, quadruped::Count> kQuadruped{{
    {"body", -1, {0.0f, 0.57f, -0.3f}, {0.0f, 0.0f, 0.6f}, 0.14f, S::Capsule, false},
    {"neck", quadruped::Body, {0.0f, 0.04f, 0.6f}, {0.0f, 0.16f, 0.1f}, 0.07f, S::Capsule, true},
    {"head", quadruped::Neck, {0.0f, 0.16f, 0.1f}, {0.0f, 0.0f, 0.2f}, 0.09f, S::Capsule, true},
    {"jaw", quadruped::Head, {0.0f, -0.05f, 0.03f}, {0.0f, 0.0f, 0.17f}, 0.04f, S::Capsule, true},
    {"tail", quadruped::Body, {0.0f, 0.05f, 0.0f}, {0.0f, 0.1f, -0.28f}, 0.03f, S::Capsule, true},
    {"front_upper_l",
     quadruped::Body,
     {0.1f, -0.04f, 0.55f},
     {0.0f, -0.25f, 0.0f},
     0.045f,
     S::Capsule,
     false},
    {"front_lower_l",
     quadruped::FrontUpperL,
     {0.0f, -0.25f, 0.0f},
     {0.0f, -0.245f, 0.0f},
     0.035f,
     S::Capsule,
     false},
    {"front_upper_r",
     quadruped::Body,
     {-0.1f, -0.04f, 0.55f},
     {0.0f, -0.25f, 0.0f},
     0.045f,
     S::Capsule,
     false},
    {"front_lower_r",
     quadruped::FrontUpperR,
     {0.0f, -0.25f, 0.0f},
     {0.0f, -0.245f, 0.0f},
     0.035f,
     S::Capsule,
     false},
    {"hind_upper_l", quadruped::Body, {0.1f, -0.04f, 0.05f}, {0.0f, -0.25f, 0.0f}, 0.05f, S::Capsule, false},
    {"hind_lower_l",
     quadruped::HindUpperL,
     {0.0f, -0.25f, 0.0f},
     {0.0f, -0.245f, 0.0f},
     0.035f,
     S::Capsule,
     false},
    {"hind_upper_r", quadruped::Body, {-0.1f, -0.04f, 0.05f}, {0.0f, -0.25f, 0.0f}, 0.05f, S::Capsule, false},
    {"hind_lower_r",
     quadruped::HindUpperR,
     {0.0f, -0.25f, 0.0f},
     {0.0f, -0.245f, 0.0f},
     0.035f,
     S::Capsule,
     false},
}};

// Three stacked spheres, stick arms and a box hat.
constexpr std::array<JointDesc, stacked::Count> kStacked{{
    {"base", -1, {0.0f, 0.34f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.34f, S::Sphere, false},
    {"middle", stacked::Base, {0.0f, 0.48f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.25f, S::Sphere, true},
    {"head", stacked::Middle, {0.0f, 0.36f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.17f, S::Sphere, true},
    {"arm_l", stacked::Middle, {0.2f, 0.05f, 0.0f}, {0.42f, 0.22f, 0.0f}, 0.025f, S::Capsule, true},
    {"arm_r", stacked::Middle, {-0.2f, 0.05f, 0.0f}, {-0.42f, 0.22f, 0.0f}, 0.025f, S::Capsule, true},
    {"hat", stacked::Head, {0.0f, 0.14f, 0.0f}, {0.0f, 0.2f, 0.0f}, 0.11f, S::Box, true},
}};

}  // namespace

// The tables are constants that last for the whole run, so the returned span stays valid and may
// be kept. Its length is the joint count restPose allocates, and its index is the one used in
// Pose::joints.
std::span<const JointDesc> skeletonJoints(SkeletonKind kind) {
  switch (kind) {
    case SkeletonKind::Humanoid:
      return kHumanoid;
    case SkeletonKind::Quadruped:
      // The legs end at 0.57 - 0.04 - 0.25 - 0.245 = 0.035, the lower leg's radius, so a change to
      // one length has to be made up in another.
      return kQuadruped;
    case SkeletonKind::Stacked:
      // The base sphere's height and radius are both 0.34, so it just touches the ground.
      return kStacked;
  }
  // A value outside the three kinds gets the humanoid table, so the span is not empty and
  // jointCount stays above zero.
  return kHumanoid;
}

int jointCount(SkeletonKind kind) { return static_cast<int>(skeletonJoints(kind).size()); }

// Compares names exactly, including case. The index holds only for the kind it was asked for:
// "head" is 4 in the humanoid and 2 in the other two figures.
int findJoint(SkeletonKind kind, std::string_view name) {
  const auto joints = skeletonJoints(kind);
  for (std::size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == name) return static_cast<int>(i);
  // No joint has this name; test for -1 before using the result as an index.
  return -1;
}

}  // namespace gw::anim
