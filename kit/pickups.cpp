#include "kit/pickups.h"

#include "engine/core/world.h"
#include "game/state/PlayerPref.h"
#include "kit/fps_player.h"
#include "kit/player_weapons.h"
#include "kit/sound.h"
#include "kit/weapon_behavior.h"

namespace kit {

void HealthPickup::bind(gw::Binder<HealthPickup>& b) {
  b.field("healAmount", &HealthPickup::healAmount);
  b.field("pickupSound", &HealthPickup::pickupSound);
  b.field("removeOnUse", &HealthPickup::removeOnUse);
}

bool HealthPickup::PickUpItem(gw::Object& player) {
  auto* p = player.getComponentInChildren<FPSPlayer>();
  if (!p || p->dead() || p->hitPoints >= p->maxHitPoints) return false;
  p->HealPlayer(healAmount);
  mission_.call(&MissionHooks::healthTextanimate);
  playSound(object(), pickupSound);
  if (removeOnUse) world().destroy(object());
  return true;
}

namespace {
// The player whose collider touched a pick-up, or null for anything else.
gw::Object* playerOf(gw::Component& collider) {
  auto* p = collider.object().getComponentInParent<FPSPlayer>();
  return p ? &p->object() : nullptr;
}
}  // namespace

void HealthPickup::onTriggerEnter(gw::Component& other) {
  if (gw::Object* p = playerOf(other)) PickUpItem(*p);
}

void AmmoPickup::onTriggerEnter(gw::Component& other) {
  if (gw::Object* p = playerOf(other)) PickUpItem(*p);
}

void AmmoPickup::bind(gw::Binder<AmmoPickup>& b) {
  b.field("pickupSound", &AmmoPickup::pickupSound);
  b.field("removeOnUse", &AmmoPickup::removeOnUse);
}

bool AmmoPickup::PickUpItem(gw::Object& player) {
  auto* weapons = player.getComponentInChildren<PlayerWeapons>(true);
  WeaponBehavior* w = weapons ? weapons->weapon(PlayerPref::CurrentGunIndex) : nullptr;
  if (!w) return false;
  w->fillAmmo();
  mission_.call(&MissionHooks::magzinefullanimation);
  playSound(object(), pickupSound);
  if (removeOnUse) world().destroy(object());
  return true;
}

}  // namespace kit
