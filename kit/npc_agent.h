// What the kit needs from an NPC's behaviour controller (the game's `AI`): its faction and senses
// for the registry's target search, the target it is told to take, what the attack component
// strikes at, and the calls of the spawner and the damage component. The controller implements it
// on the same component.
#pragma once
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace kit {

class NpcAgent;

// A target chosen by NPCRegistry::FindClosestTarget.
struct TargetChoice {
  bool isPlayer = false;
  gw::ObjectRef target;             // the player, or the NPC's object
  gw::Ref<gw::Component> targetAI;  // the NPC's controller; empty for the player
  float targetEyeHeight = 0.0f;
  glm::vec3 lastVisibleTargetPosition{0.0f};  // set for an NPC only
};

class NpcAgent {
 public:
  virtual ~NpcAgent() = default;
  virtual int npcFaction() const = 0;
  virtual float npcEyeHeight() const = 0;
  virtual bool npcHuntsPlayer() const { return false; }
  virtual bool npcHeardPlayer() const { return false; }
  virtual float npcSneakRangeMod() const { return 0.4f; }
  virtual void takeTarget(const TargetChoice& choice) = 0;
  // Every hit the living NPC takes, before its hit points drop (hpBefore of initialHp).
  virtual void npcDamaged(gw::ObjectRef /*attacker*/, bool /*fromPlayer*/, bool /*explosion*/,
                          float /*hpBefore*/, float /*initialHp*/) {}
  // Death: the controller stops its agent and routines.
  virtual void npcDied() {}
  // The spawner made this NPC: it marks itself spawned and wakes (the game's SpawnNPC).
  virtual void npcSpawned() {}
  // The spawner's order right after npcSpawned.
  virtual void GoToPosition(glm::vec3 /*position*/, bool /*runToPos*/) {}
  // The player used this NPC (pressed use while looking at it): the game's CommandNPC.
  virtual void npcCommanded() {}

  // What the attack component strikes at: true while the target is the player, the player's lean
  // point or an NPC whose controller is enabled. `from` is the controller's eye, `aim` the point.
  virtual bool npcStrikeLine(glm::vec3& /*from*/, glm::vec3& /*aim*/, gw::ObjectRef& /*target*/) const {
    return false;
  }
  // The player stands behind this NPC (its last sight test said so): a melee stab counts 32 x.
  virtual bool npcPlayerIsBehind() const { return false; }
  // Cuts the NPC's voice (death).
  virtual void npcStopVoice() {}
  // Plays a state on the animator of the NPC's model (the death animation); false without one.
  virtual bool npcPlayAnimation(std::string_view /*state*/) { return false; }
};

// The controller among the object's own components; null when it has none.
inline NpcAgent* npcAgentOf(const gw::Object& o) {
  for (auto& c : o.components())
    if (auto* agent = dynamic_cast<NpcAgent*>(c.get())) return agent;
  return nullptr;
}

// Factions: 1 the player's side; 2 and 3 hostile to the player and to each other.
constexpr bool hostileFactions(int a, int b) { return a != b && a >= 1 && a <= 3 && b >= 1 && b <= 3; }

}  // namespace kit
