/*
 * Lets the player collect health and ammunition. Touching the trigger leads to the same PickUpItem
 * as a direct call; each kind checks whether it can be used, applies its effect, notifies the
 * mission and finishes with taken().
 */
#include "kit/pickups.h"

#include "engine/core/world.h"
#include "kit/fps_player.h"
#include "kit/player_weapons.h"
#include "kit/sound.h"
#include "kit/weapon_behavior.h"
#include "state/PlayerPref.h"

namespace kit {

void Pickup::bind(gw::Binder<Pickup>& b) {
  b.field("pickupSound", &Pickup::pickupSound);
  b.field("removeOnUse", &Pickup::removeOnUse);
}

namespace {
// The player whose collider touched a pick-up, or null for anything else.
gw::Object* playerOf(gw::Component& collider) {
  // Searching upwards lets a collider on a child of the player count as the player.
  auto* p = collider.object().getComponentInParent<FPSPlayer>();
  return p ? &p->object() : nullptr;
}
}  // namespace

void Pickup::onTriggerEnter(gw::Component& other) {
  if (gw::Object* p = playerOf(other)) PickUpItem(*p);
}

// Called last, because it may destroy the pick-up.
void Pickup::taken() {
  playSound(object(), pickupSound);
  if (removeOnUse) world().destroy(object());
}

void HealthPickup::bind(gw::Binder<HealthPickup>& b) { b.field("healAmount", &HealthPickup::healAmount); }

bool HealthPickup::PickUpItem(gw::Object& player) {
  auto* p = player.getComponentInChildren<FPSPlayer>();
  // Refusing here leaves the pick-up in place for later.
  if (!p || p->dead() || p->hitPoints >= p->maxHitPoints) return false;
  p->HealPlayer(healAmount);
  mission_.call(&MissionHooks::healthTextanimate);
  taken();
  return true;
}

bool AmmoPickup::PickUpItem(gw::Object& player) {
  auto* weapons = player.getComponentInChildren<PlayerWeapons>(true);
  // The gun filled is the one at the current index; without it nothing is used up.
  WeaponBehavior* w = weapons ? weapons->weapon(PlayerPref::CurrentGunIndex) : nullptr;
  if (!w) return false;
  w->fillAmmo();
  mission_.call(&MissionHooks::magzinefullanimation);
  taken();
  return true;
}

}  // namespace kit
