#include "kit/shot.h"

#include "engine/physics/layers.h"
#include "engine/physics/physics_service.h"
#include "state/PlayerPref.h"
#include "kit/by_name.h"
#include "kit/character_damage.h"
#include "kit/location_damage.h"
#include "kit/player_layers.h"

namespace kit {
namespace {
// The character a hit zone belongs to: the nearest object up the tree that carries a Hostage
// (a mission's content holds its characters under one root), else the tree's root.
gw::Object& rootOf(gw::Object& o) {
  gw::Object* r = &o;
  for (gw::Object* p = &o; p; p = p->parent())
    if (p->getComponentByTypeName("Hostage")) return *p;
  while (r->parent()) r = r->parent();
  return *r;
}
}  // namespace

void dispatchPlayerShot(gw::Object& hit, const Shot& shot) {
  namespace L = kit::layer;
  if (hit.layer() == L::kNpcBody) {
    if (auto* cd = hit.getComponent<CharacterDamage>())
      cd->ApplyDamage(shot.damage, shot.direction, shot.origin, shot.shooter, true, false);
    if (auto* ld = hit.getComponent<LocationDamage>())
      ld->ApplyDamage(shot.damage, shot.direction, shot.origin, shot.shooter, true, false);
    callByName(rootOf(hit), "Hostage", "Die");
    const gw::Arg dmg = shot.damage;
    callByName(hit, "AI_For_Zombie", "ApplyDemange", dmg);
    callByName(hit, "HeadShoot", "HeadShotf", dmg);
    callByName(hit, "ComputerDestroy", "FireAtComputer");
  } else if (hit.layer() == L::kSuicideBomber) {
    callByName(hit, "Suicide", "Attack");
  }
}

void dispatchBlast(gw::Object& hit, const Shot& blast) {
  namespace L = kit::layer;
  if (hit.layer() == L::kPlayer) {
    PlayerPref::IsPickArmor = false;
  } else if (hit.layer() == L::kNpcBody) {
    if (auto* cd = hit.getComponent<CharacterDamage>())
      cd->ApplyDamage(blast.damage, blast.direction, blast.origin, blast.shooter, true, true);
    callByName(hit, "Sample", "applyDamage", gw::Arg(blast.damage));
  }
}

std::optional<gw::physics::RaycastHit> castShot(gw::World& world, glm::vec3 origin, glm::vec3 direction,
                                                float range) {
  auto* service = world.service<gw::physics::PhysicsService>();
  if (!service) return std::nullopt;
  auto hit = service->raycast(origin, direction, range, kPlayerBlockMask, false);
  if (!hit || !hit->object) return std::nullopt;
  return hit;
}

}  // namespace kit
