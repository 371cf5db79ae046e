// NPCRegistry: on the object "NPC Manager", the list of living NPC controllers (`Npcs`) and the
// target search they share.
//
// FindClosestTarget picks, among the registered NPCs other than the caller lying nearer than
// `distance`, the nearest of a hostile faction. The player is taken instead when the caller hunts
// the player, or when the caller's faction is not 1 and the player is nearer than that NPC and
// within the noticing distance: `distance` if the caller heard the player, else distance x
// sneakRangeMod while the player crouches, x sneakRangeMod x 0.75 while prone. The choice is
// handed to the caller's takeTarget; when nothing is found nothing changes.
#pragma once
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "kit/npc_agent.h"

namespace kit {

inline constexpr const char* kNpcManagerName = "NPC Manager";
inline constexpr const char* kPlayerName = "FPS Player";

class NPCRegistry : public gw::Behaviour {
  GW_COMPONENT(NPCRegistry, gw::Behaviour)

 public:
  static void bind(gw::Binder<NPCRegistry>& b);

  // NPC controllers (components implementing NpcAgent).
  std::vector<gw::Ref<gw::Component>> Npcs;
  // The player; found by name ("FPS Player") when empty.
  gw::ObjectRef playerObj;

  void Register(gw::Component& npcAI);
  void Unregister(const gw::Component& npcAI);

  std::optional<TargetChoice> FindClosestTarget(gw::Object& NPC, NpcAgent& NpcAIcomponent,
                                                glm::vec3 myPos, float distance, int myFaction);

  // Noticing distance of the player for a caller searching within `distance`.
  static float noticeDistance(float distance, bool heardPlayer, bool crouched, bool prone,
                              float sneakRangeMod);

 private:
  gw::Object* player();
};

}  // namespace kit
