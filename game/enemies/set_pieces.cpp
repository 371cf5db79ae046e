/*
 * Plays four scripted scenes. AttackonCamera and EvilLaughing3level wait for their target to come
 * near, CarMovement drives through two points, and DogEating runs on timers alone. In the first
 * three the string behavior holds the current step and ends at "default", which no test matches,
 * so a trigger fires once. Later steps are queued with invoke under names that bind registers as
 * ops; a renamed step must change in both places.
 */
#include "game/enemies/set_pieces.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_service.h"
#include "game/enemies/AI_For_Zombie.h"
#include "kit/by_name.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace {
// A missing target gives 0, which would pass every "near enough" test below, so callers check the
// reference first.
float distanceTo(const gw::ObjectRef& target, const gw::Object& self) {
  const gw::Object* t = target.get();
  return t ? glm::distance(t->transform().position(), self.transform().position()) : 0.0f;
}
// An empty reference is simply silent, so a scene runs on with sounds left unassigned.
void play(const gw::Ref<gw::audio::AudioSource>& s) {
  if (auto* a = s.get()) a->Play();
}
void stop(const gw::Ref<gw::audio::AudioSource>& s) {
  if (auto* a = s.get()) a->Stop();
}
// The animator of a figure's inner "Zombie" (the model under its holder).
gw::anim::AnimatorComponent* innerAnimator(gw::Object* holder) {
  // Looks below the holder, not at it: for AttackonCamera, whose holder is itself a child named
  // "Zombie", the model is the "Zombie" under that "Zombie".
  gw::Object* inner = holder ? holder->findChild("Zombie") : nullptr;
  return inner ? inner->getComponent<gw::anim::AnimatorComponent>() : nullptr;
}
}  // namespace

// AttackonCamera --------------------------------------------------------------------------------

void AttackonCamera::bind(gw::Binder<AttackonCamera>& b) {
  b.field("Target", &AttackonCamera::Target);
  b.field("Zombie", &AttackonCamera::Zombie);
  b.field("agr", &AttackonCamera::agr);
  b.field("sound_scream", &AttackonCamera::sound_scream);
  b.field("TargetDistance", &AttackonCamera::TargetDistance);
  b.field("behavior", &AttackonCamera::behavior);
  b.op("attacktoplayer", &AttackonCamera::attacktoplayer);
}

void AttackonCamera::start() {
  // Left empty by a mission's content: the player, found by name.
  if (!Target)
    if (gw::Object* p = world().find(scene::kPlayer)) Target = p->ref();
  // Replaces the assigned Zombie only when a child of that name is found.
  if (gw::Object* z = object().findChild("Zombie")) Zombie = z->ref();
  if (auto* a = innerAnimator(Zombie.get())) a->Play("Zombie Idle");
  agr = object().getComponent<gw::nav::NavMeshAgent>();
}

void AttackonCamera::update() {
  if (Target) TargetDistance = distanceTo(Target, object());
  if (behavior == "SeeTarget" && Target && TargetDistance <= 4.5f) {
    if (auto* a = innerAnimator(Zombie.get())) a->Play("Scream");
    play(sound_scream);
    // The scream lasts 2 s, then attacktoplayer clears the scene.
    invoke("attacktoplayer", 2.0f);
    if (auto* a = agr.get()) {
      a->setDestination(Target.get()->transform().position());
      a->setEnabled(false);  // it screams where it stands
    }
    behavior = "default";
  }
}

// Ends the scene and deals no damage. The scream is stopped explicitly because its source may sit
// on another object, which would outlive this one.
void AttackonCamera::attacktoplayer() {
  stop(sound_scream);
  world().destroy(object());
}

// DogEating -------------------------------------------------------------------------------------

void DogEating::bind(gw::Binder<DogEating>& b) {
  b.field("Dog_eatingSound", &DogEating::Dog_eatingSound);
  b.field("Dog_Barking", &DogEating::Dog_Barking);
  b.field("Dog_Bite", &DogEating::Dog_Bite);
  b.field("timestop", &DogEating::timestop);
  b.field("agr", &DogEating::agr);
  b.field("Target", &DogEating::Target);
  b.field("OtherDog", &DogEating::OtherDog);
  b.field("FlyingCAmera", &DogEating::FlyingCAmera);
  b.op("stopsound", &DogEating::stopsound);
  b.op("Attackoncamera", &DogEating::Attackoncamera);
  b.op("dogbite", &DogEating::dogbite);
  b.op("finalstep", &DogEating::finalstep);
}

