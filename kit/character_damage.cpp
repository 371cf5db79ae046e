#include "kit/character_damage.h"

#include "engine/core/world.h"
#include "game/state/PlayerPref.h"
#include "kit/by_name.h"
#include "kit/npc_agent.h"
#include "kit/npc_registry.h"
#include "kit/npc_spawner.h"

namespace kit {

void CharacterDamage::bind(gw::Binder<CharacterDamage>& b) {
  b.field("hitPoints", &CharacterDamage::hitPoints);
  b.field("initialHitPoints", &CharacterDamage::initialHitPoints);
  b.field("bodies", &CharacterDamage::bodies);
  b.field("ragdollActive", &CharacterDamage::ragdollActive);
  b.field("removeBody", &CharacterDamage::removeBody);
  b.field("bodyStayTime", &CharacterDamage::bodyStayTime);
  b.field("AIComponent", &CharacterDamage::AIComponent);
  b.field("spawner", &CharacterDamage::spawner);
  b.op("ApplyDamage", &CharacterDamage::applyDamageOp);
  b.op("Die", &CharacterDamage::Die);
}

void CharacterDamage::awake() {
  if (initialHitPoints <= 0.0f) initialHitPoints = hitPoints;
  if (!AIComponent) {
    for (auto& c : object().components())
      if (dynamic_cast<NpcAgent*>(c.get())) {
        AIComponent = gw::Ref<gw::Component>(c.get());
        break;
      }
  }
}

void CharacterDamage::onEnable() { mission_.connect(world()); }

void CharacterDamage::ApplyDamage(float damage, glm::vec3 /*attackDir*/, glm::vec3 /*attackerPos*/,
                                  gw::ObjectRef attacker, bool isPlayer, bool isExplosion) {
  if (hitPoints <= 0.0f) return;
  if (auto* agent = dynamic_cast<NpcAgent*>(AIComponent.get()))
    agent->npcDamaged(attacker, isPlayer, isExplosion, hitPoints);
  hitPoints -= damage;
  if (hitPoints <= 0.0f) {
    hitPoints = 0.0f;
    Die();
  }
}

void CharacterDamage::Die() {
  if (died_) return;
  died_ = true;
  hitPoints = 0.0f;
  object().setName(kDeadBodyName);
  if (PlayerPref::is_apply_chang) {
    PlayerPref::KillEnemy += 1;
    mission_.call(&MissionHooks::KillEnemy);
  }
  callByName(object(), "Hostage", "Rescue_hostage");

  if (gw::Component* ai = AIComponent.get()) {
    if (gw::Object* mgr = world().find(kNpcManagerName))
      if (auto* reg = mgr->getComponent<NPCRegistry>()) reg->Unregister(*ai);
    if (auto* agent = dynamic_cast<NpcAgent*>(ai)) agent->npcDied();
    if (auto* b = dynamic_cast<gw::Behaviour*>(ai)) b->stopAllRoutines();
  }
  if (gw::Object* s = spawner.get())
    if (auto* sp = s->getComponent<NPCSpawner>()) sp->UnregisterSpawnedNPC(object());
  if (removeBody) world().destroy(object(), bodyStayTime);
}

}  // namespace kit
