// A time bomb, an extra task. It shows the mission's time limit counting down ("{0:00}:{1:00}",
// 00:00 once it is up; only a display: the mission clock's time-over ends the mission) and is
// defused by looking at it: while the view ray of the scene::kWeaponCamera (at most 5 units) hits the
// bomb (tag "timeBomb") from closer than 6 units, the progress runs from `defusetime` down to 1
// over `defusetime` x 0.5 seconds, shown as that many dashes on `Bar`. A ray on anything else
// pauses it where it got to (looking back resumes from there); a ray on nothing lets it run on.
// Defused: the extra task (banner "Diffuse Bomb  n/N", completion test), "STOP", sparks, then 2 s
// later the defused sign.
#pragma once
#include "engine/core/behaviour.h"
#include "kit/minimap_marker.h"

namespace gw::render {
class CameraComponent;
class WorldText;
}  // namespace gw::render
namespace gw::audio {
class AudioSource;
}

class TimeBomb : public gw::Behaviour {
  GW_COMPONENT(TimeBomb, gw::Behaviour)

 public:
  gw::Ref<gw::render::WorldText> TxtTimeBump;  // the countdown on the bomb
  float RemainingTime = 5.0f;
  float minutes = 0.0f;
  float seconds = 0.0f;
  float timer = 0.0f;
  float temp = 0.0f;  // seconds left
  gw::Ref<gw::audio::AudioSource> AsBombDifuse;
  bool IsDifuseBump = false;
  gw::Ref<gw::render::CameraComponent> mainCamera;
  gw::ObjectRef SparkEffect;
  gw::ObjectRef TxtDiffuse;
  gw::Ref<gw::render::WorldText> Bar;       // defuse progress as dashes
  gw::Ref<gw::audio::AudioSource> aSource;  // not used
  float defusetime = 6.0f;
  float playerDistance = 0.0f;
  gw::ObjectRef Target;  // the viewer
  float vl = 0.0f;       // not used
  gw::Ref<kit::MinimapMarker> MMIcon;
  bool IsStartDufusingBomp = false;

  void settime();
  void UpdateDefusingBomb(float t);
  void EndDefusingBomb();
  void EndBomb();

  static void bind(gw::Binder<TimeBomb>& b);

 protected:
  void start() override;
  void update() override;

 private:
  void startDefusing();
};
