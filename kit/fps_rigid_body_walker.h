// FPSRigidBodyWalker: the player's body on the physics character controller of its object: walk,
// sprint, crouch, prone, lean left and right, jump and fall, and the movement state the NPCs read
// (`capsule`, `crouched`, `prone`, `sprintActive`, `leanAmt`, `leanObj`, `leanCol`, `dropTime`).
//
// Rules:
// - The object's position is the capsule's centre; `capsule` is the current capsule height
//   (standingHeight, crouchHeight or proneHeight), so the NPCs' aim at a quarter of it above the
//   centre stays on the body in every stance. Changing stance keeps the feet where they are.
// - Getting up (to crouch or stand) happens only when the taller capsule fits: under a low beam
//   the player stays down.
// - Gravity is ours (the controller applies none); standing on ground keeps a small downward push
//   so the controller reports the ground every frame.
// - Leaning offsets and rolls the camera rig (scene::kFpsCamera) sideways by up to leanDistance, less
//   when a wall is closer; no lean while sprinting.
// - dropTime is the scaled time of the last landing (-1 before the first).
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "state/scene_names.h"

namespace gw::physics {
class CharacterController;
}

namespace kit {

class FPSRigidBodyWalker : public gw::Behaviour {
  GW_COMPONENT(FPSRigidBodyWalker, gw::Behaviour)

 public:
  static void bind(gw::Binder<FPSRigidBodyWalker>& b);

  float capsule = 2.0f;  // current height
  float standingHeight = 2.0f;
  float crouchHeight = 1.2f;
  float proneHeight = 0.6f;
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  float leanAmt = 0.0f;   // metres, negative to the left
  gw::ObjectRef leanObj;  // the head point NPCs aim at while the player leans
  gw::ObjectRef leanCol;  // its collider's object
  float dropTime = -1.0f;

  float walkSpeed = 4.0f;
  float sprintSpeed = 7.0f;
  float crouchSpeedFactor = 0.55f;
  float proneSpeedFactor = 0.3f;
  float jumpSpeed = 5.5f;
  float gravity = 18.0f;
  float groundAcceleration = 40.0f;
  float airAcceleration = 6.0f;
  float leanDistance = 0.45f;
  float leanSpeed = 3.0f;  // metres per second
  float eyeBelowTop = 0.15f;
  float bobAmount = 0.035f;
  // The camera rig the walker places (eye height, lean, bob); scene::kFpsCamera below this object
  // when empty.
  gw::ObjectRef cameraObj;
  std::string footstepSound = "Footstep";  // + 1..4

  // Movement speed for the current stance and sprint.
  float currentSpeed() const;
  bool grounded() const { return grounded_; }
  glm::vec3 velocity() const { return velocity_; }
  // 0 standing still .. 1 at full speed, for the weapon's spread and bob.
  float moveFactor() const;
  float bobPhase() const { return bobPhase_; }

  // Stance changes as the buttons ask for them; each is refused when there is no room.
  bool Crouch();
  bool Prone();
  bool Stand();
  void Jump();

 protected:
  void start() override;
  void update() override;

 private:
  void toggleCrouch() { crouched ? (void)Stand() : (void)Crouch(); }
  void toggleProne() { prone ? (void)Stand() : (void)Prone(); }
  gw::physics::CharacterController* controller() const;
  bool setHeight(float h);
  bool fits(float h) const;
  void placeCamera(float dt);

  glm::vec3 velocity_{0.0f};
  bool grounded_ = false;
  bool wasGrounded_ = false;
  float eyeHeight_ = 0.0f;  // smoothed, above the capsule centre
  bool initialised_ = false;
  float deathRoll_ = 0.0f;
  float landDip_ = 0.0f;
  float bobPhase_ = 0.0f;
  int footstep_ = 0;
};

}  // namespace kit
