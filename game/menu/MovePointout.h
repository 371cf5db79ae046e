// Bobs its object 5 units down and up again every 0.5 s for as long as it lives (a marker).
#pragma once
#include "engine/core/behaviour.h"

class MovePointout : public gw::Behaviour {
  GW_COMPONENT(MovePointout, gw::Behaviour)

 public:
  float from_value = 0.0f;
  float to_value = 0.0f;

  void uptodown();
  void downtoup();
  void updatefunction(float t);

  static void bind(gw::Binder<MovePointout>& b);

 protected:
  void start() override;
};
