// The on-screen controls of a phone: buttons that hold or tap one of the game's actions, the
// movement stick, and a pulse for warning images. A drag on the open screen turns the view (the
// platform's touch sticks do that). The controls write the platform's ActionState, which the
// kit's input control reads, so a touch and a key press mean the same thing. Each sits on a UI
// object that carries a Selectable (a Button without listeners will do) and reads its pressed
// state.
//
// Rules:
// - A control changes an action only on its own press and release edges, so a held key on the
//   desktop and a finger on the screen do not fight over the action every frame.
// - Switching a control off (its layer hidden by the scope or a result screen) releases what it
//   holds: no action stays stuck down.
// - A tap's edge lasts only until the end of its frame, and the kit gathers a frame's input once:
//   a scene makes its controls before the player, so they update first.
#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/behaviour.h"

namespace content {

class TouchButton : public gw::Behaviour {
  GW_COMPONENT(TouchButton, gw::Behaviour)

 public:
  std::string action;  // the protocol's action name: "fire", "jump", ...
  bool hold = true;    // true: down while pressed; false: one tap on press
  // What it does now: crouch and the scope hold while the player chose hold for them.
  bool holds() const;

  bool down() const { return down_; }
  static void bind(gw::Binder<TouchButton>& b);

 protected:
  void update() override;
  void onDisable() override;

 private:
  bool down_ = false;
};

// The movement stick: the pointer's offset from the stick's centre, up to `radius` reference
// units, is the move (x right, y forward); the child "Knob" follows the finger.
class TouchStick : public gw::Behaviour {
  GW_COMPONENT(TouchStick, gw::Behaviour)

 public:
  float radius = 90.0f;
  glm::vec2 value() const { return value_; }
  static void bind(gw::Binder<TouchStick>& b);

 protected:
  void update() override;
  void onDisable() override;

 private:
  void place(glm::vec2 v);
  glm::vec2 value_{0.0f};
  bool held_ = false;
};

// A slow alpha pulse on an image (the low-health glow), on real time so it beats while time is
// frozen too. With `followHealth` the beat quickens as the player's health falls: `period` at
// `healthForSlowest` and above, `fastestPeriod` at 0.
class UiPulse : public gw::Behaviour {
  GW_COMPONENT(UiPulse, gw::Behaviour)

 public:
  float low = 0.25f;
  float high = 0.7f;
  float period = 1.2f;  // real seconds
  bool followHealth = false;
  float fastestPeriod = 0.35f;     // real seconds, at 0 health
  float healthForSlowest = 40.0f;  // hit points
  // The beat's length now (real seconds).
  float currentPeriod() const;
  static void bind(gw::Binder<UiPulse>& b);

 protected:
  void update() override;

 private:
  double phase_ = 0.0;  // in beats; advanced, not computed from the clock, so a change of pace is smooth
};

}  // namespace content
