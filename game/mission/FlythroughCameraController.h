// The intro's fly-through on the rig's "Camera": the player camera draws only 5 units and the
// HUD ("Menu_main") and touch controls are hidden; 0.7 s still, then a 10 s linear slide along
// the Catmull-Rom `movePath` while looking at `lookTarget` on `lookPath` (each segment an equal
// share), 1.5 s still, then delay(): the far plane back, the waves (`WaveManger`) on, the rig
// destroyed (which also drops its pending end), SetEnvironment, the touch controls back.
#pragma once
#include <vector>

#include "engine/core/behaviour.h"

namespace gw::render {
class CameraComponent;
}

class FlythroughCameraController : public gw::Behaviour {
  GW_COMPONENT(FlythroughCameraController, gw::Behaviour)

 public:
  std::vector<gw::ObjectRef> movePath;
  std::vector<gw::ObjectRef> lookPath;
  gw::ObjectRef lookTarget;
  float percentage = 0.0f;
  float staytimeflycamera = 0.7f;
  int cameraFarplan = 500;
  gw::ObjectRef WaveManger;
  gw::ObjectRef FlayingCamera;
  gw::Ref<gw::render::CameraComponent> playerCamera;

  void slide();
  void delay();
  void setPercentage(float p) { percentage = p; }

  static void bind(gw::Binder<FlythroughCameraController>& b);

 protected:
  void awake() override;
  void start() override;
  void onGUI() override;

 private:
  bool ended_ = false;
};
