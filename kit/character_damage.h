// CharacterDamage: an NPC's hit points and death.
//
// Rules:
// - At 0 hit points hits are ignored, so a body dies (and is counted) once.
// - Every hit on the living NPC is passed to its controller (NpcAgent::npcDamaged) before the
//   hit points drop.
// - Death: the object is renamed "Deadbody"; while PlayerPref::is_apply_chang, KillEnemy +1 and
//   the KillEnemy() hook; a Hostage on the object is rescued (Rescue_hostage by name); the NPC
//   leaves the registry and its spawner; its controller stops (npcDied). With removeBody the body
//   is destroyed bodyStayTime seconds later.
#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "kit/mission_hooks.h"

namespace kit {

inline constexpr const char* kDeadBodyName = "Deadbody";

class CharacterDamage : public gw::Behaviour {
  GW_COMPONENT(CharacterDamage, gw::Behaviour)

 public:
  static void bind(gw::Binder<CharacterDamage>& b);

  float hitPoints = 100.0f;
  float initialHitPoints = 0.0f;  // taken from hitPoints when created
  std::vector<gw::ObjectRef> bodies;  // ragdoll parts
  bool ragdollActive = false;
  bool removeBody = true;
  float bodyStayTime = 15.0f;
  // The NPC's controller; found on the object when empty.
  gw::Ref<gw::Component> AIComponent;
  // The spawner that made this NPC, if any.
  gw::ObjectRef spawner;

  void ApplyDamage(float damage, glm::vec3 attackDir = {0, 0, 0}, glm::vec3 attackerPos = {0, 0, 0},
                   gw::ObjectRef attacker = {}, bool isPlayer = false, bool isExplosion = false);
  void Die();
  bool dead() const { return hitPoints <= 0.0f; }

 protected:
  void awake() override;
  void onEnable() override;

 private:
  void applyDamageOp(float damage) { ApplyDamage(damage); }
  MissionLink mission_;
  bool died_ = false;
};

}  // namespace kit
