// Plays one animation state on its object's animator on the first frame.
#pragma once
#include <string>

#include "engine/anim/animator_component.h"
#include "engine/core/behaviour.h"

class StartAnimaton : public gw::Behaviour {
  GW_COMPONENT(StartAnimaton, gw::Behaviour)

 public:
  gw::Ref<gw::anim::AnimatorComponent> anim;
  std::string AnimationNamme;

  static void bind(gw::Binder<StartAnimaton>& b);

 protected:
  void start() override;
};