// Starts a chain in which each step queues the next. With timestop at 10, barking starts at 10 s,
// the run at 12.5 s, the bite at 13.5 s and the removal at 14 s.
void DogEating::start() {
  play(Dog_eatingSound);
  invoke("stopsound", timestop);
  agr = object().getComponent<gw::nav::NavMeshAgent>();
  if (gw::Object* d = OtherDog.get()) d->setActive(true);
}

void DogEating::stopsound() {
  stop(Dog_eatingSound);
  play(Dog_Barking);
  invoke("Attackoncamera", 2.5f);
}

void DogEating::Attackoncamera() {
  // The position is read once, so the dog runs to where the target stood at this moment and does
  // not follow it.
  if (auto* a = agr.get(); a && Target) a->setDestination(Target.get()->transform().position());
  invoke("dogbite", 1.0f);
  // Counted from the same moment as the bite, so it comes 0.5 s after it; a delay of 1 s or less
  // here would cut the bite off.
  invoke("finalstep", 1.5f);
}

void DogEating::dogbite() {
  play(Dog_Bite);
  stop(Dog_Barking);
}

void DogEating::finalstep() {
  // The camera's controller is reached by class and method name, with no header needed; a rename
  // there would not show up as a compile error here.
  if (gw::Object* cam = FlyingCAmera.get()) kit::callByName(*cam, "FlythroughCameraController", "delay");
  world().destroy(object());
}

// CarMovement -----------------------------------------------------------------------------------

void CarMovement::bind(gw::Binder<CarMovement>& b) {
  b.field("P1", &CarMovement::P1);
  b.field("P2", &CarMovement::P2);
  b.field("agr", &CarMovement::agr);
  b.field("Fire", &CarMovement::Fire);
  b.field("Zombie", &CarMovement::Zombie);
  b.field("sound_CarCrash", &CarMovement::sound_CarCrash);
  b.field("sound_engine", &CarMovement::sound_engine);
  b.field("sound_Monster", &CarMovement::sound_Monster);
  b.field("TargetDistance", &CarMovement::TargetDistance);
  b.field("behavior", &CarMovement::behavior);
  b.field("IsReachAtTarget", &CarMovement::IsReachAtTarget);
  b.op("Delaysound", &CarMovement::Delaysound);
  b.op("attacktoplayer", &CarMovement::attacktoplayer);
}

// Sends the car off to P1 and sets the riders' clip going. Zombie lists holders, each with its
// model in a child, and those without one are skipped.
void CarMovement::start() {
  agr = object().getComponent<gw::nav::NavMeshAgent>();
  if (auto* a = agr.get(); a && P1) a->setDestination(P1.get()->transform().position());
  for (const gw::ObjectRef& z : Zombie)
    if (auto* a = innerAnimator(z.get())) a->Play("carattack");
  behavior = "FirstTarget";
  invoke("Delaysound", 0.5f);
  // Only a sound setting of exactly 1 raises the car's own source to full volume; otherwise it
  // keeps the volume it has.
  if (gw::prefs().getInt(PrefKeys::sound) == 1)
    if (auto* s = object().getComponent<gw::audio::AudioSource>()) s->volume = 1.0f;
}

// Runs 0.5 s into the scene. The engine is started here, while the monster sound is only set to
// half volume.
void CarMovement::Delaysound() {
  play(sound_engine);
  if (auto* s = sound_Monster.get()) s->volume = 0.5f;
  if (auto* s = sound_engine.get()) s->volume = 0.5f;
}

