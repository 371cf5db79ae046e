/*
 * Takes damage for a character and carries out its death. ApplyDamage() lowers the hit points and,
 * at zero, chooses between a plain Die(), a death animation and ragdollDeath(), then sets up the
 * body's removal, the map marker, the kill count and the hostage call. Die() does the part that
 * must happen once: it leaves the registry and the spawner and may swap in a ready-made body.
 * onEnable() has to run first, since it gathers the rigid bodies that the choice of death depends
 * on. Small helper behaviours time the slow motion, the fall and the removal.
 */
#include "kit/character_damage.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/physics/components.h"
#include "kit/by_name.h"
#include "kit/npc_agent.h"
#include "kit/npc_registry.h"
#include "kit/npc_spawner.h"
#include "kit/player_weapons.h"
#include "kit/weapon_behavior.h"
#include "state/PlayerPref.h"

namespace kit {

namespace {
// Put back the time scale when the slow motion's real time is up.
class SlowMotionTimer : public gw::Behaviour {
  GW_COMPONENT(SlowMotionTimer, gw::Behaviour)
 public:
  // A moment in unscaled time. Measured in scaled time, one second at scale 0.3 would last over
  // three real seconds.
  double until = 0.0;
  float scale = 0.3f;

 protected:
  void update() override {
    if (world().time().unscaledTime < until) return;
    // Resets the scale only if it is still the one this timer was given, so a scale set by other
    // code in the meantime is kept.
    if (world().time().timeScale == scale) world().setTimeScale(1.0f);
    world().destroy(object());
  }
};
}  // namespace

void startSlowMotion(gw::World& world, float realSeconds, float scale) {
  gw::Object& o = world.createObject("SlowMotion");
  auto& t = o.addComponent<SlowMotionTimer>();
  t.until = world.time().unscaledTime + realSeconds;
  t.scale = scale;
  world.setTimeScale(scale);
}

void RemoveBody::bind(gw::Binder<RemoveBody>& b) { b.field("bodyStayTime", &RemoveBody::bodyStayTime); }

// The delay is read once, at this moment, so bodyStayTime must be set before the component is
// enabled.
void RemoveBody::onEnable() { world().destroy(object(), bodyStayTime); }

void RagdollTopple::bind(gw::Binder<RagdollTopple>& b) {
  b.field("duration", &RagdollTopple::duration);
  b.field("angle", &RagdollTopple::angle);
}

void RagdollTopple::onEnable() {
  startRotation_ = object().transform().rotation();
  elapsed_ = 0.0f;
  // Flattened so that the body tips about a horizontal axis. A direction with almost no horizontal
  // part falls back to backwards, as normalizing a zero vector would give NaN.
  fallDirection.y = 0.0f;
  if (glm::length(fallDirection) < 1e-4f) fallDirection = -object().transform().forward();
  fallDirection = glm::normalize(fallDirection);
}

void RagdollTopple::update() {
  // The extra 0.25 s is the bounce; after it the rotation is no longer written.
  if (elapsed_ >= duration + 0.25f) return;
  elapsed_ += time().deltaTime;
  // Falling under gravity: the angle grows with the square of time, then one small bounce.
  const float t = std::min(elapsed_ / std::max(duration, 0.05f), 1.0f);
  const float over = std::max(elapsed_ - duration, 0.0f) / 0.25f;
  // Half-way through the fall t is 0.5 and the angle 22 degrees; at the end it is 88. The middle
  // of the bounce lifts the body to 79 before it settles at 88 again.
  angle = 88.0f * t * t - (over > 0.0f && over < 1.0f ? 9.0f * std::sin(over * 3.14159265f) : 0.0f);
  // Up crossed with the fall direction gives the axis about which a positive angle tips the top of
  // the body that way.
  const glm::vec3 axis = glm::cross(glm::vec3(0, 1, 0), fallDirection);
  const glm::quat tilt = glm::angleAxis(glm::radians(angle), axis);
  // Applied to the starting rotation, not the current one, so the angle does not add up from frame
  // to frame.
  object().transform().setRotation(tilt * startRotation_);
}

void CharacterDamage::bind(gw::Binder<CharacterDamage>& b) {
  b.field("hitPoints", &CharacterDamage::hitPoints);
  b.field("initialHitPoints", &CharacterDamage::initialHitPoints);
  b.field("bodies", &CharacterDamage::bodies);
  b.field("ragdollActive", &CharacterDamage::ragdollActive);
  b.field("removeBody", &CharacterDamage::removeBody);
  b.field("bodyStayTime", &CharacterDamage::bodyStayTime);
  b.field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent);
  b.field("AIComponent", &CharacterDamage::AIComponent);
  b.field("spawner", &CharacterDamage::spawner);
  b.field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance);
  b.field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime);
  b.field("Ob_GPmanaer", &CharacterDamage::Ob_GPmanaer);
  b.field("DoNotUsetRegdoll", &CharacterDamage::DoNotUsetRegdoll);
  b.field("IsUseRandomAnimation", &CharacterDamage::IsUseRandomAnimation);
  b.field("Hostage", &CharacterDamage::Hostage);
  b.field("MMIcon", &CharacterDamage::MMIcon);
  b.op("ApplyDamage", &CharacterDamage::applyDamageOp);
  b.op("Die", &CharacterDamage::Die);
  b.op("setpowerbar", &CharacterDamage::setpowerbar);
}

