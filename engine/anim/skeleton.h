// Jointed figures the renderer draws as one capsule, sphere or box per joint: humanoids,
// four-legged animals (quadrupeds) and a figure of three stacked balls with stick arms and a hat.
// A figure stands on its root at the origin, y up, facing +z; its left side is +x.
#pragma once
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

namespace gw::anim {

enum class SkeletonKind { Humanoid, Quadruped, Stacked };

enum class BoneShape { Capsule, Sphere, Box };

struct JointDesc {
  std::string_view name;
  int parent;         // -1 for the root joint
  glm::vec3 offset;   // rest position in the parent joint's frame (the root's: figure space)
  glm::vec3 boneEnd;  // the drawn bone runs from the joint to this point of its own frame
  float radius;
  BoneShape shape;
  bool upperBody;  // driven by upper-body layers
};

namespace humanoid {
enum Joint : int {
  Pelvis,
  Spine,
  Chest,
  Neck,
  Head,
  UpperArmL,
  LowerArmL,
  HandL,
  UpperArmR,
  LowerArmR,
  HandR,
  UpperLegL,
  LowerLegL,
  FootL,
  UpperLegR,
  LowerLegR,
  FootR,
  Count
};
}

namespace quadruped {
enum Joint : int {
  Body,
  Neck,
  Head,
  Jaw,
  Tail,
  FrontUpperL,
  FrontLowerL,
  FrontUpperR,
  FrontLowerR,
  HindUpperL,
  HindLowerL,
  HindUpperR,
  HindLowerR,
  Count
};
}

namespace stacked {
enum Joint : int { Base, Middle, Head, ArmL, ArmR, Hat, Count };
}

// Joints in order: a parent always comes before its children.
std::span<const JointDesc> skeletonJoints(SkeletonKind kind);
int jointCount(SkeletonKind kind);
// Index of a joint by name, or -1.
int findJoint(SkeletonKind kind, std::string_view name);

}  // namespace gw::anim
