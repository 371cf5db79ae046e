// InputControl: the player's intentions for this frame, read from the engine's action state
// (keys, mouse, pad, the test driver and a bot all set the same actions) plus the on-screen
// buttons bound to its operations. The walker, the look and the weapons read frameInput().
//
// Rules:
// - Fire is held while the fire action is held or the on-screen button is down (delayfirefalse on
//   press, delyfiretrue on release).
// - "Throw Grenade" (the grenade action or button) arms a throw for 0.1 s, only while
//   PlayerPref::TotalGrenade >= 1; PlayerWeapons throws one grenade per arming.
// - Use (the use action or pickup()): usePress is held for 0.07 s, then use stays locked for 1 s.
// - While the time scale is 0 the frame's input is empty (nothing is fired or thrown in a pause).
// - Every frame writes autoFireRange to PlayerPref::Range_AutoFire.
// - The vertical look of each device (touch, mouse, pad) is inverted where the player asked for
//   it (ControlSettings::invertTouch, invertMouse, invertPad); look from elsewhere (the driver, a
//   bot) is taken as it comes.
#pragma once
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/behaviour.h"

namespace kit {

inline constexpr const char* kThrowGrenade = "Throw Grenade";

// One frame of the player's intentions.
struct InputFrame {
  glm::vec2 move{0.0f};  // x strafes right, y walks forward; length <= 1
  glm::vec2 look{0.0f};  // degrees this frame at sensitivity 1: x yaw right, y pitch up
  bool fire = false;     // held
  bool firePressed = false;
  bool aimPressed = false;
  bool aimReleased = false;
  bool reloadPressed = false;
  bool jumpPressed = false;
  bool crouchPressed = false;
  bool crouchReleased = false;
  bool pronePressed = false;
  bool sprint = false;
  bool leanLeft = false;
  bool leanRight = false;
  bool nextWeapon = false;
  bool weapon1 = false;
  bool weapon2 = false;
};

class InputControl : public gw::Behaviour {
  GW_COMPONENT(InputControl, gw::Behaviour)

 public:
  static void bind(gw::Binder<InputControl>& b);

  bool fireHold = false;  // the on-screen fire button
  bool grenadeHold = false;
  bool usePress = false;
  bool useLocked = false;
  float autoFireRange = 500.0f;
  // Off: the player ignores every input (intro fly-through, death).
  bool inputEnabled = true;

  void delayfirefalse() { fireHold = true; }
  void delyfiretrue() { fireHold = false; }
  void pickup();
  // A named action pressed ("Throw Grenade", "Fire", "Use"); false for one it does not know.
  bool pressAction(const std::string& action);

  // This frame's input, gathered on the first call of the frame.
  const InputFrame& frameInput();

  // Delayed calls.
  void releaseGrenade() { grenadeHold = false; }
  void releaseUse();
  void unlockUse() { useLocked = false; }

 protected:
  void update() override;

 private:
  void pressOp(const std::string& action) { pressAction(action); }
  void gather();
  InputFrame frame_;
  std::uint64_t gatheredFrame_ = 0;
  bool fireWasHeld_ = false;
};

}  // namespace kit
