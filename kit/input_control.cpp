#include "kit/input_control.h"

#include "game/state/PlayerPref.h"

namespace kit {

void InputControl::bind(gw::Binder<InputControl>& b) {
  b.field("fireHold", &InputControl::fireHold);
  b.field("grenadeHold", &InputControl::grenadeHold);
  b.field("usePress", &InputControl::usePress);
  b.field("autoFireRange", &InputControl::autoFireRange);
  b.op("delayfirefalse", &InputControl::delayfirefalse);
  b.op("delyfiretrue", &InputControl::delyfiretrue);
  b.op("pickup", &InputControl::pickup);
  b.op("pressAction", &InputControl::pressOp);
  b.op("releaseGrenade", &InputControl::releaseGrenade);
  b.op("releaseUse", &InputControl::releaseUse);
  b.op("unlockUse", &InputControl::unlockUse);
}

void InputControl::pickup() {
  if (useLocked) return;
  usePress = true;
  useLocked = true;
  invoke("releaseUse", 0.07f);
}

void InputControl::releaseUse() {
  usePress = false;
  invoke("unlockUse", 1.0f);
}

bool InputControl::pressAction(const std::string& action) {
  if (action == kThrowGrenade) {
    if (PlayerPref::TotalGrenade < 1 || grenadeHold) return true;
    grenadeHold = true;
    invoke("releaseGrenade", 0.1f);
    return true;
  }
  if (action == "Fire") { delayfirefalse(); return true; }
  if (action == "Use") { pickup(); return true; }
  return false;
}

void InputControl::update() { PlayerPref::Range_AutoFire = static_cast<int>(autoFireRange); }

}  // namespace kit
