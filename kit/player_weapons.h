// PlayerWeapons: the player's guns in `weaponOrder` (weapon objects carrying WeaponBehavior) and
// the one in hand. The owned guns are kit weapons primarygun + 2 (drawn first) and
// secondarygun + 2. Selecting position i publishes CurrentGunIndex = i, CurrentWeaponName = the
// weapon object's name and CurrentGun; every frame publishes BulletLeft, Ammo and CurrentWeapon
// and calls the Ammo() hook. Also throws grenades when InputControl arms a throw.
#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "kit/mission_hooks.h"

namespace kit {

class WeaponBehavior;

class PlayerWeapons : public gw::Behaviour {
  GW_COMPONENT(PlayerWeapons, gw::Behaviour)

 public:
  static void bind(gw::Binder<PlayerWeapons>& b);

  // The weapon object in hand, for the scope's layer switch (session state holds no scene refs).
  static inline gw::ObjectRef CurrentGun;

  std::vector<gw::ObjectRef> weaponOrder;
  int currentWeapon = 0;  // position in weaponOrder
  gw::Template grenadeTemplate;
  float grenadeThrowForce = 12.0f;

  // Marks the owned guns from session state and draws the primary.
  void equipFromSession();
  void SelectWeapon(int index);
  // The next owned gun after the one in hand.
  void CycleWeapon();
  WeaponBehavior* weapon(int index) const;
  WeaponBehavior* current() const { return weapon(currentWeapon); }
  // Position of the owned weapon with this kit number, or -1.
  int indexOf(int weaponNumber) const;

  // One grenade thrown: made from the template ahead of the camera, then usegarnade().
  void ThrowGrenade();

 protected:
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  MissionLink mission_;
  bool grenadeHeld_ = false;
};

}  // namespace kit
