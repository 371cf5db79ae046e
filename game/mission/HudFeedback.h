// What the head-up display tells the player beyond the counters: a hit marker at the crosshair
// (white for a hit, red for a head shot, larger and red for a kill; the colour-safe palette's
// yellow and orange when the player chose it) with a short sound, the
// crosshair turning red over an enemy in range, a red arc at the screen's edge pointing to the
// attacker for a second after each blow, the health as a number, the shield's seconds while it
// holds, and the mission's figures (kills, head shots, accuracy, time) on the result screens.
//
// It sits on scene::kMissionManager beside GP_manager, which forwards the kit's reports to it (Hit, Hurt)
// and keeps the mission's counts (MissionFigures). All references are set by the scene and
// optional. The marker and the arc fade on real time, so they also finish while time stands still.
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

class GP_manager;

// A mission's figures as the result screens show them.
struct MissionFigures {
  int kills = 0;
  int headShots = 0;
  int shots = 0;
  int hits = 0;
  float seconds = 0.0f;
  // Hits per shot in whole percent (0 without a shot).
  int accuracy() const { return shots > 0 ? int(100.0f * float(hits) / float(shots) + 0.5f) : 0; }
  // "Kills 12   Head shots 03   Accuracy 48%   Time 2:05", as lines for the screens.
  std::string text() const;
};

class HudFeedback : public gw::Behaviour {
  GW_COMPONENT(HudFeedback, gw::Behaviour)

 public:
  static void bind(gw::Binder<HudFeedback>& b);

  gw::ObjectRef hitMarker, headMarker, killMarker;           // images at the crosshair, inactive at rest
  gw::ObjectRef damageArc;                                   // an image moved round the screen's edge
  gw::Ref<gw::ui::Text> TxtHealthValue;                      // the health number beside the bar
  gw::Ref<gw::ui::Text> TxtShield;                           // the shield's seconds (or "ON") while it holds
  gw::Ref<gw::ui::Text> TxtCompleteFigures, TxtOverFigures;  // the result screens' figures
  gw::Ref<gw::ui::Image> armorFill;                          // the shield's bar, whose fill is its time left
  gw::ObjectRef grenadeButton;                               // dimmed while no grenade is left
  // Recoloured with the chosen cue palette (kit/cue_palette.h) at the start and on every change:
  // the markers and the arc above, the health bar's fill and glow, the low-health glow and the
  // health pick-up's banner text.
  gw::Ref<gw::ui::Image> healthFill, healthGlow, lowHealthGlow;
  gw::Ref<gw::ui::Text> healthGain;
  float markerSeconds = 0.25f;  // real seconds a marker shows
  float arcSeconds = 1.0f;      // real seconds an arc shows
  float shieldSeconds = 15.0f;  // the full shield, as GP_manager counts it

  // The player's shot hit an enemy (the head, or a killing hit).
  void Hit(bool headShot, bool killed);
  // The same by name, for the scene and the driver: "hit", "head" or "kill".
  void ShowHit(const std::string& kind);
  // The player took a blow from `from` (a known striker) or from nowhere in particular.
  void Hurt(float damage, glm::vec3 from, bool known);

  // Where the damage arc sits, as an angle in degrees clockwise from straight ahead (0 ahead, 90
  // right, 180 behind), for a blow from `from` seen by a viewer at `eye` facing `forward`.
  static float arcAngle(glm::vec3 eye, glm::vec3 forward, glm::vec3 from);

 protected:
  void update() override;

 private:
  void placeArc(float degrees);
  void applyPalette(bool colourSafe);
  int palette_ = -1;  // the palette applied: -1 none yet, 0 standard, 1 colour-safe
  double markerUntil_ = -1.0, arcUntil_ = -1.0;
  bool red_ = false;
  bool figuresShown_ = false;
  int dimmed_ = -1;  // the grenade button's look: -1 not set yet, 0 lit, 1 dimmed
};
