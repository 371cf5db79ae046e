// A mine's light, pulsing from 0.25 to 1 and back every 0.7 s (the material's "_InnerColorPower",
// which also scales its glow), and the mines-nearby alert: the first time the player comes within
// 9 units of any mine in a mission.
#pragma once
#include "engine/core/behaviour.h"

class ExtraItemADs;
namespace gw::render {
class MeshRenderer;
}

class MineLight : public gw::Behaviour {
  GW_COMPONENT(MineLight, gw::Behaviour)

 public:
  gw::Ref<gw::render::MeshRenderer> rend;
  gw::ObjectRef Target;  // the player
  gw::Ref<ExtraItemADs> Ob_GPmanaer;
  float playerDistance = 0.0f;

  static void bind(gw::Binder<MineLight>& b);

 protected:
  void start() override;
  void update() override;

 private:
  void pulse(float from, float to);
  void setPower(float v);
  glm::vec3 glow_{0.0f};
};
