// WeaponBehavior: one gun of the player: magazine (bulletsLeft) and spare ammunition (ammo), fire
// rate, damage, force, range and spread, reload, the Sniper's scope, melee swing timing.
//
// Rules:
// - The shop's gun g is the kit's weapon number g + 2. Its "upgrade"+g level L raises damage,
//   force and range by 10 % of the base value per level above 1, each result cut to a whole
//   number (upgradedStat).
// - A shot takes one round from the magazine, at most one per fireRate seconds, and casts one
//   ray per projectile within `spread` degrees; what it hits is handled by dispatchPlayerShot.
// - firedRecently(): a shot less than 2 s ago (what NPCs hear unless silentShots).
// - Toggling the scope on the "Sniper" calls Zoom_in1() + CrossHairHide() or Zoom_out(), then
//   hides crossHair1; reloading the "Sniper" calls Zoom_out().
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "kit/mission_hooks.h"

namespace kit {

inline constexpr const char* kSniperName = "Sniper";

// A stat after `level` upgrades: each level above 1 adds 10 % of base; cut to a whole number.
float upgradedStat(float base, int level);
// The grenade's rule: every level, level 1 included, adds 10 %.
float upgradedGrenadeStat(float base, int level);

class WeaponBehavior : public gw::Behaviour {
  GW_COMPONENT(WeaponBehavior, gw::Behaviour)

 public:
  static void bind(gw::Binder<WeaponBehavior>& b);

  int weaponNumber = 0;
  bool haveWeapon = false;
  int ammo = 90;  // spare rounds
  int maxAmmo = 180;
  int bulletsPerClip = 30;
  int bulletsLeft = 30;
  int bulletsToReload = 30;  // rounds loaded per reload
  float fireRate = 0.1f;     // seconds between shots
  float damage = 20.0f;
  float force = 100.0f;
  float range = 100.0f;
  float spread = 1.0f;  // degrees off the aim
  int projectileCount = 1;
  float reloadTime = 1.5f;
  bool reloading = false;
  bool silentShots = false;
  bool meleeSwingDelay = false;
  float swingDelay = 0.4f;
  bool swinging = false;
  bool zoomIsActive = false;
  std::string fireSound;
  std::string reloadSound;
  std::string emptySound;
  // Where shots start and aim (the camera); this object when empty.
  gw::ObjectRef aimObj;
  gw::ObjectRef crossHair1;

  // Base values as set in the scene, before upgrades.
  void applyUpgrade(int level);

  // One trigger pull; true when a round left the barrel.
  bool Fire();
  void Reload();
  void ToggleZoom();
  void MeleeSwing();
  bool firedRecently() const;
  // Fills the spare ammunition to maxAmmo.
  void fillAmmo() { ammo = maxAmmo; }

  // Delayed calls.
  void FinishReload();
  void EndSwing() { swinging = false; }

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;

 private:
  void fireOp() { Fire(); }
  MissionLink mission_;
  void takeBase();
  bool baseTaken_ = false;
  float baseDamage_ = 0, baseForce_ = 0, baseRange_ = 0;
  double shotTime_ = -1e9;
  double nextFire_ = 0;
};

}  // namespace kit
