// InputControl: the player's actions as buttons and keys press them. fire (delayfirefalse on
// press, delyfiretrue on release), "Throw Grenade" (arms a throw for 0.1 s, only while
// PlayerPref::TotalGrenade >= 1), use (pickup: held 0.07 s, then locked for 1 s), and the
// auto-fire range written to PlayerPref::Range_AutoFire.
#pragma once
#include <string>

#include "engine/core/behaviour.h"

namespace kit {

inline constexpr const char* kThrowGrenade = "Throw Grenade";

class InputControl : public gw::Behaviour {
  GW_COMPONENT(InputControl, gw::Behaviour)

 public:
  static void bind(gw::Binder<InputControl>& b);

  bool fireHold = false;
  bool grenadeHold = false;
  bool usePress = false;
  bool useLocked = false;
  float autoFireRange = 500.0f;

  void delayfirefalse() { fireHold = true; }
  void delyfiretrue() { fireHold = false; }
  void pickup();
  // A named action pressed ("Throw Grenade", ...); false for an action it does not know.
  bool pressAction(const std::string& action);

  // Delayed calls.
  void releaseGrenade() { grenadeHold = false; }
  void releaseUse();
  void unlockUse() { useLocked = false; }

 protected:
  void update() override;

 private:
  void pressOp(const std::string& action) { pressAction(action); }
};

}  // namespace kit
