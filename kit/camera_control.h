// CameraControl: on scene::kMainCamera, the links the game follows from the camera to the player
// (`playerObj`, scene::kPlayer) and to the weapon holder (`weaponObj`, which carries
// PlayerWeapons), and the camera's own motion: the scope's field of view while
// PlayerPref::IsZoom (PlayerPref::Fov degrees, eased), otherwise the player's field of view
// (ControlSettings::fieldOfView, eased, so a change shows at once), and a short shake from blasts
// and hits.
#pragma once
#include "engine/core/behaviour.h"
#include "state/scene_names.h"

namespace kit {

class CameraControl : public gw::Behaviour {
  GW_COMPONENT(CameraControl, gw::Behaviour)

 public:
  static void bind(gw::Binder<CameraControl>& b);

  gw::ObjectRef playerObj;
  gw::ObjectRef weaponObj;
  float baseFieldOfView = 60.0f;
  float zoomSpeed = 12.0f;  // per second, towards the wanted field of view
  // Off: the open view keeps baseFieldOfView (a camera of a scene's own making).
  bool followPlayersFieldOfView = true;

  // Shakes the camera: `strength` in degrees, fading over `seconds`.
  void Shake(float strength, float seconds = 0.4f);
  // The field of view this camera eases towards now.
  float wantedFieldOfView() const;
  // The field of view out of the scope.
  float openFieldOfView() const;

 protected:
  void update() override;
  void lateUpdate() override;

 private:
  void shakeOp(float strength) { Shake(strength); }
  float shake_ = 0.0f, shakeTime_ = 0.0f, shakeLeft_ = 0.0f;
  float shakeSeed_ = 0.0f;
  bool shaking_ = false;
};

}  // namespace kit
