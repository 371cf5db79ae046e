// Creates one copy of a template in the scene on its first frame (the menu backdrop's props).
#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/world.h"

class MenuInstantiate : public gw::Behaviour {
  GW_COMPONENT(MenuInstantiate, gw::Behaviour)

 public:
  gw::Template Menu;

  static void bind(gw::Binder<MenuInstantiate>& b);

 protected:
  void start() override;
};
