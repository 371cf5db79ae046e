/*
 * Finds what a shot reaches and passes its effect on. castShot() gives callers the target, and the
 * dispatch functions choose receivers by that object's layer, ignoring layers they have no branch
 * for. CharacterDamage and LocationDamage are called by type, the other receivers through
 * callByName().
 */
#include "kit/shot.h"

#include "engine/physics/layers.h"
#include "engine/physics/physics_service.h"
#include "kit/by_name.h"
#include "kit/character_damage.h"
#include "kit/location_damage.h"
#include "kit/player_layers.h"
#include "state/PlayerPref.h"

namespace kit {
namespace {
// The character a hit zone belongs to: the nearest object up the tree that carries a Hostage
// (a mission's content holds its characters under one root), else the tree's root.
gw::Object& rootOf(gw::Object& o) {
  gw::Object* r = &o;
  for (gw::Object* p = &o; p; p = p->parent())
    if (p->getComponentByTypeName(contract::kHostage)) return *p;
  while (r->parent()) r = r->parent();
  return *r;
}
}  // namespace

void dispatchPlayerShot(gw::Object& hit, const Shot& shot) {
  namespace L = kit::layer;
  if (hit.layer() == L::kNpcBody) {
    // The last argument is false for a bullet and true in dispatchBlast(), where the damage counts
    // as an explosion.
    if (auto* cd = hit.getComponent<CharacterDamage>())
      cd->ApplyDamage(shot.damage, shot.direction, shot.origin, shot.shooter, true, false);
    if (auto* ld = hit.getComponent<LocationDamage>())
      ld->ApplyDamage(shot.damage, shot.direction, shot.origin, shot.shooter, true, false);
    // Goes to the character's root, unlike the calls below, which go to the hit object itself.
    callByName(rootOf(hit), contract::kHostageShot);
    const gw::Arg dmg = shot.damage;
    callByName(hit, contract::kZombieDamage, dmg);
    callByName(hit, contract::kHeadShot, dmg);
    callByName(hit, contract::kComputerShot);
  } else if (hit.layer() == L::kSuicideBomber) {
    callByName(hit, contract::kBomberShot);
  }
}

void dispatchBlast(gw::Object& hit, const Shot& blast) {
  namespace L = kit::layer;
  if (hit.layer() == L::kPlayer) {
    PlayerPref::IsPickArmor = false;
  } else if (hit.layer() == L::kNpcBody) {
    if (auto* cd = hit.getComponent<CharacterDamage>())
      cd->ApplyDamage(blast.damage, blast.direction, blast.origin, blast.shooter, true, true);
    callByName(hit, contract::kBlastDamage, gw::Arg(blast.damage));
  }
}

std::optional<gw::physics::RaycastHit> castShot(gw::World& world, glm::vec3 origin, glm::vec3 direction,
                                                float range) {
  auto* service = world.service<gw::physics::PhysicsService>();
  if (!service) return std::nullopt;
  // Bullets and the auto-fire test both come through here, so they share one layer mask and agree
  // on what blocks the line.
  auto hit = service->raycast(origin, direction, range, kPlayerBlockMask, false);
  // A hit without a live object counts as a miss, so callers need to test only the optional.
  if (!hit || !hit->object) return std::nullopt;
  return hit;
}

}  // namespace kit
