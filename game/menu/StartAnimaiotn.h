// Plays one animation state on its object's animator on the first frame; an optional gun is
// hidden and shown again 32 s later (`gunshow`).
#pragma once
#include <string>

#include "engine/anim/animator_component.h"
#include "engine/core/behaviour.h"

class StartAnimaiotn : public gw::Behaviour {
  GW_COMPONENT(StartAnimaiotn, gw::Behaviour)

 public:
  gw::Ref<gw::anim::AnimatorComponent> anim;
  std::string anim_name;
  gw::ObjectRef Gun;

  void gunshow();

  static void bind(gw::Binder<StartAnimaiotn>& b);

 protected:
  void start() override;
};
