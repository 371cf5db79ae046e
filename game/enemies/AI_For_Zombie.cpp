/*
 * Runs a simple zombie that walks once to where its target stood, strikes a single blow when close
 * and then removes itself. ApplyDemange is where its health falls and its death is handled;
 * HeadShoot and Sample sit on parts of the body and pass their damage there after climbing the
 * parents to the zombie. ZombieInstantiate makes the copies on a timer, cycling through its
 * points, and hands each its target.
 */
#include "game/enemies/AI_For_Zombie.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/components.h"
#include "game/enemies/scripted.h"
#include "kit/fps_player.h"
#include "kit/mission_hooks.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

using enemies::missionManager;

void AI_For_Zombie::bind(gw::Binder<AI_For_Zombie>& b) {
  b.field("Target", &AI_For_Zombie::Target);
  b.field("nav", &AI_For_Zombie::nav);
  b.field("anim", &AI_For_Zombie::anim);
  b.field("Zombie_power", &AI_For_Zombie::Zombie_power);
  b.field("Is_zombie_kill", &AI_For_Zombie::Is_zombie_kill);
  b.field("acHurt", &AI_For_Zombie::acHurt);
  b.field("acDeath", &AI_For_Zombie::acDeath);
  b.field("behavior", &AI_For_Zombie::behavior);
  b.field("TargetDistance", &AI_For_Zombie::TargetDistance);
  b.field("is_play_hurtsound", &AI_For_Zombie::is_play_hurtsound);
  b.op("ApplyDemange", &AI_For_Zombie::ApplyDemange);
  b.op("Hit", &AI_For_Zombie::Hit);
}

void AI_For_Zombie::start() {
  nav = object().getComponent<gw::nav::NavMeshAgent>();
  // Where the target is now: the zombie does not follow it afterwards.
  if (auto* a = nav.get(); a && Target) a->setDestination(Target.get()->transform().position());
  anim = object().getComponent<gw::anim::AnimatorComponent>();
  if (anim) gw::logLine("anim   ==   play  ");
  if (gw::Object* p = world().find(scene::kPlayer)) fpsplayer = p->getComponent<kit::FPSPlayer>();
}

void AI_For_Zombie::update() {
  // With no target the routine stops here, and TargetDistance keeps its last value.
  if (gw::Object* t = Target.get())
    TargetDistance = glm::distance(t->transform().position(), object().transform().position());
  else
    return;
  if (behavior == "SeeTarget" && TargetDistance <= 2.0f) {
    gw::logLine("behavior   = rrrrrr  ");
    // The state changes before the blow so that it lands once: the object lives another second,
    // and update would otherwise strike on every frame within reach.
    behavior = "default";
    Hit();
    world().destroy(object(), 1.0f);
  }
}

void AI_For_Zombie::Hit() {
  // The blow goes to the player found by name in start, whatever Target refers to, and does not
  // check the distance again.
  if (auto* p = fpsplayer.get()) p->ApplyDamage(10.0f, {}, true);
}

void AI_For_Zombie::ApplyDemange(float demage) {
  // A dead zombie stays in the world for 3 s, so this guard keeps further hits from counting the
  // kill twice or restarting the death.
  if (Is_zombie_kill) return;
  Zombie_power -= demage;
  auto* source = object().getComponent<gw::audio::AudioSource>();
  // Exactly zero is death too: power 30 less a hit of 30 takes this branch.
  if (Zombie_power <= 0.0f) {
    ++PlayerPref::KillEnemy;
    if (kit::MissionHooks* m = missionManager(world())) m->KillEnemy();
    if (auto* a = anim.get()) a->Play(world().random().range(0, 100) % 2 == 0 ? "death1" : "death2");
    if (source && PlayerPref::IsSoundOn && !acDeath.empty()) source->PlayOneShot(acDeath);
    Is_zombie_kill = true;
    if (auto* c = object().getComponent<gw::physics::CapsuleCollider>()) c->setEnabled(false);
    world().destroy(object(), 3.0f);
    if (auto* a = nav.get()) a->stop();
  } else {
    if (auto* a = anim.get()) a->Play("hit");
    // Once the flag is set, later hits play only the animation.
    if (source && PlayerPref::IsSoundOn && !is_play_hurtsound && !acHurt.empty()) {
      source->PlayOneShot(acHurt);
      is_play_hurtsound = true;
    }
  }
}

AI_For_Zombie* simpleZombieOf(gw::Object& zone) {
  // The climb starts at the zone itself and ends at the nearest zombie or at the root, so the
  // result is null when neither the zone nor a parent has one.
  gw::Object* r = &zone;
  while (r->parent() && !r->getComponent<AI_For_Zombie>()) r = r->parent();
  return r->getComponent<AI_For_Zombie>();
}

void HeadShoot::bind(gw::Binder<HeadShoot>& b) { b.op("HeadShotf", &HeadShoot::HeadShotf); }

void HeadShoot::HeadShotf(float demange) {
  if (kit::MissionHooks* m = missionManager(world())) m->SaveTotalHeadShoot("HeadShot");
  if (AI_For_Zombie* ai = simpleZombieOf(object())) ai->ApplyDemange(demange);
}

void Sample::bind(gw::Binder<Sample>& b) {
  b.field("ai", &Sample::ai);
  b.op("applyDamage", &Sample::applyDamage);
}

void Sample::start() { ai = simpleZombieOf(object()); }

void Sample::applyDamage(float demageamount) {
  if (!ai) ai = simpleZombieOf(object());  // a blast on the frame it was made
  if (auto* z = ai.get()) z->ApplyDemange(demageamount);
}

void ZombieInstantiate::bind(gw::Binder<ZombieInstantiate>& b) {
  b.field("Point", &ZombieInstantiate::Point);
  b.field("Target", &ZombieInstantiate::Target);
  b.field("timeinstantiate", &ZombieInstantiate::timeinstantiate);
  b.field("temp", &ZombieInstantiate::temp);
  b.op("inszombie", &ZombieInstantiate::inszombie);
}

void ZombieInstantiate::start() {
  // Left empty by a mission's content: the player, found by name.
  if (!Target)
    if (gw::Object* p = world().find(scene::kPlayer)) Target = p->ref();
  temp = 0;
  invokeRepeating("inszombie", 0.1f, timeinstantiate);
}

void ZombieInstantiate::inszombie() {
  if (Point.empty() || Zombie.empty()) return;
  // Stepping before use means the first spawn is at Point[1]: three points give 1, 2, 0, 1. A
  // single point wraps straight to 0.
  ++temp;
  if (temp >= static_cast<int>(Point.size())) temp = 0;
  gw::Object* at = Point[static_cast<std::size_t>(temp)].get();
  // An empty slot costs this turn only, as temp has already moved on.
  if (!at) return;
  const gw::Template& t =
      Zombie[static_cast<std::size_t>(world().random().range(0, static_cast<int>(Zombie.size())))];
  gw::Object& copy = world().instantiate(t, at->transform().position(), at->transform().rotation());
  // The target must be set before the copy's start runs, since start reads it once for the
  // destination.
  if (auto* z = copy.getComponent<AI_For_Zombie>()) z->Target = Target;
  copy.setName("Enemy");
}
