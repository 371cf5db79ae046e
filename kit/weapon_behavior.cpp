/*
 * Runs one gun: its magazine, fire timing, reloads, aim, spread and the motion of its model.
 * trigger() leads to Fire(), which spends a round and sends each projectile through castShot() to
 * dispatchPlayerShot(). A reload raises its flag at once and moves the rounds later, in a delayed
 * FinishReload(), so code that cancels that call must also clear the flag. Firing, reloading and
 * aiming leave state that animate() turns into a pose each frame. awake() records the base stats
 * and rest pose before upgrades and animation change them.
 */
#include "kit/weapon_behavior.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/prefs/prefs.h"
#include "kit/fps_rigid_body_walker.h"
#include "kit/npc_registry.h"
#include "kit/shot.h"
#include "kit/smooth_mouse_look.h"
#include "kit/sound.h"
#include "kit/weapon_effects.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace kit {

float upgradedStat(float base, int level) {
  // Levels 0 and 1 both mean no upgrade, and each level above adds a tenth of the base: 25 at
  // level 4 is 32.5, cut to 32. The cut to a whole number applies at level 1 too.
  const int steps = std::max(0, level - 1);
  // Tenths in double and a hair of slack, so 35 at level 3 is 42 and not 41.999.
  return static_cast<float>(std::trunc(base * (10.0 + steps) / 10.0 + 1e-6));
}

float upgradedGrenadeStat(float base, int level) {
  // Counts from level 0 instead, so level 1 already adds a tenth: 50 becomes 55, where
  // upgradedStat() would leave 50.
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
  b.field("automatic", &WeaponBehavior::automatic);
  b.field("damage", &WeaponBehavior::damage);
  b.field("force", &WeaponBehavior::force);
  b.field("range", &WeaponBehavior::range);
  b.field("spread", &WeaponBehavior::spread);
  b.field("projectileCount", &WeaponBehavior::projectileCount);
  b.field("reloadTime", &WeaponBehavior::reloadTime);
  b.field("reloading", &WeaponBehavior::reloading);
  b.field("silentShots", &WeaponBehavior::silentShots);
  b.field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay);
  b.field("swingDelay", &WeaponBehavior::swingDelay);
  b.field("swinging", &WeaponBehavior::swinging);
  b.field("zoomIsActive", &WeaponBehavior::zoomIsActive);
  b.field("aiming", &WeaponBehavior::aiming);
  b.field("aimObj", &WeaponBehavior::aimObj);
  b.field("muzzle", &WeaponBehavior::muzzle);
  b.field("crossHair1", &WeaponBehavior::crossHair1);
  b.op("Fire", &WeaponBehavior::fireOp);
  b.op("Reload", &WeaponBehavior::Reload);
  b.op("FinishReload", &WeaponBehavior::FinishReload);
  b.op("ToggleZoom", &WeaponBehavior::ToggleZoom);
  b.op("ToggleAim", &WeaponBehavior::ToggleAim);
  b.op("MeleeSwing", &WeaponBehavior::MeleeSwing);
  b.op("EndSwing", &WeaponBehavior::EndSwing);
}

void WeaponBehavior::awake() {
  takeBase();
  restPos_ = object().transform().localPosition;
  restRot_ = object().transform().localRotation;
}

void WeaponBehavior::takeBase() {
  // Captures once, so upgrades always start from the original numbers and do not build on each
  // other. A base of 30 gives 33 at level 2 and then 36 at level 3, not 39.
  if (baseTaken_) return;
  baseTaken_ = true;
  baseDamage_ = damage;
  baseForce_ = force;
  baseRange_ = range;
}

void WeaponBehavior::onEnable() {
  mission_.connect(world());
  // Every enable, and so every weapon change, starts the draw motion again and forgets kick left
  // from the last use.
  drawLeft_ = kDrawTime;
  kick_ = 0.0f;
}

void WeaponBehavior::onDisable() {
  // Putting the gun away drops a reload or swing under way; the rounds stay in the spare count.
  if (reloading) {
    // Without the cancel, the delayed call could still fill the magazine after the gun was put
    // away.
    cancelInvoke("FinishReload");
    reloading = false;
  }
  if (swinging) {
    cancelInvoke("EndSwing");
    swinging = false;
  }
  // zoomIsActive is not touched here; PlayerWeapons::SelectWeapon() closes the scope before it
  // deactivates the gun.
  aiming = false;
}

