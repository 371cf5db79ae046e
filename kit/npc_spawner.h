// NPCSpawner: creates NPCs from a template at its position, within the mission's enemy budget:
// a spawn happens only while PlayerPref::Total_Enemy_Instantitale < TotalEnemy - 1, and adds 1.
// The new NPC's controller is marked `spawned`, then told SpawnNPC() (by name) and
// GoToPosition(player position, true). Its CharacterDamage's `spawner` points back here, so its
// death frees its place among the maxActiveNpcs that automatic spawning keeps alive.
#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace kit {

class NPCSpawner : public gw::Behaviour {
  GW_COMPONENT(NPCSpawner, gw::Behaviour)

 public:
  static void bind(gw::Binder<NPCSpawner>& b);

  gw::Template NPCPrefab;
  // Seconds between automatic spawns while fewer than maxActiveNpcs live; 0 spawns only on call.
  float spawnDelay = 0.0f;
  int maxActiveNpcs = 4;
  std::vector<gw::ObjectRef> NPCs;

  // One spawn when the budget allows; the new NPC's object, or nullptr.
  gw::Object* SpawnNPC();
  void UnregisterSpawnedNPC(const gw::Object& npc);
  int activeCount() const;
  static bool budgetAllows();

 protected:
  void update() override;

 private:
  void spawnOp() { SpawnNPC(); }
  double lastSpawn_ = -1e9;
};

}  // namespace kit
