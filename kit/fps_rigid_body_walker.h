// FPSRigidBodyWalker: the player's movement state that the NPCs read (stance, sprint, lean, fall)
// and, with a CharacterController on the player, the walk itself.
#pragma once
#include "engine/core/behaviour.h"

namespace kit {

class FPSRigidBodyWalker : public gw::Behaviour {
  GW_COMPONENT(FPSRigidBodyWalker, gw::Behaviour)

 public:
  static void bind(gw::Binder<FPSRigidBodyWalker>& b);

  // Height of the player's capsule while standing; the NPCs aim at a quarter of it.
  float capsule = 2.0f;
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  float leanAmt = 0.0f;
  gw::ObjectRef leanObj;
  gw::ObjectRef leanCol;
  // Scaled time at which the player last left the ground (-1: on the ground).
  float dropTime = -1.0f;
  float walkSpeed = 4.0f;
  float sprintSpeed = 7.0f;
  float crouchSpeedFactor = 0.55f;
  float proneSpeedFactor = 0.3f;

  // Movement speed for the current stance and sprint.
  float currentSpeed() const;
};

}  // namespace kit
