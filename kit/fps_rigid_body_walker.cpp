#include "kit/fps_rigid_body_walker.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "kit/fps_player.h"
#include "kit/input_control.h"
#include "kit/player_layers.h"
#include "kit/sound.h"
#include "state/ControlSettings.h"
#include "state/scene_names.h"

namespace kit {

namespace phys = gw::physics;

void FPSRigidBodyWalker::bind(gw::Binder<FPSRigidBodyWalker>& b) {
  b.field("capsule", &FPSRigidBodyWalker::capsule);
  b.field("standingHeight", &FPSRigidBodyWalker::standingHeight);
  b.field("crouchHeight", &FPSRigidBodyWalker::crouchHeight);
  b.field("proneHeight", &FPSRigidBodyWalker::proneHeight);
  b.field("crouched", &FPSRigidBodyWalker::crouched);
  b.field("prone", &FPSRigidBodyWalker::prone);
  b.field("sprintActive", &FPSRigidBodyWalker::sprintActive);
  b.field("leanAmt", &FPSRigidBodyWalker::leanAmt);
  b.field("leanObj", &FPSRigidBodyWalker::leanObj);
  b.field("leanCol", &FPSRigidBodyWalker::leanCol);
  b.field("dropTime", &FPSRigidBodyWalker::dropTime);
  b.field("walkSpeed", &FPSRigidBodyWalker::walkSpeed);
  b.field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed);
  b.field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed);
  b.field("gravity", &FPSRigidBodyWalker::gravity);
  b.field("cameraObj", &FPSRigidBodyWalker::cameraObj);
  b.op("Crouch", &FPSRigidBodyWalker::toggleCrouch);
  b.op("Prone", &FPSRigidBodyWalker::toggleProne);
  b.op("Jump", &FPSRigidBodyWalker::Jump);
}

float FPSRigidBodyWalker::currentSpeed() const {
  if (prone) return walkSpeed * proneSpeedFactor;
  if (crouched) return walkSpeed * crouchSpeedFactor;
  return sprintActive ? sprintSpeed : walkSpeed;
}

float FPSRigidBodyWalker::moveFactor() const {
  const float h = glm::length(glm::vec3(velocity_.x, 0.0f, velocity_.z));
  return std::clamp(h / std::max(0.1f, walkSpeed), 0.0f, 1.5f);
}

phys::CharacterController* FPSRigidBodyWalker::controller() const {
  return object().getComponent<phys::CharacterController>();
}

void FPSRigidBodyWalker::start() {
  if (!cameraObj) cameraObj = gw::ObjectRef(object().findChild(scene::kFpsCamera));
  if (auto* cc = controller()) capsule = cc->height;
}

bool FPSRigidBodyWalker::fits(float h) const {
  auto* cc = controller();
  auto* service = world().service<phys::PhysicsService>();
  if (!cc || !service || h <= capsule) return true;
  // Sweep the present capsule up by the extra height: anything in the way means no room.
  const glm::vec3 c = object().transform().position() + cc->center;
  const phys::QueryFilter filter{cc->layerMask, false, cc->colliderId()};
  const float rise = h - capsule;
  return !service->world().capsuleCast(c, cc->radius, capsule, {1, 0, 0, 0}, {0, 1, 0}, rise + cc->skinWidth,
                                       filter);
}

bool FPSRigidBodyWalker::setHeight(float h) {
  if (std::abs(h - capsule) < 1e-4f) return true;
  if (!fits(h)) return false;
  auto* cc = controller();
  const glm::vec3 p = object().transform().position();
  object().transform().setPosition(p + glm::vec3(0.0f, (h - capsule) * 0.5f, 0.0f));
  eyeHeight_ -= (h - capsule) * 0.5f;  // the body jumps to the new height, the eye eases after it
  capsule = h;
  if (cc) {
    cc->height = h;
    cc->sync();
  }
  return true;
}

bool FPSRigidBodyWalker::Crouch() {
  if (!setHeight(crouchHeight)) return false;
  crouched = true;
  prone = false;
  sprintActive = false;
  return true;
}

bool FPSRigidBodyWalker::Prone() {
  if (!setHeight(proneHeight)) return false;
  prone = true;
  crouched = false;
  sprintActive = false;
  return true;
}

bool FPSRigidBodyWalker::Stand() {
  if (!setHeight(standingHeight)) {
    // From prone with a low ceiling, crouching may still fit.
    if (prone) Crouch();
    return false;
  }
  crouched = prone = false;
  return true;
}

void FPSRigidBodyWalker::Jump() {
  if (crouched || prone) {
    Stand();
    return;
  }
  if (!grounded_) return;
  velocity_.y = jumpSpeed;
  grounded_ = false;
}

