#include "kit/player_weapons.h"

#include "engine/core/log.h"
#include "game/state/PlayerPref.h"
#include "kit/input_control.h"
#include "kit/weapon_behavior.h"

namespace kit {

void PlayerWeapons::bind(gw::Binder<PlayerWeapons>& b) {
  b.field("weaponOrder", &PlayerWeapons::weaponOrder);
  b.field("currentWeapon", &PlayerWeapons::currentWeapon);
  b.op("SelectWeapon", &PlayerWeapons::SelectWeapon);
  b.op("CycleWeapon", &PlayerWeapons::CycleWeapon);
  b.op("ThrowGrenade", &PlayerWeapons::ThrowGrenade);
}

void PlayerWeapons::onEnable() { mission_.connect(world()); }

void PlayerWeapons::start() { equipFromSession(); }

WeaponBehavior* PlayerWeapons::weapon(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  gw::Object* o = weaponOrder[static_cast<std::size_t>(index)].get();
  return o ? o->getComponent<WeaponBehavior>() : nullptr;
}

int PlayerWeapons::indexOf(int weaponNumber) const {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (auto* w = weapon(i); w && w->weaponNumber == weaponNumber) return i;
  return -1;
}

void PlayerWeapons::equipFromSession() {
  const int primary = PlayerPref::primarygun + 2;
  const int secondary = PlayerPref::secondarygun + 2;
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (auto* w = weapon(i)) w->haveWeapon = w->weaponNumber == primary || w->weaponNumber == secondary;
  int first = indexOf(primary);
  if (first < 0) first = indexOf(secondary);
  if (first < 0) {
    gw::logLine("PlayerWeapons: neither owned gun is in weaponOrder");
    return;
  }
  SelectWeapon(first);
}

void PlayerWeapons::SelectWeapon(int index) {
  WeaponBehavior* w = weapon(index);
  if (!w) return;
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (gw::Object* o = weaponOrder[static_cast<std::size_t>(i)].get()) o->setActive(i == index);
  currentWeapon = index;
  PlayerPref::CurrentGunIndex = index;
  PlayerPref::CurrentWeaponName = w->object().name();
  CurrentGun = w->object().ref();
}

void PlayerWeapons::CycleWeapon() {
  const int n = static_cast<int>(weaponOrder.size());
  for (int step = 1; step < n; ++step) {
    int i = (currentWeapon + step) % n;
    if (auto* w = weapon(i); w && w->haveWeapon) {
      SelectWeapon(i);
      return;
    }
  }
}

void PlayerWeapons::update() {
  if (WeaponBehavior* w = current()) {
    PlayerPref::BulletLeft = w->bulletsLeft;
    PlayerPref::Ammo = w->ammo;
    PlayerPref::CurrentWeapon = w->weaponNumber;
    mission_.call(&MissionHooks::Ammo);
  }
  // One throw per arming: the press holds the grenade for a moment, its end lets it go.
  auto* input = world().findObjectOfType<InputControl>();
  const bool held = input && input->grenadeHold;
  if (held && !grenadeHeld_) ThrowGrenade();
  grenadeHeld_ = held;
}

void PlayerWeapons::ThrowGrenade() {
  if (grenadeTemplate) {
    gw::Object& aim = current() && current()->aimObj ? *current()->aimObj : object();
    const glm::vec3 at = aim.transform().position() + aim.transform().forward() * 0.6f;
    world().instantiate(grenadeTemplate, at, aim.transform().rotation());
  }
  mission_.call(&MissionHooks::usegarnade);
}

}  // namespace kit
