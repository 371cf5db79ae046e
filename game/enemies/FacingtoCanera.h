// FacingtoCanera: the health bar over an enemy, turned towards the camera every frame. The bar's
// object is scaled along its length to the filled fraction (`power`); the text (TextPower, a
// WorldText) shows "hitpoint/TotalPoint" in default decimal form (200, 37.5) and is emptied at 0.
// The kit's damage component reaches it by name (TotalPoint, powerbarset) on the NPC's child
// "powerbar/redbar".
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/render/scene_components.h"
#include "state/scene_names.h"

class FacingtoCanera : public gw::Behaviour {
  GW_COMPONENT(FacingtoCanera, gw::Behaviour)

 public:
  static void bind(gw::Binder<FacingtoCanera>& b);

  float power = 1.0f;
  float TotalPoint = 200.0f;
  float hitpoint = 200.0f;
  gw::Ref<gw::render::WorldText> TextPower;
  // The camera it faces; the object scene::kMainCamera when empty.
  gw::ObjectRef mainCamera;

  void powerbarset(float f_hitpoint);

  // A number as the bar writes it: the shortest form that reads back the same (200, 37.5).
  static std::string decimal(float v);

 protected:
  void start() override;
  void update() override;
};
