// The hostage: waits ("default") until `RescueAfterKillEnemies` of the enemies that reference it
// have died ("Fredom": it runs to `Target` and waits there idle, "ReachToTargetPosition"). A shot
// kills it: "Death", and the mission fails 2 s later. The kit calls Rescue_hostage when such an
// enemy dies and Die when a shot hits a character whose root carries this.
#pragma once
#include <string>

#include "engine/core/behaviour.h"

class GP_manager;
namespace gw::nav {
class NavMeshAgent;
}
namespace gw::anim {
class AnimatorComponent;
}

class Hostage : public gw::Behaviour {
  GW_COMPONENT(Hostage, gw::Behaviour)

 public:
  gw::Ref<gw::nav::NavMeshAgent> agent;
  std::string behavior = "default";
  gw::ObjectRef Target;  // where to run to
  gw::ObjectRef Player;
  gw::Ref<gw::anim::AnimatorComponent> anim;
  bool isDead = false;
  gw::Ref<GP_manager> Ob_GPmanaer;
  float playerDistance = 0.0f;
  float TargetDistance = 0.0f;
  int RescueAfterKillEnemies = 2;
  int KillEnemies = 0;

  void Rescue_hostage();
  void Die();
  void ShowWindowGameover();

  static void bind(gw::Binder<Hostage>& b);

 protected:
  void start() override;
  void update() override;

 private:
  void playUnlessCurrent(const char* state);
};