void CharacterDamage::awake() {
  // An AIComponent that is already set is kept; otherwise the first component that implements
  // NpcAgent is taken.
  if (!AIComponent) {
    for (auto& c : object().components())
      if (dynamic_cast<NpcAgent*>(c.get())) {
        AIComponent = gw::Ref<gw::Component>(c.get());
        break;
      }
  }
}

void CharacterDamage::collectBodies() {
  bodies.clear();
  for (auto* rb : object().getComponentsInChildren<gw::physics::RigidBody>(true))
    bodies.push_back(rb->object().ref());
}

// Null when any link in powerbar, redbar and the bar component is missing; callers then skip the
// bar.
gw::Component* CharacterDamage::healthBar() const {
  gw::Object* bar = object().findChild("powerbar");
  if (!bar) return nullptr;
  gw::Object* red = bar->findChild("redbar");
  return red ? red->getComponentByTypeName(contract::kHealthBar) : nullptr;
}

void CharacterDamage::onEnable() {
  // Replaces the field's value with a draw that is true about one time in four.
  if (IsUseRandomAnimation) DoNotUsetRegdoll = world().random().range(0, 100) % 4 == 1;
  gw::logLine(std::string("do not use rage dol   = ") + (DoNotUsetRegdoll ? "True" : "False"));
  mission_.connect(world());
  Ob_GPmanaer = PlayerPref::is_apply_chang
                    ? gw::Ref<gw::Component>(dynamic_cast<gw::Component*>(mission_.get()))
                    : gw::Ref<gw::Component>();
  // Each enabling takes the current hit points as the full amount, so hitPoints must be set before
  // it.
  initialHitPoints = hitPoints;
  collectBodies();
  if (gw::Component* bar = healthBar()) {
    setFieldByName(bar->object(), contract::kHealthBarTotal, gw::Value::ofFloat(hitPoints));
    callByName(bar->object(), contract::kHealthBarSet, gw::Arg(hitPoints));
  }
}

void CharacterDamage::setpowerbar() {
  if (gw::Component* bar = healthBar())
    callByName(bar->object(), contract::kHealthBarSet, gw::Arg(hitPoints));
}

void CharacterDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos,
                                  gw::ObjectRef attacker, bool isPlayer, bool isExplosion,
                                  gw::ObjectRef /*hitBody*/, float /*bodyForce*/) {
  setpowerbar();
  if (hitPoints <= 0.0f) return;
  auto* agent = dynamic_cast<NpcAgent*>(AIComponent.get());
  // Told before the subtraction, so the agent sees the health from before this hit, and hears of
  // the fatal one too.
  if (agent) agent->npcDamaged(attacker, isPlayer, isExplosion, hitPoints, initialHitPoints);
  if (hitPoints - damage <= 0.0f) {
    hitPoints = 0.0f;
  } else {
    bool stab = false;
    // A stab needs both an agent that reports the player behind it and a melee swing in progress
    // on the current gun.
    if (agent && agent->npcPlayerIsBehind()) {
      gw::Object* gun = PlayerPref::CurrentGun.get();
      if (auto* w = gun ? gun->getComponent<WeaponBehavior>() : nullptr)
        stab = (w->meleeSwingDelay && w->swingDelay > 0.0f) || w->swinging;
    }
    // A stab with damage 10 takes 320, so 100 hit points become -220; the reset to zero below
    // clears that.
    hitPoints -= stab ? 32.0f * damage : damage;
  }
  lastHitDir_ = attackDir;
  if (hitPoints > 0.0f) return;

  hitPoints = 0.0f;
  if (agent) agent->npcStopVoice();
  if (isPlayer && sloMoDeathChance > 0.0f && world().random().value() < sloMoDeathChance)
    startSlowMotion(world(), sloMoDeathTime);

  // With at most one rigid body there is nothing to make a ragdoll from, so the character just
  // dies.
  if (bodies.size() <= 1) {
    Die();
  } else if (DoNotUsetRegdoll) {
    // Die() comes first because it tells the agent of the death and stops the routines of its
    // behaviour; the animation starts after that.
    Die();
    deathAnimation_ = world().random().range(0, 100) % 2 == 1 ? "death_1" : "death_2";
    if (agent) agent->npcPlayAnimation(deathAnimation_);
  } else if (!ragdollActive) {
    ragdollDeath();
  }
  // Die() may have swapped this object for deadReplacement, and then there is no body here to
  // time.
  if (!object().destroying()) {
    if (removeBody) {
      if (!RemoveBodyComponent) {
        auto& rb = object().addComponent<RemoveBody>();
        rb.setEnabled(false);
        RemoveBodyComponent = &rb;
      }
      // Set before enabling, because RemoveBody::onEnable() schedules the removal from it.
      RemoveBodyComponent->bodyStayTime = bodyStayTime;
      RemoveBodyComponent->setEnabled(true);
    } else if (RemoveBodyComponent) {
      RemoveBodyComponent->setEnabled(false);
    }
  }

  if (PlayerPref::is_apply_chang) {
    if (MinimapMarker* icon = MMIcon.get()) {
      gw::Object& iconObj = icon->object();
      icon->hide();
      icon->destroyMarker();
      // An icon on an object of its own goes after a second; one on the character itself must not
      // take the body with it.
      if (&iconObj != &object()) world().destroy(iconObj, 1.0f);
    }
  }
  // Needed when ragdollActive was already set, since that path does not call Die().
  object().setName(scene::kDeadBody);
  if (PlayerPref::is_apply_chang) {
    // A killing shot (not a blast) reports how far it flew, for the distance statistics.
    if (isPlayer && !isExplosion && attacker)
      mission_.call(&MissionHooks::SaveTotalDistanceShot,
                    glm::distance(attackerPos, object().transform().position()));
    // Saturating, so the count stays at its maximum instead of overflowing.
    PlayerPref::KillEnemy = gw::saturatingAdd(PlayerPref::KillEnemy, 1);
    mission_.call(&MissionHooks::KillEnemy);
  }
  setpowerbar();
  if (gw::Object* h = Hostage.get()) callByName(*h, contract::kRescueHostage);
}

void CharacterDamage::ragdollDeath() {
  Die();
  ragdollActive = true;
  if (object().destroying()) return;  // swapped for a ready-made body
  auto* topple = object().getComponent<RagdollTopple>();
  if (!topple) topple = &object().addComponent<RagdollTopple>();
  topple->fallDirection = lastHitDir_;
}

// Can also be called by name, without ApplyDamage(); the kill is then not counted and no removal
// is scheduled. The hit points go to zero here so that later damage is ignored.
void CharacterDamage::Die() {
  if (died_) return;
  died_ = true;
  hitPoints = 0.0f;
  object().setName(scene::kDeadBody);

  if (gw::Component* ai = AIComponent.get()) {
    if (gw::Object* mgr = world().find(scene::kNpcManager))
      if (auto* reg = mgr->getComponent<NPCRegistry>()) reg->Unregister(*ai);
    if (auto* agent = dynamic_cast<NpcAgent*>(ai)) agent->npcDied();
    if (auto* b = dynamic_cast<gw::Behaviour*>(ai)) b->stopAllRoutines();
  }
  if (gw::Object* s = spawner.get())
    if (auto* sp = s->getComponent<NPCSpawner>()) sp->UnregisterSpawnedNPC(object());
  if (deadReplacement) {
    // The replacement takes over position and rotation but not scale.
    const gw::Transform& t = object().transform();
    gw::Object& body = world().instantiate(deadReplacement, t.position(), t.rotation());
    body.setName(scene::kDeadBody);
    world().destroy(object());
  }
}

}  // namespace kit
