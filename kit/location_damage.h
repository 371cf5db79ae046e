// LocationDamage: one hit zone of an NPC (head, torso, limb) passing hits to the NPC's
// CharacterDamage: a player's hit scaled by damageMultiplier, anyone else's unchanged.
//
// Rules:
// - The zone reaches its NPC through AIComponent (the controller, found in the parents when
//   empty) and that controller's CharacterDamage. Without them a hit logs one line and does no
//   damage.
// - After a player hit that leaves the NPC dead: the head-shot sound plays once per zone
//   (headShotState), with a chance of slow motion; then SaveTotalHeadShoot(ShotArea) is reported
//   when the manager is known, on every such hit, so a dead body's zone reports again while the
//   kill is counted once by CharacterDamage.
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/physics/components.h"
#include "kit/mission_hooks.h"

namespace kit {

class CharacterDamage;

inline constexpr const char* kZoneWithoutController =
    "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script "
    "component, please set reference in inspector.";

class LocationDamage : public gw::Behaviour {
  GW_COMPONENT(LocationDamage, gw::Behaviour)

 public:
  static void bind(gw::Binder<LocationDamage>& b);

  float damageMultiplier = 1.0f;
  float damageForce = 2.75f;
  std::string headShot;        // the head-shot clip, or empty
  bool headShotState = false;  // the head-shot sound has played
  float sloMoKillChance = 0.0f;
  float sloMoTime = 0.9f;
  std::string ShotArea;                // the zone's name for the statistics ("HeadShot" for a head)
  gw::Ref<gw::Component> AIComponent;  // the NPC's controller
  gw::Ref<gw::physics::RigidBody> thisRigidBody;  // this zone's body, found on the object
  gw::Ref<gw::Component> Ob_GPmanaer;             // the mission manager while is_apply_chang

  void ApplyDamage(float damage, glm::vec3 attackDir = {0, 0, 0}, glm::vec3 attackerPos = {0, 0, 0},
                   gw::ObjectRef attacker = {}, bool isPlayer = false, bool isExplosion = false);

 protected:
  void onEnable() override;

 private:
  void applyDamageOp(float damage) { ApplyDamage(damage, {}, {}, {}, true); }
  void findController();
  MissionLink mission_;
};

}  // namespace kit
