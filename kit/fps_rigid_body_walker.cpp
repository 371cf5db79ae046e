#include "kit/fps_rigid_body_walker.h"

namespace kit {

void FPSRigidBodyWalker::bind(gw::Binder<FPSRigidBodyWalker>& b) {
  b.field("capsule", &FPSRigidBodyWalker::capsule);
  b.field("crouched", &FPSRigidBodyWalker::crouched);
  b.field("prone", &FPSRigidBodyWalker::prone);
  b.field("sprintActive", &FPSRigidBodyWalker::sprintActive);
  b.field("leanAmt", &FPSRigidBodyWalker::leanAmt);
  b.field("leanObj", &FPSRigidBodyWalker::leanObj);
  b.field("leanCol", &FPSRigidBodyWalker::leanCol);
  b.field("dropTime", &FPSRigidBodyWalker::dropTime);
  b.field("walkSpeed", &FPSRigidBodyWalker::walkSpeed);
  b.field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed);
}

float FPSRigidBodyWalker::currentSpeed() const {
  if (prone) return walkSpeed * proneSpeedFactor;
  if (crouched) return walkSpeed * crouchSpeedFactor;
  return sprintActive ? sprintSpeed : walkSpeed;
}

}  // namespace kit
