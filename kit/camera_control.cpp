/*
 * Eases the camera's field of view towards the scope's or the open one in update(), and lays a
 * fading shake over the look's pitch in lateUpdate(). Shake() only stores strength and time;
 * lateUpdate() uses them up. The zoom runs on unscaled time, the shake on deltaTime.
 */
#include "kit/camera_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "kit/smooth_mouse_look.h"
#include "state/ControlSettings.h"
#include "state/PlayerPref.h"

namespace kit {

void CameraControl::bind(gw::Binder<CameraControl>& b) {
  b.field("playerObj", &CameraControl::playerObj);
  b.field("weaponObj", &CameraControl::weaponObj);
  b.field("baseFieldOfView", &CameraControl::baseFieldOfView);
  b.op("Shake", &CameraControl::shakeOp);
}

void CameraControl::Shake(float strength, float seconds) {
  // Compares with what is left of the running shake: strength 4 with a quarter of its time left
  // counts as 1, so a new 2 replaces it.
  if (strength <= shake_ * (shakeLeft_ / std::max(0.01f, shakeTime_))) return;  // a stronger one runs
  shake_ = strength;
  shakeTime_ = shakeLeft_ = std::max(0.01f, seconds);
}

float CameraControl::openFieldOfView() const {
  return followPlayersFieldOfView ? static_cast<float>(ControlSettings::fieldOfView) : baseFieldOfView;
}

float CameraControl::wantedFieldOfView() const {
  if (!PlayerPref::IsZoom) return openFieldOfView();
  // The scope's zoom is its own, whatever the open view's width.
  return std::clamp(static_cast<float>(PlayerPref::Fov), 1.0f, std::max(baseFieldOfView, openFieldOfView()));
}

void CameraControl::update() {
  const float dt = time().deltaTime;
  if (auto* cam = object().getComponent<gw::render::CameraComponent>()) {
    const float want = wantedFieldOfView();
    // Frame-rate independent easing: at zoomSpeed 12 and 1/60 s, k = 1 - exp(-0.2), about 0.18 of
    // the remaining gap.
    const float k = 1.0f - std::exp(-zoomSpeed * time().unscaledDeltaTime);
    cam->fieldOfView += (want - cam->fieldOfView) * k;
    if (std::abs(cam->fieldOfView - want) < 0.05f) cam->fieldOfView = want;
  }
  (void)dt;
}

void CameraControl::lateUpdate() {
  const float dt = time().deltaTime;
  if (shakeLeft_ <= 0.0f && !shaking_) return;
  // The look pitches this camera; the shake rides on top of it for as long as it lasts.
  float pitch = 0.0f;
  // The write below replaces all three angles, so without this the shake would level the view.
  if (auto* look = object().getComponentInParent<SmoothMouseLook>()) pitch = look->viewPitch();
  glm::vec3 e{0.0f};
  shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
  // The frame in which the time runs out still writes, with a zero offset, so no tilt is left
  // behind.
  shaking_ = shakeLeft_ > 0.0f;
  if (shaking_) {
    shakeSeed_ += dt * 40.0f;
    const float a = shake_ * (shakeLeft_ / shakeTime_);
    e = {std::sin(shakeSeed_ * 1.3f) * a, std::sin(shakeSeed_ * 1.7f + 1.0f) * a,
         std::sin(shakeSeed_) * a * 0.5f};
  }
  object().transform().setLocalEulerAngles({pitch + e.x, e.y, e.z});
}

}  // namespace kit
