/*
 * Merges the platform's action state and the on-screen buttons into one InputFrame per frame.
 * frameInput() gathers on demand, so the first caller in a frame does the work and later callers
 * read the same result. Button operations only set flags: gather() merges fireHold into the frame,
 * while grenadeHold and usePress stay up until delayed calls clear them.
 */
#include "kit/input_control.h"

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "kit/actions.h"
#include "state/ControlSettings.h"
#include "state/PlayerPref.h"

namespace kit {

using kit::Action;

void InputControl::bind(gw::Binder<InputControl>& b) {
  b.field("fireHold", &InputControl::fireHold);
  b.field("grenadeHold", &InputControl::grenadeHold);
  b.field("usePress", &InputControl::usePress);
  b.field("useLocked", &InputControl::useLocked);
  b.field("autoFireRange", &InputControl::autoFireRange);
  b.field("inputEnabled", &InputControl::inputEnabled);
  b.op("delayfirefalse", &InputControl::delayfirefalse);
  b.op("delyfiretrue", &InputControl::delyfiretrue);
  b.op("pickup", &InputControl::pickup);
  b.op("pressAction", &InputControl::pressOp);
  b.op("releaseGrenade", &InputControl::releaseGrenade);
  b.op("releaseUse", &InputControl::releaseUse);
  b.op("unlockUse", &InputControl::unlockUse);
}

void InputControl::pickup() {
  // Presses during the lock are dropped, not queued. One accepted at 0 s clears usePress at 0.07 s
  // and unlocks at about 1.07 s, because releaseUse schedules the unlock.
  if (useLocked) return;
  usePress = true;
  useLocked = true;
  invoke("releaseUse", 0.07f);
}

void InputControl::releaseUse() {
  usePress = false;
  invoke("unlockUse", 1.0f);
}

// The result tells whether the name is known, not whether anything happened: a throw with no
// grenades left still returns true.
bool InputControl::pressAction(const std::string& action) {
  if (action == kThrowGrenade) {
    if (PlayerPref::TotalGrenade < 1 || grenadeHold) return true;
    grenadeHold = true;
    invoke("releaseGrenade", 0.1f);
    return true;
  }
  if (action == "Fire") {
    delayfirefalse();
    return true;
  }
  if (action == "Use") {
    pickup();
    return true;
  }
  return false;
}

const InputFrame& InputControl::frameInput() {
  if (gatheredFrame_ != time().frameCount) gather();
  return frame_;
}

void InputControl::gather() {
  gatheredFrame_ = time().frameCount;
  InputFrame f;
  // A frozen game (pause, offers, result screens) takes no presses: they would act on resume.
  const bool frozen = time().timeScale <= 0.0f;
  const auto* p = gw::platform::platformOf(world());
  if (p && inputEnabled && !frozen && isActiveAndEnabled()) {
    const gw::platform::ActionState& a = p->actions;
    f.move = a.move;
    // Only over-long input is scaled: (1, 1) becomes about (0.71, 0.71), while a half-pushed stick
    // keeps its half speed.
    if (glm::length(f.move) > 1.0f) f.move = glm::normalize(f.move);
    f.look = a.look;
    using gw::platform::InputDevice;
    auto invert = [&](InputDevice d, bool on) {
      // f.look.y already includes this device's share, so taking it away twice flips that share
      // alone: a total of 5 with 3 from touch becomes -1, which is 2 from the rest and -3 from
      // touch.
      if (on) f.look.y -= 2.0f * a.lookFrom(d).y;
    };
    invert(InputDevice::Touch, ControlSettings::invertTouch);
    invert(InputDevice::Mouse, ControlSettings::invertMouse);
    invert(InputDevice::Gamepad, ControlSettings::invertPad);
    f.fire = a.held(Action::Fire);
    f.aimPressed = a.pressed(Action::Aim);
    f.aimReleased = a.released(Action::Aim);
    f.reloadPressed = a.pressed(Action::Reload);
    f.jumpPressed = a.pressed(Action::Jump);
    f.crouchPressed = a.pressed(Action::Crouch);
    f.crouchReleased = a.released(Action::Crouch);
    f.pronePressed = a.pressed(Action::Prone);
    f.sprint = a.held(Action::Sprint);
    f.leanLeft = a.held(Action::LeanLeft);
    f.leanRight = a.held(Action::LeanRight);
    f.nextWeapon = a.pressed(Action::NextWeapon);
    f.weapon1 = a.pressed(Action::Weapon1);
    f.weapon2 = a.pressed(Action::Weapon2);
    // A tap within one frame shows both edges with held already false: it still fires once.
    f.firePressed = a.pressed(Action::Fire);
    if (a.pressed(Action::Grenade)) pressAction(kThrowGrenade);
    if (a.pressed(Action::Use)) pickup();
  }
  if (inputEnabled && !frozen) {
    // fireWasHeld_ is left alone while input is off or frozen, so a button held down right through
    // a pause doesn't count as a new press afterwards.
    if (fireHold && !fireWasHeld_) f.firePressed = true;
    f.fire = f.fire || fireHold;
    fireWasHeld_ = fireHold;
  }
  frame_ = f;
}

void InputControl::update() {
  // Gathers even when nobody else asks this frame, so grenade and use presses are still acted on.
  frameInput();
  PlayerPref::Range_AutoFire = static_cast<int>(autoFireRange);
}

}  // namespace kit
