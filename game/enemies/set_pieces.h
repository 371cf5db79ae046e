// The short scare scenes of a mission, each played once when its distance condition is met:
// - AttackonCamera: a zombie idles ("Zombie Idle") until its Target is within 4.5 m, screams
//   ("Scream") standing still and is gone 2 s later.
// - DogEating: a dog eats (for `timestop` s), barks (2.5 s), runs at its Target, bites 1 s later
//   and 0.5 s after that ends the intro's fly-through (FlyingCAmera's delay()) and is gone.
// - CarMovement: a car with zombies riding ("carattack") drives to P1, crashes on towards P2 and
//   stops within 1 m of it, catching fire; its riders are removed 2 s after the stop.
// - EvilLaughing3level: a laugh at 4 s and a threat at 10 s; within 6 m of its Target it attacks
//   ("attack"), the Target is punched about x 1 s later and the group AllZombie goes 10 s later.
//   Target left empty is the main camera; one that also carries AI_For_Zombie and was shot dead
//   no longer attacks.
// The scenes' sounds play whatever the sound setting.
#pragma once
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace gw::nav {
class NavMeshAgent;
}
namespace gw::audio {
class AudioSource;
}

class AttackonCamera : public gw::Behaviour {
  GW_COMPONENT(AttackonCamera, gw::Behaviour)

 public:
  gw::ObjectRef Target;
  gw::ObjectRef Zombie;
  gw::Ref<gw::nav::NavMeshAgent> agr;
  gw::Ref<gw::audio::AudioSource> sound_scream;
  float TargetDistance = 0.0f;
  std::string behavior = "SeeTarget";

  void attacktoplayer();
  static void bind(gw::Binder<AttackonCamera>& b);

 protected:
  void start() override;
  void update() override;
};

class DogEating : public gw::Behaviour {
  GW_COMPONENT(DogEating, gw::Behaviour)

 public:
  gw::Ref<gw::audio::AudioSource> Dog_eatingSound, Dog_Barking, Dog_Bite;
  float timestop = 1.0f;
  gw::Ref<gw::nav::NavMeshAgent> agr;
  gw::ObjectRef Target;
  gw::ObjectRef OtherDog;
  gw::ObjectRef FlyingCAmera;

  void stopsound();
  void Attackoncamera();
  void dogbite();
  void finalstep();
  static void bind(gw::Binder<DogEating>& b);

 protected:
  void start() override;
};

class CarMovement : public gw::Behaviour {
  GW_COMPONENT(CarMovement, gw::Behaviour)

 public:
  gw::ObjectRef P1, P2;
  gw::Ref<gw::nav::NavMeshAgent> agr;
  gw::ObjectRef Fire;
  std::vector<gw::ObjectRef> Zombie;
  gw::Ref<gw::audio::AudioSource> sound_CarCrash, sound_engine, sound_Monster;
  float TargetDistance = 0.0f;
  std::string behavior = "default";
  bool IsReachAtTarget = false;

  void Delaysound();
  void attacktoplayer();
  static void bind(gw::Binder<CarMovement>& b);

 protected:
  void start() override;
  void update() override;
};

class EvilLaughing3level : public gw::Behaviour {
  GW_COMPONENT(EvilLaughing3level, gw::Behaviour)

 public:
  gw::Ref<gw::audio::AudioSource> asEvilLaughing, asIWillKillYou, asAttack;
  std::string behavior = "SeeTarget";
  float TargetDistance = 0.0f;
  gw::ObjectRef Target;
  gw::ObjectRef AllZombie;

  void Shakecamera();
  void KillAllZombie();
  static void bind(gw::Binder<EvilLaughing3level>& b);

 protected:
  void start() override;
  void update() override;

 private:
  gw::Routine PlayAudioSound(gw::Ref<gw::audio::AudioSource> source, float delay);
};