// The upgrade is stored under weaponNumber - 2, which undoes the + 2 PlayerWeapons adds: kit
// weapon 5 reads the level of shop gun 3.
void WeaponBehavior::start() {
  if (!mission_) mission_.connect(world());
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

float WeaponBehavior::currentSpread() const {
  // In degrees, as Fire() converts it to radians. The factors multiply: crouched and aiming at a
  // moveFactor of 1 gives 2.5 * 0.7 * 0.4, or 0.7 of the base. Prone takes precedence over
  // crouched, and zoom over aiming.
  float s = spread;
  if (auto* walker = object().getComponentInParent<FPSRigidBodyWalker>()) {
    s *= 1.0f + 1.5f * walker->moveFactor();
    if (!walker->grounded()) s *= 2.0f;
    if (walker->prone)
      s *= 0.5f;
    else if (walker->crouched)
      s *= 0.7f;
  }
  if (zoomIsActive)
    s *= 0.05f;
  else if (aiming)
    s *= 0.4f;
  return s;
}

void WeaponBehavior::trigger(bool held, bool pressed) {
  if (automatic ? held || pressed : pressed) Fire();  // a tap shorter than a frame still fires
}

bool WeaponBehavior::Fire() {
  // Refuses before anything changes, so a blocked call costs no round and does not push nextFire_
  // back.
  if (reloading || swinging || drawing() || time().time < nextFire_) return false;
  if (bulletsLeft <= 0) {
    nextFire_ = time().time + 0.3;  // one click per pull, not one per frame
    playSound(object(), emptySound);
    if (ammo > 0) Reload();
    return false;
  }
  bulletsLeft -= 1;
  mission_.call(&MissionHooks::ShotFired);
  shotTime_ = time().time;
  // fireRate is the wait between shots, not shots per second: 0.1 allows at most ten a second.
  nextFire_ = shotTime_ + fireRate;
  playSound(object(), fireSound.empty() ? object().name() : fireSound);

  gw::Object& aim = aimObj ? *aimObj : object();
  const glm::vec3 origin = aim.transform().position();
  const glm::quat look = aim.transform().rotation();
  gw::Object* player = world().find(scene::kPlayer);
  auto* fx = player ? player->getComponent<WeaponEffects>() : nullptr;
  // Rays start at the aim point while the flash and tracers start at the muzzle, so hits follow
  // the view although the streak leaves the barrel.
  const glm::vec3 from = muzzle ? muzzle->transform().position() : origin;
  if (fx) fx->MuzzleFlash(from, look * glm::vec3(0, 0, -1));
  const float sp = currentSpread();
  auto& rnd = world().random();
  // A projectileCount of 0 still fires one. However many leave, one round is spent and each
  // projectile carries the full damage.
  for (int i = 0; i < std::max(1, projectileCount); ++i) {
    // A uniform point in the spread's disc, so the cone has no square corners.
    const float a = rnd.range(0.0f, 6.2831853f), r = sp * std::sqrt(rnd.value());
    // The square root in r evens out the density: half the radius encloses a quarter of the disc,
    // and a draw of 0.25 lands exactly there.
    const float yaw = glm::radians(r * std::cos(a)), pitch = glm::radians(r * std::sin(a));
    const glm::vec3 dir = glm::normalize(look * glm::vec3(std::tan(yaw), std::tan(pitch), -1.0f));
    auto hit = castShot(world(), origin, dir, range);
    if (!hit) {
      if (fx) fx->Tracer(from, origin + dir * std::min(range, 60.0f));
      continue;
    }
    gw::Object* target = hit->object.get();
    if (fx) {
      fx->Tracer(from, hit->point);
      fx->Impact(hit->point, hit->normal, target && target->layer() == 13);
    }
    if (auto* col = dynamic_cast<gw::physics::Collider*>(hit->collider.get()))
      if (auto* body = col->attachedRigidBody()) body->addImpulseAt(dir * force * 0.01f, hit->point);
    // Comes last for each projectile, so nothing a receiver does to the object can disturb the
    // effects and the push above.
    if (target) dispatchPlayerShot(*target, Shot{damage, dir, origin, gw::ObjectRef(player)});
  }
  // Rapid shots stack only up to 1: a second shot before any fading gives 1, not 1.2. animate()
  // takes off 6 per second, so a single 0.6 is gone in 0.1 s.
  kick_ = std::min(1.0f, kick_ + 0.6f);
  if (auto* lookCtl = object().getComponentInParent<SmoothMouseLook>())
    lookCtl->kick(recoil * (zoomIsActive ? 0.5f : 1.0f), rnd.range(-0.3f, 0.3f) * recoil);
  return true;
}

void WeaponBehavior::Reload() {
  if (reloading || ammo <= 0 || bulletsLeft >= bulletsPerClip) return;
  // Closes the scope directly, going by this object's own name; ToggleZoom() goes by the name
  // published in PlayerPref.
  if (object().name() == kSniperName && zoomIsActive) {
    zoomIsActive = false;
    mission_.call(&MissionHooks::Zoom_out);
  }
  aiming = false;
  // No round moves yet, so a reload cut short by onDisable() loses none. The flag also turns away
  // further Reload() calls during the wait.
  reloading = true;
  playSound(object(), reloadSound);
  invoke("FinishReload", reloadTime);
}

void WeaponBehavior::FinishReload() {
  // Moves the smallest of the free room, the spare rounds and bulletsToReload, the last only when
  // above 0. With a clip of 30, 12 loaded and 10 spare, room is 18 and 10 move, leaving 22 and 0.
  // The floor of 0 covers a magazine already above its clip size.
  const int room = bulletsPerClip - bulletsLeft;
  const int n = std::max(0, std::min({room, ammo, bulletsToReload > 0 ? bulletsToReload : room}));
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

void WeaponBehavior::ToggleAim() {
  if (object().name() == kSniperName) {
    ToggleZoom();
    return;
  }
  // Lowering the sights always works, but they cannot be raised during a reload.
  aiming = !aiming && !reloading;
}

void WeaponBehavior::MeleeSwing() {
  if (swinging || reloading) return;
  swinging = true;
  // Goes through invoke() even without a delay, so EndSwing is what follows in both cases. A
  // negative swingDelay counts as 0.
  invoke("EndSwing", meleeSwingDelay ? std::max(0.0f, swingDelay) : 0.0f);
}

void WeaponBehavior::update() {
  // An emptied magazine reloads by itself once the last shot is out, when rounds are left.
  if (bulletsLeft <= 0 && ammo > 0 && !reloading && !drawing() && time().timeScale > 0.0f &&
      time().time >= nextFire_)
    Reload();
  animate(time().deltaTime);
}

void WeaponBehavior::animate(float dt) {
  // With no time passed the pose and the draw countdown hold still.
  if (dt <= 0.0f) return;
  drawLeft_ = std::max(0.0f, drawLeft_ - dt);
  kick_ = std::max(0.0f, kick_ - dt * 6.0f);
  // A 0.02 s frame closes a fifth of the remaining gap. The cap at 1 keeps a long frame from
  // overshooting the target.
  const float ease = std::min(1.0f, dt * 10.0f);
  reloadDip_ += ((reloading ? 1.0f : 0.0f) - reloadDip_) * ease;
  aimBlend_ += ((aiming ? 1.0f : 0.0f) - aimBlend_) * ease;
  float bobX = 0.0f, bobY = 0.0f;
  if (auto* walker = object().getComponentInParent<FPSRigidBodyWalker>()) {
    const float m = std::min(1.0f, walker->moveFactor()) * (1.0f - 0.8f * aimBlend_);
    bobX = std::sin(walker->bobPhase()) * 0.012f * m;
    // The negated absolute cosine dips twice for each full side-to-side swing of bobX and never
    // lifts the gun above its rest height.
    bobY = -std::abs(std::cos(walker->bobPhase())) * 0.01f * m;
  }
  // The gun lags a little behind a turn of the view, less while aiming.
  if (auto* look = object().getComponentInParent<SmoothMouseLook>()) {
    // The 0.03 cap is reached by a turn of 7.5 degrees in one update.
    const glm::vec2 want = glm::clamp(glm::vec2(look->turnedX(), -look->turnedY()) * 0.004f, -0.03f, 0.03f) *
                           (1.0f - 0.7f * aimBlend_);
    sway_ += (want - sway_) * std::min(1.0f, dt * 8.0f);
  }
  // Runs from 1 down to 0 and is squared below, so the gun rises fast and then settles: halfway
  // through it sits 0.0625 low and is tilted by 10 degrees.
  const float draw = drawLeft_ / kDrawTime;
  // Built from the rest pose each frame, not from the last one, so the offsets cannot add up over
  // time.
  glm::vec3 p = glm::mix(restPos_, aimPosition, aimBlend_);
  p += glm::vec3(bobX + sway_.x, bobY + sway_.y - 0.12f * reloadDip_ - 0.25f * draw * draw, 0.05f * kick_);
  object().transform().localPosition = p;
  const glm::quat tilt = glm::quat(glm::radians(
      glm::vec3(kick_ * 5.0f - 30.0f * reloadDip_ - 40.0f * draw * draw, 0.0f, 25.0f * reloadDip_)));
  object().transform().localRotation = restRot_ * tilt;
}

}  // namespace kit
