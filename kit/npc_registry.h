// NPCRegistry: on the object scene::kNpcManager, the list of living NPC controllers (`Npcs`) and the
// target search they share.
//
// FindClosestTarget picks, among the registered NPCs other than the caller lying nearer than
// `distance`, the nearest of a hostile faction. The player is taken instead when the caller hunts
// the player, or when the caller's faction is not 1 and the player is nearer than that NPC and
// within the noticing distance: `distance` if the caller heard the player, else distance x
// sneakRangeMod while the player crouches, x sneakRangeMod x 0.75 while prone. The choice is
// handed to the caller's takeTarget; when nothing is found nothing changes.
//
// The search walks a uniform grid of the registered NPCs, rebuilt at most once a frame (and after
// a registration change), ring by ring outwards from the caller, so a search costs what lies near
// the caller rather than the whole horde. The grid's vectors are reused: no allocation once warm.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "kit/npc_agent.h"
#include "state/scene_names.h"

namespace kit {

class NPCRegistry : public gw::Behaviour {
  GW_COMPONENT(NPCRegistry, gw::Behaviour)

 public:
  NPCRegistry() = default;
  NPCRegistry(const NPCRegistry& o) : Behaviour(o), playerObj(o.playerObj), cellSize(o.cellSize) {}
  static void bind(gw::Binder<NPCRegistry>& b);

  // NPC controllers (components implementing NpcAgent).
  std::vector<gw::Ref<gw::Component>> Npcs;
  // The player; found by name (scene::kPlayer) when empty.
  gw::ObjectRef playerObj;
  // Grid cell side in metres.
  float cellSize = 8.0f;
  // Scaled time at which the scene (and so this manager) was made.
  double sceneStartTime = 0.0;

  void Register(gw::Component& npcAI);
  void Unregister(const gw::Component& npcAI);

  std::optional<TargetChoice> FindClosestTarget(gw::Object& NPC, NpcAgent& NpcAIcomponent, glm::vec3 myPos,
                                                float distance, int myFaction);

  // Noticing distance of the player for a caller searching within `distance`.
  static float noticeDistance(float distance, bool heardPlayer, bool crouched, bool prone,
                              float sneakRangeMod);

 private:
  struct Entry {
    glm::vec3 pos;
    std::int32_t cx, cz;
    gw::Component* component;  // valid for the frame the grid was built in
    NpcAgent* agent;
  };
  void awake() override;
  gw::Object* player();
  void rebuildGrid();
  std::uint32_t bucketOf(std::int32_t cx, std::int32_t cz) const;
  // Nearest hostile NPC strictly nearer than `distance`, or null.
  const Entry* nearestHostile(const gw::Component* self, glm::vec3 myPos, float distance, int myFaction);

  std::vector<Entry> entries_;  // grouped by bucket
  std::vector<Entry> sorted_;
  std::vector<std::uint32_t> bucketStart_;  // bucketStart_[b] .. bucketStart_[b + 1]
  std::vector<std::uint32_t> scratch_;
  std::uint32_t bucketMask_ = 0;
  std::int32_t minCx_ = 0, maxCx_ = 0, minCz_ = 0, maxCz_ = 0;
  std::uint64_t builtFrame_ = ~0ull;
  bool dirty_ = true;
};

}  // namespace kit
