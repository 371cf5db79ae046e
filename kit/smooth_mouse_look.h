// SmoothMouseLook: turns the player's view from look input (mouse, touch or pad deltas, through
// InputControl). Yaw turns `yawObj` (the player body), pitch turns `pitchObj` (the main camera).
// Frame input and weapon kick are eased in over a few frames (none of it is lost); look() turns
// at once. Yaw is counter-clockwise seen from above (a positive yaw turns -Z towards -X), so
// looking right lowers it.
//
// Rules:
// - No look input is applied until setrotation(yaw) has placed the view once (the intro hands the
//   controls over that way).
// - Yaw is wrapped into -360..360 and then kept within minimumX..maximumX (the default -360..360
//   leaves it free); pitch within minimumY..maximumY.
// - Sensitivity: while PlayerPref::IsZoom, from PlayerPref::Fov by the scope table
//   (zoomSensitivity); above 25 it stays what it was. Otherwise the base `sensitivity` plus
//   PlayerPref::Sensitivity; the frame's look then scales by the player's axis multipliers
//   (ControlSettings::lookX, lookY).
// - Aim assist (kit/aim_assist.h) while the player last played by touch or pad and has it on for
//   that device (ControlSettings::assistTouch, assistPad); never for the mouse, the keyboard or
//   input from the driver or a bot.
#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "kit/aim_assist.h"

namespace kit {

// The scope's look sensitivity for a zoom slider value; `current` for values above 25.
float zoomSensitivity(int fov, float current);

class SmoothMouseLook : public gw::Behaviour {
  GW_COMPONENT(SmoothMouseLook, gw::Behaviour)

 public:
  static void bind(gw::Binder<SmoothMouseLook>& b);

  float sensitivity = 1.0f;  // base, before the player's setting
  float minimumX = -360.0f;
  float maximumX = 360.0f;
  float minimumY = -80.0f;
  float maximumY = 80.0f;
  float rotationX = 0.0f;    // yaw, degrees
  float rotationY = 0.0f;    // pitch, degrees
  float smoothTime = 0.04f;  // seconds to close most of the gap
  gw::ObjectRef yawObj;      // this object when empty
  gw::ObjectRef pitchObj;    // this object when empty

  // Sets the yaw in degrees, levels the view and enables look input.
  void setrotation(float yaw);
  // Turns at once by look input in degrees at sensitivity 1 (dx in the yaw's sense).
  void look(float dx, float dy);
  // Weapon kick: degrees of pitch up and of yaw, eased in; the pitch part wears off again
  // (recoilRecovery per second), the yaw part stays.
  void kick(float pitchUp, float yaw);
  float recoilRecovery = 6.0f;
  // Degrees turned in the last update (yaw, pitch), for the gun's sway.
  float turnedX() const { return turnedX_; }
  float turnedY() const { return turnedY_; }
  // The pitch the view shows: rotationY plus what is left of the kick.
  float viewPitch() const { return rotationY + recoil_; }
  bool lookEnabled() const { return ready_; }
  // The sensitivity in force this frame.
  float effectiveSensitivity();
  AimAssistTuning assistTuning;
  // Aim assist applies to the device the player uses now.
  bool assistOn() const;
  // What the assist did in the last update (slow 1 and no pull when it was off).
  const AimAssistStep& lastAssist() const { return lastAssist_; }

 protected:
  void update() override;

 private:
  void clampAngles();
  void turn(float yaw, float pitch);
  void apply();
  bool ready_ = false;
  float pendingX_ = 0.0f, pendingY_ = 0.0f;  // degrees still to ease in
  float pendingKick_ = 0.0f, recoil_ = 0.0f;
  float turnedX_ = 0.0f, turnedY_ = 0.0f;
  float lastSensitivity_ = 1.0f;
  AimAssistStep lastAssist_;
  std::vector<glm::vec3> assistScratch_;
};

}  // namespace kit
