/*
 * Turns each frame's input into weapon changes, reload, aim and trigger calls on the gun in hand,
 * then copies that gun's counters to PlayerPref before the mission's Ammo hook runs. Equipping,
 * cycling and slot choice all end in SelectWeapon, which keeps currentWeapon, the active object
 * and the published gun in step. Lookups go through weapon(), so a list entry without a usable gun
 * is skipped rather than dereferenced. start() sets haveWeapon on the guns from the session, and
 * CycleWeapon relies on those flags afterwards.
 */
#include "kit/player_weapons.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/physics/components.h"
#include "engine/physics/layers.h"
#include "kit/character_damage.h"
#include "kit/fps_rigid_body_walker.h"
#include "kit/grenade.h"
#include "kit/input_control.h"
#include "kit/npc_agent.h"
#include "kit/npc_registry.h"
#include "kit/player_layers.h"
#include "kit/shot.h"
#include "kit/weapon_behavior.h"
#include "state/ControlSettings.h"
#include "state/PlayerPref.h"

namespace kit {

void PlayerWeapons::bind(gw::Binder<PlayerWeapons>& b) {
  b.field("weaponOrder", &PlayerWeapons::weaponOrder);
  b.field("currentWeapon", &PlayerWeapons::currentWeapon);
  b.field("grenadeThrowSpeed", &PlayerWeapons::grenadeThrowSpeed);
  b.field("aimObj", &PlayerWeapons::aimObj);
  b.op("SelectWeapon", &PlayerWeapons::SelectWeapon);
  b.op("SelectSlot", &PlayerWeapons::selectSlotOp);
  b.op("CycleWeapon", &PlayerWeapons::CycleWeapon);
  b.op("ThrowGrenade", &PlayerWeapons::ThrowGrenade);
}

void PlayerWeapons::onEnable() { mission_.connect(world()); }

void PlayerWeapons::start() {
  if (!mission_) mission_.connect(world());  // the manager may have been made after our enable
  equipFromSession();
}

// Null stands for a bad index, an empty reference and an object without a WeaponBehavior alike, so
// callers test one pointer.
WeaponBehavior* PlayerWeapons::weapon(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  gw::Object* o = weaponOrder[static_cast<std::size_t>(index)].get();
  return o ? o->getComponent<WeaponBehavior>() : nullptr;
}

// Matches on weaponNumber alone and does not read haveWeapon. If two entries share a number, the
// lower position wins.
int PlayerWeapons::indexOf(int weaponNumber) const {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (auto* w = weapon(i); w && w->weaponNumber == weaponNumber) return i;
  return -1;
}

void PlayerWeapons::equipFromSession() {
  // A stored 0 names kit weapon 2, and a stored 3 names kit weapon 5.
  const int primary = gw::saturatingAdd(PlayerPref::primarygun, 2);
  const int secondary = gw::saturatingAdd(PlayerPref::secondarygun, 2);
  // Writes false as well as true, so calling this again after the session changes also takes away
  // guns no longer owned.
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
  // Must run before the new name is published: ToggleZoom() returns early unless
  // PlayerPref::CurrentWeaponName is still the sniper's, and the scope would stay open.
  if (WeaponBehavior* old = current(); old && old != w) {
    if (old->zoomIsActive) old->ToggleZoom();  // the scope does not stay open on another gun
    old->aiming = false;
  }
  // Deactivating the other guns also ends a reload or swing on them, through
  // WeaponBehavior::onDisable().
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (gw::Object* o = weaponOrder[static_cast<std::size_t>(i)].get()) o->setActive(i == index);
  currentWeapon = index;
  PlayerPref::CurrentGunIndex = index;
  PlayerPref::CurrentWeaponName = w->object().name();
  PlayerPref::CurrentGun = w->object().ref();
}

// Steps run from 1 to n - 1, so the gun in hand is not selected again. With four entries and
// currentWeapon 2, positions 3, 0 and 1 are tried. An empty list skips the loop, so the remainder
// is never taken by zero.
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

// Any slot other than 0 means the secondary. Asking for the gun already in hand does nothing.
void PlayerWeapons::SelectSlot(int slot) {
  const int number = (slot == 0 ? PlayerPref::primarygun : PlayerPref::secondarygun) + 2;
  const int i = indexOf(number);
  if (i >= 0 && i != currentWeapon) SelectWeapon(i);
}

bool PlayerWeapons::enemyInSight(float range) const {
  const gw::Object& aim = aimObj ? *aimObj : object();
  // Only the first collider met is judged, so a wall in front of an enemy makes the test fail.
  auto hit = castShot(world(), aim.transform().position(), aim.transform().forward(), range);
  gw::Object* o = hit ? hit->object.get() : nullptr;
  if (!o) return false;
  if (o->layer() == kit::layer::kSuicideBomber) return true;
  if (o->layer() != kit::layer::kNpcBody) return false;
  auto* cd = o->getComponentInParent<CharacterDamage>();
  if (!cd || cd->dead() || cd->object().name() == scene::kDeadBody) return false;
  // Friends (the player's faction) are never shot by themselves.
  if (auto* agent = dynamic_cast<NpcAgent*>(cd->AIComponent.get()))
    return hostileFactions(1, agent->npcFaction());
  // An NPC body whose AIComponent is not an NpcAgent has no faction to compare and counts as an
  // enemy.
  return true;
}

void PlayerWeapons::update() {
  auto* input = object().getComponentInParent<InputControl>();
  if (!input) input = world().findObjectOfType<InputControl>();
  InputFrame in;
  if (input) in = input->frameInput();

  // Weapon changes come before current() is read, so reload, aim and trigger in this frame reach
  // the newly drawn gun.
  if (in.nextWeapon) CycleWeapon();
  if (in.weapon1) SelectSlot(0);
  if (in.weapon2) SelectSlot(1);

  if (WeaponBehavior* w = current()) {
    if (in.reloadPressed) w->Reload();
    // Toggle: each press flips the sights or the scope; hold: down while the aim is held.
    const bool up = w->aiming || w->zoomIsActive;
    if (ControlSettings::scopeToggle) {
      if (in.aimPressed) w->ToggleAim();
    } else {
      if (in.aimPressed && !up) w->ToggleAim();
      // Reads the flags again instead of using up, because the press just above may have raised
      // the sights. A press and release within one frame therefore ends with them lowered.
      if (in.aimReleased && (w->aiming || w->zoomIsActive)) w->ToggleAim();
    }
    bool held = in.fire, pressed = in.firePressed;
    const bool frozen = time().timeScale <= 0.0f;
    if (!held && !frozen && PlayerPref::AutoFire && input && input->inputEnabled) {
      const float reach = std::min(w->range, static_cast<float>(PlayerPref::Range_AutoFire));
      // Sets pressed too, since trigger() ignores held on a gun that is not automatic. The gun's
      // own fireRate still spaces the shots.
      if (enemyInSight(reach)) held = pressed = true;
    }
    // Sprinting carries the gun, it does not shoot it.
    auto* walker = object().getComponentInParent<FPSRigidBodyWalker>();
    if (walker && walker->sprintActive) held = pressed = false;
    w->trigger(held, pressed);

    // Published after trigger(), so the Ammo hook sees the counts this frame's shot left behind.
    PlayerPref::BulletLeft = w->bulletsLeft;
    PlayerPref::Ammo = w->ammo;
    PlayerPref::CurrentWeapon = w->weaponNumber;
    mission_.call(&MissionHooks::Ammo);
  }
  // One throw per arming: the press holds the grenade for a moment, its end lets it go.
  const bool armed = input && input->grenadeHold;
  if (armed && !grenadeHeld_) ThrowGrenade();
  // Stored every frame, so only a change from false to true throws. Without an InputControl it
  // falls to false, and the next arming counts as new.
  grenadeHeld_ = armed;
}

void PlayerWeapons::ThrowGrenade() {
  gw::Object& aim = aimObj ? *aimObj : object();
  const glm::vec3 fwd = aim.transform().forward();
  const glm::vec3 at = aim.transform().position() + fwd * 0.5f - aim.transform().up() * 0.1f;
  gw::Object* player = world().find(scene::kPlayer);
  // The lift is along the world's up axis: a level throw at the default speed leaves with 14 ahead
  // and 2.5 up. The walker's velocity is added so the grenade keeps the player's motion.
  glm::vec3 v = fwd * grenadeThrowSpeed + glm::vec3(0.0f, 2.5f, 0.0f);
  if (player)
    if (auto* walker = player->getComponent<FPSRigidBodyWalker>()) v += walker->velocity();
  // A templated grenade gets its velocity through its RigidBody, if it has one; the built-in one
  // takes velocity and thrower as arguments.
  if (grenadeTemplate) {
    gw::Object& g = world().instantiate(grenadeTemplate, at, aim.transform().rotation());
    if (auto* body = g.getComponent<gw::physics::RigidBody>()) body->setVelocity(v);
  } else {
    spawnGrenade(world(), at, v, player);
  }
  mission_.call(&MissionHooks::usegarnade);
}

}  // namespace kit
