// SmoothMouseLook: turns the player's view from look input (mouse or touch deltas). Yaw turns the
// body, pitch the view, kept within minimumY..maximumY. Input is ignored until setrotation(yaw)
// has placed the view once (the intro hands the controls over that way). Sensitivity is the base
// value plus PlayerPref::Sensitivity.
#pragma once
#include "engine/core/behaviour.h"

namespace kit {

class SmoothMouseLook : public gw::Behaviour {
  GW_COMPONENT(SmoothMouseLook, gw::Behaviour)

 public:
  static void bind(gw::Binder<SmoothMouseLook>& b);

  float sensitivity = 1.0f;  // base, before the player's setting
  float minimumY = -80.0f;
  float maximumY = 80.0f;
  float rotationX = 0.0f;    // yaw, degrees
  float rotationY = 0.0f;    // pitch, degrees
  // The object that pitches (the camera); this object when empty.
  gw::ObjectRef pitchObj;

  // Sets the yaw in degrees and enables look input.
  void setrotation(float yaw);
  // Adds one frame of look input (degrees at sensitivity 1).
  void look(float dx, float dy);
  bool lookEnabled() const { return ready_; }
  float effectiveSensitivity() const;

 private:
  void apply();
  bool ready_ = false;
};

}  // namespace kit
