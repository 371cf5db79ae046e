#include "kit/weapon_behavior.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/state/PlayerPref.h"
#include "game/state/PrefKeys.h"
#include "kit/npc_registry.h"
#include "kit/shot.h"
#include "kit/sound.h"

namespace kit {

float upgradedStat(float base, int level) {
  const int steps = std::max(0, level - 1);
  // Tenths in double and a hair of slack, so 35 at level 3 is 42 and not 41.999.
  return static_cast<float>(std::trunc(base * (10.0 + steps) / 10.0 + 1e-6));
}

float upgradedGrenadeStat(float base, int level) {
  return static_cast<float>(std::trunc(base * (10.0 + std::max(0, level)) / 10.0 + 1e-6));
}

void WeaponBehavior::bind(gw::Binder<WeaponBehavior>& b) {
  b.field("weaponNumber", &WeaponBehavior::weaponNumber);
  b.field("haveWeapon", &WeaponBehavior::haveWeapon);
  b.field("ammo", &WeaponBehavior::ammo);
  b.field("maxAmmo", &WeaponBehavior::maxAmmo);
  b.field("bulletsPerClip", &WeaponBehavior::bulletsPerClip);
  b.field("bulletsLeft", &WeaponBehavior::bulletsLeft);
  b.field("bulletsToReload", &WeaponBehavior::bulletsToReload);
  b.field("fireRate", &WeaponBehavior::fireRate);
  b.field("damage", &WeaponBehavior::damage);
  b.field("force", &WeaponBehavior::force);
  b.field("range", &WeaponBehavior::range);
  b.field("spread", &WeaponBehavior::spread);
  b.field("reloadTime", &WeaponBehavior::reloadTime);
  b.field("reloading", &WeaponBehavior::reloading);
  b.field("silentShots", &WeaponBehavior::silentShots);
  b.field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay);
  b.field("swinging", &WeaponBehavior::swinging);
  b.field("zoomIsActive", &WeaponBehavior::zoomIsActive);
  b.field("aimObj", &WeaponBehavior::aimObj);
  b.field("crossHair1", &WeaponBehavior::crossHair1);
  b.op("Fire", &WeaponBehavior::fireOp);
  b.op("Reload", &WeaponBehavior::Reload);
  b.op("FinishReload", &WeaponBehavior::FinishReload);
  b.op("ToggleZoom", &WeaponBehavior::ToggleZoom);
  b.op("MeleeSwing", &WeaponBehavior::MeleeSwing);
  b.op("EndSwing", &WeaponBehavior::EndSwing);
}

void WeaponBehavior::awake() { takeBase(); }

void WeaponBehavior::takeBase() {
  if (baseTaken_) return;
  baseTaken_ = true;
  baseDamage_ = damage;
  baseForce_ = force;
  baseRange_ = range;
}

void WeaponBehavior::onEnable() { mission_.connect(world()); }

void WeaponBehavior::start() {
  // Shop guns start at kit weapon 2; lower numbers are the kit's own (no shop upgrades).
  if (weaponNumber >= 2) applyUpgrade(gw::prefs().getInt(PrefKeys::upgrade(weaponNumber - 2)));
}

void WeaponBehavior::applyUpgrade(int level) {
  takeBase();
  damage = upgradedStat(baseDamage_, level);
  force = upgradedStat(baseForce_, level);
  range = upgradedStat(baseRange_, level);
}

bool WeaponBehavior::firedRecently() const { return time().time - shotTime_ < 2.0; }

bool WeaponBehavior::Fire() {
  if (reloading || swinging || time().time < nextFire_) return false;
  if (bulletsLeft <= 0) {
    playSound(object(), emptySound);
    if (ammo > 0) Reload();
    return false;
  }
  bulletsLeft -= 1;
  shotTime_ = time().time;
  nextFire_ = shotTime_ + fireRate;
  playSound(object(), fireSound);

  gw::Object& aim = aimObj ? *aimObj : object();
  const glm::vec3 origin = aim.transform().position();
  const glm::quat look = aim.transform().rotation();
  for (int i = 0; i < std::max(1, projectileCount); ++i) {
    auto& rnd = world().random();
    float yaw = glm::radians(rnd.range(-spread, spread));
    float pitch = glm::radians(rnd.range(-spread, spread));
    glm::vec3 dir = look * glm::normalize(glm::vec3(std::tan(yaw), std::tan(pitch), -1.0f));
    if (auto hit = castShot(object(), origin, dir, range); hit && *hit)
      dispatchPlayerShot(**hit, Shot{damage, dir, origin, gw::ObjectRef(world().find(kPlayerName))});
  }
  return true;
}

void WeaponBehavior::Reload() {
  if (reloading || ammo <= 0 || bulletsLeft >= bulletsPerClip) return;
  if (object().name() == kSniperName && zoomIsActive) {
    zoomIsActive = false;
    mission_.call(&MissionHooks::Zoom_out);
  }
  reloading = true;
  playSound(object(), reloadSound);
  invoke("FinishReload", reloadTime);
}

void WeaponBehavior::FinishReload() {
  const int room = bulletsPerClip - bulletsLeft;
  const int n = std::min({room, ammo, bulletsToReload > 0 ? bulletsToReload : room});
  bulletsLeft += n;
  ammo -= n;
  reloading = false;
}

void WeaponBehavior::ToggleZoom() {
  if (PlayerPref::CurrentWeaponName != kSniperName) return;
  zoomIsActive = !zoomIsActive;
  if (zoomIsActive) {
    mission_.call(&MissionHooks::Zoom_in1);
    mission_.call(&MissionHooks::CrossHairHide);
  } else {
    mission_.call(&MissionHooks::Zoom_out);
  }
  if (gw::Object* ch = crossHair1.get()) ch->setActive(false);
}

void WeaponBehavior::MeleeSwing() {
  if (swinging || reloading) return;
  swinging = true;
  invoke("EndSwing", meleeSwingDelay ? swingDelay : 0.0f);
}

}  // namespace kit