// Two legs, told apart by behavior. A missing point makes update return early, so the scene waits
// on that leg. TargetDistance always refers to the point of the current leg.
void CarMovement::update() {
  if (behavior == "FirstTarget") {
    if (!P1) return;
    TargetDistance = distanceTo(P1, object());
    // The crash happens on reaching P1: the car is sent on to P2 while the crash sound replaces
    // the engine and the monster.
    if (TargetDistance <= 0.5f) {
      if (auto* a = agr.get(); a && P2) a->setDestination(P2.get()->transform().position());
      behavior = "SecondTarget";
      play(sound_CarCrash);
      stop(sound_engine);
      stop(sound_Monster);
    }
  } else if (behavior == "SecondTarget") {
    if (!P2) return;
    TargetDistance = distanceTo(P2, object());
    if (TargetDistance <= 1.0f && !IsReachAtTarget) {
      invoke("attacktoplayer", 2.0f);
      if (auto* a = agr.get()) {
        a->setDestination(P2.get()->transform().position());
        // The agent goes off before the obstacle comes on, so the car is never a moving agent and
        // an obstacle at the same time.
        a->setEnabled(false);
      }
      IsReachAtTarget = true;
      behavior = "default";
      if (auto* o = object().getComponent<gw::nav::NavMeshObstacle>()) o->setEnabled(true);
      if (gw::Object* f = Fire.get()) f->setActive(true);
    }
  }
}

// Removes the riders 2 s after the car has stopped; the car and its fire stay. Riders already gone
// are skipped.
void CarMovement::attacktoplayer() {
  for (const gw::ObjectRef& z : Zombie)
    if (gw::Object* o = z.get()) world().destroy(*o);
}

// EvilLaughing3level ----------------------------------------------------------------------------

void EvilLaughing3level::bind(gw::Binder<EvilLaughing3level>& b) {
  b.field("asEvilLaughing", &EvilLaughing3level::asEvilLaughing);
  b.field("asIWillKillYou", &EvilLaughing3level::asIWillKillYou);
  b.field("asAttack", &EvilLaughing3level::asAttack);
  b.field("behavior", &EvilLaughing3level::behavior);
  b.field("TargetDistance", &EvilLaughing3level::TargetDistance);
  b.field("Target", &EvilLaughing3level::Target);
  b.field("AllZombie", &EvilLaughing3level::AllZombie);
  b.op("Shakecamera", &EvilLaughing3level::Shakecamera);
  b.op("KillAllZombie", &EvilLaughing3level::KillAllZombie);
}

// Both parameters are taken by value so that the coroutine holds its own copies across the wait;
// references could outlive what they point to.
gw::Routine EvilLaughing3level::PlayAudioSound(gw::Ref<gw::audio::AudioSource> source, float delay) {
  co_await gw::WaitSeconds{delay};
  play(source);
}

void EvilLaughing3level::start() {
  // Left empty by a mission's content: the player's view, which the punch throws about.
  if (!Target)
    if (gw::Object* c = world().find(scene::kMainCamera)) Target = c->ref();
  // Both routines start together and run side by side, so the second voice comes 6 s after the
  // first, not 10.
  startRoutine("PlayAudioSound", PlayAudioSound(asEvilLaughing, 4.0f));
  startRoutine("PlayAudioSound", PlayAudioSound(asIWillKillYou, 10.0f));
}

void EvilLaughing3level::update() {
  if (!Target) return;
  // One that can be shot down attacks no more once it is dead.
  if (auto* z = object().getComponent<AI_For_Zombie>(); z && z->Is_zombie_kill) return;
  TargetDistance = distanceTo(Target, object());
  // Fires once, at 6 m or less. The blow shakes the target 1 s later, and the group in AllZombie
  // is removed after 10 s, leaving time for the attack to play out.
  if (behavior == "SeeTarget" && TargetDistance <= 6.0f) {
    if (auto* a = object().getComponent<gw::anim::AnimatorComponent>()) a->Play("attack");
    play(asAttack);
    invoke("Shakecamera", 1.0f);
    if (gw::Object* all = AllZombie.get()) world().destroy(*all, 10.0f);
    behavior = "default";
  }
}

void EvilLaughing3level::Shakecamera() {
  // Looked up again because the target may have gone during the second since the attack began.
  if (gw::Object* t = Target.get()) gw::tween::punchRotation(*t, {100.0f, 0.0f, 0.0f}, 1.5f);
}

// Ends the scene at once: the three voices stop and the group goes without the 10 s delay that
// update gives it.
void EvilLaughing3level::KillAllZombie() {
  stop(asEvilLaughing);
  stop(asIWillKillYou);
  stop(asAttack);
  if (gw::Object* all = AllZombie.get()) world().destroy(*all);
}
