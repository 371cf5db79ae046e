/*
 * Fires an NPC's attack as a ray along the line its controller supplies, singly or in bursts.
 * Fire() makes the first strike and sets how many follow; update() spends those one by one. Both
 * wait on lastStrike_, which strike() stamps, so fireRate spaces all strikes alike.
 */
#include "kit/npc_attack.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_service.h"
#include "kit/character_damage.h"
#include "kit/fps_player.h"
#include "kit/location_damage.h"
#include "kit/npc_agent.h"
#include "kit/sound.h"

namespace kit {

void NPCAttack::bind(gw::Binder<NPCAttack>& b) {
  b.field("damage", &NPCAttack::damage);
  b.field("fireRate", &NPCAttack::fireRate);
  b.field("burstShots", &NPCAttack::burstShots);
  b.field("burstExtra", &NPCAttack::burstExtra);
  b.field("range", &NPCAttack::range);
  b.field("melee", &NPCAttack::melee);
  b.field("reloading", &NPCAttack::reloading);
  b.field("fireSound", &NPCAttack::fireSound);
  b.op("Fire", &NPCAttack::Fire);
}

void NPCAttack::Fire() {
  if (reloading || time().time - lastStrike_ < fireRate) return;
  if (!strike()) return;
  gw::logLine("fire");
  // The -1 accounts for the strike just made: burstShots 3 with no extra leaves 2 for update().
  burstLeft_ = burstShots + (burstExtra > 0 ? world().random().range(0, burstExtra + 1) : 0) - 1;
}

void NPCAttack::update() {
  if (burstLeft_ <= 0 || reloading || time().time - lastStrike_ < fireRate) return;
  --burstLeft_;
  // Losing the target ends the burst; the remaining shots aren't saved for later.
  if (!strike()) burstLeft_ = 0;
}

// True means a shot was made, even if it hit nothing; false means there was no controller or no
// line to strike along, and then the timer is untouched.
bool NPCAttack::strike() {
  NpcAgent* agent = nullptr;
  for (auto& c : object().components())
    if ((agent = dynamic_cast<NpcAgent*>(c.get()))) break;
  glm::vec3 from{0.0f}, aim{0.0f};
  gw::ObjectRef target;
  if (!agent || !agent->npcStrikeLine(from, aim, target)) return false;
  lastStrike_ = time().time;
  ++strikes_;
  playSound(object(), fireSound);
  auto* physics = world().service<gw::physics::PhysicsService>();
  glm::vec3 dir = aim - from;
  const float len = glm::length(dir);
  if (!physics || len < 1e-5f) return true;
  dir /= len;
  // Our own zones stand in the way of the ray; step past them.
  glm::vec3 origin = from;
  float left = range;
  // Each skip shortens the reach by what it used: with range 100, an own zone at 0.3 leaves 99.69
  // from a point just past it. After six own hits the shot ends without damage.
  for (int i = 0; i < 6 && left > 0.0f; ++i) {
    auto hit = physics->raycast(origin, dir, left, hitMask, false);
    if (!hit || !hit->object) return true;
    gw::Object& o = *hit->object;
    if (&o == &object() || o.isDescendantOf(object())) {
      const float step = hit->distance + 0.01f;
      origin += dir * step;
      left -= step;
      continue;
    }
    if (auto* player = o.getComponentInParent<FPSPlayer>()) {
      player->ApplyDamage(damage, object().ref(), melee);
    } else if (auto* zone = o.getComponent<LocationDamage>()) {
      zone->ApplyDamage(damage, dir, from, object().ref(), false, false);
    } else if (auto* cd = o.getComponentInParent<CharacterDamage>()) {
      cd->ApplyDamage(damage, dir, from, object().ref(), false, false);
    }
    return true;
  }
  return true;
}

}  // namespace kit
