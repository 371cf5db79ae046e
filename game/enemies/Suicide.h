// The suicide bomber (on layer 23): below 30 m of its Target it leans into its vest (animation
// layer 1 at 0.3) and, the first time, raises the bomber-nearby alert; below 3 m, or when the
// player shoots it, it goes off: the mission fails with an explosion at the bomber.
#pragma once
#include "engine/core/behaviour.h"

namespace gw::anim {
class AnimatorComponent;
}

class Suicide : public gw::Behaviour {
  GW_COMPONENT(Suicide, gw::Behaviour)

 public:
  gw::ObjectRef Target;
  gw::Ref<gw::anim::AnimatorComponent> anim;
  bool is_suiciderNearbyShow = false;
  bool isDead = false;
  float playerDistance = 0.0f;

  void Attack();
  static void bind(gw::Binder<Suicide>& b);

  // Set when a bomber has ended the mission (for the driver's report); cleared by a new scene's
  // first bomber.
  static inline bool endedMission = false;

 protected:
  void start() override;
  void update() override;
};
