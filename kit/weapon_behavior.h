// WeaponBehavior: one gun of the player: magazine (bulletsLeft) and spare ammunition (ammo), fire
// rate, damage, force, range and spread, reload, the Sniper's scope, melee swing timing, and the
// gun's look in hand (kick, reload dip, draw, bob, aiming down the sights).
//
// Rules:
// - The shop's gun g is the kit's weapon number g + 2. Its "upgrade"+g level L raises damage,
//   force and range by 10 % of the base value per level above 1, each result cut to a whole
//   number (upgradedStat).
// - A shot takes one round from the magazine, at most one per fireRate seconds (an automatic gun
//   keeps firing while the trigger is held, others fire once per pull), and casts one ray per
//   projectile from the aim (the main camera) within the spread; what it hits is handled by
//   dispatchPlayerShot. Spread grows with the walker's speed, shrinks crouched, prone, aiming or
//   scoped. The gun in hand reloads by itself when its magazine runs empty and spare rounds are
//   left; a pull on an empty magazine clicks.
// - firedRecently(): a shot less than 2 s ago (what NPCs hear unless silentShots).
// - Toggling the scope on the "Sniper" calls Zoom_in1() + CrossHairHide() or Zoom_out(), then
//   hides crossHair1; reloading the "Sniper" calls Zoom_out().
// - With meleeSwingDelay the weapon is a melee one: MeleeSwing() keeps `swinging` set for
//   swingDelay seconds (what a stab from behind tests).
#pragma once
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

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
  bool automatic = true;
  float damage = 20.0f;
  float force = 100.0f;
  float range = 100.0f;
  float spread = 1.0f;  // degrees off the aim
  int projectileCount = 1;
  float reloadTime = 1.5f;
  bool reloading = false;
  bool silentShots = false;
  bool meleeSwingDelay = false;  // a melee weapon: a swing lasts swingDelay
  float swingDelay = 0.4f;
  bool swinging = false;
  bool zoomIsActive = false;
  bool aiming = false;    // down the sights (guns without a scope)
  float recoil = 0.8f;    // degrees of kick per shot
  std::string fireSound;  // the gun's name when empty
  std::string reloadSound = "Reload";
  std::string emptySound = "DryFire";
  // Where shots start and aim (the camera); this object when empty.
  gw::ObjectRef aimObj;
  // Where the flash shows; this object when empty.
  gw::ObjectRef muzzle;
  gw::ObjectRef crossHair1;
  // Where the gun sits while aiming down the sights, in its parent's space.
  glm::vec3 aimPosition{0.0f, -0.12f, -0.45f};

  // Base values as set in the scene, before upgrades.
  void applyUpgrade(int level);

  // One trigger pull; true when a round left the barrel.
  bool Fire();
  // The trigger this frame: fires as the gun's mode allows.
  void trigger(bool held, bool pressed);
  void Reload();
  void ToggleZoom();
  void ToggleAim();
  void MeleeSwing();
  bool firedRecently() const;
  // Fills the spare ammunition to maxAmmo.
  void fillAmmo() { ammo = maxAmmo; }
  // The spread in degrees the next shot gets.
  float currentSpread() const;
  // True while the gun is being drawn (it cannot fire yet).
  bool drawing() const { return drawLeft_ > 0.0f; }

  // Delayed calls.
  void FinishReload();
  void EndSwing() { swinging = false; }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;

 private:
  void fireOp() { Fire(); }
  void takeBase();
  void animate(float dt);
  MissionLink mission_;
  bool baseTaken_ = false;
  float baseDamage_ = 0, baseForce_ = 0, baseRange_ = 0;
  double shotTime_ = -1e9;
  double nextFire_ = 0;
  glm::vec3 restPos_{0.0f};
  glm::quat restRot_{1, 0, 0, 0};
  float kick_ = 0.0f, reloadDip_ = 0.0f, aimBlend_ = 0.0f, drawLeft_ = 0.0f;
  glm::vec2 sway_{0.0f};
  static constexpr float kDrawTime = 0.35f;
};

}  // namespace kit
