/*
 * Runs the backdrop as steps that queue one another by name through invoke(), with the same
 * strings that bind() registers as ops. The dogs' loop goes from StartDReaction to BarkingDog to
 * IdleStart, which picks one of the first two again. The main zombie has no loop of its own: its
 * attacks are queued by start(), Scream and the dog steps, so breaking the dog loop would also end
 * them.
 */
#include "game/menu/MenuS.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_service.h"
#include "state/PrefKeys.h"

namespace {

// An unset reference is skipped, so the step's other actors and its next invoke() still run.
void play(const gw::Ref<gw::anim::AnimatorComponent>& a, const char* state) {
  if (auto* anim = a.get()) anim->Play(state);
}

void play(const gw::Ref<gw::audio::AudioSource>& s) {
  if (auto* src = s.get()) src->Play();
}

}  // namespace

void MenuS::bind(gw::Binder<MenuS>& b) {
  b.field("AS_DogIdle", &MenuS::AS_DogIdle);
  b.field("AS_DogBarking", &MenuS::AS_DogBarking);
  b.field("AS_ZombieAttack_1", &MenuS::AS_ZombieAttack_1);
  b.field("AS_ZombieAttack_2", &MenuS::AS_ZombieAttack_2);
  b.field("AS_ZombieScream", &MenuS::AS_ZombieScream);
  b.field("AS_Hitoncar", &MenuS::AS_Hitoncar);
  b.field("D_animtor1", &MenuS::D_animtor1);
  b.field("D_animtor2", &MenuS::D_animtor2);
  b.field("Zombie_hurt", &MenuS::Zombie_hurt);
  b.field("Zombie_Main", &MenuS::Zombie_Main);
  b.field("Car", &MenuS::Car);
  b.field("tempTime", &MenuS::tempTime);
  b.op("StartDReaction", &MenuS::StartDReaction);
  b.op("BarkingDog", &MenuS::BarkingDog);
  b.op("IdleStart", &MenuS::IdleStart);
  b.op("ZombieIdle", &MenuS::ZombieIdle);
  b.op("ZombieAttack1", &MenuS::ZombieAttack1);
  b.op("ZombieAttack2", &MenuS::ZombieAttack2);
  b.op("Shakecar", &MenuS::Shakecar);
  b.op("hitoncar", &MenuS::hitoncar);
  b.op("Scream", &MenuS::Scream);
  b.op("soundon", &MenuS::soundon);
  b.op("soundoff", &MenuS::soundoff);
}

void MenuS::start() {
  invoke("StartDReaction", 0.0f);
  invoke("Scream", 12.0f);
  invoke("ZombieIdle", 4.0f);
}

void MenuS::StartDReaction() {
  play(D_animtor1, "attack");
  play(D_animtor2, "Idle_1");
  play(Zombie_hurt, "hurt");
  play(AS_DogIdle);
  invoke("BarkingDog", 6.0f);
}

void MenuS::BarkingDog() {
  play(D_animtor1, "Barking");
  play(D_animtor2, "Barking");
  play(Zombie_hurt, "idle");
  play(AS_DogBarking);
  invoke("IdleStart", tempTime);
  invoke("ZombieIdle", 2.0f);
}

// With tempTime at 4, the first pass reacts at 0 s, barks at 6, idles here at 10 and goes on at
// 35. Zombie attacks from this step fall at 22 and 30 s, before that next step. An odd r such as
// 57 leads to StartDReaction, an even one such as 120 straight to BarkingDog.
void MenuS::IdleStart() {
  if (auto* s = AS_DogBarking.get()) s->Stop();
  play(D_animtor1, "Idlle2");
  play(D_animtor2, "Idle2");
  const int r = world().random().range(0, 200);
  invoke(r % 2 == 1 ? "StartDReaction" : "BarkingDog", 25.0f);
  invoke("ZombieIdle", 12.0f);
  invoke("ZombieIdle", 20.0f);
}

// Starts an attack: a multiple of 4, such as 8, picks attackoncar2 and anything else attackoncar1.
// The matching sound follows after 0.5 s, and the car's shake and impact sound together at 1.5 s.
void MenuS::ZombieIdle() {
  const int a = world().random().range(0, 100);
  if (a % 4 == 0) {
    play(Zombie_Main, "attackoncar2");
    invoke("ZombieAttack2", 0.5f);
  } else {
    play(Zombie_Main, "attackoncar1");
    invoke("ZombieAttack1", 0.5f);
  }
  invoke("Shakecar", 1.5f);
  invoke("hitoncar", 1.5f);
}

void MenuS::ZombieAttack1() { play(AS_ZombieAttack_1); }
void MenuS::ZombieAttack2() { play(AS_ZombieAttack_2); }
void MenuS::hitoncar() { play(AS_Hitoncar); }

void MenuS::Shakecar() {
  if (auto* car = Car.get()) gw::tween::punchRotation(*car, {20.0f, 0.0f, 0.0f}, 2.0f);
}

void MenuS::Scream() {
  play(Zombie_Main, "Scream");
  play(AS_ZombieAttack_1);
  const int seconds = world().random().range(2, 5);
  invoke("ZombieIdle", static_cast<float>(seconds));
}

// Changes volume without stopping playback, so the chain of steps runs on while muted. A new sound
// source must be added to this list to follow the switch.
void MenuS::setVolumes(float v) {
  for (auto* s :
       {&AS_DogIdle, &AS_DogBarking, &AS_ZombieAttack_1, &AS_ZombieAttack_2, &AS_ZombieScream, &AS_Hitoncar})
    if (auto* src = s->get()) src->volume = v;
}

// When the stored setting is not 1, the volumes stay as they are.
void MenuS::soundon() {
  if (gw::prefs().getInt(PrefKeys::sound) == 1) setVolumes(1.0f);
}

void MenuS::soundoff() { setVolumes(0.0f); }
