/*
 * Creates NPCs from a template, on call or on a timer, and tracks them in NPCs. Both ways go
 * through SpawnNPC, which checks the budget, counts the spawn in PlayerPref and sends the newcomer
 * towards the player. The timer also needs activeCount to be below maxActiveNpcs.
 */
#include "kit/npc_spawner.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "kit/by_name.h"
#include "kit/character_damage.h"
#include "kit/npc_agent.h"
#include "kit/npc_registry.h"
#include "state/PlayerPref.h"

namespace kit {

void NPCSpawner::bind(gw::Binder<NPCSpawner>& b) {
  b.field("spawnDelay", &NPCSpawner::spawnDelay);
  b.field("maxActiveNpcs", &NPCSpawner::maxActiveNpcs);
  b.field("NPCs", &NPCSpawner::NPCs);
  b.op("SpawnNPC", &NPCSpawner::spawnOp);
}

// With TotalEnemy at 10, spawns pass while the counter is below 9, so they stop once it reaches 9.
bool NPCSpawner::budgetAllows() {
  return PlayerPref::Total_Enemy_Instantitale < gw::saturatingSub(PlayerPref::TotalEnemy, 1);
}

// NPCs already being destroyed are not counted, even while their entries remain in the list.
int NPCSpawner::activeCount() const {
  return static_cast<int>(
      std::count_if(NPCs.begin(), NPCs.end(), [](const gw::ObjectRef& r) { return r && !r->destroying(); }));
}

void NPCSpawner::UnregisterSpawnedNPC(const gw::Object& npc) {
  std::erase_if(NPCs, [&](const gw::ObjectRef& r) { return !r || r.get() == &npc; });
}

gw::Object* NPCSpawner::SpawnNPC() {
  if (!budgetAllows()) return nullptr;
  if (!NPCPrefab) {
    gw::logLine("NPCSpawner \"" + object().name() + "\" has no NPC template");
    return nullptr;
  }
  gw::Object& npc =
      world().instantiate(NPCPrefab, object().transform().position(), object().transform().rotation());
  PlayerPref::Total_Enemy_Instantitale = gw::saturatingAdd(PlayerPref::Total_Enemy_Instantitale, 1);
  // Set by every successful spawn, so one made on call also restarts the automatic delay.
  lastSpawn_ = time().time;
  NPCs.push_back(npc.ref());
  // Its damage component hands it back to us when it dies.
  if (auto* cd = npc.getComponentInChildren<CharacterDamage>(true)) cd->spawner = object().ref();

  if (NpcAgent* agent = npcAgentOf(npc)) {
    agent->npcSpawned();
    if (gw::Object* player = world().find(scene::kPlayer))
      agent->GoToPosition(player->transform().position(), true);
  }
  return &npc;
}

// lastSpawn_ starts far in the past, so the first automatic spawn does not wait out spawnDelay.
void NPCSpawner::update() {
  if (spawnDelay <= 0.0f || activeCount() >= maxActiveNpcs) return;
  if (time().time - lastSpawn_ >= spawnDelay) SpawnNPC();
}

}  // namespace kit