void FPSRigidBodyWalker::update() {
  const float dt = time().deltaTime;
  auto* cc = controller();
  if (dt <= 0.0f || !cc) return;
  InputFrame in;
  if (auto* ic = object().getComponent<InputControl>()) in = ic->frameInput();

  // Toggle: each press crouches or stands; hold: crouched while the action is held.
  if (ControlSettings::crouchToggle) {
    if (in.crouchPressed) toggleCrouch();
  } else {
    if (in.crouchPressed && !crouched) Crouch();
    if (in.crouchReleased && crouched) Stand();
  }
  if (in.pronePressed) toggleProne();
  if (in.jumpPressed) Jump();
  // Sprinting is forward running on one's feet; asking for it gets a crouching player up.
  const bool wantsSprint = in.sprint && in.move.y > 0.3f;
  if (wantsSprint && (crouched || prone)) Stand();
  sprintActive = wantsSprint && !crouched && !prone;

  // Horizontal velocity eases towards what the stick asks for, slower in the air.
  // The body only yaws, so its forward is level; the fallback covers a body tipped by hand.
  glm::vec3 fwd = object().transform().forward();
  fwd.y = 0.0f;
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 right(-fwd.z, 0.0f, fwd.x);
  const glm::vec3 wish = (right * in.move.x + fwd * in.move.y) * currentSpeed();
  glm::vec3 horiz(velocity_.x, 0.0f, velocity_.z);
  const glm::vec3 diff = wish - horiz;
  const float maxStep = (grounded_ ? groundAcceleration : airAcceleration) * dt;
  const float dl = glm::length(diff);
  horiz += dl > maxStep ? diff * (maxStep / dl) : diff;

  velocity_.y -= gravity * dt;
  if (grounded_ && velocity_.y < -2.0f) velocity_.y = -2.0f;  // stay pressed onto the ground
  const glm::vec3 before = object().transform().position();
  const unsigned flags = cc->move(glm::vec3(horiz.x, velocity_.y, horiz.z) * dt);
  const glm::vec3 moved = (object().transform().position() - before) / dt;

  const float fallSpeed = -velocity_.y;
  grounded_ = flags & phys::kCollidedBelow;
  if ((flags & phys::kCollidedAbove) && velocity_.y > 0.0f) velocity_.y = 0.0f;
  if (grounded_ && velocity_.y < 0.0f) velocity_.y = -0.5f;
  // What the world let us do is the new horizontal speed: walking into a wall stops us.
  velocity_.x = moved.x;
  velocity_.z = moved.z;
  if (grounded_ && !wasGrounded_) {
    dropTime = static_cast<float>(time().time);
    // A hard landing dips the view and is heard.
    if (fallSpeed > 4.0f) {
      landDip_ = std::min(0.18f, fallSpeed * 0.015f);
      footstep_ = footstep_ % 4 + 1;
      playSound(object(), footstepSound + std::to_string(footstep_));
    }
  }
  wasGrounded_ = grounded_;

  // Lean: towards the side asked, never through a wall.
  float leanTarget =
      sprintActive ? 0.0f : (in.leanRight ? leanDistance : 0.0f) - (in.leanLeft ? leanDistance : 0.0f);
  if (leanTarget != 0.0f) {
    const glm::vec3 head =
        object().transform().position() + glm::vec3(0.0f, capsule * 0.5f - eyeBelowTop, 0.0f);
    const glm::vec3 side = leanTarget > 0 ? right : -right;
    if (auto hit = phys::raycast(world(), head, side, std::abs(leanTarget) + 0.25f, kPlayerBlockMask, false))
      leanTarget = std::copysign(std::max(0.0f, hit->distance - 0.25f), leanTarget);
  }
  const float ls = leanSpeed * dt;
  leanAmt += std::clamp(leanTarget - leanAmt, -ls, ls);

  // Bob and footsteps follow the distance walked on the ground.
  if (grounded_) {
    const float speed = glm::length(glm::vec2(moved.x, moved.z));
    const float before2 = bobPhase_;
    bobPhase_ += speed * dt * 2.4f;
    if (std::floor(bobPhase_ / 3.14159265f) != std::floor(before2 / 3.14159265f) && speed > 0.5f && !prone) {
      footstep_ = footstep_ % 4 + 1;
      playSound(object(), footstepSound + std::to_string(footstep_));
    }
  }
  placeCamera(dt);
}

void FPSRigidBodyWalker::placeCamera(float dt) {
  gw::Object* cam = cameraObj.get();
  if (!cam) return;
  // A dead player's view sinks to the ground and rolls over.
  auto* body = object().getComponent<FPSPlayer>();
  const bool down = body && body->dead();
  const float targetEye = down ? 0.3f - capsule * 0.5f : capsule * 0.5f - eyeBelowTop;
  if (!initialised_) eyeHeight_ = targetEye;
  initialised_ = true;
  eyeHeight_ += (targetEye - eyeHeight_) * std::min(1.0f, dt * (down ? 3.0f : 10.0f));
  const float bob = grounded_ ? std::sin(bobPhase_ * 2.0f) * bobAmount * std::min(1.0f, moveFactor()) : 0.0f;
  landDip_ = std::max(0.0f, landDip_ - dt * 0.6f);
  cam->transform().localPosition = {leanAmt, eyeHeight_ + bob - landDip_, 0.0f};
  const float leanRoll = leanDistance > 0 ? -leanAmt / leanDistance * 12.0f : 0.0f;
  deathRoll_ += ((down ? 35.0f : 0.0f) - deathRoll_) * std::min(1.0f, dt * 3.0f);
  cam->transform().setLocalEulerAngles({0.0f, 0.0f, leanRoll + deathRoll_});
}

}  // namespace kit
