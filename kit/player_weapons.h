// PlayerWeapons: on the weapon holder, the player's guns in `weaponOrder` (weapon objects carrying
// WeaponBehavior) and the one in hand, driven by InputControl: fire (and auto-fire), reload, scope
// or sights, weapon switch, grenades.
//
// Rules:
// - The owned guns are kit weapons primarygun + 2 (drawn first) and secondarygun + 2.
// - Selecting position i publishes PlayerPref::CurrentGunIndex = i, CurrentWeaponName = the weapon
//   object's name and CurrentGun = that object; an open scope closes first (Zoom_out()).
// - Every frame publishes BulletLeft, Ammo and CurrentWeapon and calls the Ammo() hook.
// - Auto-fire: while PlayerPref::AutoFire is on, the gun in hand fires by itself while the aim
//   rests on a living enemy (an NPC of a faction hostile to the player, or a suicide bomber)
//   within the gun's range and PlayerPref::Range_AutoFire. Nothing fires while sprinting or while
//   the time scale is 0.
// - Each arming of a throw by InputControl throws one grenade ahead of the camera, then calls
//   usegarnade().
#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "kit/mission_hooks.h"
#include "state/PlayerPref.h"

namespace kit {

class WeaponBehavior;

class PlayerWeapons : public gw::Behaviour {
  GW_COMPONENT(PlayerWeapons, gw::Behaviour)

 public:
  static void bind(gw::Binder<PlayerWeapons>& b);

  std::vector<gw::ObjectRef> weaponOrder;
  int currentWeapon = 0;         // position in weaponOrder
  gw::Template grenadeTemplate;  // a built-in grenade when empty
  float grenadeThrowSpeed = 14.0f;
  // Where throws and the auto-fire test start and aim (the camera); this object when empty.
  gw::ObjectRef aimObj;

  // Marks the owned guns from session state and draws the primary.
  void equipFromSession();
  void SelectWeapon(int index);
  // The next owned gun after the one in hand.
  void CycleWeapon();
  // The owned primary (slot 0) or secondary (slot 1) gun.
  void SelectSlot(int slot);
  WeaponBehavior* weapon(int index) const;
  WeaponBehavior* current() const { return weapon(currentWeapon); }
  // Position of the owned weapon with this kit number, or -1.
  int indexOf(int weaponNumber) const;

  // One grenade thrown ahead of the camera, then usegarnade().
  void ThrowGrenade();
  // True when the aim rests on a living enemy within `range`.
  bool enemyInSight(float range) const;

 protected:
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  void selectSlotOp(int slot) { SelectSlot(slot); }
  MissionLink mission_;
  bool grenadeHeld_ = false;
};

}  // namespace kit
