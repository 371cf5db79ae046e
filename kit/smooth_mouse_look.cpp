/*
 * Turns look input and weapon kick into the rotation of the yaw and pitch objects. Input gathers
 * as pending degrees, and each update() moves an eased share into rotationX and rotationY, leaving
 * the rest for later frames. Recoil is kept apart from rotationY and joined to it only in
 * viewPitch(), so it can fade without moving the player's own aim. setrotation() must come first,
 * because until it sets ready_, look input and kicks are dropped.
 */
#include "kit/smooth_mouse_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "kit/aim_assist.h"
#include "kit/input_control.h"
#include "state/ControlSettings.h"
#include "state/PlayerPref.h"

namespace kit {

float zoomSensitivity(int fov, float current) {
  if (fov > 25) return current;
  struct Row {
    int upTo;
    float s;
  };
  static constexpr Row rows[] = {{4, 0.1f},  {8, 0.2f},  {13, 0.3f}, {14, 0.4f}, {15, 0.5f},
                                 {16, 0.6f}, {18, 0.7f}, {21, 0.8f}, {24, 0.9f}, {25, 1.0f}};
  // The first row that reaches fov wins, so the rows must stay in rising order: 10 passes 4 and 8
  // and gives 0.3. Zero and negative values fall in the first row and give 0.1.
  for (const Row& r : rows)
    if (fov <= r.upTo) return r.s;
  return current;
}

void SmoothMouseLook::bind(gw::Binder<SmoothMouseLook>& b) {
  b.field("sensitivity", &SmoothMouseLook::sensitivity);
  b.field("minimumX", &SmoothMouseLook::minimumX);
  b.field("maximumX", &SmoothMouseLook::maximumX);
  b.field("minimumY", &SmoothMouseLook::minimumY);
  b.field("maximumY", &SmoothMouseLook::maximumY);
  b.field("rotationX", &SmoothMouseLook::rotationX);
  b.field("rotationY", &SmoothMouseLook::rotationY);
  b.field("smoothTime", &SmoothMouseLook::smoothTime);
  b.field("yawObj", &SmoothMouseLook::yawObj);
  b.field("pitchObj", &SmoothMouseLook::pitchObj);
  b.op("setrotation", &SmoothMouseLook::setrotation);
}

float SmoothMouseLook::effectiveSensitivity() {
  // The last result is fed back as the fallback: after Fov 20 gave 0.8, a zoomed Fov of 30 keeps
  // 0.8.
  lastSensitivity_ = PlayerPref::IsZoom ? zoomSensitivity(PlayerPref::Fov, lastSensitivity_)
                                        : sensitivity + PlayerPref::Sensitivity;
  return lastSensitivity_;
}

void SmoothMouseLook::clampAngles() {
  // Takes off one full turn at most, so 370 becomes 10 and -365 becomes -5.
  if (rotationX < -360.0f) rotationX += 360.0f;
  if (rotationX > 360.0f) rotationX -= 360.0f;
  // std::clamp needs a low bound no greater than the high one. If the limits are set the wrong way
  // round, the angle is held at the minimum.
  rotationX = std::clamp(rotationX, minimumX, std::max(minimumX, maximumX));
  rotationY = std::clamp(rotationY, minimumY, std::max(minimumY, maximumY));
}

void SmoothMouseLook::setrotation(float yaw) {
  rotationX = yaw;
  rotationY = 0.0f;
  // Drops input and kick left from before the placement, which would otherwise drift the new view.
  pendingX_ = pendingY_ = pendingKick_ = recoil_ = 0.0f;
  clampAngles();
  ready_ = true;
  apply();
}

void SmoothMouseLook::turn(float yaw, float pitch) {
  rotationX += yaw;
  rotationY += pitch;
  clampAngles();
  apply();
}

void SmoothMouseLook::look(float dx, float dy) {
  if (!ready_) return;
  const float s = effectiveSensitivity();
  turn(dx * s * ControlSettings::lookX, dy * s * ControlSettings::lookY);
}

bool SmoothMouseLook::assistOn() const {
  const auto* p = gw::platform::platformOf(world());
  if (!p) return false;
  using gw::platform::InputDevice;
  return (p->lastDevice == InputDevice::Touch && ControlSettings::assistTouch) ||
         (p->lastDevice == InputDevice::Gamepad && ControlSettings::assistPad);
}

void SmoothMouseLook::kick(float pitchUp, float yaw) {
  if (!ready_) return;
  // Yaw kick joins the look input and ends up in rotationX for good, while pitch kick has its own
  // store that feeds recoil_.
  pendingX_ += yaw;
  pendingKick_ += pitchUp;
}

void SmoothMouseLook::update() {
  // Cleared before the early returns, so the gun's sway does not go on reacting to an old turn.
  turnedX_ = turnedY_ = 0.0f;
  if (!ready_) return;
  const bool frozen = time().timeScale <= 0.0f;
  if (auto* in = object().getComponentInParent<InputControl>()) {
    const InputFrame& f = in->frameInput();
    const float s = effectiveSensitivity();
    AimAssistStep assist;
    if (!frozen && assistOn()) {
      gw::Object* view = pitchObj ? pitchObj.get() : &object();
      if (view) assistTargets(*view, assistTuning, assistScratch_);
      const bool steering = f.look != glm::vec2(0.0f) || f.move != glm::vec2(0.0f);
      assist = aimAssistStep(assistScratch_, time().deltaTime, steering, assistTuning);
    }
    lastAssist_ = assist;
    // Looking right turns clockwise. The axis multipliers ride on the sensitivity.
    pendingX_ -= f.look.x * s * ControlSettings::lookX * assist.slow;
    pendingY_ += f.look.y * s * ControlSettings::lookY * assist.slow;
    // The pull turns at once: eased in, the next frames would pull again toward where the
    // view already goes and overshoot.
    if (assist.pull != glm::vec2(0.0f)) turn(assist.pull.x, assist.pull.y);
  }
  if (frozen) {  // a frozen game keeps its view
    // Input gathered while frozen is discarded, or the view would jump when time resumes. A
    // pending kick is kept and eases in then.
    pendingX_ = pendingY_ = 0.0f;
    return;
  }
  // Unscaled time keeps the look equally quick in slow motion.
  const float dt = time().unscaledDeltaTime;
  // With smoothTime 0.04 and a 0.016 s frame, k is 1 - e^-0.4, about 0.33, so a third of the
  // pending degrees is applied now. The exponential makes the easing independent of frame rate; a
  // smoothTime of 0 or less applies everything at once.
  const float k = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
  const float x = pendingX_ * k, y = pendingY_ * k, r = pendingKick_ * k;
  pendingX_ -= x;
  pendingY_ -= y;
  pendingKick_ -= r;
  turnedX_ = x;
  turnedY_ = y;
  const float before = recoil_;
  recoil_ = (recoil_ + r) * std::exp(-recoilRecovery * time().deltaTime);
  // The kick never lifts the view past the pitch limit.
  recoil_ = std::clamp(recoil_, minimumY - rotationY, maximumY - rotationY);
  // turn() already applies the rotation, so apply() is called directly only when recoil alone
  // moved the view, as when a kick wears off.
  if (x != 0.0f || y != 0.0f)
    turn(x, y);
  else if (recoil_ != before)
    apply();
}

void SmoothMouseLook::apply() {
  gw::Object* yo = yawObj ? yawObj.get() : &object();
  gw::Object* po = pitchObj ? pitchObj.get() : &object();
  // When one object serves both axes, both angles must go in one call, since a second one would
  // overwrite the first.
  if (yo == po) {
    if (yo) yo->transform().setLocalEulerAngles({viewPitch(), rotationX, 0.0f});
    return;
  }
  if (yo) yo->transform().setLocalEulerAngles({0.0f, rotationX, 0.0f});
  if (po) po->transform().setLocalEulerAngles({viewPitch(), 0.0f, 0.0f});
}

}  // namespace kit
