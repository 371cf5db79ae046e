// Slow motion for scene triggers: DoSlowmotion sets the time scale to `slowdownFactor` and the
// physics step to match. Nothing here restores normal speed (a resume or the next scene does).
#pragma once
#include "engine/core/behaviour.h"

class TimeManager : public gw::Behaviour {
  GW_COMPONENT(TimeManager, gw::Behaviour)

 public:
  float slowdownFactor = 0.05f;
  float slowdownLength = 2.0f;  // not used

  void DoSlowmotion();

  static void bind(gw::Binder<TimeManager>& b);
};
