// The menu's backdrop scene: two dogs, a hurt zombie and a main zombie that attacks a car which
// shakes under the blows, as an endless chain of named delayed calls with random choices, with
// dog, zombie and impact sounds. `soundon` / `soundoff` follow the sound switch.
//
// Timeline (scaled seconds): at the start the dogs react at once, the main zombie attacks at 4 s
// and screams at 12 s; the dogs bark 6 s after each reaction, return to idle `tempTime` s after
// barking, and 25 s later react or bark with equal chance.
#pragma once
#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/behaviour.h"

class MenuS : public gw::Behaviour {
  GW_COMPONENT(MenuS, gw::Behaviour)

 public:
  gw::Ref<gw::audio::AudioSource> AS_DogIdle, AS_DogBarking;
  gw::Ref<gw::audio::AudioSource> AS_ZombieAttack_1, AS_ZombieAttack_2;
  gw::Ref<gw::audio::AudioSource> AS_ZombieScream;
  gw::Ref<gw::audio::AudioSource> AS_Hitoncar;
  gw::Ref<gw::anim::AnimatorComponent> D_animtor1, D_animtor2;
  gw::Ref<gw::anim::AnimatorComponent> Zombie_hurt;
  gw::Ref<gw::anim::AnimatorComponent> Zombie_Main;
  gw::ObjectRef Car;
  float tempTime = 4.0f;

  void StartDReaction();
  void BarkingDog();
  void IdleStart();
  void ZombieIdle();
  void ZombieAttack1();
  void ZombieAttack2();
  void Shakecar();
  void hitoncar();
  void Scream();
  void soundon();
  void soundoff();

  static void bind(gw::Binder<MenuS>& b);

 protected:
  void start() override;

 private:
  void setVolumes(float v);
};
