/*
 * Passes a hit on one body part to the CharacterDamage on the NPC controller's object, then
 * handles the sound, slow motion and mission reports of a player's hit. onEnable() resolves the
 * manager, controller and rigid body that ApplyDamage relies on. Damage is applied before anything
 * is reported, so each later dead() test already includes this hit.
 */
#include "kit/location_damage.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kit/character_damage.h"
#include "kit/npc_agent.h"
#include "kit/sound.h"
#include "state/PlayerPref.h"

namespace kit {

void LocationDamage::bind(gw::Binder<LocationDamage>& b) {
  b.field("damageMultiplier", &LocationDamage::damageMultiplier);
  b.field("damageForce", &LocationDamage::damageForce);
  b.field("headShot", &LocationDamage::headShot);
  b.field("headShotState", &LocationDamage::headShotState);
  b.field("sloMoKillChance", &LocationDamage::sloMoKillChance);
  b.field("sloMoTime", &LocationDamage::sloMoTime);
  b.field("ShotArea", &LocationDamage::ShotArea);
  b.field("AIComponent", &LocationDamage::AIComponent);
  b.field("thisRigidBody", &LocationDamage::thisRigidBody);
  b.field("Ob_GPmanaer", &LocationDamage::Ob_GPmanaer);
  b.op("ApplyDamage", &LocationDamage::applyDamageOp);
}

// Climbs from the zone's own object towards the root and keeps the nearest controller; setting
// AIComponent is what ends the outer loop.
void LocationDamage::findController() {
  for (const gw::Object* o = &object(); o && !AIComponent; o = o->parent())
    for (auto& c : o->components())
      if (dynamic_cast<NpcAgent*>(c.get())) {
        AIComponent = gw::Ref<gw::Component>(c.get());
        break;
      }
}

void LocationDamage::onEnable() {
  mission_.connect(world());
  // MissionHooks is not itself a component type, so the cast goes across to the component that
  // implements it.
  Ob_GPmanaer = gw::Ref<gw::Component>(dynamic_cast<gw::Component*>(mission_.get()));
  if (!AIComponent) findController();
  if (!thisRigidBody) thisRigidBody = object().getComponent<gw::physics::RigidBody>();
}

void LocationDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos,
                                 gw::ObjectRef attacker, bool isPlayer, bool isExplosion) {
  gw::Component* ai = AIComponent.get();
  // The lookup covers the controller's own object only, not its parents or children.
  CharacterDamage* cd = ai ? ai->object().getComponent<CharacterDamage>() : nullptr;
  if (!cd) {
    gw::logLine(kZoneWithoutController);
    return;
  }
  const gw::ObjectRef body = thisRigidBody ? thisRigidBody->object().ref() : gw::ObjectRef();
  if (!isPlayer) {
    cd->ApplyDamage(damage, attackDir, attackerPos, attacker, false, isExplosion, body, damageForce);
    return;
  }
  // A 30-point player hit on a zone with multiplier 2 arrives as 60.
  cd->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion, body,
                  damageForce);
  if (!headShot.empty() && !headShotState && cd->dead() && !isExplosion &&
      glm::distance(attackerPos, object().transform().position()) < 500000.0f) {
    playSound(object(), headShot);
    if (sloMoKillChance > 0.0f && world().random().value() < sloMoKillChance)
      startSlowMotion(world(), sloMoTime);
    // Set whether or not slow motion was drawn, so a zone gets a single roll as well as a single
    // sound.
    headShotState = true;
  }
  if (auto* m = mission_.get()) {
    // Explosions are left out of the hit feedback, but a body they leave dead still reports its
    // area below.
    if (!isExplosion) m->EnemyHit(ShotArea == "HeadShot", cd->dead());
    if (cd->dead()) m->SaveTotalHeadShoot(ShotArea);
  }
}

}  // namespace kit
