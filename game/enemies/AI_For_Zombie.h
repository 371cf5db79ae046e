// The simple biting zombie and its helpers. AI_For_Zombie walks once to where its Target stood
// when it woke, bites the player for 10 when within 2 m and is gone 1 s later (a bite is not a
// kill); shot down to 0 power it dies ("death1" on an even draw, "death2" on an odd one), is
// counted as a kill and is removed 3 s later. HeadShoot relays a head hit (counted every time,
// even on a dead zombie) and Sample a blast, both to the AI_For_Zombie on the hit's root.
// ZombieInstantiate sends copies of its templates, named "Enemy", at its points in turn.
#pragma once
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace gw::nav {
class NavMeshAgent;
}
namespace gw::anim {
class AnimatorComponent;
}
namespace kit {
class FPSPlayer;
}

class AI_For_Zombie : public gw::Behaviour {
  GW_COMPONENT(AI_For_Zombie, gw::Behaviour)

 public:
  gw::ObjectRef Target;
  gw::Ref<gw::nav::NavMeshAgent> nav;
  gw::Ref<gw::anim::AnimatorComponent> anim;
  float Zombie_power = 100.0f;
  bool Is_zombie_kill = false;
  gw::Ref<kit::FPSPlayer> fpsplayer;
  std::string acHurt;  // clip names; empty: none
  std::string acDeath;
  std::string behavior = "SeeTarget";
  float TargetDistance = 0.0f;
  bool is_play_hurtsound = false;

  void ApplyDemange(float demage);
  void Hit();

  static void bind(gw::Binder<AI_For_Zombie>& b);

 protected:
  void start() override;
  void update() override;
};

// On a hit zone of the head: every hit counts as a head shot, then damages the zombie.
class HeadShoot : public gw::Behaviour {
  GW_COMPONENT(HeadShoot, gw::Behaviour)

 public:
  void HeadShotf(float demange);
  static void bind(gw::Binder<HeadShoot>& b);
};

// On a hit zone: a blast's damage goes to the zombie on the root of the hierarchy.
class Sample : public gw::Behaviour {
  GW_COMPONENT(Sample, gw::Behaviour)

 public:
  gw::Ref<AI_For_Zombie> ai;
  void applyDamage(float demageamount);
  static void bind(gw::Binder<Sample>& b);

 protected:
  void start() override;
};

class ZombieInstantiate : public gw::Behaviour {
  GW_COMPONENT(ZombieInstantiate, gw::Behaviour)

 public:
  std::vector<gw::ObjectRef> Point;
  std::vector<gw::Template> Zombie;
  gw::ObjectRef Target;
  float timeinstantiate = 3.0f;
  int temp = 0;

  void inszombie();
  static void bind(gw::Binder<ZombieInstantiate>& b);

 protected:
  void start() override;
};

// The AI_For_Zombie a hit zone belongs to: on the root of the zone's hierarchy.
AI_For_Zombie* simpleZombieOf(gw::Object& zone);
