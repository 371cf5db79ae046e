#include "kit/smooth_mouse_look.h"

#include <algorithm>

#include "game/state/PlayerPref.h"

namespace kit {

void SmoothMouseLook::bind(gw::Binder<SmoothMouseLook>& b) {
  b.field("sensitivity", &SmoothMouseLook::sensitivity);
  b.field("minimumY", &SmoothMouseLook::minimumY);
  b.field("maximumY", &SmoothMouseLook::maximumY);
  b.field("rotationX", &SmoothMouseLook::rotationX);
  b.field("rotationY", &SmoothMouseLook::rotationY);
  b.field("pitchObj", &SmoothMouseLook::pitchObj);
  b.op("setrotation", &SmoothMouseLook::setrotation);
}

float SmoothMouseLook::effectiveSensitivity() const { return sensitivity + PlayerPref::Sensitivity; }

void SmoothMouseLook::setrotation(float yaw) {
  rotationX = yaw;
  rotationY = 0.0f;
  ready_ = true;
  apply();
}

void SmoothMouseLook::look(float dx, float dy) {
  if (!ready_) return;
  const float s = effectiveSensitivity();
  rotationX += dx * s;
  rotationY = std::clamp(rotationY + dy * s, minimumY, maximumY);
  apply();
}

void SmoothMouseLook::apply() {
  object().transform().setLocalEulerAngles({0.0f, rotationX, 0.0f});
  gw::Object* p = pitchObj.get();
  if (p && p != &object()) p->transform().setLocalEulerAngles({rotationY, 0.0f, 0.0f});
}

}  // namespace kit
