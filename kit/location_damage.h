// LocationDamage: one hit zone of an NPC (head, limb) passing hits, scaled by damageMultiplier, to
// the NPC's CharacterDamage. After a player hit, when the NPC is at 0 hit points, the zone
// reports SaveTotalHeadShoot(ShotArea) (e.g. "HeadShot"); the kill itself is counted only once,
// by CharacterDamage.
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "kit/mission_hooks.h"

namespace kit {

class CharacterDamage;

class LocationDamage : public gw::Behaviour {
  GW_COMPONENT(LocationDamage, gw::Behaviour)

 public:
  static void bind(gw::Binder<LocationDamage>& b);

  float damageMultiplier = 1.0f;
  bool headShot = false;
  std::string ShotArea;
  // The NPC's damage component; found in the parents when empty.
  gw::Ref<CharacterDamage> characterDamage;

  void ApplyDamage(float damage, glm::vec3 attackDir = {0, 0, 0}, glm::vec3 attackerPos = {0, 0, 0},
                   gw::ObjectRef attacker = {}, bool isPlayer = false, bool isExplosion = false);

 protected:
  void onEnable() override;

 private:
  void applyDamageOp(float damage) { ApplyDamage(damage, {}, {}, {}, true); }
  MissionLink mission_;
};

}  // namespace kit
