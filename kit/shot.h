// What a player's shot or a blast does to the object it reaches. A shot on layer 13 (NPC bodies)
// calls, in this order: CharacterDamage, LocationDamage, the root's Hostage.Die(),
// AI_For_Zombie.ApplyDemange(damage), HeadShoot.HeadShotf(damage), ComputerDestroy.FireAtComputer();
// on layer 23 (suicide bombers) Suicide.Attack(). Game components are reached by type and
// operation name on the hit object, each only where it exists; damage is passed as a float.
#pragma once
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/physics/physics_service.h"

namespace kit {

struct Shot {
  float damage = 0.0f;
  glm::vec3 direction{0, 0, -1};
  glm::vec3 origin{0.0f};
  gw::ObjectRef shooter;
};

void dispatchPlayerShot(gw::Object& hit, const Shot& shot);
// A blast reaching `hit`: NPC bodies take the damage as an explosion and Sample.applyDamage(damage);
// reaching the player (layer 11) it takes the armor shield away.
void dispatchBlast(gw::Object& hit, const Shot& blast);

// The first collider a ray from `origin` along `direction` meets within `range`, on the layers the
// player's shots can hit (triggers excepted); none without physics.
std::optional<gw::physics::RaycastHit> castShot(gw::World& world, glm::vec3 origin, glm::vec3 direction,
                                                float range);

}  // namespace kit
